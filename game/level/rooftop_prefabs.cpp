// Map prefabs of the rooftops:
//
//   RoofTrolley     rectangle: the trolley's deck where it waits (its top is the floor he stands
//                   on). dx, dy (metres to where it stops, required), time (seconds of the
//                   ride), isKick, isSound, soundName, soundPitch. He rides it from the moment
//                   it sets off until it stops; it goes once.
//   RoofWaterTower  rectangle: the tower's legs on the roof, the right edge at the gap's edge.
//                   gap (metres across, required, at most the tank's length less 0.4). A
//                   SkeletalAnimationTriggerComponent with anim = the tower, animationName
//                   "fall" and slots "Legs, Ladder" brings it down.
#include <cmath>
#include <string>

#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/level/anim_triggers.hpp"
#include "game/level/level_prefabs.hpp"
#include "game/level/mission_props.hpp"
#include "game/level/rock_fall.hpp"
#include "game/level/rooftop_props.hpp"
#include "game/scenes/prefabs.hpp"

namespace holdout {

namespace {

using P = PropType;
constexpr float kFloorThickness = 0.3f;
constexpr float kCageHeight = 2.6f;   // the hanger's top above the deck, where the wire runs
constexpr float kRideArea = 2.2f;     // how high over the deck he counts as on board
constexpr float kTowerLegs = 3.0f;    // as drawn: level10/tower_legs
constexpr float kTankLength = 5.6f;   // as drawn: level10/water_tank
constexpr float kTankWidth = 2.4f;

eng::GameObject& piece(eng::GameObject& parent, const std::string& name, eng::Vec2 at, const std::string& region,
                       int order, int layer = level_draw::kGround) {
  auto& go = parent.world().create(name, &parent);
  go.transform().setLocalPosition({at, 0});
  if (!region.empty()) {
    auto& sr = go.add<eng::SpriteRenderer>();
    sr.setSprite("level10/" + region);
    sr.sortingLayer = layer;
    sr.orderInLayer = order;
  }
  return go;
}

eng::GameObject& floorOf(eng::GameObject& parent, const char* name, float width, eng::Vec2 at, const char* surface) {
  auto& f = piece(parent, name, at, "", 0);
  f.setLayer(eng::layers().define("Ground"));
  f.setTag(surface);
  f.add<eng::BoxCollider2D>(eng::Vec2{width, kFloorThickness}, eng::Vec2{0, -kFloorThickness * 0.5f});
  return f;
}

std::string needRect(const MapObject& o, const char* what) {
  return o.isRect() ? std::string() : "a \"" + o.cls + "\" is a rectangle (" + what + ")";
}

// ------------------------------------------------------------------ the trolley

std::string checkTrolley(const MapObject& o) {
  if (auto s = needRect(o, "the deck where it waits"); !s.empty()) return s;
  if (o.floatProp("dx") == 0 && o.floatProp("dy") == 0) return "properties \"dx\", \"dy\": the trolley goes nowhere";
  if (o.hasProp("time") && !(o.floatProp("time") > 0)) return "property \"time\" must be above 0: a ride takes time";
  return {};
}

eng::GameObject* buildTrolley(LevelBuild& b, const MapObject& o) {
  auto& root = b.world().create(o.name.empty() ? "RoofTrolley" : o.name);
  const eng::Vec2 top{o.position.x, o.position.y + o.size.y * 0.5f};
  root.transform().setPosition({top, 0});
  const eng::Vec2 to{o.floatProp("dx"), o.floatProp("dy")};
  const float w = o.size.x;

  // The wire between its two masts, drawn straight along the ride.
  const eng::Vec2 a{-w * 0.5f - 0.6f, kCageHeight + 0.25f}, z{to.x + w * 0.5f + 0.6f, to.y + kCageHeight + 0.25f};
  const float len = std::hypot(z.x - a.x, z.y - a.y);
  auto& wire = piece(root, "Wire", (a + z) * 0.5f, "wire", 3, level_draw::kScenery);
  wire.transform().setLocalEulerAngles({0, 0, std::atan2(z.y - a.y, z.x - a.x) * 57.29578f});
  auto& ws = *wire.get<eng::SpriteRenderer>();
  ws.drawMode = eng::SpriteDrawMode::Tiled;
  ws.size = {len, ws.sprite.worldSize().y};
  piece(root, "MastStart", {a.x, 0}, "wire_mast", 2, level_draw::kScenery);
  piece(root, "MastEnd", {z.x, to.y}, "wire_mast", 2, level_draw::kScenery).transform().setLocalScale({-1, 1, 1});

  auto& trolley = piece(root, "Trolley", {0, 0}, "", 0);
  trolley.add<eng::Body2D>(eng::BodyType::Kinematic);
  trolley.setLayer(eng::Layers::kIgnoreRaycast);
  // Only the middle of the deck counts, so he is on it, not beside it, when it sets off.
  trolley.add<eng::BoxCollider2D>(eng::Vec2{std::max(0.6f, w - 1.2f), kRideArea}, eng::Vec2{0, kRideArea * 0.5f})
      .setTrigger(true);
  floorOf(trolley, "Floor", w, {0, 0}, "Metall");
  piece(trolley, "Cradle", {0, -kFloorThickness}, "trolley", 6);
  piece(trolley, "Rail", {0, -kFloorThickness}, "trolley_rail", 8, level_draw::kFront);
  trolley.add<PropAnim>().moves = {{"Go", "", o.floatProp("time", 6), to, 0, 1, false}};

  auto& t = trolley.add<SimpleAnimationTrigger>();
  t.animator = &trolley;
  t.paramType = SimpleAnimationTrigger::ParameterType::Trigger;
  t.paramName = "Go";
  t.isOnetime = true;
  t.isRide = true;
  t.isKick = o.boolProp("isKick");
  t.isSound = o.boolProp("isSound", true);
  t.soundName = o.stringProp("soundName", t.soundName);
  t.soundPitch = o.floatProp("soundPitch", t.soundPitch);
  auto& events = trolley.add<RideMotionEvents>();
  events.trigger = &t;
  for (float side : {-1.f, 1.f}) {
    auto& gate = piece(trolley, side < 0 ? "GateBack" : "GateFront", {side * (w * 0.5f - 0.1f), 0}, "", 0);
    gate.setLayer(eng::layers().define("Ground"));
    gate.setTag("Metall");
    gate.add<eng::BoxCollider2D>(eng::Vec2{0.2f, kRideArea}, eng::Vec2{0, kRideArea * 0.5f});
    gate.setActive(false);
    events.gates.emplace_back(&gate);
  }
  return &root;
}

// ------------------------------------------------------------------ the water tower

std::string checkTower(const MapObject& o) {
  if (auto s = needRect(o, "the tower's legs on the roof"); !s.empty()) return s;
  const float gap = o.floatProp("gap");
  if (!(gap > 0) || gap > kTankLength - 0.4f)
    return "property \"gap\" is the gap the tank falls across: above 0 and at most " +
           std::to_string(kTankLength - 0.4f).substr(0, 3) + " m";
  return {};
}

eng::GameObject* buildTower(LevelBuild& b, const MapObject& o) {
  auto& root = b.world().create(o.name.empty() ? "WaterTower" : o.name);
  const eng::Vec2 edge{o.position.x + o.size.x * 0.5f, o.position.y - o.size.y * 0.5f};
  root.transform().setPosition({edge, 0});
  const float gap = o.floatProp("gap");
  piece(root, "Legs", {-o.size.x * 0.5f, 0}, "tower_legs", 4, level_draw::kScenery);
  piece(root, "Ladder", {-o.size.x * 0.5f - 0.7f, 0}, "tower_ladder", 5, level_draw::kScenery);
  // The tank's hinge is its bottom right corner, on the legs above the edge: it falls over to
  // the right and comes to rest wedged in the gap, its side flush with the roofs.
  piece(piece(root, "Tank", {0, kTowerLegs}, "", 0), "Body", {0, 0}, "water_tank", 8, level_draw::kGround);
  root.add<PropAnim>().moves = {{"fall", "Tank", 1.2f, {0.2f, -(kTowerLegs + kTankWidth)}, -90, 1, false}};

  // Its ends slope in under both roofs, so his feet pass from roof to tank and on without
  // catching on a corner where two floors meet.
  auto& bridge = piece(root, "Bridge", {0, 0}, "", 0);
  bridge.setLayer(eng::layers().define("Ground"));
  bridge.setTag("Wood");
  bridge.add<eng::PolygonCollider2D>(std::vector<eng::Vec2>{
      {-0.6f, -0.4f}, {gap + 0.6f, -0.4f}, {gap + 0.6f, -0.1f}, {gap - 0.1f, 0.03f}, {0.1f, 0.03f}, {-0.6f, -0.1f}});
  bridge.setActive(false);
  auto& wall = piece(root, "Edge", {0, 0}, "", 0);
  wall.setLayer(eng::layers().define("Ground"));
  wall.setTag("Rock");
  wall.add<eng::BoxCollider2D>(eng::Vec2{0.4f, 8}, eng::Vec2{0.2f, 4});
  auto& dust = piece(root, "Dust", {gap * 0.5f, 0.2f}, "", 0);
  AddDustPuffs(dust);

  auto& f = root.add<FallenTowerBridge>();
  f.bridge = &bridge;
  f.edge = &wall;
  f.dust = &dust;
  return &root;
}

}  // namespace

void registerRooftopPrefabs() {
  registerPrefab("RoofTrolley",
                 {{"dx", P::Float, true}, {"dy", P::Float, true}, {"time", P::Float}, {"isKick", P::Bool},
                  {"isSound", P::Bool}, {"soundName", P::String}, {"soundPitch", P::Float}},
                 buildTrolley, checkTrolley);
  registerPrefab("RoofWaterTower", {{"gap", P::Float, true}}, buildTower, checkTower);
}

}  // namespace holdout
