/*
 * Runs a boss that chases, fires bursts from a gun and throws grenades at a survivor on a higher
 * floor. Boss3PlayerLocation records where the survivor camps and a grenade records whether it
 * hurt him; the range state combines both to decide when to stop throwing and send the follow
 * state to an elevator. The fight begins with OnCameraChange, whose routine waits for the intro
 * before it sets the first state. Bullets and grenades are taken from fixed sets and reused, so
 * each launch must clear what the last one left.
 */
#include "game/bosses/boss3_ai.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/bosses/boss3_devices.hpp"
#include "game/enemies/enemy_bullet_controll.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

using Dir = BossMovement::Direction;

namespace {

// How near the boss must come to an elevator's point before it waits there.
constexpr float kElevatorSlack = 0.5f;

Dir TowardsPlayer(const Boss3AI& b) { return b.PlayerDx() > 0 ? Dir::Right : Dir::Left; }

// Without a player control the survivor counts as airborne, which keeps throws from starting.
bool PlayerGrounded() { return PlayerControl::s && PlayerControl::s->CanJump; }

// Nothing the boss throws or fires matters once the level is decided.
bool LevelPlaying() {
  auto* im = InterfaceManager::s.get();
  return im && !im->isLevelEnded && !im->isPlayerDead && im->health > 0;
}

void Walk(Boss3AI& b, Dir d) {
  if (b.bossMovement) b.bossMovement->AddHorizontalMovement(d, false);
}

}  // namespace

// ---- Follow ----

void ThirdBossFollowState::UpdateState() {
  const float dy = bossAI->PlayerDy();
  const float dx = bossAI->PlayerDx();
  // The height limit matters because a survivor close by but on another floor can be within reach
  // as the crow flies.
  if (bossAI->SqrDistanceToPlayer() <= bossAI->SqrMeleeReach() && std::fabs(dy) <= 2) {
    ToMeleeAttackState();
    return;
  }
  // Up on the survivor's floor: the ride is over.
  if (HeadingForElevator() && PlayerControl::s && PlayerControl::s->MyPosition &&
      std::fabs(PlayerControl::s->MyPosition->position().y - bossAI->transform().position().y) < 1) {
    // With the flags down, this same update goes on to plain chasing instead of waiting at the
    // elevator.
    isWalkToGenElevator = false;
    isWalkToSecElevator = false;
  }
  const float bx = bossAI->transform().position().x;
  auto away = [bx](const eng::Ref<eng::GameObject>& p) {
    // A missing point counts as reached, so towards, which does not test its argument, is not
    // called with an empty one.
    return p ? std::fabs(p->transform().position().x - bx) > kElevatorSlack : false;
  };
  auto towards = [bx](const eng::Ref<eng::GameObject>& p) {
    return bx > p->transform().position().x ? Dir::Left : Dir::Right;
  };
  // The slack stops the boss from stepping back and forth over the point: at 10.3 with the point
  // at 10 it stands still, at 10.8 it walks left.
  if (isWalkToGenElevator && away(bossAI->elevatoTransf))
    Walk(*bossAI, towards(bossAI->elevatoTransf));
  else if (isWalkToSecElevator && away(bossAI->secElevatorTransf))
    Walk(*bossAI, towards(bossAI->secElevatorTransf));
  else if (!HeadingForElevator())
    Walk(*bossAI, dx > 0 ? Dir::Right : Dir::Left);
  else if (bossAI->bossMovement)
    bossAI->bossMovement->CancelMovement();  // on the platform: the elevator does the rest
  // A boss on its way to an elevator does not stop to throw, or it would not get up to the
  // survivor.
  if (dy > Boss3AI::kRangeHeight && PlayerGrounded() && !HeadingForElevator() && std::fabs(dx) < 7) ToRangeAttackState();
}

void ThirdBossFollowState::ToMeleeAttackState() {
  // The elevator errand is dropped here, or a later return to following would resume a walk chosen
  // for an old position.
  isWalkToGenElevator = isWalkToSecElevator = false;
  if (bossAI->bossMovement) bossAI->bossMovement->CancelMovement();
  bossAI->ChangeCurrentState(bossAI->thirdBossMeleeAttackState.get());
}

void ThirdBossFollowState::ToRangeAttackState() {
  isWalkToGenElevator = isWalkToSecElevator = false;
  if (bossAI->bossMovement) bossAI->bossMovement->CancelMovement();
  bossAI->ChangeCurrentState(bossAI->thirdBossRangeAttackState.get());
}

// ---- Machine gun ----

void ThirdBossMeleeAttackState::UpdateState() {
  bossAI->SwitchRendDir(TowardsPlayer(*bossAI));
  const float dy = bossAI->PlayerDy();
  // A jump at close range does not break off the gun attack; height counts again once the survivor
  // lands.
  const bool level = std::fabs(dy) < 2 || !PlayerGrounded();
  if (level && bossAI->SqrDistanceToPlayer() <= bossAI->sqrVisibilityDistance) {
    // Without a figure no clip raises the burst: it leaves with the trigger.
    if (bossAI->MeleeWhenReady() && !bossAI->anim) bossAI->Shoot();
    return;
  }
  // The same height and width of 7 that start a throw from the follow state, so the boss goes
  // straight to grenades without a step of chasing.
  if (dy > Boss3AI::kRangeHeight && std::fabs(bossAI->PlayerDx()) < 7)
    ToRangeAttackState();
  else
    ToFollowPlayerState();
}

void ThirdBossMeleeAttackState::ToFollowPlayerState() { bossAI->ChangeCurrentState(bossAI->thirdBossFollowState.get()); }

void ThirdBossMeleeAttackState::ToRangeAttackState() { bossAI->ChangeCurrentState(bossAI->thirdBossRangeAttackState.get()); }

// ---- Grenades ----

void ThirdBossRangeAttackState::UpdateState() {
  if (currentAttackTimer >= bossAI->screamAttackCooldown) {
    // Standing by the generator counts as camping from a charge of 3; the first platform counts at
    // any charge.
    const bool campsByCharge = bossAI->generatorCharge() >= 3 && bossAI->isPlayerNearGenerator;
    // The boss changes floor only after a throw that failed to hurt the survivor. With a cooldown
    // of 4 seconds, it throws at 4, and at 8 it either leaves for the elevator or throws again if
    // the first one hit or the survivor is not camping.
    if (isShotFired && !bossAI->isPlayerDamagedByGranades && (campsByCharge || bossAI->isPlayerOnFirstPlatform)) {
      isShotFired = false;
      auto& follow = *bossAI->thirdBossFollowState;
      // The generator wins when both places are marked, as this one test picks the elevator.
      if (bossAI->isPlayerNearGenerator)
        follow.isWalkToGenElevator = true;
      else
        follow.isWalkToSecElevator = true;
      ToFollowPlayerState();
      return;
    }
    bossAI->SetTrigger(BossAIBase::AnimParams::RangeAttack);
    // Cleared with each throw, so the next decision judges this grenade and not an earlier one.
    bossAI->isPlayerDamagedByGranades = false;
    currentAttackTimer = 0;
    isShotFired = true;
    // With a figure the grenade waits for the ShootGranade message; without one it leaves now.
    if (!bossAI->anim) bossAI->ShootGranade();
  }
  // Throwing starts within 7 units but carries on up to 12, so a survivor pacing at 8 or 9 does
  // not make the boss switch back and forth.
  if (bossAI->PlayerDy() > Boss3AI::kRangeHeight && std::fabs(bossAI->PlayerDx()) < 12) {
    // The wait stands still during the throwing animation, so the cooldown is counted between
    // throws and not from their start.
    if (!bossAI->AnimStateIs("attack_2")) currentAttackTimer += eng::time().delta();
    bossAI->SwitchRendDir(TowardsPlayer(*bossAI));
    return;
  }
  // The survivor is no longer a target up there, so the next visit starts with a full wait and no
  // memory of old throws.
  currentAttackTimer = 0;
  isShotFired = false;
  bossAI->isPlayerDamagedByGranades = false;
  if (bossAI->SqrDistanceToPlayer() <= bossAI->SqrMeleeReach())
    ToMeleeAttackState();
  else
    ToFollowPlayerState();
}

void ThirdBossRangeAttackState::ToFollowPlayerState() { bossAI->ChangeCurrentState(bossAI->thirdBossFollowState.get()); }

void ThirdBossRangeAttackState::ToMeleeAttackState() { bossAI->ChangeCurrentState(bossAI->thirdBossMeleeAttackState.get()); }

// ---- The boss ----

Boss3AI::Boss3AI(const Boss3AI& o)
    : BossAIBase(o),
      granades(o.granades),
      sqrVisibilityDistance(o.sqrVisibilityDistance),
      bulletPool(o.bulletPool),
      machineGunSound(o.machineGunSound),
      machinegunBulletStartPos(o.machinegunBulletStartPos),
      elevatoTransf(o.elevatoTransf),
      elevator(o.elevator),
      secElevatorTransf(o.secElevatorTransf),
      secElevator(o.secElevator),
      generator(o.generator) {
  // Arrays cannot be copied in the initialiser list like the other members. The states are left
  // out, as they point at their own boss and are built in start.
  for (int i = 0; i < 2; ++i) {
    granadeAcnhors[i] = o.granadeAcnhors[i];
    bossRoomLimitCols[i] = o.bossRoomLimitCols[i];
  }
}

std::string Boss3AI::GetAnimParamString(AnimParams p) const {
  switch (p) {
    case AnimParams::MeleeAttack: return "Melee";
    case AnimParams::RangeAttack: return "Range";
    case AnimParams::DamageByEnvironment: return "TurretDamage";
    default: return BaseAnimParamString(p);
  }
}

void Boss3AI::start() {
  Init();
  thirdBossFollowState = std::make_unique<ThirdBossFollowState>(*this);
  thirdBossMeleeAttackState = std::make_unique<ThirdBossMeleeAttackState>(*this);
  thirdBossRangeAttackState = std::make_unique<ThirdBossRangeAttackState>(*this);
  thirdBossElevatorState = std::make_unique<ThirdBossElevatorState>(*this);
  for (auto& g : granades) {
    if (!g.granadeGO) continue;
    // Looked up again even for a copied boss, so that the grenades report their hits to this one.
    // Entries without an object are skipped here and in ShootGranade.
    g.granadeTransf = &g.granadeGO->transform();
    g.granadeRig = g.granadeGO->get<eng::Body2D>();
    g.granadeDamageSc = g.granadeGO->get<Boss3Granade>();
    if (g.granadeDamageSc) g.granadeDamageSc->boss3AI = this;
  }
  if (!generator && eng::Engine::exists()) generator = eng::world().findObjectOfType<Boss3Generator>();
}

void Boss3AI::update() {
  CommonUpdate();
  if (!isFightInitilized) return;
  // Clearing currentState also makes this block run once, so the idle trigger is not set again
  // each frame.
  if (InterfaceManager::s && InterfaceManager::s->health <= 0 && currentState) {
    currentState = nullptr;
    if (bossMovement) bossMovement->CancelMovement();
    if (anim) anim->setTrigger("isIdle");
  }
  // The gun's mouth is on the side the figure faces.
  if (machinegunBulletStartPos) {
    auto& m = machinegunBulletStartPos->transform();
    const eng::Vec3 p = m.localPosition();
    // The size of x is taken before the sign is applied, so repeating this each frame is harmless:
    // 1.2 facing left becomes -1.2 and stays there, where plain negation would flip it every
    // frame.
    const float side = GetCurrentDir() == Dir::Left ? -1.f : 1.f;
    m.setLocalPosition({side * std::fabs(p.x), p.y, p.z});
  }
  if (anim) {
    const bool riding = (elevator && elevator->carriesBoss()) || (secElevator && secElevator->carriesBoss());
    anim->setBool("Ride", riding);
  }
  // Turret hits queued during the reaction must not play it again.
  if (anim && (AnimStateIs("damage_back") || AnimStateIs("damage_front"))) anim->resetTrigger("TurretDamage");
}

float Boss3AI::PlayerDy() const { return PlayerPosition().y - transform().position().y; }
float Boss3AI::PlayerDx() const { return PlayerPosition().x - transform().position().x; }

// No generator reads as charge 0, so camping beside it does not count.
int Boss3AI::generatorCharge() const { return generator ? generator->chargeIndex : 0; }

void Boss3AI::DirectScream() {
  if (!thirdBossFollowState || (health && health->GetDeadStatus())) return;
  currentState = thirdBossFollowState.get();
}

void Boss3AI::OnCameraChange(eng::GameObject*, float) {
  // fightStarting_ covers the seconds of the intro, when isFightInitilized is still false, so a
  // repeated message cannot start a second intro.
  if (fightStarting_ || isFightInitilized || (health && health->GetDeadStatus())) return;
  fightStarting_ = true;
  SwitchRendDir(Dir::Left);
  if (SoundManager::s) SoundManager::s->StopMusicImmediatly();
  startRoutine("InitilizeFight", FightIntro());
}

eng::Task Boss3AI::FightIntro() {
  SoundManager::PlayMusic("Boss1", 1);
  SetTrigger(AnimParams::RangeAttack);
  // Bounded: a figure without the throw still gets its fight.
  const double reachBy = eng::time().time() + 3;
  co_await eng::Until{[this, reachBy] { return AnimStateIs("attack_2") || eng::time().time() >= reachBy; }};
  // This limit counts from the end of the first wait, so the intro lasts at most about 8 seconds:
  // 3 to enter the throw and 5 to leave it.
  const double endBy = eng::time().time() + 5;
  co_await eng::Until{[this, endBy] { return !AnimStateIs("attack_2") || eng::time().time() >= endBy; }};
  // The boss may have died during the waits; it then gets no state and no health bar.
  if (health && health->GetDeadStatus()) co_return;
  currentState = thirdBossFollowState.get();
  if (health) health->InitHealthbar();
  isFightInitilized = true;
  if (bossRoomLimitCols[0]) bossRoomLimitCols[0]->setActive(true);
  // The second barrier closes 3 seconds after the first, with the fight already running.
  co_await eng::Seconds{3};
  if (bossRoomLimitCols[1]) bossRoomLimitCols[1]->setActive(true);
}

void Boss3AI::Shoot() {
  if (health && health->GetDeadStatus()) return;
  startRoutine(ShootCor());
}

eng::Task Boss3AI::ShootCor() {
  // The last kSpareBullets entries are held back from the burst; a pool no larger than that fires
  // nothing.
  const int usable = int(bulletPool.size()) - kSpareBullets;
  for (int i = 0; i < usable; ++i) {
    auto& b = bulletPool[std::size_t(i)];
    // Bullets still in flight are passed over, so a burst that starts early is shorter, not cut
    // from the air.
    if (!b.bulletGO || b.bulletGO->activeSelf()) continue;
    // Tested before every bullet, because the level can end or the boss die in the 0.1 second
    // between shots.
    if (!LevelPlaying() || (health && health->GetDeadStatus())) co_return;
    SoundManager::PlaySound(machineGunSound, false, 1);
    if (machinegunBulletStartPos) b.bulletGO->setParent(machinegunBulletStartPos.get(), false);
    b.bulletGO->transform().setLocalPosition({0, 0, 0});
    b.bulletGO->transform().setLocalRotation({});
    if (auto* c = b.enemyBulletCntrl.get()) {
      c->damage = 1;
      // Aimed anew for each bullet by the survivor's side, so a burst can turn if he runs past the
      // boss.
      c->direction = PlayerDx() > 0 ? 1.f : -1.f;
    }
    b.bulletGO->setActive(true);
    ++shots_;
    co_await eng::Seconds{0.1f};
  }
}

// Takes the first grenade that has rested longer than kGranadeRest and throws nothing if there is
// none. The launch depends on height: a computed arc to a survivor well above, a rough push
// otherwise.
void Boss3AI::ShootGranade() {
  const double now = eng::time().time();
  GranadeData* g = nullptr;
  for (auto& d : granades)
    if (d.granadeGO && now - d.lastTimeUsed > kGranadeRest) {
      g = &d;
      break;
    }
  if (!g) return;
  g->lastTimeUsed = now;
  const bool right = GetCurrentDir() == Dir::Right;
  auto* body = g->granadeRig.get();
  if (body) body->setVelocity({0, 0});
  if (auto& anchor = granadeAcnhors[right ? 0 : 1]) {
    const eng::Vec3 p = anchor->transform().position();
    g->granadeGO->transform().setPosition(p);
    if (body) body->setPosition({p.x, p.y});
  }
  g->granadeGO->transform().setLocalEulerAngles({0, 0, right ? -27.7f : 27.7f});
  if (body) body->setRotation(right ? -27.7f : 27.7f);
  SoundManager::PlaySound("Weapon/ShotGuns/USAS12", false, 1);
  g->granadeGO->setActive(true);
  // Must come before the launch: it removes the landing damping, which would make the computed arc
  // fall short.
  if (g->granadeDamageSc) g->granadeDamageSc->ResetBullet();
  ++throws_;
  if (!body) return;
  const eng::Vec3 at = g->granadeGO->transform().position();
  if (PlayerDy() >= kRangeHeight) {
    // The arc tops out 2 under the point it is aimed at: aimed at the survivor's feet it would
    // turn back under the platform he stands on, so it is aimed over his head and comes down
    // at his feet.
    const eng::Vec3 p = PlayerPosition();
    body->setVelocity(GetParableInitialVelocity({at.x, at.y}, {p.x, p.y + kGranadeAimAbove}, -2));
  } else {
    // The survivor may have come down since the throw began. The push then varies by up to 15
    // percent on each axis, from 2550 to 3000 sideways and 4250 to 5000 up.
    const float r1 = eng::random().range(0.85f, 1.f);
    const float r2 = eng::random().range(0.85f, 1.f);
    body->addForce({(right ? 1.f : -1.f) * 600 * 5 * r1, 5 * 1000 * r2});
  }
}

// Gives the starting velocity for a throw without drag, using the height to choose the arc.
// offsetY shifts the height used for a target more than 1 above or below.
eng::Vec2 Boss3AI::GetParableInitialVelocity(eng::Vec2 origin, eng::Vec2 target, float offsetY) {
  const eng::Vec2 grav = eng::Engine::exists() ? eng::physics().gravity() : eng::Vec2{0, -9.81f};
  // The floor of 0.1 keeps the divisions below finite when gravity is switched off.
  const float g = std::max(std::sqrt(grav.x * grav.x + grav.y * grav.y), 0.1f);
  const float dx = target.x - origin.x;
  const float dy = target.y - origin.y;
  float h = std::max(std::fabs(dy + offsetY), 0.1f);
  float vy = 0, t = 0;
  if (dy > 1) {
    // The time runs to the top of the arc, so the grenade is over the target's x at its peak. With
    // dx 4, dy 8, offsetY -2 and gravity 9.81, h is 6, vy about 10.8, t about 1.1 and vx about
    // 3.6.
    vy = std::sqrt(2 * g * h);
    t = vy / g;
  } else if (dy < -1) {
    // A lower target gets a flat throw with no upward speed, and t is the time to fall h.
    t = std::sqrt(2 * h / g);
  } else {
    // A peak of a quarter of the distance gives a 45 degree throw: for dx 8, h is 2 and both
    // speeds come to about 6.3.
    h = std::fabs(dx) / 4;
    vy = std::sqrt(2 * g * h);
    t = 2 * vy / g;
  }
  // On the near-level branch a dx of 0 gives no flight time; NAN marks that case and the next line
  // turns it into a zero velocity.
  const float vx = t > 0 ? std::fabs(dx) / t : NAN;
  if ((vy == 0 && vx == 0) || std::isnan(vx) || std::isnan(vy)) return {0, 0};
  return {dx > 0 ? vx : -vx, vy};
}

bool Boss3AI::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "ShootGranade") return ShootGranade(), true;
  if (name == "Shoot") return Shoot(), true;
  if (name == "OnCameraChange") return OnCameraChange(nullptr, 0), true;
  if (name == "DirectScream") return DirectScream(), true;
  return BossAIBase::handleMessage(name, arg);
}

// ---- Grenade ----

void Boss3Granade::start() {
  // Room for the blast query, which writes its hits here.
  hitRes.assign(5, nullptr);
  if (!transf) transf = &transform();
  if (!rig) rig = gameObject().get<eng::Body2D>();
  if (!col) col = gameObject().get<eng::Collider2D>();
  if (!rend) rend = gameObject().getInChildren<eng::SpriteRenderer>(true);
}

// Undoes what a landing and an explosion leave behind: fuse, damping and hidden picture. The
// collider starts off, and update turns it on.
void Boss3Granade::ResetBullet() {
  fused_ = false;
  if (rig) rig->setLinearDamping(0);
  cancelInvoke("Explode");
  if (rend) rend->enabled = true;
  if (col) col->setEnabled(false);
}

void Boss3Granade::update() {
  if (!rig) return;
  const eng::Vec2 v = rig->velocity();
  // Below a speed of 1 the last angle is kept, as the direction of a nearly still grenade would
  // make it twitch.
  if (v.x * v.x + v.y * v.y > 1) {
    // Nose along its flight: up is the velocity.
    const float deg = std::atan2(v.y, v.x) * 180.f / float(M_PI) - 90.f;
    transform().setLocalEulerAngles({0, 0, deg});
  }
  // Solid only while falling, so it rises through a platform and lands on top. After landing the
  // collider is left alone, or a small bounce upward would drop it through the floor.
  if (col && !fused_) col->setEnabled(v.y < 0);
}

void Boss3Granade::onDisable() {
  // Switching the grenade off early must not leave a fuse running into its next throw.
  cancelInvoke("Explode");
  fused_ = false;
}

void Boss3Granade::onCollisionEnter(const eng::Collision2D& c) {
  if (fused_ || !c.other) return;
  // Touching the survivor does not light the fuse; the grenade has to meet something else first.
  if (c.other->gameObject().layer() == boss_layers::Player()) return;
  // Later bounces return early above, so they cannot put off the explosion.
  fused_ = true;
  // It thuds down where it lands instead of skating on at its throwing speed.
  if (rig) {
    const eng::Vec2 v = rig->velocity();
    // Keeps a fifth of the sideways speed, so 6 becomes 1.2.
    rig->setVelocity({v.x * 0.2f, v.y});
    rig->setLinearDamping(kLandedDamping);
  }
  invoke("Explode", kFuse, [this] { Explode(); });
}

void Boss3Granade::Explode() {
  if (rend) rend->enabled = false;
  const eng::Vec3 p = transform().position();
  if (blast) {
    blast->transform().setPosition(p);
    // Off and on again, so a blast still active from an earlier explosion starts over.
    blast->setActive(false);
    blast->setActive(true);
  }
  if (!audioClipName.empty()) SoundManager::PlaySound(audioClipName, false, 1);
  // Covers an explosion that comes before start has sized the buffer.
  if (hitRes.size() < 5) hitRes.assign(5, nullptr);
  const int n = eng::physics().overlapCircle({p.x, p.y}, kBlastRadius, std::span(hitRes),
                                             eng::Layers::bit(boss_layers::Player()));
  // The survivor is hurt once however many of his colliders the circle finds.
  if (n > 0 && LevelPlaying() && boss3AI) {
    boss3AI->DealDamageToPlayer(damageAmount);
    // Tells the range state that throwing works, so it keeps at it instead of going for the
    // elevator.
    boss3AI->isPlayerDamagedByGranades = true;
    if (col) col->setEnabled(false);
  }
  gameObject().setActive(false);
}

// ---- Where the survivor camps ----

void Boss3PlayerLocation::start() {
  if (!bossAI && eng::Engine::exists()) bossAI = eng::world().findObjectOfType<Boss3AI>();
}

// Enter and exit share this, so each place raises and lowers its own flag. The tag is read from
// the root, which lets a collider on a child of the survivor count.
void Boss3PlayerLocation::Set(eng::Collider2D& other, bool on) {
  if (!bossAI || !other.gameObject().root().compareTag("Player")) return;
  (isGenerator ? bossAI->isPlayerNearGenerator : bossAI->isPlayerOnFirstPlatform) = on;
}

void Boss3PlayerLocation::onTriggerEnter(eng::Collider2D& other) { Set(other, true); }
void Boss3PlayerLocation::onTriggerExit(eng::Collider2D& other) { Set(other, false); }

}  // namespace holdout
