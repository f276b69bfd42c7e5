// Map prefabs of the lifts, the cars, the parking door and the rail truck:
//
//   ElevatorControl   rectangle: the deck at its first stop (its top is the floor he stands on).
//                     stops ("x y; x y; ..." metres from where the deck is drawn, at least two),
//                     elevatorTime (seconds per trip, above 0), currentWaypointIndex, isRope and
//                     ropeTop (metres above the first stop where the ropes hang from), isKick,
//                     isSound, soundPath, soundPitch, isLoop.
//   ElevatorActivator rectangle: the area that releases it. elevator (the lift), destX/destY
//                     (where it brings the deck, a stop), fromX/fromY (where the deck waits),
//                     colGO (an object shown when it runs).
//   ElevatorAnim      rectangle: the deck at the bottom. rise, time, paramType (0 bool, 1
//                     trigger), isKick, isSound, soundName, soundPitch, isLoop, isOneWay,
//                     isOnetime, isReturning, isMirror (false for a one-way lift: up).
//   ElivatorActivated rectangle: the deck at the bottom, hanging on one rope. UpPoint (metres
//                     up), vel (metres a second), ropeTop (metres above the bottom).
//   CarCollision2, CarCollision, CarActive   rectangle: the car on the ground. sprite, flipX,
//                     alarm (the car sags and howls when he lands on it), and for the first two
//                     tt0, changeOrder, orderBack, orderFront.
//   UndergroundParkingDoor  rectangle: the closed door; he kicks it open from its left.
//                     soundName.
//   RailTruck         rectangle: the truck at the start of its track. distance (metres down
//                     the track), time (seconds of the ride).
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/enemies/crowd.hpp"
#include "game/enemies/zombie_builder.hpp"
#include "game/level/cars.hpp"
#include "game/level/level_prefabs.hpp"
#include "game/level/lifts.hpp"
#include "game/level/props.hpp"
#include "game/level/rail_truck.hpp"
#include "game/scenes/prefabs.hpp"

namespace holdout {

std::vector<eng::Vec2> ParseStops(const std::string& text, std::string* problem) {
  std::vector<eng::Vec2> out;
  std::stringstream all(text);
  std::string item;
  while (std::getline(all, item, ';')) {
    if (item.find_first_not_of(" \t") == std::string::npos) continue;
    std::istringstream in(item);
    eng::Vec2 p;
    std::string rest;
    if (!(in >> p.x >> p.y) || (in >> rest) || !std::isfinite(p.x) || !std::isfinite(p.y)) {
      if (problem) *problem = "stop \"" + item + "\" is not two numbers \"x y\"";
      return {};
    }
    out.push_back(p);
  }
  return out;
}

namespace {

constexpr const char* kAtlas = "lifts";
constexpr float kDeckThickness = 0.35f;
constexpr float kAreaHeight = 2.2f;
constexpr float kSurvivorHeight = 1.9f;  // with a little room over his head

int groundLayer() { return eng::layers().define("Ground"); }

eng::GameObject& child(eng::GameObject& parent, const std::string& name, eng::Vec2 at) {
  auto& go = parent.world().create(name, &parent);
  go.transform().setLocalPosition({at.x, at.y, 0});
  return go;
}

eng::SpriteRenderer& art(eng::GameObject& go, const std::string& region, int order, int layer = level_draw::kGround) {
  auto& sr = go.add<eng::SpriteRenderer>();
  sr.setSprite(std::string(kAtlas) + "/" + region);
  sr.sortingLayer = layer;
  sr.orderInLayer = order;
  return sr;
}

// The prop's own trigger area, on its object (where its behaviour hears it), on "Ignore Raycast"
// so no query stands on it; the solid parts are children on layers of their own.
eng::BoxCollider2D& areaBox(eng::GameObject& go, eng::Vec2 size, eng::Vec2 centre) {
  go.setLayer(eng::Layers::kIgnoreRaycast);
  auto& box = go.add<eng::BoxCollider2D>(size, centre);
  box.setTrigger(true);
  return box;
}

// A moving deck: kinematic, solid from above on "Ground", with its floor drawn in 1 m planks.
eng::GameObject& deck(eng::GameObject& parent, float width, const char* look = "deck") {
  auto& p = child(parent, "Platform", {0, 0});
  p.add<eng::Body2D>(eng::BodyType::Kinematic);
  auto& floor = child(p, "Floor", {0, 0});
  floor.setLayer(groundLayer());
  floor.setTag("Metall");
  floor.add<eng::BoxCollider2D>(eng::Vec2{width, kDeckThickness}, eng::Vec2{0, -kDeckThickness * 0.5f});
  auto& planks = child(p, "Deck", {0, 0});
  auto& sr = art(planks, look, 6);
  sr.drawMode = eng::SpriteDrawMode::Tiled;
  sr.size = {width, sr.sprite.worldSize().y};
  return p;
}

// The kick switch and the trip sound read alike for every lift; each names its sound its own way.
template <class Lift>
void kickAndSound(Lift& lift, std::string Lift::*sound, const char* soundKey, const MapObject& o) {
  lift.isKick = o.boolProp("isKick", false);
  lift.isSound = o.boolProp("isSound", true);
  lift.*sound = o.stringProp(soundKey, lift.*sound);
  lift.soundPitch = o.floatProp("soundPitch", lift.soundPitch);
  lift.isLoop = o.boolProp("isLoop", false);
}

std::string needRect(const MapObject& o, const char* what) {
  return o.isRect() ? std::string() : "a \"" + o.cls + "\" is a rectangle (" + what + ")";
}

std::string positive(const MapObject& o, const char* key) {
  if (o.hasProp(key) && !(o.floatProp(key) > 0)) return "property \"" + std::string(key) + "\" must be above 0";
  return {};
}

// The walking surface at the top of a rectangle, centred.
eng::Vec2 topOf(const MapObject& o) { return {o.position.x, o.position.y + o.size.y * 0.5f}; }
eng::Vec2 bottomOf(const MapObject& o) { return {o.position.x, o.position.y - o.size.y * 0.5f}; }

// ------------------------------------------------------------------ waypoint lift

std::string checkElevator(const MapObject& o) {
  if (auto s = needRect(o, "the platform at its first stop"); !s.empty()) return "the lift has no platform: " + s;
  std::string problem;
  const auto stops = ParseStops(o.stringProp("stops"), &problem);
  if (!problem.empty()) return "property \"stops\": " + problem;
  if (stops.size() < 2) return "the lift has " + std::to_string(stops.size()) + " stop(s); it needs two or more";
  if (!(o.floatProp("elevatorTime", 1) > 0)) return "property \"elevatorTime\" must be above 0: a lift needs time for a trip";
  const int i = o.intProp("currentWaypointIndex", 0);
  if (i < 0 || i >= int(stops.size())) return "property \"currentWaypointIndex\" names no stop";
  return {};
}

eng::GameObject* buildElevator(LevelBuild& b, const MapObject& o) {
  auto& root = b.world().create(o.name.empty() ? "Lift" : o.name);
  const eng::Vec2 top = topOf(o);
  root.transform().setPosition({top, 0});
  auto& platform = deck(root, o.size.x);
  auto& lift = platform.add<ElevatorControl>();
  lift.elevatorTransf = &platform;
  lift.elevatorWaypoints = ParseStops(o.stringProp("stops"), nullptr);
  lift.elevatorTime = o.floatProp("elevatorTime", lift.elevatorTime);
  lift.currentWaypointIndex = o.intProp("currentWaypointIndex", 0);
  kickAndSound(lift, &ElevatorControl::soundPath, "soundPath", o);
  lift.isRope = o.boolProp("isRope", false);
  areaBox(platform, {o.size.x, kAreaHeight}, {0, kAreaHeight * 0.5f});
  if (lift.isKick) art(child(platform, "Switch", {o.size.x * 0.5f - 0.3f, 0}), "kick_switch", 7);
  // The cage rails either side of the deck, from the lowest stop to above the highest.
  float low = 0, high = 0;
  for (auto s : lift.elevatorWaypoints) low = std::min(low, s.y), high = std::max(high, s.y);
  const float ropeTop = o.floatProp("ropeTop", high + 3.f);
  for (float side : {-1.f, 1.f}) {
    auto& rail = child(root, side < 0 ? "RailLeft" : "RailRight", {side * (o.size.x * 0.5f + 0.1f), ropeTop});
    auto& sr = art(rail, "cage_rail", -2, level_draw::kScenery);
    sr.drawMode = eng::SpriteDrawMode::Tiled;
    sr.size = {sr.sprite.worldSize().x, ropeTop - low + kDeckThickness};
  }
  if (lift.isRope) {
    auto& beam = child(root, "Beam", {0, ropeTop});
    auto& bs = art(beam, "rope_beam", 8);
    bs.drawMode = eng::SpriteDrawMode::Tiled;
    bs.size = {o.size.x + 0.6f, bs.sprite.worldSize().y};
    const float start = lift.elevatorWaypoints[std::size_t(lift.currentWaypointIndex)].y;
    for (float side : {-1.f, 1.f}) {
      auto& rope = child(root, side < 0 ? "RopeLeft" : "RopeRight", {side * (o.size.x * 0.5f - 0.2f), ropeTop});
      auto& rs = art(rope, "rope", 5);
      rs.drawMode = eng::SpriteDrawMode::Tiled;
      rs.size = {rs.sprite.worldSize().x, ropeTop - start};
      rope.setTag("Rope");
      lift.ropeTransf.emplace_back(&rope);
    }
  }
  return &root;
}

// ------------------------------------------------------------------ one-shot mover

ElevatorControl* liftOf(eng::GameObject* go) { return go ? go->getInChildren<ElevatorControl>(true) : nullptr; }

eng::GameObject* buildActivator(LevelBuild& b, const MapObject& o) {
  auto& go = b.world().create(o.name.empty() ? "ElevatorActivator" : o.name);
  go.transform().setPosition({o.position, 0});
  areaBox(go, o.size, {0, 0});
  auto& a = go.add<ElevatorActivator>();
  a.destinationPoint = {o.floatProp("destX", 0), o.floatProp("destY", 0)};
  const eng::Vec2 from{o.floatProp("fromX", 0), o.floatProp("fromY", 0)};
  const int lift = o.objectProp("elevator"), shown = o.objectProp("colGO");
  eng::Ref<ElevatorActivator> ref(&a);
  b.afterBuild([&b, ref, lift, shown, from] {
    if (!ref) return;
    if (ElevatorControl* ec = liftOf(b.objectFor(lift))) {
      ref->elevatorControl = ec;
      ref->elevatorTransf = ec->elevatorTransf;
      // Held until released: its own start (which puts the deck at its stop) waits for it.
      ec->setEnabled(false);
      if (ec->elevatorTransf) ec->elevatorTransf->transform().setLocalPosition({from, 0});
    }
    if (shown)
      if (auto* g = b.objectFor(shown)) {
        ref->colGO = g;
        g->setActive(false);
      }
  });
  return &go;
}

// ------------------------------------------------------------------ animation-driven lift

nlohmann::json positionClip(float from, float to, float length, bool events) {
  nlohmann::json clip = {{"length", length},
                         {"tracks", {{{"path", ""}, {"property", "position"},
                                      {"keys", {{{"time", 0}, {"value", {0, from}}}, {{"time", length}, {"value", {0, to}}}}}}}}};
  if (events)
    clip["events"] = {{{"time", 0}, {"name", "ChangePlayerParent"}, {"string", "Started"}},
                      {{"time", length}, {"name", "ChangePlayerParent"}, {"string", "Ended"}}};
  return clip;
}

// Bottom, rising, top, lowering: the parameter sends it, "isMirror" says down (true) or up.
std::shared_ptr<const eng::AnimatorController> liftController(const std::string& param, bool trigger, float rise, float time) {
  nlohmann::json move = trigger ? nlohmann::json{{"param", param}} : nlohmann::json{{"param", param}, {"op", "true"}};
  nlohmann::json j = {
      {"parameters", {{{"name", "isMirror"}, {"type", "bool"}, {"default", true}},
                      {{"name", param}, {"type", trigger ? "trigger" : "bool"}}}},
      {"default", "bottom"},
      {"states", {{{"name", "bottom"}, {"motion", {{"clip", positionClip(0, 0, 0.1f, false)}}}},
                  {{"name", "rising"}, {"motion", {{"clip", positionClip(0, rise, time, true)}}}},
                  {{"name", "top"}, {"motion", {{"clip", positionClip(rise, rise, 0.1f, false)}}}},
                  {{"name", "lowering"}, {"motion", {{"clip", positionClip(rise, 0, time, true)}}}}}},
      {"transitions", {{{"from", "bottom"}, {"to", "rising"}, {"conditions", {move, {{"param", "isMirror"}, {"op", "false"}}}}},
                       {{"from", "rising"}, {"to", "top"}, {"exitTime", 1}},
                       {{"from", "top"}, {"to", "lowering"}, {"conditions", {move, {{"param", "isMirror"}, {"op", "true"}}}}},
                       {{"from", "lowering"}, {"to", "bottom"}, {"exitTime", 1}}}}};
  return eng::loadAnimatorController(j.dump(), "animators/lift_" + param + ".json");
}

std::string checkElevatorAnim(const MapObject& o) {
  if (auto s = needRect(o, "the platform at the bottom"); !s.empty()) return s;
  if (!(o.floatProp("rise", 0) > 0)) return "property \"rise\" (metres up) must be above 0";
  if (auto s = positive(o, "time"); !s.empty()) return s;
  if (const int t = o.intProp("paramType", 1); t != 0 && t != 1) return "property \"paramType\" is 0 (bool) or 1 (trigger)";
  // A one-way lift keeps its direction; pointing down from the bottom it would never move.
  if ((o.boolProp("isOneWay") || o.boolProp("isOnetime")) && o.boolProp("isMirror", true))
    return "a one-way lift waits at the bottom: set \"isMirror\" false so it goes up";
  return {};
}

eng::GameObject* buildElevatorAnim(LevelBuild& b, const MapObject& o) {
  auto& root = b.world().create(o.name.empty() ? "AnimLift" : o.name);
  root.transform().setPosition({topOf(o), 0});
  auto& platform = deck(root, o.size.x, "deck_hydraulic");
  const float rise = o.floatProp("rise", 4), time = o.floatProp("time", 3);
  auto& lift = platform.add<ElevatorAnim>();
  lift.paramType = o.intProp("paramType", 1) == 0 ? ElevatorAnim::ParameterType::Boolean : ElevatorAnim::ParameterType::Trigger;
  kickAndSound(lift, &ElevatorAnim::soundName, "soundName", o);
  lift.isOneWay = o.boolProp("isOneWay", false);
  lift.isOnetime = o.boolProp("isOnetime", false);
  lift.isReturning = o.boolProp("isReturning", true);
  lift.isMirror = o.boolProp("isMirror", lift.isMirror);
  auto& animator = platform.add<eng::Animator>();
  animator.setController(liftController(lift.paramName, lift.paramType == ElevatorAnim::ParameterType::Trigger, rise, time));
  lift.animator = &animator;
  areaBox(platform, {o.size.x, kAreaHeight}, {0, kAreaHeight * 0.5f});
  if (lift.isKick) art(child(platform, "Switch", {o.size.x * 0.5f - 0.3f, 0}), "kick_switch", 7);
  // The ram under the deck, long enough to reach the floor from the top.
  auto& ram = child(platform, "Ram", {0, -kDeckThickness});
  auto& rs = art(ram, "hydraulic_ram", 4);
  rs.drawMode = eng::SpriteDrawMode::Tiled;
  rs.size = {rs.sprite.worldSize().x, rise + 0.5f};
  art(child(root, "Base", {0, -kDeckThickness}), "hydraulic_base", 5);
  return &root;
}

// ------------------------------------------------------------------ rope lift

std::string checkRopeLift(const MapObject& o) {
  if (auto s = needRect(o, "the platform at the bottom"); !s.empty()) return s;
  if (!(o.floatProp("UpPoint", 0) > 0)) return "property \"UpPoint\" (metres up) must be above 0";
  if (auto s = positive(o, "vel"); !s.empty()) return s;
  if (o.hasProp("ropeTop") && o.floatProp("ropeTop") <= o.floatProp("UpPoint", 0))
    return "property \"ropeTop\" must be above \"UpPoint\"";
  return {};
}

eng::GameObject* buildRopeLift(LevelBuild& b, const MapObject& o) {
  auto& root = b.world().create(o.name.empty() ? "RopeLift" : o.name);
  const eng::Vec2 top = topOf(o);
  root.transform().setPosition({top, 0});
  auto& platform = deck(root, o.size.x, "deck_cradle");
  auto& lift = platform.add<ElivatorActivated>();
  const float up = o.floatProp("UpPoint", 4);
  lift.UpPoint = top.y + up;
  lift.vel = o.floatProp("vel", 1.5f);
  lift.Elevator = &platform;
  areaBox(platform, {o.size.x, kAreaHeight}, {0, kAreaHeight * 0.5f});
  const float ropeTop = o.floatProp("ropeTop", up + 2.5f);
  auto& rope = child(root, "Rope", {0, ropeTop});
  rope.setTag("Rope");
  auto& rs = art(rope, "rope", 5);
  rs.drawMode = eng::SpriteDrawMode::Tiled;
  rs.size = {rs.sprite.worldSize().x, ropeTop};
  lift.Rope = &rope;
  auto& winch = child(root, "Winch", {0, ropeTop});
  art(winch, "winch", 8);
  auto& wheel = child(winch, "Wheel", {0, 0});
  art(wheel, "winch_wheel", 9);
  nlohmann::json spin = {{"length", 1}, {"loop", true},
                         {"tracks", {{{"path", "Wheel"}, {"property", "rotation"},
                                      {"keys", {{{"time", 0}, {"value", 0}}, {{"time", 1}, {"value", -360}}}}}}}};
  nlohmann::json ctl = {{"parameters", {{{"name", "Work"}, {"type", "bool"}}}},
                        {"states", {{{"name", "idle"}, {"length", 1}}, {{"name", "work"}, {"motion", {{"clip", spin}}}, {"loop", true}}}},
                        {"transitions", {{{"from", "idle"}, {"to", "work"}, {"conditions", {{{"param", "Work"}, {"op", "true"}}}}},
                                         {{"from", "work"}, {"to", "idle"}, {"conditions", {{{"param", "Work"}, {"op", "false"}}}}}}}};
  auto& anim = winch.add<eng::Animator>();
  anim.setController(eng::loadAnimatorController(ctl.dump(), "animators/winch.json"));
  lift.ElevatorAnim = &anim;
  return &root;
}

// ------------------------------------------------------------------ cars

// The car's picture stands on the rectangle's bottom; its body, where he can stand, is the
// upper part of the rectangle, clear of his feet while he walks past at its side.
struct CarParts {
  eng::GameObject* car;
  eng::BoxCollider2D* body;
};
constexpr float kBodyFrom = 0.5f;  // of the car's height, from the ground

CarParts carBase(LevelBuild& b, const MapObject& o, const char* fallback) {
  auto& car = b.world().create(o.name.empty() ? fallback : o.name);
  const eng::Vec2 foot = bottomOf(o);
  car.transform().setPosition({foot, 0});
  // The car is a small figure: its body sags and its alarm lights flash when he lands on it.
  auto& pic = child(car, "Picture", {0, 0});
  auto& rig = pic.add<eng::SkeletonRenderer>("rigs/car.json");
  rig.sortingLayer = level_draw::kScenery;
  rig.orderInLayer = 3;
  rig.initialize();
  rig.skeleton().setSkin(o.stringProp("sprite", "car_sedan_red"));
  rig.skeleton().flipX = o.boolProp("flipX", false);
  const float h = o.size.y * (1 - kBodyFrom);
  auto& box = car.add<eng::BoxCollider2D>(eng::Vec2{o.size.x * 0.92f, h}, eng::Vec2{0, o.size.y - h * 0.5f});
  car.setTag("Metall");
  if (o.boolProp("alarm", false)) {
    auto& effect = child(car, "Alarm", {0, 0});
    areaBox(effect, {o.size.x * 0.8f, 0.6f}, {0, o.size.y + 0.3f});
    effect.add<CarEffectController>().skeletonAnimation = &rig;
  }
  return {&car, &box};
}

// The two parked cars share their figure, body and timings; the one passable until he stands
// on it (CarCollision2) starts with its body open, the other solid.
template <class Car>
eng::GameObject* buildParkedCar(LevelBuild& b, const MapObject& o, bool solid) {
  auto parts = carBase(b, o, "Car");
  auto& c = parts.car->add<Car>();
  c.col = parts.body;
  c.tt0 = o.floatProp("tt0", c.tt0);
  c.changeOrder = o.boolProp("changeOrder", false);
  c.orderBack = o.intProp("orderBack", 3);
  c.orderFront = o.intProp("orderFront", 40);
  SetCarBodySolid(*parts.body, solid);
  return parts.car;
}

eng::GameObject* buildCar2(LevelBuild& b, const MapObject& o) { return buildParkedCar<CarCollision2>(b, o, false); }
eng::GameObject* buildCar(LevelBuild& b, const MapObject& o) { return buildParkedCar<CarCollision>(b, o, true); }

eng::GameObject* buildCarActive(LevelBuild& b, const MapObject& o) {
  auto parts = carBase(b, o, "Car");
  SetCarBodySolid(*parts.body, true);
  parts.body->setEnabled(false);
  auto& c = parts.car->add<CarActive>();
  c.surf = parts.body;
  // Over the roof and over his head as he walks past: he reaches it only by jumping or climbing.
  auto& trig = child(*parts.car, "CarActiveTrig", {0, 0});
  const float from = std::max(o.size.y, kSurvivorHeight) + 0.05f;
  areaBox(trig, {o.size.x + 0.6f, 2.6f}, {0, from + 1.3f});
  trig.add<CarActiveTrig>().carActive = &c;
  return parts.car;
}

std::string checkCar(const MapObject& o) {
  if (auto s = needRect(o, "the car standing on the ground"); !s.empty()) return s;
  if (auto s = positive(o, "tt0"); !s.empty()) return s;
  return {};
}

// ------------------------------------------------------------------ parking door

eng::GameObject* buildParkingDoor(LevelBuild& b, const MapObject& o) {
  auto& go = b.world().create(o.name.empty() ? "UndergroundParkingDoor" : o.name);
  const eng::Vec2 foot = bottomOf(o);
  go.transform().setPosition({foot, 0});
  auto& door = go.add<UndergroundParkingDoor>();
  door.soundName = o.stringProp("soundName", door.soundName);
  auto& closed = child(go, "ClosedDoor", {0, 0});
  auto& cs = art(closed, "door_closed", 2, level_draw::kScenery);
  cs.drawMode = eng::SpriteDrawMode::Sliced;
  cs.size = o.size;
  auto& open = child(go, "OpennedDoor", {0, o.size.y});
  auto& os = art(open, "door_open", 2, level_draw::kScenery);
  os.drawMode = eng::SpriteDrawMode::Sliced;
  os.size = {o.size.x, os.sprite.worldSize().y};
  open.setActive(false);
  auto& wall = child(go, "BlockCol", {0, 0});
  wall.setLayer(groundLayer());
  wall.setTag("Metall");
  wall.add<eng::BoxCollider2D>(eng::Vec2{0.4f, o.size.y}, eng::Vec2{0, o.size.y * 0.5f});
  door.blockCol = &wall;
  door.closedDoor = &closed;
  door.opennedDoor = &open;
  areaBox(go, {1.6f, o.size.y}, {-0.8f, o.size.y * 0.5f});
  return &go;
}

// ------------------------------------------------------------------ rail truck

std::string checkTruck(const MapObject& o) {
  if (auto s = needRect(o, "the truck at the start of its track"); !s.empty()) return s;
  if (o.size.x <= RailTruck::kStartReach)
    return "a \"RailTruck\" is longer than " + std::to_string(int(RailTruck::kStartReach)) + " m: he kicks it off from its front";
  if (!(o.floatProp("distance", 0) > 0)) return "property \"distance\" (metres down the track) must be above 0";
  if (auto s = positive(o, "time"); !s.empty()) return s;
  return {};
}

eng::GameObject* buildTruck(LevelBuild& b, const MapObject& o) {
  auto& track = b.world().create(o.name.empty() ? "Track" : o.name);
  const eng::Vec2 rear{o.position.x - o.size.x * 0.5f, o.position.y + o.size.y * 0.5f};
  track.transform().setPosition({rear, 0});
  const float distance = o.floatProp("distance", 20), time = o.floatProp("time", 6);
  // The rail sprite hangs from its top at its middle: centred on the whole run of the track.
  auto& rails = child(track, "Rails", {(distance + o.size.x) * 0.5f, -o.size.y});
  auto& rs = art(rails, "rail", 1);
  rs.drawMode = eng::SpriteDrawMode::Tiled;
  rs.size = {distance + o.size.x + 1.f, rs.sprite.worldSize().y};

  auto& truck = child(track, "RailTruck", {0, 0});
  truck.add<eng::Body2D>(eng::BodyType::Kinematic);
  auto& floor = child(truck, "Floor", {0, 0});
  floor.setLayer(groundLayer());
  floor.setTag("Metall");
  floor.add<eng::BoxCollider2D>(eng::Vec2{o.size.x, kDeckThickness}, eng::Vec2{o.size.x * 0.5f, -kDeckThickness * 0.5f});
  auto& pic = child(truck, "Picture", {o.size.x * 0.5f, 0});
  art(pic, "truck", 7);
  // Over the deck and a step ahead of it, where it meets what stands on the track.
  areaBox(truck, {o.size.x + 0.6f, kAreaHeight}, {o.size.x * 0.5f + 0.3f, kAreaHeight * 0.5f});
  // On the layer of the areas that watch zombies: it meets their bodies (the "ZombyStack"
  // route, one contact a zombie) and the survivor who boards it, not every hit area of a crowd.
  EnsureEnemyLayers();
  truck.setLayer(eng::layers().index(kZombieAreaLayer));
  nlohmann::json ride = {{"length", time},
                         {"tracks", {{{"path", ""}, {"property", "position"},
                                      {"keys", {{{"time", 0}, {"value", {0, 0}}}, {{"time", time}, {"value", {distance, 0}}}}}}}},
                         {"events", {{{"time", 0}, {"name", "ChangePlayerParent"}, {"string", "Started"}},
                                     {{"time", time}, {"name", "ChangePlayerParent"}, {"string", "Ended"}}}}};
  nlohmann::json end = {{"length", 0.1}, {"tracks", {{{"path", ""}, {"property", "position"}, {"keys", {{{"time", 0}, {"value", {distance, 0}}}}}}}}};
  nlohmann::json ctl = {{"parameters", {{{"name", "Activate"}, {"type", "trigger"}}}},
                        {"states", {{{"name", "idle"}, {"length", 1}}, {{"name", "ride"}, {"motion", {{"clip", ride}}}},
                                    {{"name", "arrived"}, {"motion", {{"clip", end}}}, {"loop", true}}}},
                        {"transitions", {{{"from", "idle"}, {"to", "ride"}, {"conditions", {{{"param", "Activate"}}}}},
                                         {{"from", "ride"}, {"to", "arrived"}, {"exitTime", 1}}}}};
  auto& anim = truck.add<eng::Animator>();
  anim.setController(eng::loadAnimatorController(ctl.dump(), "animators/rail_truck.json"));
  truck.add<RailTruck>().anim = &anim;
  return &track;
}

}  // namespace

void registerLevel05Prefabs();

void registerLiftPrefabs() {
  registerLevel05Prefabs();
  using P = PropType;
  registerPrefab("ElevatorControl",
                 {{"stops", P::String, true}, {"elevatorTime", P::Float}, {"currentWaypointIndex", P::Int},
                  {"isRope", P::Bool}, {"ropeTop", P::Float}, {"isKick", P::Bool}, {"isSound", P::Bool},
                  {"soundPath", P::String}, {"soundPitch", P::Float}, {"isLoop", P::Bool}},
                 buildElevator, checkElevator);
  registerPrefab("ElevatorActivator",
                 {{"elevator", P::Object, true}, {"destX", P::Float}, {"destY", P::Float}, {"fromX", P::Float},
                  {"fromY", P::Float}, {"colGO", P::Object}},
                 buildActivator, [](const MapObject& o) { return needRect(o, "the area that releases the lift"); });
  registerPrefab("ElevatorAnim",
                 {{"rise", P::Float, true}, {"time", P::Float}, {"paramType", P::Int}, {"isKick", P::Bool},
                  {"isSound", P::Bool}, {"soundName", P::String}, {"soundPitch", P::Float}, {"isLoop", P::Bool},
                  {"isOneWay", P::Bool}, {"isOnetime", P::Bool}, {"isReturning", P::Bool}, {"isMirror", P::Bool}},
                 buildElevatorAnim, checkElevatorAnim);
  registerPrefab("ElivatorActivated", {{"UpPoint", P::Float, true}, {"vel", P::Float}, {"ropeTop", P::Float}},
                 buildRopeLift, checkRopeLift);
  const std::vector<PropSpec> car = {{"sprite", P::String}, {"flipX", P::Bool}, {"alarm", P::Bool}};
  auto timed = car;
  for (const char* k : {"tt0"}) timed.push_back({k, P::Float});
  for (const char* k : {"orderBack", "orderFront"}) timed.push_back({k, P::Int});
  timed.push_back({"changeOrder", P::Bool});
  registerPrefab("CarCollision2", timed, buildCar2, checkCar);
  registerPrefab("CarCollision", timed, buildCar, checkCar);
  registerPrefab("CarActive", car, buildCarActive, checkCar);
  registerPrefab("UndergroundParkingDoor", {{"soundName", P::String}}, buildParkingDoor,
                 [](const MapObject& o) { return needRect(o, "the closed door"); });
  registerPrefab("RailTruck", {{"distance", P::Float, true}, {"time", P::Float}}, buildTruck, checkTruck);
}

}  // namespace holdout
