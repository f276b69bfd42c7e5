#include "game/enemies/simple_zombie_enemy.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/body.hpp"
#include "game/enemies/enemy_links.hpp"

namespace holdout {

void SimpleZombieEnemy::start() {
  TakeSceneReferences();
  walkWay = eng::random().range(0, 10);
  CashForMe = kCash;
  MySpeed = kSpeed;
  // Measured now as well, so that a far zombie does not act in the steps before its first frame.
  sqrDistanceToPlayer = SqrDistanceToPlayerNow();
  RandomWalk();
}

void SimpleZombieEnemy::update() {
  sqrDistanceToPlayer = SqrDistanceToPlayerNow();
  if (!IsDie && sqrDistanceToPlayer < kWakeSqrDistance) SeePlayer();
}

void SimpleZombieEnemy::fixedUpdate() {
  // A killed zombie finishes its clean-up wherever the survivor went: its reward must not wait
  // for the survivor to come back, and its body must not lie there for ever.
  if (sqrDistanceToPlayer > kWakeSqrDistance && !IsDie) {
    // Falling asleep mid-walk must not leave the body walking on, unwatched, for ever.
    if (!asleep_) {
      VectorVelosity.x = 0;
      SetBodyVelocityX(0);
      Grip(true);
    }
    asleep_ = true;
    return;
  }
  asleep_ = false;
  const float dt = eng::time().delta();
  if (!IsDie && enemylink::PlayerAlive() && !enemylink::LevelEnded()) {
    Flew();
    if (InTrigger) {
      CanGoLeft = CanGoRight = false;
      VectorVelosity.x = 0;
    }
    if (IsWanted) {
      if (IsComeToPlayer) {
        if (AnySight()) Attack();
        else IsWanted = false;
        Grip(!IsFlew);
        blockFlip -= dt;
        return;
      }
      if (InTrigger) {
        // Told to hold still while hunting: the chase's last velocity must not carry it on.
        SetBodyVelocityX(0);
        Grip(!IsFlew);
        blockFlip -= dt;
        return;
      }
      GoToPlayer();
    } else if (NeedGoToPoint) {
      BackToPoint();
    } else {
      Wait();
      if (CanGoLeft) GoLeft();
      else if (CanGoRight) GoRight();
    }
    SetBodyVelocityX(VectorVelosity.x * SpeedBoost);
    Grip(VectorVelosity.x == 0);
  } else if (!Stop) {
    StopAllProcesses();
  }
  blockFlip -= dt;
}

void SimpleZombieEnemy::GoToPlayer() {
  const float reach = kStrikeReach * K();
  if (!IsSeePlayer) {
    if (!IsSeePlayer_2 && !IsSeePlayer_3 && PlayerPosition().y <= kLowPlayer && blockFlip < 0) {
      FaceLeft(!MyFlip.IsFlipX);
      blockFlip = 1;
    }
    if (IsSeePlayer_3 && !IsSeePlayer_2) FaceLeft(!MyFlip.IsFlipX);
  }
  if (DistanceToPlayer > reach && AnySight()) {
    SetAnimBool("isWalk", true);
    SetAnimBool("isAttack", false);
    VectorVelosity.x = MySpeed * eng::time().delta() * (MyFlip.IsFlipX ? -1.f : 1.f);
  }
  if (DistanceToPlayer < reach) IsComeToPlayer = true;
}

}  // namespace holdout
