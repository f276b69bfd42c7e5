/*
 * Carries the survivor on moving platforms through four separate behaviours: a waypoint lift, a
 * one-shot mover, a lift played by an animator, and a rope lift stepped by a small state machine.
 * Trigger callbacks note whether the survivor is on the prop, and the motion then runs in a
 * coroutine, in the animator or in update(). Three of them also attach him to the prop while he
 * rides and release him on exit or disable; the one-shot mover only shifts its platform, then
 * enables a waypoint lift. Each start() caches the positions and references its later callbacks
 * rely on, so it has to run first.
 */
#include "game/level/lifts.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/level/ride.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

namespace {

eng::Transform* transformOf(const eng::Ref<eng::GameObject>& go) { return go ? &go->transform() : nullptr; }

// Gives an empty reference when there is no survivor or he has no MyPosition, so callers must test
// the result before using it.
eng::Ref<eng::GameObject> survivorObject() {
  auto* pc = Survivor();
  return pc && pc->MyPosition ? eng::Ref<eng::GameObject>(&pc->MyPosition->gameObject()) : eng::Ref<eng::GameObject>();
}

bool survivorGrounded() {
  auto* pc = Survivor();
  return pc && pc->CanJump;
}

float clock() { return float(eng::time().time()); }

eng::Vec2 blend(eng::Vec2 a, eng::Vec2 b, float t) { return {eng::lerp(a.x, b.x, t), eng::lerp(a.y, b.y, t)}; }

// The collider that is the prop's own area: on its object, else the first trigger below it.
eng::Collider2D* ownArea(eng::GameObject& go) {
  // A solid collider on the object itself is passed over here, because a trigger further down
  // describes the ride area better; it is used only as the last resort below, and that result may
  // be null.
  if (auto* c = go.get<eng::Collider2D>(); c && c->isTrigger()) return c;
  for (auto* c : go.getAllInChildren<eng::Collider2D>(true))
    if (c->isTrigger()) return c;
  return go.get<eng::Collider2D>();
}

}  // namespace

// ------------------------------------------------------------------ waypoint lift

eng::Transform* ElevatorControl::player() const { return transformOf(playerTransf); }

// Returns an empty string for a usable lift, otherwise the end of a sentence that start()
// completes with the object's name. Writing the test as !(elevatorTime > 0) also rejects NaN,
// which would spoil the division in start().
std::string ElevatorControl::Fault() const {
  if (elevatorWaypoints.size() < 2) return "has fewer than two stops";
  if (!(elevatorTime > 0)) return "has no trip time (elevatorTime must be above 0)";
  if (!elevatorTransf) return "has no platform to move";
  return {};
}

void ElevatorControl::start() {
  playerTransf = survivorObject();
  col = ownArea(gameObject());
  if (auto fault = Fault(); !fault.empty()) {
    eng::log::error("ElevatorControl \"" + gameObject().name() + "\" " + fault + "; it stays where it is");
    faultReported_ = true;
    // Leaving here means localPosHelper is never created; faultReported_ keeps update() and
    // onTriggerStay from reaching the code that dereferences it.
    return;
  }
  eng::GameObject* parent = elevatorTransf->parent();
  // The helper shares the platform's parent, so a waypoint given in the platform's local space can
  // be turned into a world position without moving the platform.
  auto& helper = gameObject().world().create("LocalPosHelper", parent);
  localPosHelper = &helper;
  timerMultiplier = 1 / elevatorTime;
  currentWaypointIndex = std::clamp(currentWaypointIndex, 0, int(elevatorWaypoints.size()) - 1);
  const eng::Vec3 lp = elevatorTransf->transform().localPosition();
  // The platform is put on its starting stop before the ropes are measured, since the offsets
  // below are taken from its height at that stop.
  elevatorTransf->transform().setLocalPosition({elevatorWaypoints[std::size_t(currentWaypointIndex)], lp.z});
  if (!isRope) return;
  const float platformY = elevatorTransf->transform().position().y;
  ropeTopAnchors.clear(), ropeYOffsets.clear(), ropePPIs.clear();
  for (auto& r : ropeTransf) {
    auto* sr = r ? r->get<eng::SpriteRenderer>() : nullptr;
    if (!sr) {
      // Placeholders keep the three lists in step with ropeTransf by index; the zero
      // pixels-per-unit makes UpdateRopes skip the entry.
      ropeTopAnchors.push_back({}), ropeYOffsets.push_back(0), ropePPIs.push_back(0);
      continue;
    }
    const eng::Rect b = sr->bounds();
    ropeTopAnchors.push_back({b.center().x, b.yMax()});
    // Fixed distance from platform to rope bottom. With the platform at 2 and the rope bottom at 3
    // the offset is -1, so when the platform reaches 5 the bottom is drawn at 6.
    ropeYOffsets.push_back(platformY - b.y);
    ropePPIs.push_back(sr->pixelsPerUnit());
  }
}

// Moves the shared helper on every call, so the result is copied out as a value. The index must be
// within elevatorWaypoints, and start() must have got past its fault check.
eng::Vec2 ElevatorControl::StopWorld(int index) {
  localPosHelper->transform().setLocalPosition({elevatorWaypoints[std::size_t(index)], 0});
  return localPosHelper->transform().position().xy();
}

// Compares heights only, ignoring x. The lower index wins a tie, and -1 comes back when no stop is
// within 1000 units.
int ElevatorControl::NearestStop(float y) {
  int best = -1;
  float bestDistance = 1000;
  for (int i = 0; i < int(elevatorWaypoints.size()); ++i) {
    const float d = std::abs(StopWorld(i).y - y);
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

void ElevatorControl::onTriggerEnter(eng::Collider2D& other) {
  // Arms a single trip. onTriggerStay disarms it on departure, so the survivor must leave and
  // enter again before the lift takes him further.
  if (IsPlayerCollider(other)) isEnteredElevator = true;
}

void ElevatorControl::onTriggerStay(eng::Collider2D& other) {
  if (!IsPlayerCollider(other) || !survivorGrounded()) return;
  isPlayerJumpedOff = false;
  isPlayerOnElevator = true;
  if (faultReported_ || !col || !player()) return;
  if (std::abs(player()->position().x - col->bounds().center().x) > kCentreReach) return;
  // The wait is counted from the last time he stepped off, as lastTimeUsed is set in
  // onTriggerExit.
  if (isActivated || !isEnteredElevator || clock() - lastTimeUsed < kReuseWait) return;
  isEnteredElevator = false;
  BoardProp(gameObject(), player());
  if (isKick) KickSwitch();
  // -1 asks MoveElevator for the next stop in the current direction instead of a particular one.
  startTrip(-1);
}

void ElevatorControl::onTriggerExit(eng::Collider2D& other) {
  if (!IsPlayerCollider(other)) return;
  isPlayerOnElevator = false;
  isPlayerJumpedOff = true;
  lastTimeUsed = clock();
  LeaveProp(gameObject(), player());
}

// Calls an idle lift to the survivor's level. With kCallOffset at 1 and the platform at 0, a
// survivor standing anywhere from 0 to 2 counts as level with it and no trip starts; beyond that
// the nearest stop is chosen.
void ElevatorControl::update() {
  if (faultReported_ || isActivated || !player() || !elevatorTransf || !survivorGrounded()) return;
  const float target = player()->position().y - kCallOffset;
  if (std::abs(target - elevatorTransf->transform().position().y) <= kCallOffset) return;
  const int stop = NearestStop(target);
  // The check for a negative stop matters because startTrip would read -1 as "next stop".
  if (stop >= 0 && stop != currentWaypointIndex) startTrip(stop);
}

void ElevatorControl::startTrip(int destination) {
  isActivated = true;  // at once: no second trip may start before the routine's first frame
  startRoutine("MoveElevator", MoveElevator(destination));
}

eng::Task ElevatorControl::MoveElevator(int destinationWaypoint) {
  isActivated = true;
  const int count = int(elevatorWaypoints.size());
  int d;
  if (destinationWaypoint == -1) {
    d = currentDir == MoveDirection::Next ? currentWaypointIndex + 1 : currentWaypointIndex - 1;
  } else {
    d = destinationWaypoint;
    // A called trip also sets the direction, so the following ride carries on the same way.
    currentDir = d < currentWaypointIndex ? MoveDirection::Prev : MoveDirection::Next;
  }
  // Running past the last stop wraps to the first and turns the direction: with three stops, going
  // on from index 2 gives 3, then 0 with Prev.
  if (d > count - 1) {
    currentDir = MoveDirection::Prev;
    d -= count;
  }
  // Stepping back from index 0 gives -1, which becomes 1 with the direction set to Next.
  if (d < 0) {
    currentDir = MoveDirection::Next;
    d += 2;
  }
  d = std::clamp(d, 0, count - 1);
  if (isAnim && anim) anim->setAnimation(animName, isAnimLoop);
  eng::Ref<eng::GameObject> platform = elevatorTransf;
  const eng::Vec3 start = platform->transform().localPosition();
  const eng::Vec2 stop = elevatorWaypoints[std::size_t(d)];
  if (isSound && SoundManager::s && player()) {
    const eng::Vec2 gap = platform->transform().position().xy() - player()->position().xy();
    if (gap.x * gap.x + gap.y * gap.y < kSoundSqrDistance) tripSound_ = SoundManager::PlaySound(soundPath, isLoop, soundPitch);
  }
  // t grows by 1 / elevatorTime per second, so a trip time of 4 advances it by 0.25 each second.
  // The platform is tested again after each suspension, as it may have gone in the meantime.
  for (float t = 0; t < 1; t += timerMultiplier * eng::time().delta()) {
    if (!platform) co_return;
    platform->transform().setLocalPosition({blend(start.xy(), stop, t), start.z});
    if (isRope) UpdateRopes();
    co_await eng::NextFrame{};
  }
  if (tripSound_) SoundManager::StopSMSound(tripSound_);
  tripSound_.reset();
  // The loop ends with t at or past 1 without drawing that step, so the platform is set exactly on
  // the stop here.
  if (platform) platform->transform().setLocalPosition({stop, start.z});
  if (isRope) UpdateRopes();
  isActivated = false;
  // The index changes only on arrival; until then it still names the stop the lift left.
  currentWaypointIndex = d;
}

void ElevatorControl::UpdateRopes() {
  if (!elevatorTransf) return;
  const float platformY = elevatorTransf->transform().position().y;
  for (std::size_t i = 0; i < ropeTransf.size() && i < ropeTopAnchors.size(); ++i) {
    auto* sr = ropeTransf[i] ? ropeTransf[i]->get<eng::SpriteRenderer>() : nullptr;
    if (!sr || ropePPIs[i] <= 0) continue;
    const eng::Vec2 top = ropeTopAnchors[i];
    const eng::Vec2 bottom{top.x, platformY - ropeYOffsets[i]};
    // Never negative, so a platform that rises above the rope's top anchor gives a rope of zero
    // length rather than an inverted one.
    const float length = std::max(0.f, top.y - bottom.y);
    auto& t = sr->transform();
    const eng::Vec3 p = t.position();
    if (sr->drawMode == eng::SpriteDrawMode::Simple) {
      // A strand one pixel tall: its scale is its length in pixels.
      const float own = sr->sprite.pixelSize.y;
      const eng::Vec3 s = t.localScale();
      t.setLocalScale({s.x, own > 0 ? length * ropePPIs[i] / own : 0, s.z});
    } else {
      sr->size.y = length;
    }
    // The drawn rectangle spans top to bottom whatever the pivot (the midpoint for a centred one).
    t.setPosition({top.x, bottom.y + sr->sprite.pivot.y * length, p.z});
  }
}

void ElevatorControl::onDisable() {
  // A trip cut short must not leave the survivor aboard a lift that no longer moves, nor its
  // sound running.
  if (tripSound_) SoundManager::StopSMSound(tripSound_);
  tripSound_.reset();
  isActivated = false;
  LeaveProp(gameObject(), player());
}

// ------------------------------------------------------------------ one-shot mover

void ElevatorActivator::start() {
  if (elevatorTransf) initPos = elevatorTransf->transform().localPosition().xy();
  // The waypoint lift is held off until Move() has finished, so the two never drive the platform
  // together.
  if (elevatorControl) elevatorControl->setEnabled(false);
}

void ElevatorActivator::onTriggerEnter(eng::Collider2D& other) {
  if (!IsPlayerCollider(other) || !survivorGrounded() || isActivated) return;
  isActivated = true;
  // Needs no null test: survivorGrounded() is true only when Survivor() returned something.
  auto* pc = Survivor();
  pc->KickAction();
  PlayPunch();
  pc->KickAction();
  SoundManager::PlaySound("GameSounds/snowplow", false, 1.7f);
  if (colGO) colGO->setActive(true);
  startRoutine("Move", Move());
}

eng::Task ElevatorActivator::Move() {
  eng::Ref<eng::GameObject> platform = elevatorTransf;
  if (platform) {
    const float z = platform->transform().localPosition().z;
    // t advances by plain frame time, so the move lasts about one second whatever the distance.
    for (float t = 0; t <= 1; t += eng::time().delta()) {
      if (!platform) break;
      platform->transform().setLocalPosition({blend(initPos, destinationPoint, t), z});
      co_await eng::NextFrame{};
    }
    if (platform) platform->transform().setLocalPosition({destinationPoint, z});
  }
  // Reached even when there is no platform or it vanished on the way, so the waypoint lift is
  // always handed control.
  if (elevatorControl) elevatorControl->setEnabled(true);
}

// ------------------------------------------------------------------ animation-driven lift

void ElevatorAnim::start() {
  plCntrl = Survivor();
  playerTransf = survivorObject();
  col = ownArea(gameObject());
  activationLayer = eng::layers().index(activationLayerName);
  if (!animator) animator = gameObject().get<eng::Animator>();
}

void ElevatorAnim::fire() {
  if (!animator) return;
  if (paramType == ParameterType::Trigger)
    animator->setTrigger(paramName);
  else
    animator->setBool(paramName, true);
}

// Starts a ride once the grounded survivor is near the middle of the area. While a ride is active,
// later calls only keep him aboard and do not fire the animator again.
void ElevatorAnim::onTriggerStay(eng::Collider2D& other) {
  if (other.gameObject().layer() != activationLayer || !plCntrl || !plCntrl->CanJump || !col) return;
  eng::Transform* p = transformOf(playerTransf);
  if (!p) return;
  const RideDeck deck = this->deck();
  if (isActivated) return deck.keepAboard(other, plCntrl->CanJump);
  if (std::abs(p->position().x - col->bounds().center().x) > kCentreReach) return;
  deck.board();
  isActivated = true;
  if (isKick) KickSwitch();
  if (isSound && SoundManager::s) SoundManager::PlaySound(soundName, isLoop, soundPitch);
  // Flipped before fire(), so the animator already holds the new side when its parameter is set. A
  // two-way lift that starts unmirrored plays its first ride mirrored; with isReturning, the exit
  // flips it back.
  if (!isOneWay && !isOnetime) isMirror = !isMirror;
  if (animator) animator->setBool("isMirror", isMirror);
  fire();
}

void ElevatorAnim::onTriggerExit(eng::Collider2D& other) {
  // Only the survivor stepping off sets him down and sends the lift back: an idle step must not
  // go up and down under his fire, nor a riding one leave him behind.
  const RideDeck deck = this->deck();
  if (!deck.endedBy(other.gameObject().layer() == activationLayer)) return;
  deck.setDown();
  if (!isActivated) return;
  if (animator) {
    const auto info = animator->currentState();
    if (info.valid() && info.normalizedTime > kFinishedAt) isFinished = true;
  }
  // A finished one-way lift keeps isActivated set, so stepping on again only keeps him aboard and
  // never replays the ride.
  if (isFinished && isOneWay) return;
  isActivated = false;
  if (paramType == ParameterType::Boolean && !isOneWay && animator) animator->setBool(paramName, false);
  if (!isLoop) SoundManager::StopSoundWithName(soundName);
  if (isReturning) {
    if (!isLoop) SoundManager::PlaySound(soundName, false, soundPitch);
    isMirror = !isMirror;
    if (animator) animator->setBool("isMirror", isMirror);
    fire();
  }
  isRan = false;
}

// Built anew on each call from the current references, so it holds no state between callbacks.
RideDeck ElevatorAnim::deck() { return RideDeck(gameObject(), col.get(), transformOf(playerTransf)); }

void ElevatorAnim::ChangePlayerParent(AnimStateTypes animState) {
  if (!playerTransf) playerTransf = survivorObject();
  if (animState == AnimStateTypes::Ended) isFinished = true;
}

// Lets ChangePlayerParent be called by message name, with the argument reduced to Ended or
// Started; other names go to the base class.
bool ElevatorAnim::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name != "ChangePlayerParent") return Behaviour::handleMessage(name, arg);
  ChangePlayerParent(AnimStateArgIsEnded(arg) ? AnimStateTypes::Ended : AnimStateTypes::Started);
  return true;
}

void ElevatorAnim::onDisable() {
  deck().setDown();
  isActivated = false;
}

// ------------------------------------------------------------------ rope lift

void ElivatorActivated::start() {
  if (!Elevator) Elevator = &gameObject();
  // The height at start is the bottom of the travel, and also the point at which the rope has its
  // full length.
  DownPoint = Elevator->transform().position().y;
  if (Rope) ropeRender = Rope->get<eng::SpriteRenderer>();
  if (ropeRender) {
    // moveTo() shortens the rope through size, so a Simple sprite is switched to Tiled before its
    // size is read.
    if (ropeRender->drawMode == eng::SpriteDrawMode::Simple) ropeRender->setDrawMode(eng::SpriteDrawMode::Tiled);
    ropeWidth = ropeRender->size.x;
    ropeStartHeight = ropeRender->size.y;
  }
}

void ElivatorActivated::onTriggerEnter(eng::Collider2D& other) {
  if (!IsPlayerCollider(other)) return;
  stayOn = true;
  rider_ = survivorObject();
}

void ElivatorActivated::onTriggerStay(eng::Collider2D& other) {
  // Carried while he stands on it, so a rise never pushes through him nor a descent drops him.
  if (IsPlayerCollider(other) && survivorGrounded() && Elevator && rider_ && !RidesProp(*Elevator, &rider_->transform()))
    BoardProp(*Elevator, &rider_->transform());
}

void ElivatorActivated::onTriggerExit(eng::Collider2D& other) {
  if (!IsPlayerCollider(other)) return;
  stayOn = false;
  if (Elevator) LeaveProp(*Elevator, transformOf(rider_));
}

void ElivatorActivated::startSound() { SoundManager::PlaySound("GameSounds/snowplow", false, 1.7f); }

void ElivatorActivated::setWork(bool on) {
  if (ElevatorAnim) ElevatorAnim->setBool("Work", on);
}

// The rope loses as much length as the lift gains in height: a rope of 10 is drawn at 7 after a
// rise of 3, and never below 0.
void ElivatorActivated::moveTo(float y) {
  auto& t = Elevator->transform();
  const eng::Vec3 p = t.position();
  t.setPosition({p.x, y, p.z});
  if (ropeRender) ropeRender->size = {ropeWidth, std::max(0.f, ropeStartHeight - (y - DownPoint))};
}

// States run 0 waiting below, 1000 rising, 2000 waiting above, 3000 descending, then 0 again.
// stayOn is read only in the waiting states, so stepping on or off mid-travel takes effect once
// the lift arrives.
void ElivatorActivated::update() {
  if (!Elevator) return;
  const float y = Elevator->transform().position().y;
  const float step = vel * eng::time().delta();
  switch (state) {
    case 0:
      if (stayOn) {
        startSound();
        setWork(true);
        state = 1000;
      }
      break;
    case 1000:
      // Tests the next position rather than the current one, so a long frame cannot overshoot: at
      // 4.9 with a step of 0.3 and UpPoint 5, the lift lands on 5.
      if (y + step >= UpPoint) {
        moveTo(UpPoint);
        setWork(false);
        state = 2000;
      } else {
        moveTo(y + step);
      }
      break;
    case 2000:
      if (!stayOn) {
        startSound();
        setWork(true);
        state = 3000;
      }
      break;
    case 3000:
      if (y - step <= DownPoint) {
        moveTo(DownPoint);
        setWork(false);
        state = 0;
      } else {
        moveTo(y - step);
      }
      break;
    default: break;
  }
}

// Only the rider is released; state and height stay as they are, so update() picks up from the
// same phase when it runs again.
void ElivatorActivated::onDisable() {
  if (Elevator) LeaveProp(*Elevator, transformOf(rider_));
}

}  // namespace holdout
