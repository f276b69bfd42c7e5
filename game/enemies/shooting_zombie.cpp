/*
 * Runs a zombie that patrols until it sights the survivor, then stands and fires from a pool of
 * bullets. update() measures the distance and looks for the survivor within waking range;
 * fixedUpdate() then chooses between aiming, walking and being flung. Attack() only begins the
 * aim: the bullet leaves in Shoot(), called at once without a figure, or later through the "Shoot"
 * message. lastAttackTime ties them together, since coming into view and each Shoot() of a living
 * zombie restart the wait.
 */
#include "game/enemies/shooting_zombie.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/body.hpp"
#include "game/enemies/enemy_bullet_controll.hpp"
#include "game/enemies/enemy_links.hpp"

namespace holdout {

void ShootingZombie::start() { StartAs(kCash, kSpeed); }

void ShootingZombie::update() {
  sqrDistanceToPlayer = SqrDistanceToPlayerNow();
  if (!IsDie && sqrDistanceToPlayer <= kWakeSqrDistance) SeePlayer();
}

void ShootingZombie::onBecameVisible() {
  isSeenByCamera = true;
  lastAttackTime = eng::time().time();
}

void ShootingZombie::onBecameInvisible() { isSeenByCamera = false; }

void ShootingZombie::fixedUpdate() {
  if (Asleep()) return;
  const float dt = eng::time().delta();
  if (Thinking()) {
    // While IsFlew holds, the hunting branch below leaves the body alone, so the velocity set here
    // carries the throw.
    Flew();
    if (AnySight()) {
      if (IsSeePlayer_3 && !IsSeePlayer && !IsSeePlayer_2) FaceLeft(!MyFlip.IsFlipX);
      // With attackTimer at 2, coming into view at 10 s allows aiming from 12 s; if Shoot() then
      // runs at 12.4 s, the next aim waits until 14.4 s.
      if (!AnimBool("isNonCritical") && eng::time().time() - lastAttackTime >= attackTimer && !AnimBool("isKicked") &&
          isSeenByCamera) {
        SetAnimBool("isIdle", false);
        Attack();
      }
    } else {
      RandomWalk();
    }
    if (!IsWanted) {
      if (NeedGoToPoint) {
        if (!InTrigger) BackToPoint();
      } else {
        Wait();
        if (CanGoLeft) GoLeft();
        else if (CanGoRight) GoRight();
      }
      if (!InTrigger) SetBodyVelocityX(VectorVelosity.x * SpeedBoost);
      Grip(VectorVelosity.x == 0 || InTrigger);
    } else if (!IsFlew) {
      // Hunting it stands its ground: a walk it was on when it saw the survivor stops here.
      VectorVelosity.x = 0;
      SetBodyVelocityX(0);
      SetAnimBool("isWalk", false);
      Grip(true);
    }
  } else if (!Stop) {
    StopAllProcesses();
  }
  blockFlip -= dt;
}

// Until Shoot() moves lastAttackTime this can run again on each step, so it only sets flags and a
// zero speed that bear repeating.
void ShootingZombie::Attack() {
  if (!AnimBool("isKicked") && !AnimBool("isDie")) {
    VectorVelosity.x = 0;
    SetBodyVelocityX(0);
  }
  SetAnimBool("isWalk", false);
  SetAnimBool("isAttack", true);
  // Without a figure there is no aiming clip to raise the shot: it leaves at once.
  if (!strikeOnAnimationEvent) Shoot();
}

void ShootingZombie::Shoot() {
  if (IsDie) return;
  Bullet* free = nullptr;
  // An inactive bullet object marks a free pool entry; one still in flight is active and passed
  // over.
  for (auto& b : bulletPool)
    if (b.bulletGO && !b.bulletGO->activeSelf()) {
      free = &b;
      break;
    }
  // Whatever keeps the shot from leaving, the next is tried after another wait.
  lastAttackTime = eng::time().time();
  SetAnimBool("isAttack", false);
  SetAnimBool("isIdle", true);
  if (!free || !bulletStartPos) return;
  enemylink::PlaySound(shotSoundLoc.c_str());
  free->bulletGO->setParent(bulletStartPos.get(), false);
  free->bulletGO->transform().setLocalPosition({0, 0, 0});
  free->bulletGO->transform().setLocalRotation({});
  if (auto* c = free->enemyBulletCntrl.get()) {
    c->damage = damageToPlayer;
    // Without a Target the two x values are equal, and the strict comparison sends the bullet left
    // (-1).
    const float tx = Target ? Target->transform().position().x : transform().position().x;
    c->direction = tx > transform().position().x ? 1.f : -1.f;
  }
  // Activated last, so the bullet goes live with its place, damage and direction already set.
  free->bulletGO->setActive(true);
  ++shots_;
}

// Once neither isKicked nor isDie is set, the throw ends with the body stopped. Until then
// FlewDist sets the speed: 100 with a 0.02 s step gives 3, times SpeedBoost.
void ShootingZombie::Flew() {
  if (!IsFlew) return;
  if (!AnimBool("isKicked") && !AnimBool("isDie")) {
    if (MyBody) MyBody->setVelocity({0, 0});
    IsFlew = false;
    return;
  }
  VectorVelosity.x = FlewDist * eng::time().delta() * 1.5f;
  SetBodyVelocityX(VectorVelosity.x * SpeedBoost);
}

bool ShootingZombie::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "Shoot") {
    Shoot();
    return true;
  }
  return ZombieLoop::handleMessage(name, arg);
}

void ShootingZombie::remapRefs(const eng::CloneMap& map) {
  ZombieLoop::remapRefs(map);
  map.remap(bulletStartPos);
  for (auto& b : bulletPool) {
    map.remap(b.transf);
    map.remap(b.enemyBulletCntrl);
    map.remap(b.bulletGO);
  }
}

std::string ShootingZombie::StateName() const {
  if (!IsDie && !Stop && IsWanted && SqrDistanceToPlayerNow() <= kWakeSqrDistance) return AnimBool("isAttack") ? "aim" : "stand";
  return ZombieLoop::StateName();
}

}  // namespace holdout
