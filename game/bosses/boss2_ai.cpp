/*
 * Drives a boss through follow, melee and range states that hand over to one another, and runs the
 * hazards of its arena. The boss's update goes through CommonUpdate, and the states read distances
 * from the boss and move or trigger it. A throw has two halves: the range state sets the animation
 * trigger, and the ShootRock message later launches the single reused rock. The rock, the crane
 * lever and the platform act on their own trigger contacts, and they ignore the survivor once the
 * level is decided.
 */
#include "game/bosses/boss2_ai.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/kick_sound.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

using Dir = BossMovement::Direction;

namespace {

// A survivor at exactly the boss's x counts as left.
Dir TowardsPlayer(const Boss2AI& b) {
  return b.PlayerPosition().x > b.transform().position().x ? Dir::Right : Dir::Left;
}

// Rocks, hooks and floors stop mattering once the level is decided.
bool LevelPlaying() {
  auto* im = InterfaceManager::s.get();
  return im && !im->isLevelEnded && !im->winHeld() && !im->isPlayerDead && im->health > 0;
}

}  // namespace

// ---- Follow ----

void SecondBossFollowState::UpdateState() {
  // Melee is tested first, so a survivor within reach is struck before any walking or throwing is
  // considered.
  if (bossAI->SqrDistanceToPlayer() <= bossAI->SqrMeleeReach()) {
    ToMeleeAttackState();
    return;
  }
  if (bossAI->bossMovement) bossAI->bossMovement->AddHorizontalMovement(TowardsPlayer(*bossAI), isRun);
  // CanJump stands for having ground underfoot, so a jump that briefly passes the height limit
  // does not start a throw. The switch also cancels the movement added just above.
  if (bossAI->PlayerFarAbove() && PlayerControl::s && PlayerControl::s->CanJump) ToRangeAttackState();
}

void SecondBossFollowState::ToMeleeAttackState() {
  // A run lasts for one chase: reaching melee or stopping to throw ends it, and DirectScream or
  // environment damage starts the next.
  isRun = false;
  if (bossAI->bossMovement) bossAI->bossMovement->CancelMovement();
  bossAI->ChangeCurrentState(bossAI->secondBossMeleeAttackState.get());
}

void SecondBossFollowState::ToRangeAttackState() {
  isRun = false;
  if (bossAI->bossMovement) bossAI->bossMovement->CancelMovement();
  bossAI->ChangeCurrentState(bossAI->secondBossRangeAttackState.get());
}

// ---- Melee ----

void SecondBossMeleeAttackState::UpdateState() {
  bossAI->MeleeWhenReady();
  // The factor applies to squared distance, so the real margin is about 1.22 times the reach. With
  // a reach of 2 the boss enters melee at a square of 4 and leaves above 6, about 2.45 units,
  // which stops it flickering between states at the edge.
  if (bossAI->SqrDistanceToPlayer() > 1.5f * bossAI->SqrMeleeReach()) ToFollowPlayerState();
}

void SecondBossMeleeAttackState::ToFollowPlayerState() {
  bossAI->ChangeCurrentState(bossAI->secondBossFollowState.get());
}

// ---- Range ----

void SecondBossRangeAttackState::UpdateState() {
  // Time builds up only while the survivor is far above, and leaving the state does not clear it,
  // so an interrupted wait resumes on the next visit.
  if (currentAttackTimer >= bossAI->screamAttackCooldown) {
    bossAI->SetTrigger(BossAIBase::AnimParams::RangeAttack);
    currentAttackTimer = 0;
  }
  if (bossAI->PlayerFarAbove()) {
    currentAttackTimer += eng::time().delta();
    bossAI->SwitchRendDir(TowardsPlayer(*bossAI));
    return;
  }
  if (bossAI->SqrDistanceToPlayer() <= bossAI->SqrMeleeReach())
    ToMeleeAttackState();
  else
    ToFollowPlayerState();
}

void SecondBossRangeAttackState::ToFollowPlayerState() {
  bossAI->ChangeCurrentState(bossAI->secondBossFollowState.get());
}

void SecondBossRangeAttackState::ToMeleeAttackState() {
  bossAI->ChangeCurrentState(bossAI->secondBossMeleeAttackState.get());
}

// ---- The boss ----

Boss2AI::Boss2AI(const Boss2AI& o) : BossAIBase(o), rock(o.rock), bossRoomCols(o.bossRoomCols) {
  // The states and the cached rock parts are left out of the copy: each state points at its own
  // boss, so start builds them anew for the copy.
  rockAcnhors[0] = o.rockAcnhors[0];
  rockAcnhors[1] = o.rockAcnhors[1];
}

std::string Boss2AI::GetAnimParamString(AnimParams p) const {
  switch (p) {
    case AnimParams::RangeAttack: return "Range";
    case AnimParams::DamageByEnvironment: return "craneDamage";
    default: return BaseAnimParamString(p);
  }
}

void Boss2AI::start() {
  Init();
  // The states must exist before the fight begins, because OnCameraChange hands the follow state
  // to BeginFight.
  secondBossFollowState = std::make_unique<SecondBossFollowState>(*this);
  secondBossMeleeAttackState = std::make_unique<SecondBossMeleeAttackState>(*this);
  secondBossRangeAttackState = std::make_unique<SecondBossRangeAttackState>(*this);
  if (rock) {
    rockTransf = &rock->transform();
    rockRig = rock->get<eng::Body2D>();
    rockDamageSc = rock->get<Boss2RockDamage>();
  }
}

void Boss2AI::update() { CommonUpdate(); }

bool Boss2AI::PlayerFarAbove() const { return PlayerPosition().y - transform().position().y > kRangeHeight; }

void Boss2AI::DirectScream() {
  // Without the follow state there is nothing to switch to, and a dead boss must not be put back
  // into the chase.
  if (!secondBossFollowState || (health && health->GetDeadStatus())) return;
  secondBossFollowState->isRun = true;
  currentState = secondBossFollowState.get();
}

void Boss2AI::OnCameraChange(eng::GameObject*, float) {
  // The arena closes behind the survivor as the intro starts.
  if (BeginFight("Bosses/Zombie Growling", AnimParams::MeleeAttack, "attack_3", secondBossFollowState.get()) && bossRoomCols)
    bossRoomCols->setActive(true);
}

void Boss2AI::ShootRock() {
  if (!rock || !rockTransf) return;
  const bool right = GetCurrentDir() == Dir::Right;
  // The same rock is thrown every time, so speed left from the last flight would add to the new
  // push.
  if (rockRig) rockRig->setVelocity({0, 0});
  if (auto& anchor = rockAcnhors[right ? 0 : 1]) {
    const eng::Vec3 p = anchor->transform().position();
    // Body and transform are both moved, so physics and picture start from the same point. Without
    // an anchor the rock leaves from where it last was.
    if (rockRig) rockRig->setPosition({p.x, p.y});
    rockTransf->setPosition(p);
  }
  rockTransf->setLocalScale({right ? 0.5f : -0.5f, 0.5f, 0.5f});
  rockTransf->setLocalEulerAngles({0, 0, right ? 27.7f : -27.7f});
  if (rockRig) rockRig->setRotation(right ? 27.7f : -27.7f);
  rock->setActive(true);
  // Restarts the flight clock; with the old throw time still set, the rock's next update could
  // break it at once.
  if (rockDamageSc) rockDamageSc->ResetRock();
  // The push is 3000 sideways, signed by the facing, and 5000 up.
  if (rockRig) rockRig->addForce({(right ? 1.f : -1.f) * 600 * 5, 5000});
}

bool Boss2AI::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "ShootRock") return ShootRock(), true;
  if (name == "OnCameraChange") return OnCameraChange(nullptr, 0), true;
  if (name == "DirectScream") return DirectScream(), true;
  return BossAIBase::handleMessage(name, arg);
}

// ---- The rock ----

void Boss2RockDamage::start() {
  if (!col) col = gameObject().get<eng::Collider2D>();
}

void Boss2RockDamage::ResetRock() {
  // A break still pending from the previous hit would otherwise remove the new throw in mid-air.
  cancelInvoke("Shatter");
  thrownAt_ = eng::time().time();
  if (anim) anim->setAnimation(idleAnim, false);
  if (col) col->setEnabled(true);
}

void Boss2RockDamage::Shatter() {
  // Landing or the flight limit can come before the delayed break, so the pending call is dropped.
  // The rock is switched off, not destroyed, because ShootRock uses it again.
  cancelInvoke("Shatter");
  if (auto* body = gameObject().get<eng::Body2D>()) body->setVelocity({0, 0});
  gameObject().setActive(false);
}

void Boss2RockDamage::update() {
  if (eng::time().time() - thrownAt_ > kMaxFlight) Shatter();
}

void Boss2RockDamage::onTriggerEnter(eng::Collider2D& other) {
  // Thrown up past a ledge it flies on; coming down onto the ground it breaks.
  if (other.gameObject().layer() == eng::layers().define("Ground") && !other.isTrigger()) {
    auto* body = gameObject().get<eng::Body2D>();
    // A rock without a body counts as falling and breaks on its first ground contact.
    if (!body || body->velocity().y < 0) Shatter();
    return;
  }
  if (!other.gameObject().root().compareTag("Player") || !LevelPlaying()) return;
  if (anim) anim->setAnimation(damageAnim, false);
  if (!audioClipName.empty()) SoundManager::PlaySound(audioClipName, false, 1);
  if (MainHeroManager::s && MainHeroManager::s->Anim) MainHeroManager::s->Anim->setBool("TakeDamageB", true);
  // LevelPlaying has already shown that the interface manager exists, so it is used here without
  // another test.
  InterfaceManager::s->DamagePlayerFromEnemy(damageAmount);
  if (MainHeroManager::s) MainHeroManager::s->CountAttacks += 1;
  // Keeps the rock to one hit while its pieces play out; ResetRock turns the area on again.
  if (col) col->setEnabled(false);
  invoke("Shatter", kBreakTime, [this] { Shatter(); });
}

// ---- The crane ----

void Boss2Crane::onTriggerEnter(eng::Collider2D& other) {
  if (!other.gameObject().root().compareTag("Player") || !LevelPlaying()) return;
  auto* pc = PlayerControl::s.get();
  if (!pc || !pc->CanJump) return;
  const float now = float(eng::time().time());
  // The refusals come before any effect, so a touch during the cooldown neither kicks nor restarts
  // the wait. As this runs on entering, the survivor has to step out and in again to retry.
  if (now - lastActivationTime <= cooldownTimer) return;
  PlayPunch();
  pc->KickAction();
  SoundManager::PlaySound("GameSounds/Rubilnik", false, 1);
  if (anim) anim->setTrigger(isLeft ? "AttackLeft" : "AttackRight");
  // With the default false the first swing goes right, the next left, and so on.
  isLeft = !isLeft;
  lastActivationTime = now;
  ++uses_;
  SoundManager::PlaySound("GameSounds/Hook", false, 1);
}

// ---- The collapsing platform ----

void FallenPlatformBoss2::start() {
  if (!playerRig)
    if (auto* p = eng::world().findWithTag("Player")) playerRig = p->get<eng::Body2D>();
}

void FallenPlatformBoss2::onTriggerStay(eng::Collider2D& other) {
  // Contact is checked for as long as it lasts, since the survivor may stop moving well after
  // stepping on; collapsed_ then limits the collapse to one.
  if (collapsed_ || !other.gameObject().root().compareTag("Player") || !LevelPlaying()) return;
  auto* pc = PlayerControl::s.get();
  if (!pc || !pc->CanJump || !playerRig) return;
  // Standing still: a survivor carried by a lift or in a jump is moving, and stays safe.
  const eng::Vec2 v = playerRig->velocity();
  // Both axes must be under 0.1, so slow walking at 0.5 or riding a lift at 1 does not set it off.
  if (std::fabs(v.x) >= 0.1f || std::fabs(v.y) >= 0.1f) return;
  collapsed_ = true;
  // Control is taken away before the floor goes, so the survivor cannot jump clear during the
  // fall.
  pc->BlockControl(true);
  if (anim) anim->setAnimation(animName, false);
  if (col) col->setEnabled(false);
  // A floor with no collapse animation of its own loses its boards at once, so the survivor is
  // not seen falling through planks that still look whole.
  if (!anim && col)
    for (auto* board : col->gameObject().getAllInChildren<eng::SpriteRenderer>()) board->gameObject().setActive(false);
  if (playerRend) playerRend->orderInLayer = -45;
  // Taking away exactly the current health leaves zero, for instance 3 minus 3. The test skips a
  // survivor who died of something else during the fall.
  invoke("Fall", kFallTime, [] {
    if (auto* im = InterfaceManager::s.get(); im && im->health > 0) im->AddHealthUnscaled(-im->health);
  });
}

}  // namespace holdout
