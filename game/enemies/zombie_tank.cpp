/*
 * Drives the shield zombie: it hunts and patrols by the ZombieLoop decisions, and charges behind a
 * raised shield once bulletEaten reaches bulletsToRun. Each physics step picks one state in a
 * fixed order: survivor dead, own death or level end, retreat, charge, then the ordinary
 * decisions. Sensor, or leaving the view, raises isObstacleOnTheWay, and a later fixedUpdate turns
 * that flag into the end of the charge. With a figure, blows land when animation events arrive
 * through handleMessage; without one they land at once.
 */
#include "game/enemies/zombie_tank.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/enemies/enemy_links.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

// StartAs goes first because it takes the scene references and the last line reads Player. The
// strike timer starts full, so the first blow has to wait for it.
void ZombieTank::start() {
  StartAs(kCash, kSpeed);
  isCanbeKicked = false;
  betweenAttackTimer = timeBetweenAttack;
  playerRig = Player ? Player->get<eng::Body2D>() : nullptr;
}

// Adds the strike timer to the shared per-frame work. It runs down in every state, so after a long
// chase the first strike is ready on arrival.
void ZombieTank::update() {
  sqrDistanceToPlayer = SqrDistanceToPlayerNow();
  if (!IsDie && sqrDistanceToPlayer < kWakeSqrDistance) SeePlayer();
  betweenAttackTimer -= eng::time().delta();
}

void ZombieTank::onBecameInvisible() {
  // Only a charge under way can run off the screen; a flag set while walking would end the
  // next charge the moment it starts.
  if (isRunning && float(eng::time().time()) - runStartTime > 2) {
    // Only raises the flag; the next charge step in fixedUpdate does the stopping and resetting.
    isObstacleOnTheWay = true;
    chargeEnd_ = "off screen";
  }
}

bool ZombieTank::InChargeState() const {
  // Without a figure there is no "run" state to enter: the charge is the running flag.
  if (!strikeOnAnimationEvent) return isRunning;
  // The animator's state decides, so the body does not move at charge speed before the run
  // animation has begun.
  return Anim && Anim->currentState().isName("run");
}

void ZombieTank::fixedUpdate() {
  const float dt = eng::time().delta();
  if (!enemylink::PlayerAlive()) {
    SetAnimBool("isIdle", true);
    return;
  }
  if (IsDie || enemylink::LevelEnded()) {
    if (!Stop) StopAllProcesses();
    blockFlip -= dt;
    return;
  }
  const float dir = MyFlip.IsFlipX ? -1.f : 1.f;
  // A retreat overrides a charge and wipes its count, so that none resumes afterwards. It goes
  // only left, and a zombie already at or left of retreatPosX stops in this same step.
  if (isPlayerHitTrigger) {
    isObstacleOnTheWay = false;
    bulletEaten = 0;
    isRunning = false;
    SetAnimBool("isWalk", true);
    VectorVelosity.x = -MySpeed * dt;
    FaceLeft(true);
    SetBodyVelocityX(VectorVelosity.x * SpeedBoost);
    Grip(false);
    if (transform().position().x <= retreatPosX) {
      if (MyBody) MyBody->setVelocity({0, 0});
      VectorVelosity.x = 0;
      SetAnimBool("isWalk", false);
      Grip(true);
      isPlayerHitTrigger = false;
    }
    return;
  }
  if (InChargeState()) {
    // The speed carries the step length: with runSpeed 5, SpeedBoost 45 and a 0.02 s step the body
    // gets 5 * 0.02 * 45 = 4.5 units per second. Changing the step length changes the speed.
    VectorVelosity.x = runSpeed * dt * dir;
    SetBodyVelocityX(VectorVelosity.x * SpeedBoost);
    Grip(false);
  }
  // With bulletsToRun 5, a count of 5 or more starts the charge; isRunning keeps further hits from
  // starting it again midway.
  if (bulletEaten >= bulletsToRun && !isRunning) {
    FaceLeft(PlayerPosition().x < transform().position().x);
    isRunning = true;
    SetAnimBool("isWalk", false);
    if (Anim) Anim->setTrigger("Run");
    runStartTime = float(eng::time().time());
  }
  if (isRunning) {
    if (shieldCol && !shieldCol->activeSelf()) shieldCol->setActive(true);
    if (!isObstacleOnTheWay) {
      Sensor();
      // Leaves before the distance check and the decisions, so a charge goes on however far away
      // the survivor is.
      return;
    }
    isObstacleOnTheWay = false;
    // Hits counted during the charge are dropped, and the next one needs the full number again.
    // The step then continues into the ordinary decisions.
    bulletEaten = 0;
    isRunning = false;
    VectorVelosity.x = 0;
    SetBodyVelocityX(0);
  }
  if (shieldCol && shieldCol->activeSelf()) shieldCol->setActive(false);
  if (sqrDistanceToPlayer > kWakeSqrDistance) return;
  DecisionStep();
  blockFlip -= dt;
}

// Looks one unit ahead along a line one unit above the origin. The first hit that is the survivor
// or something solid decides; anything behind it is ignored.
void ZombieTank::Sensor() {
  const eng::Vec2 d{MyFlip.IsFlipX ? -1.f : 1.f, 0};
  const eng::Vec2 from = transform().position().xy() + eng::Vec2{0, 1};
  const int n = eng::physics().linecast(from, from + d, std::span(sensorHits));
  if (n == 0) return;
  const int player = eng::layers().index("player");
  const int areas = eng::layers().index("EnemyTrigger");
  const int sep = eng::layers().index("SepEnemy");
  for (int i = 0; i < n; ++i) {
    const auto& hit = sensorHits[std::size_t(i)];
    if (!hit.collider) continue;
    const int layer = hit.collider->gameObject().layer();
    if (layer == player) {
      if (Anim) Anim->setTrigger("ShieldAttack");
      isObstacleOnTheWay = true;
      chargeEnd_ = "survivor";
      if (!strikeOnAnimationEvent) DamagePlayerFromShield();
      return;
    }
    // Trigger areas and zombie bodies, its own among them, must not end the charge.
    if (hit.collider->isTrigger() || layer == areas || layer == sep) continue;
    // Compares the surface normal with the running direction. Running right, a wall's normal (-1,
    // 0) gives -1 and stops it, a level top (0, 1) gives 0 and stops it too, while a 30 degree
    // slope gives -0.5 and lets it run on.
    const float dot = hit.normal.x * d.x + hit.normal.y * d.y;
    // A face square across the run (a wall) stops it as surely as the edge of a step does.
    if ((dot > -0.2f && dot < 0.2f) || dot <= -0.7f) {
      isObstacleOnTheWay = true;
      chargeEnd_ = "obstacle";
    }
    return;
  }
}

// Unlike the base step, this keeps the hunt when sight is lost. The timer restarts whether or not
// the blow lands.
void ZombieTank::StrikeStep() {
  if (betweenAttackTimer > 0) return;
  Attack();
  betweenAttackTimer = timeBetweenAttack;
}

void ZombieTank::Attack() {
  if (!AnimBool("isDie")) {
    VectorVelosity.x = 0;
    SetBodyVelocityX(0);
  }
  SetAnimBool("isWalk", false);
  // Must be set before the direct call below, since DamagePlayer does nothing while "isAttack" is
  // off.
  SetAnimBool("isAttack", true);
  if (!strikeOnAnimationEvent) DamagePlayer();
}

// Measures the distance again when the blow lands, as the survivor may have moved since it began.
// Out of reach, it clears IsComeToPlayer so the chase resumes; in reach, it also picks the
// survivor's reaction.
bool ZombieTank::HitInReach(bool clearsStrike) {
  if (!AnimBool("isDie")) {
    VectorVelosity.x = 0;
    SetBodyVelocityX(0);
  }
  if (DistanceToPlayer > kStrikeReachTank * K()) {
    if (clearsStrike) SetAnimBool("isAttack", false);
    SetAnimBool("isWalk", true);
    IsComeToPlayer = false;
    return false;
  }
  // Callers add one after each hit. From 0, four hits play the ordinary reaction and the fifth
  // plays "TakeDamageB"; the reset and the caller's addition leave 1, so the next such hit is the
  // ninth.
  if (enemylink::CountAttacks() == 4) {
    enemylink::SetHeroAnimBool("TakeDamageB", true);
    enemylink::SetCountAttacks(0);
  } else {
    enemylink::SetHeroAnimBool("TakeDamagePlaceB", true);
  }
  return true;
}

void ZombieTank::DamagePlayer() {
  if (IsDie || !enemylink::PlayerAlive() || enemylink::LevelEnded() || !AnimBool("isAttack")) return;
  if (!HitInReach(true)) return;
  enemylink::StepBack(transform(), kStrikeStepBack);
  enemylink::DamagePlayer(damageToPlayer);
  eng::log::info("EEEEEEE--------------");
  timerToAttack = ATTACK_REST;
  enemylink::SetCountAttacks(enemylink::CountAttacks() + 1);
  // Ends the strike, so a second event from the same animation does no damage.
  SetAnimBool("isAttack", false);
}

// Does not ask for "isAttack", because a charge never sets it.
void ZombieTank::DamagePlayerFromShield() {
  if (IsDie || !enemylink::PlayerAlive() || enemylink::LevelEnded()) return;
  if (!HitInReach(false)) return;
  enemylink::StepBack(transform(), kShieldStepBack);
  enemylink::DamagePlayer(damageToPlayer);
  enemylink::SetCountAttacks(enemylink::CountAttacks() + 1);
}

eng::Task ZombieTank::PlayerStepBack(float amount) {
  auto* player = Player.get();
  if (!player || !playerRig) co_return;
  enemylink::BlockPlayer(true);
  // The side is fixed before the wait, so a survivor who crosses over meanwhile is still pushed
  // the same way. With the zombie at 10, the survivor at 8 and amount 3, the push is (-3, 2).
  const float side = transform().position().x > player->transform().position().x ? -1.f : 1.f;
  co_await eng::Seconds{0.1f};
  co_await PushBody(playerRig, {amount * side, 2});
  enemylink::BlockPlayer(false);
}

void ZombieTank::onDisable() {
  // Only a dead zombie put away by its clean-up counts: a culler hiding a living one, or the
  // scene being torn down, says nothing to the missions.
  if (!IsDie || reported_ || gameObject().pendingDestroy()) return;
  reported_ = true;
  enemylink::ReportPlace(kPlace);
}

bool ZombieTank::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "DamagePlayer") {
    DamagePlayer();
    return true;
  }
  if (name == "DamagePlayerFromShield") {
    DamagePlayerFromShield();
    return true;
  }
  return ZombieLoop::handleMessage(name, arg);
}

// A copied zombie must point at its own shield and not at the one of the zombie it was copied
// from.
void ZombieTank::remapRefs(const eng::CloneMap& map) {
  ZombieLoop::remapRefs(map);
  map.remap(shieldCol);
  map.remap(playerRig);
}

// Asks in the same order as fixedUpdate, where a retreat comes before a charge.
std::string ZombieTank::StateName() const {
  if (!IsDie && !Stop) {
    if (isPlayerHitTrigger) return "retreat";
    if (isRunning) return "charge";
  }
  return ZombieLoop::StateName();
}

void ZombieTankTrigger::onTriggerExit(eng::Collider2D& other) {
  if (other.gameObject().tag() != "Player" || !zombieTank) return;
  if (enemylink::PlayerGoingLeft()) {
    // Cleared because the retreat branch would wipe the count set on the next line before a charge
    // could start.
    zombieTank->isPlayerHitTrigger = false;
    // Filling the count, instead of setting isRunning, lets fixedUpdate do the whole start:
    // facing, animation and start time.
    zombieTank->bulletEaten = zombieTank->bulletsToRun;
  } else {
    zombieTank->isPlayerHitTrigger = true;
    zombieTank->retreatPosX = transform().position().x - kRetreat;
  }
}

}  // namespace holdout
