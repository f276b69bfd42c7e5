/*
 * Drives a zombie woman through numbered states: running from 1000, wailing at 2000, dying from
 * 3000. Run() and DamageByBullet() set the state from outside, the trigger callbacks only note in
 * trig whether she touches the generator, and update() turns both into animation and the speed v.
 * fixedUpdate() hands v to the body. The numbers must keep their order, because the guards and
 * StateName() compare them with >= 3000 and >= 1000.
 */
#include "game/enemies/zombi_woman.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/camera.hpp"
#include "game/enemies/enemy_links.hpp"

namespace holdout {

namespace {
bool isGenerator(const eng::Collider2D& c) { return c.gameObject().name() == "generator"; }
}  // namespace

// Each of the animator and the body is held twice, in the base class's field and in this class's
// own; the methods here use anim and rb.
void ZombiWoman::start() {
  playerLayer = int(eng::Layers::bit(eng::layers().index("player")));
  MyTransform = &transform();
  MyGo = &gameObject();
  trigger = gameObject().findChild("Trigger");
  Anim = gameObject().getInChildren<eng::Animator>(true);
  anim = Anim;
  MyBody = gameObject().get<eng::Body2D>();
  rb = MyBody;
  CashForMe = kCash;
}

// The values used here are 1 for running, 2 for wailing and 3 for death.
void ZombiWoman::SetAnimState(int s) {
  if (anim) anim->setInt("state", s);
}

void ZombiWoman::fixedUpdate() {
  // Written on each physics step with a vertical part of 0, so no falling speed builds up from
  // step to step.
  if (rb) rb->setVelocity({v, 0});
}

void ZombiWoman::update() {
  const float dt = eng::time().delta();
  // The timer starts at 1 and runs only while the camera is within reach horizontally, so the cry
  // needs one second in total nearby. Once it is at or below 0 this test fails, and the cry does
  // not repeat while she lives.
  if (const eng::Camera* cam = eng::Camera::main();
      cam && std::fabs(cam->transform().position().x - transform().position().x) < kCryReach && timer > 0) {
    timer -= dt;
    if (timer <= 0) enemylink::PlaySound(kCrySound);
  }
  switch (state) {
    case 1000:
      SetAnimState(1);
      v = v0;
      state = 1100;
      break;
    case 1100:
      if (trig) {
        SetAnimState(2);
        v = 0;
        state = 2000;
      }
      break;
    case 2000:
      if (!trig) {
        SetAnimState(1);
        v = v0;
        state = 1100;
      }
      break;
    case 3000:
      timer = 2;
      state = 3100;
      break;
    case 3100:
      timer -= dt;
      if (timer < 0) {
        // Moves to a state the switch ignores, so a further update could not ask for the removal
        // twice.
        state = 10000;
        gameObject().world().destroy(&gameObject());
      }
      break;
    default: break;
  }
}

// Calling it again while she runs or wails is harmless: she starts over at 1000 and, if trig is
// still set, is wailing again two updates later.
void ZombiWoman::Run() {
  if (state >= 3000) return;
  gameObject().setActive(true);
  state = 1000;
}

// Removes her at once, without the death animation or the reward that DamageByBullet() gives.
void ZombiWoman::OnKill() { gameObject().world().destroy(&gameObject()); }

// Returns whether the hit counted; false means she was already dying and nothing changed. Health
// of exactly 0 is death.
bool ZombiWoman::DamageByBullet(float positionY_) {
  if (state >= 3000) return false;
  ++bulletEaten;
  StartBlood(positionY_);
  bool crit = false;
  Health -= enemylink::BulletDamage(crit);
  if (Health <= 0) {
    PlayDeathSound();
    SetAnimState(3);
    state = 3000;
    IsDie = true;
    // A body falling where she was shot, not sliding on at a run.
    v = 0;
    if (auto* area = gameObject().findChild("TriggerBullet")) area->setActive(false);
    enemylink::PayReward(CashForMe);
    offAddCash = true;
  } else {
    if (anim) anim->setTrigger("shoot");
    enemylink::PlaySound(("Zombie/ZombieHurt" + std::to_string(eng::random().range(1, 8))).c_str());
  }
  return true;
}

void ZombiWoman::onTriggerEnter(eng::Collider2D& other) {
  if (isGenerator(other)) trig = true;
}

void ZombiWoman::onTriggerExit(eng::Collider2D& other) {
  if (isGenerator(other)) trig = false;
}

bool ZombiWoman::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "OnKill") {
    OnKill();
    return true;
  }
  return Enemy::handleMessage(name, arg);
}

// The base class does not know anim and rb, so they are remapped here; otherwise a clone would
// keep the references copied from its source.
void ZombiWoman::remapRefs(const eng::CloneMap& map) {
  Enemy::remapRefs(map);
  map.remap(anim);
  map.remap(rb);
}

std::string ZombiWoman::StateName() const {
  if (state >= 3000) return "dead";
  if (state == 2000) return "wail";
  if (state >= 1000) return "run";
  return "waiting";
}

}  // namespace holdout
