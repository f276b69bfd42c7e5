/*
 * Adds jumping and a second kind of strike to the shared zombie loop. The base update runs first,
 * then her body's velocity is fed to the animator. A jump starts from the wait counted in
 * AfterFlew() or from a trigger area, and both paths end in Jump(), which needs ground below and
 * restarts the wait.
 */
#include "game/enemies/zombie_woman_controller.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "game/enemies/enemy_links.hpp"
#include "engine/physics/physics_system.hpp"

namespace holdout {

void ZombieWomanController::start() {
  StartAs(kCash, kSpeed);
  // The vertical impulse grows with mass, so the launch speed stays at jumpForce's original value
  // for light and heavy bodies alike. It must run only once, or the mass is multiplied in again.
  if (MyBody) jumpForce *= MyBody->mass();
}

void ZombieWomanController::update() {
  ZombieLoop::update();
  if (!MyBody || !Anim) return;
  const eng::Vec2 v = MyBody->velocity();
  Anim->setFloat("speed", std::fabs(v.x));
  Anim->setFloat("vertSpeed", v.y);
}

void ZombieWomanController::AfterFlew() {
  // Her group stands on the floor she patrols; a woman placed on her own measures from her feet.
  const eng::GameObject* parent = gameObject().parent();
  const float floor = parent ? parent->transform().position().y : transform().position().y;
  if (PlayerPosition().y - floor > kJumpHeight && !IsSeePlayer && !IsSeePlayer_3 && !InTrigger) {
    timeBeforeJump -= eng::time().delta();
    // While she is out of reach the expired wait stays at or below zero, so she jumps as soon as
    // the squared distance drops under 30, about 5.5 units.
    if (timeBeforeJump <= 0 && sqrDistanceToPlayer < kJumpSqrReach) Jump();
  } else {
    timeBeforeJump = kJumpWait;
  }
}

void ZombieWomanController::Jump() {
  if (Anim) Anim->setTrigger("Jump");
  const eng::Vec2 from = transform().position().xy();
  const auto ground = eng::Layers::bit(eng::layers().index("Ground"));
  // Without ground within 2 units below, the wait is not restarted, so AfterFlew() can try again
  // next frame.
  if (!eng::physics().raycast(from, {0, -1}, 2, ground).collider) return;
  timeBeforeJump = kJumpWait;
  enemylink::PlaySound(kShriek);
  if (MyBody) MyBody->addImpulse({PlayerPosition().x - from.x, jumpForce});
  lastTimeJumped = float(eng::time().time());
}

void ZombieWomanController::onTriggerEnter(eng::Collider2D& other) {
  if (other.gameObject().tag() != "ZWJumpTrigger") return;
  if (IsSeePlayer || IsSeePlayer_3 || InTrigger || IsDie) return;
  // The 0.2 s gap keeps several contacts in quick succession from stacking impulses.
  if (float(eng::time().time()) - lastTimeJumped > 0.2f) Jump();
}

void ZombieWomanController::Attack() {
  if (!AnimBool("isKicked") && !AnimBool("isDie")) {
    VectorVelosity.x = 0;
    SetBodyVelocityX(0);
  }
  SetAnimBool("isWalk", false);
  const bool rush = MyBody && std::fabs(MyBody->velocity().x) > kRushSpeed;
  SetAnimBool(rush ? "IsRushAttack" : "isAttack", true);
  DamagePlayer();
  // With the survivor out of sight or too far, both strike flags are cleared, since either may
  // have been set above.
  if (!AnySight() || DistanceToPlayer > kStrikeBreak * K()) {
    SetAnimBool("isAttack", false);
    SetAnimBool("IsRushAttack", false);
    SetAnimBool("isWalk", true);
    IsComeToPlayer = false;
  }
}

bool ZombieWomanController::Striking() const { return AnimBool("isAttack") || AnimBool("IsRushAttack"); }

void ZombieWomanController::CleanupStep() {
  SetAnimBool("isIdle", true);
  StopAllProcesses();
}

}  // namespace holdout
