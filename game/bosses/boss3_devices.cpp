/*
 * Runs a generator charged by kicks, the turret it arms and the platforms that lift the survivor
 * or the boss. Kicks raise chargeIndex; when it reaches the segment count the generator lights the
 * turret's panel, and stepping into that panel's area fires the salvo and sets the charge back to
 * zero. Elevator trips begin in trigger callbacks or in update(), through the shared isWorking and
 * dir, and update() then moves the platform with its riders. start() has to come first, since it
 * fills the turret's bullet pool and measures the ropes.
 */
#include "game/bosses/boss3_devices.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/bosses/boss3_ai.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/kick_sound.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

namespace {

bool PlayerGrounded() { return PlayerControl::s && PlayerControl::s->CanJump; }

// The survivor's own body on his layer, not a bullet or a sensor of his.
bool IsSurvivor(eng::Collider2D& other) {
  auto& go = other.gameObject();
  return go.layer() == boss_layers::Player() && go.root().compareTag("Player");
}

}  // namespace

// ---- Generator ----

void Boss3Generator::IsGenActive(bool on) {
  // update() asks for true on every frame while the timer stands full; returning here keeps those
  // calls from restarting the timer and repainting the segments.
  if (on == isGenActive_) return;
  isGenActive_ = on;
  timer = 0;
  SetSegments(on ? activeColor : waitColor);
}

void Boss3Generator::SetSegments(eng::Color c) {
  // With chargeIndex 2 and four segments, 0 and 1 take the colour while 2 and 3 turn transparent.
  for (std::size_t i = 0; i < segments.size(); ++i)
    if (auto* s = segments[i].get()) s->color = int(i) < chargeIndex ? c : invisibleColor;
}

void Boss3Generator::ResetGenerator() {
  chargeIndex = 0;
  SetSegments(waitColor);
}

void Boss3Generator::update() {
  timer = std::clamp(timer + eng::time().delta(), 0.f, cooldownTime);
  // Exact equality works because clamp returns the bound itself once the sum reaches it.
  if (timer == cooldownTime) IsGenActive(true);
}

void Boss3Generator::onTriggerStay(eng::Collider2D& other) {
  if (!IsSurvivor(other) || !PlayerGrounded() || !isGenActive_) return;
  // A lit panel blocks further charging, so the count stays at full until the salvo resets it.
  if (turell && turell->isPanelActive) return;
  // Going inactive restarts the cooldown, so a survivor who stays in the area adds one charge per
  // cooldownTime, not one per callback.
  IsGenActive(false);
  ++chargeIndex;
  KickSwitch();
  if (chargeIndex >= int(segments.size()) && turell) turell->ActivatePanel();
  if (anim) anim->setAnimation("kick", false);
  // Painted again because IsGenActive(false) used the old count; the new segment would otherwise
  // stay hidden until the cooldown ends.
  SetSegments(turell && turell->isPanelActive ? activeColor : waitColor);
}

// ---- Turret ----

void Boss3Turell::start() {
  bulletPool.clear();
  for (auto& b : bullets)
    if (b) bulletPool.push_back({b, b->get<AllyBulletControl>(), b});
  if (!gen && eng::Engine::exists()) gen = eng::world().findObjectOfType<Boss3Generator>();
}

void Boss3Turell::ActivatePanel() {
  isPanelActive = true;
  if (panelAnim) panelAnim->setAnimation(panelAnimName, false);
}

void Boss3Turell::onTriggerEnter(eng::Collider2D& other) {
  if (!IsSurvivor(other) || !PlayerGrounded() || !isPanelActive) return;
  isPanelActive = false;
  KickSwitch();
  if (panelAnim) panelAnim->setAnimation("idle", false);
  Shoot();
}

void Boss3Turell::Shoot() {
  for (auto& a : gunAnims)
    if (a) a->setAnimation(gunAnimName, false);
  ++salvos_;
  startRoutine(ShootCor());
  // The panel is already dark here, so the emptied generator takes kicks again while bullets are
  // still leaving.
  if (gen) gen->ResetGenerator();
}

// Walks the pool once, pausing 0.05 s after each bullet fired: even indexes leave muzzle 0 with a
// sound, odd ones muzzle 1. Eight idle bullets take about 0.4 s and make four sounds. Bullets
// still active are skipped without a pause.
eng::Task Boss3Turell::ShootCor() {
  for (std::size_t i = 0; i < bulletPool.size(); ++i) {
    auto& b = bulletPool[i];
    if (!b.go || b.go->activeSelf()) continue;
    if (i % 2 == 0) SoundManager::PlaySound(shootSound, false, 1);
    // The parent is set first, so that the zero local position below means the muzzle.
    if (auto& muzzle = bulletStartPos[i % 2]) b.go->setParent(muzzle.get(), false);
    b.go->transform().setLocalPosition({0, 0, 0});
    b.go->transform().setLocalRotation({});
    if (b.bulletCntrl) b.bulletCntrl->direction = -1;
    b.go->setActive(true);
    co_await eng::Seconds{0.05f};
  }
}

// ---- Elevator ----

bool Boss3Elevator::isInLayer(eng::GameObject& go) const {
  const bool who = go.compareTag("Player") || go.compareTag("Boss");
  return who && (eng::Layers::bit(go.layer()) & layerMask) != 0;
}

bool Boss3Elevator::carriesPlayer() const { return bool(rider_); }

bool Boss3Elevator::carriesBoss() const {
  if (!isWorking || !boss3AI || !elevatorTransf) return false;
  const eng::Vec3 deck = elevatorTransf->transform().position();
  const eng::Vec3 feet = boss3AI->transform().position();
  // The same sideways reach as for boarding in onTriggerStay, 0.5 + 0.2 = 0.7.
  return std::fabs(feet.x - deck.x) <= 0.5f + kCentreSlack && std::fabs(feet.y - deck.y) < 0.3f;
}

void Boss3Elevator::start() {
  // Turns the trip time into lerpAmount per second: 3 s gives 1/3, and zero or less falls back to
  // 1.
  timerMultiplier = elevatorTime > 0 ? 1 / elevatorTime : 1;
  if (!col) col = gameObject().get<eng::Collider2D>();
  if (!boss3AI && eng::Engine::exists()) boss3AI = eng::world().findObjectOfType<Boss3AI>();
  if (elevatorTransf && !elevatorWaypoints.empty()) {
    const eng::Vec2 p = elevatorWaypoints[0];
    elevatorTransf->transform().setLocalPosition({p.x, p.y, 0});
  }
  ropeTopAnchors.clear();
  ropeYOffsets.clear();
  ropePPIs.clear();
  const float platformY = elevatorTransf ? elevatorTransf->transform().position().y : 0;
  for (auto& r : ropeTransf) {
    auto* sr = r ? r->get<eng::SpriteRenderer>() : nullptr;
    if (!sr) {
      // Placeholders keep the three lists in step with ropeTransf; the 0 scale factor makes
      // update() skip this rope.
      ropeTopAnchors.push_back({});
      ropeYOffsets.push_back(0);
      ropePPIs.push_back(0);
      continue;
    }
    const eng::Rect b = sr->bounds();
    ropeTopAnchors.push_back({b.center().x, b.yMax()});
    ropeYOffsets.push_back(platformY - b.y);
    // The drawn height of the sprite at a scale of 1, so a scale stretches it to a length.
    const float sy = std::fabs(r->transform().localScale().y);
    ropePPIs.push_back(sy > 0 && b.size().y > 0 ? sy / b.size().y : 0);
  }
}

float Boss3Elevator::centreX() const {
  return (elevatorTransf ? elevatorTransf->transform() : transform()).position().x;
}

void Boss3Elevator::PlayMotor() {
  if (isSound && SoundManager::s) SoundManager::PlaySound(soundPath, isLoop, soundPitch);
}

void Boss3Elevator::Detach() {
  rider_ = nullptr;
  bossRider_ = nullptr;
  isEnteredElevator = false;
}

void Boss3Elevator::onDisable() {
  // Switched off mid-trip: whoever rode stays where the platform left him, on his own.
  Detach();
  isWorking = false;
}

void Boss3Elevator::onDestroy() { Detach(); }

void Boss3Elevator::onTriggerStay(eng::Collider2D& other) {
  auto& go = other.gameObject().root();
  if (go.compareTag("Boss")) {
    // The boss boards only at an end stop. Once bossRider_ is set, update() no longer turns the
    // platform down to fetch him.
    if (boss3AI && boss3AI->HeadingForElevator() && (lerpAmount == 0 || lerpAmount == 1) &&
        std::fabs(go.transform().position().x - centreX()) <= 0.5f + kCentreSlack) {
      bossRider_ = &go;
      if (!isWorking) {
        // At rest dir still points to the end last reached, so flipping it heads for the other
        // one.
        dir = -dir;
        isWorking = true;
        PlayMotor();
      }
    }
    return;
  }
  // isEnteredElevator outlasts the trip until he leaves the area, so standing on the platform
  // after arrival does not send it straight back.
  if (!isInLayer(go) || !PlayerGrounded() || isWorking || isEnteredElevator) return;
  if (std::fabs(go.transform().position().x - centreX()) > kCentreSlack) return;
  PlayMotor();
  isEnteredElevator = true;
  // Lifted with the platform rather than made its child: a platform switched off or unloaded
  // mid-trip cannot take him along or leave him hanging from it.
  if (go.layer() == boss_layers::Player()) rider_ = &go;
  isWorking = true;
  dir = -dir;
}

void Boss3Elevator::onTriggerExit(eng::Collider2D& other) {
  auto& go = other.gameObject().root();
  if (!isInLayer(go)) return;
  if (&go == bossRider_.get()) {
    bossRider_ = nullptr;
    return;
  }
  if (&go == rider_.get() || !go.compareTag("Boss")) Detach();
}

void Boss3Elevator::PlacePlatform() {
  if (!elevatorTransf || elevatorWaypoints.size() < 2) return;
  const eng::Vec2 a = elevatorWaypoints[0], b = elevatorWaypoints[1];
  const eng::Vec2 p = a + (b - a) * lerpAmount;
  elevatorTransf->transform().setLocalPosition({p.x, p.y, 0});
}

void Boss3Elevator::update() {
  if (!elevatorTransf) return;
  const float platformY = elevatorTransf->transform().position().y;
  const bool bossTrip = boss3AI && boss3AI->HeadingForElevator();
  // Height alone calls an idle platform: at 0 with the survivor at 6, the gap of 6 exceeds 5 and
  // it sets off.
  if (PlayerControl::s && PlayerControl::s->MyPosition && !isWorking && !isEnteredElevator &&
      std::fabs(PlayerControl::s->MyPosition->position().y - platformY) > kCallHeight) {
    dir = -dir;
    isWorking = true;
  }
  // While the boss heads for an elevator even an idle platform is processed, so the check below
  // can bring it down; at the bottom with dir -1 the clamp holds it still.
  if (bossTrip)
    isWorking = true;
  else if (!isWorking)
    return;
  // Settles the platform at the current lerpAmount before its height is read, so dy holds this
  // frame's step alone.
  PlacePlatform();
  if (bossTrip && dir > 0) {
    const float by = boss3AI->transform().position().y;
    auto above = [by](const eng::Ref<eng::GameObject>& p) { return p && p->transform().position().y - by > 3; };
    // The platform is up while the boss waits below: it comes down to fetch it first.
    if ((above(boss3AI->elevatoTransf) || above(boss3AI->secElevatorTransf)) && !bossRider_) dir = -1;
  }
  const float before = elevatorTransf->transform().position().y;
  // With a rise of 6 and a 3 s trip, a frame of 0.03 s adds 0.01 and lifts the platform by 0.06.
  lerpAmount = std::clamp(lerpAmount + dir * eng::time().delta() * timerMultiplier, 0.f, 1.f);
  PlacePlatform();
  const float dy = elevatorTransf->transform().position().y - before;
  for (auto* who : {rider_.get(), bossRider_.get()})
    if (auto* body = who ? who->get<eng::Body2D>() : nullptr) {
      // Only the height step is added and x is kept, so a rider can still walk about.
      const eng::Vec2 p = body->position();
      body->setPosition({p.x, p.y + dy});
    }
  if (lerpAmount == 0 || lerpAmount == 1) {
    isWorking = false;
    // At the top the boss steps off and goes on by itself.
    if (lerpAmount == 1) bossRider_ = nullptr;
  }
  for (std::size_t i = 0; i < ropeTransf.size() && i < ropeTopAnchors.size(); ++i) {
    auto* r = ropeTransf[i].get();
    if (!r || ropePPIs[i] <= 0) continue;
    const eng::Vec2 top = ropeTopAnchors[i];
    const eng::Vec2 bottom{top.x, elevatorTransf->transform().position().y - ropeYOffsets[i]};
    // The top stays fixed while the foot follows the deck, so centre and length both change: a top
    // at 8 and a foot at 2 give centre 5 and length 6.
    const eng::Vec2 mid = (top + bottom) * 0.5f;
    r->transform().setPosition({mid.x, mid.y, 0});
    const eng::Vec3 s = r->transform().localScale();
    r->transform().setLocalScale({s.x, std::fabs(top.y - bottom.y) * ropePPIs[i], 0});
  }
}

}  // namespace holdout
