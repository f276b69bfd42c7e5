#include "game/enemies/zombie_loop.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "game/enemies/enemy_links.hpp"

namespace holdout {

void ZombieLoop::StartAs(int cash, float speed) {
  TakeSceneReferences();
  walkWay = eng::random().range(0, 10);
  CashForMe = cash;
  MySpeed = speed;
  // Measured now as well, so that a far zombie does not act in the steps before its first frame.
  sqrDistanceToPlayer = SqrDistanceToPlayerNow();
  RandomWalk();
}

void ZombieLoop::update() {
  sqrDistanceToPlayer = SqrDistanceToPlayerNow();
  if (!IsDie && sqrDistanceToPlayer < kWakeSqrDistance) SeePlayer();
}

bool ZombieLoop::Asleep() {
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
    return true;
  }
  asleep_ = false;
  return false;
}

bool ZombieLoop::Thinking() const { return !IsDie && enemylink::PlayerAlive() && !enemylink::LevelEnded(); }

void ZombieLoop::fixedUpdate() {
  if (Asleep()) return;
  if (Thinking()) {
    DecisionStep();
  } else if (!Stop) {
    CleanupStep();
  }
  blockFlip -= eng::time().delta();
}

void ZombieLoop::StrikeStep() {
  if (AnySight()) Attack();
  else IsWanted = false;
}

void ZombieLoop::DecisionStep() {
  Flew();
  AfterFlew();
  if (InTrigger && rules.holdClearsWalk) {
    CanGoLeft = CanGoRight = false;
    VectorVelosity.x = 0;
  }
  if (IsWanted) {
    if (IsComeToPlayer) {
      StrikeStep();
      Grip(!IsFlew);
      return;
    }
    if (InTrigger) {
      // Told to hold still while hunting: the chase's last velocity must not carry it on.
      SetBodyVelocityX(0);
      Grip(!IsFlew);
      return;
    }
    GoToPlayer();
  } else if (NeedGoToPoint && !(InTrigger && rules.holdEndsPatrolStep)) {
    BackToPoint();
  } else if (!NeedGoToPoint) {
    Wait();
    if (CanGoLeft) GoLeft();
    else if (CanGoRight) GoRight();
  }
  if (InTrigger && rules.holdEndsPatrolStep) {
    SetBodyVelocityX(0);
    Grip(!IsFlew);
    return;
  }
  SetBodyVelocityX(VectorVelosity.x * SpeedBoost);
  Grip(VectorVelosity.x == 0);
}

void ZombieLoop::Chase(bool turnBlock, bool turnOnLow) {
  const float reach = kStrikeReach * K();
  if (!IsSeePlayer) {
    if (turnOnLow && !IsSeePlayer_2 && !IsSeePlayer_3 && PlayerPosition().y <= kLowPlayer &&
        (!turnBlock || blockFlip < 0)) {
      FaceLeft(!MyFlip.IsFlipX);
      if (turnBlock) blockFlip = 1;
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
