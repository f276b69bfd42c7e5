/*
 * Lets the survivor pass in front of parked cars or stand on them, by switching colliders, layers
 * and drawing order as he touches their trigger areas. A car body becomes active on contact, and
 * further contact keeps moving its deadline on; once that has passed, update() puts the body back.
 * The other classes switch surfaces and effects on and off as he enters and leaves. They share the
 * two helpers for solidity and drawing order, and a body's active flag and deadline hold its state
 * between physics events and frames.
 */
#include "game/level/cars.hpp"

#include "engine/anim/animator.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/draw_types.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/level/ride.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

namespace {

constexpr const char* kCarSound = "GameSounds/fallon auto";
// How far into a roof his feet may be when he counts as landing on it rather than walking in.
constexpr float kLandingDepth = 0.35f;

float clock() { return float(eng::time().time()); }
bool named(const eng::Collider2D& c, const char* name) { return c.gameObject().name() == name; }

void setRendererOrder(eng::GameObject& go, int order) {
  for (auto* r : go.getAll<eng::RendererComponent>()) r->orderInLayer = order;
}

// Animators without a "state" parameter are left alone, so the same body code serves cars that
// have no such animation.
void setState(eng::Ref<eng::Animator>& anim, int v) {
  if (anim && anim->hasParameter("state")) anim->setInt("state", v);
}

}  // namespace

// The trigger flag and the layer must change together. A solid roof has to be on Ground to count
// as such; a body he passes through stays a trigger, which still reports contacts, but on a layer
// that ordinary raycasts skip.
void SetCarBodySolid(eng::Collider2D& col, bool solid) {
  col.setTrigger(!solid);
  col.gameObject().setLayer(solid ? eng::layers().define("Ground") : eng::Layers::kIgnoreRaycast);
}

// ------------------------------------------------------------------ car bodies

void CarBody::start() {
  if (!col) col = gameObject().get<eng::Collider2D>();
  if (!anim) anim = gameObject().get<eng::Animator>();
}

void CarBody::setOrder(int order) {
  if (changeOrder) setRendererOrder(gameObject(), order);
}

void CarBody::activate() {
  setOrder(orderFront);
  active = true;
  // tt is a point in time, not a remainder: the clock plus tt0. Later contact simply writes a
  // later one.
  tt = clock() + tt0;
}

void CarBody::weightTaken() {
  tt = clock() + tt0;
  // The sound flag lets the sound and the animation start once per activation, however often he
  // lands; timeOut() clears it. The deadline above is moved on each landing.
  if (sound) return;
  sound = true;
  setState(anim, 1);
  SoundManager::PlaySound(kCarSound, false, 1);
}

void CarBody::timeOut() {
  sound = active = false;
  setState(anim, 0);
  if (col) SetCarBodySolid(*col, false);
  setOrder(orderBack);
}

void CarCollision2::start() {
  CarBody::start();
  if (col) SetCarBodySolid(*col, false);
}

void CarCollision2::onTriggerEnter(eng::Collider2D& other) {
  const std::uint64_t frame = eng::time().frame();
  if (named(other, "CarTrigger")) {
    // His feet and his body reach a roof in the same step when he lands on it from above; the
    // feet decide then, or he would sink through every car he jumps onto.
    if (block && blockFrame_ == frame && !active && col && other.bounds().min.y >= col->bounds().max.y - kLandingDepth)
      block = false;
    if (block || !col) return;
    SetCarBodySolid(*col, true);
    activate();
  } else if (named(other, "BlockTrigger") && !active) {
    block = true;
    blockFrame_ = frame;
  }
}

void CarCollision2::onTriggerStay(eng::Collider2D& other) {
  if (active && named(other, "CarTrigger")) tt = clock() + tt0;
}

void CarCollision2::onTriggerExit(eng::Collider2D& other) {
  if (block && named(other, "BlockTrigger")) block = false;
}

void CarCollision2::onCollisionEnter(const eng::Collision2D& c) {
  if (!c.other || !IsPlayerCollider(*c.other)) return;
  if (!active) {
    block = true;
    // Frame 0 will not match a later frame, so the landing exception in onTriggerEnter() cannot
    // lift this block.
    blockFrame_ = 0;
    return;
  }
  stayCol = true;
  weightTaken();
}

void CarCollision2::onCollisionExit(const eng::Collision2D& c) {
  if (active && c.other && IsPlayerCollider(*c.other)) stayCol = false;
}

void CarCollision2::update() {
  if (!active) return;
  // While he stands on the car the deadline moves along with the clock, so the countdown begins
  // when he leaves. With tt0 at 0.5 and a last contact at 12.0, the body goes back after 12.5.
  if (stayCol) tt = clock() + tt0;
  if (clock() <= tt) return;
  // Cleared with the timeout so that his next arrival is judged afresh.
  block = false;
  timeOut();
}

void CarCollision::start() {
  CarBody::start();
  if (!CarTrigger)
    if (auto* go = gameObject().world().find("CarTrigger")) CarTrigger = go->get<eng::Collider2D>();
}

void CarCollision::onTriggerEnter(eng::Collider2D& other) {
  // Compares the collider itself, not its name, so another object called CarTrigger has no effect
  // on this body.
  if (!CarTrigger || &other != CarTrigger.get()) return;
  // Feet that already touch the inner collider come from inside the car, and the body is then not
  // activated.
  if (inner && innerCol && innerCol->isTouching(other)) return;
  activate();
}

void CarCollision::onTriggerStay(eng::Collider2D& other) {
  if (active && CarTrigger && &other == CarTrigger.get()) tt = clock() + tt0;
}

void CarCollision::onCollisionEnter(const eng::Collision2D& c) {
  if (active && c.other && IsPlayerCollider(*c.other)) weightTaken();
}

void CarCollision::update() {
  if (active && clock() > tt) timeOut();
}

// ------------------------------------------------------------------ CarActive

void CarActive::Activate() {
  // Here active means that a switch-off is pending, not that the surface is on. Clearing it
  // cancels the pending one, so returning within kOffDelay keeps the surface enabled without a
  // break.
  active = false;
  if (surf) surf->setEnabled(true);
}

void CarActive::DisActivate() {
  t = clock() + kOffDelay;
  active = true;
}

void CarActive::update() {
  if (active && clock() >= t) {
    active = false;
    if (surf) surf->setEnabled(false);
  }
}

void CarActiveTrig::onTriggerEnter(eng::Collider2D& other) {
  if (IsPlayerCollider(other) && carActive) carActive->Activate();
}

void CarActiveTrig::onTriggerExit(eng::Collider2D& other) {
  if (IsPlayerCollider(other) && carActive) carActive->DisActivate();
}

// ------------------------------------------------------------------ effects

void CarEffectController::OffAnim() {
  if (skeletonAnimation) skeletonAnimation->setAnimation(Animation, false);
}

void CarEffectController::onTriggerEnter(eng::Collider2D& other) {
  if (!IsPlayerCollider(other)) return;
  SoundManager::PlaySound(kCarSound, false, 1);
  if (skeletonAnimation) skeletonAnimation->setAnimation(Animation_2, false);
}

void CarEffectController::onTriggerExit(eng::Collider2D& other) {
  if (IsPlayerCollider(other)) OffAnim();
}

bool CarEffectController::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  // Lets the effect be ended by a message as well as by his leaving; other names go on to the base
  // class.
  if (name != "OffAnim") return Behaviour::handleMessage(name, arg);
  OffAnim();
  return true;
}

void ThroughCarEffect::onTriggerEnter(eng::Collider2D& other) {
  if (!IsPlayerCollider(other)) return;
  if (CarCollider) CarCollider->setEnabled(true);
  if (CarTrigger) CarTrigger->setEnabled(true);
  for (auto& o : OnOffCols)
    if (o) o->setActive(true);
}

// Undoes what the entry switched on, and plays the effect's closing animation first. The
// references are optional, so a car may use just some of them.
void ThroughCarEffect::onTriggerExit(eng::Collider2D& other) {
  if (!IsPlayerCollider(other)) return;
  if (MyCarEffect) MyCarEffect->OffAnim();
  if (CarCollider) CarCollider->setEnabled(false);
  if (CarTrigger) CarTrigger->setEnabled(false);
  for (auto& o : OnOffCols)
    if (o) o->setActive(false);
}

void OnCarTrigger::onTriggerEnter(eng::Collider2D& other) {
  if (IsPlayerCollider(other) && ThroughCarTrigger) ThroughCarTrigger->setEnabled(true);
}

// Works on stay rather than enter, so it repeats while he is inside: if OnCarTrigger enables the
// area during an overlap, the next contact here disables it again.
void OffCarTrigger::onTriggerStay(eng::Collider2D& other) {
  if (IsPlayerCollider(other) && ThroughCarTrigger) ThroughCarTrigger->setEnabled(false);
}

}  // namespace holdout
