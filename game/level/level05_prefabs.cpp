// Map prefabs the lift mission's level needs beside the lifts themselves:
//
//   ZombieByKind       point: a zombie of a kind (standard, tramp, shooter, jumper, crier,
//                      shield) standing there; faceLeft; hidden (waits unseen until a mission
//                      shows it).
//   ZombieTankTrigger  rectangle: the shield zombie's area. zombieTank (the shield zombie).
//                      When he leaves it walking right, the zombie falls back 15 m to its left,
//                      so that floor must be free.
//   HydraulicLift      rectangle: the deck at the bottom of its pit. rise (metres up), time
//                      (seconds); the mission raises it by "lift_up".
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/enemies/enemy.hpp"
#include "game/enemies/zombie_builder.hpp"
#include "game/enemies/zombie_tank.hpp"
#include "game/level/level_prefabs.hpp"
#include "game/level/mission_props.hpp"
#include "game/scenes/prefabs.hpp"

namespace holdout {

namespace {

eng::GameObject* buildKindZombie(LevelBuild& b, const MapObject& o) {
  const ZombieKind kind = ZombieKindFrom(o.stringProp("kind", "standard")).value_or(ZombieKind::Standard);
  ZombieSetup s = ZombieSetupFor(kind);
  s.faceLeft = o.boolProp("faceLeft", false);
  // A level deeper into the story makes a kind tougher than its own values.
  s.health = o.floatProp("health", s.health);
  s.damage = o.floatProp("damage", s.damage);
  auto& zombie = BuildZombie(b.world(), o.position, s);
  if (!o.name.empty()) zombie.setName(o.name);
  if (o.boolProp("hidden", false)) {
    // Kept under a holder of their own, so that no street culler adopts a figure that a
    // mission shows when it wants (a culler takes only the zombies standing free).
    auto* holder = b.world().find("MissionFigures");
    if (!holder) holder = &b.world().create("MissionFigures");
    zombie.setParent(holder, true);
    eng::Ref<eng::GameObject> z(&zombie);
    b.afterBuild([z] {
      if (z) z->setActive(false);
    });
  }
  return &zombie;
}

std::string checkKindZombie(const MapObject& o) {
  if (!o.isPoint()) return "a \"ZombieByKind\" is a point: its soles";
  if (!ZombieKindFrom(o.stringProp("kind", "standard")))
    return "property \"kind\" is \"" + o.stringProp("kind") + "\"; kinds are " + ZombieKindList();
  return {};
}

eng::GameObject* buildTankArea(LevelBuild& b, const MapObject& o) {
  auto& go = b.world().create(o.name.empty() ? "ZombieTankTrigger" : o.name);
  go.transform().setPosition({o.position, 0});
  go.setLayer(eng::Layers::kIgnoreRaycast);
  go.add<eng::BoxCollider2D>(o.size).setTrigger(true);
  auto& t = go.add<ZombieTankTrigger>();
  eng::Ref<ZombieTankTrigger> r(&t);
  const int tank = o.objectProp("zombieTank");
  b.afterBuild([&b, r, tank] {
    if (auto* z = b.objectFor(tank); z && r) r->zombieTank = z->get<ZombieTank>();
  });
  return &go;
}

eng::GameObject* buildHydraulicLift(LevelBuild& b, const MapObject& o) {
  auto& root = b.world().create(o.name.empty() ? "HydraulicLift" : o.name);
  const float top = o.position.y + o.size.y * 0.5f;
  root.transform().setPosition({o.position.x, top, 0});
  const float rise = o.floatProp("rise", 4), time = o.floatProp("time", 3.5f);
  auto& platform = b.world().create("Platform", &root);
  platform.add<eng::Body2D>(eng::BodyType::Kinematic);
  auto& floor = b.world().create("Floor", &platform);
  floor.setLayer(eng::layers().define("Ground"));
  floor.setTag("Metall");
  floor.add<eng::BoxCollider2D>(eng::Vec2{o.size.x, o.size.y}, eng::Vec2{0, -o.size.y * 0.5f});
  auto& deck = b.world().create("Deck", &platform);
  auto& ds = deck.add<eng::SpriteRenderer>();
  ds.setSprite("lifts/deck_hydraulic");
  ds.drawMode = eng::SpriteDrawMode::Tiled;
  ds.size = {o.size.x, ds.sprite.worldSize().y};
  ds.sortingLayer = level_draw::kGround;
  ds.orderInLayer = 6;
  auto& ram = b.world().create("Ram", &platform);
  ram.transform().setLocalPosition({0, -o.size.y, 0});
  auto& rs = ram.add<eng::SpriteRenderer>();
  rs.setSprite("lifts/hydraulic_ram");
  rs.drawMode = eng::SpriteDrawMode::Tiled;
  rs.size = {rs.sprite.worldSize().x, rise + 1};
  rs.sortingLayer = level_draw::kScenery;
  rs.orderInLayer = 20;
  root.add<PropAnim>().moves = {{"lift_up", "Platform", time, {0, rise}, 0, 1, false}};
  return &root;
}

}  // namespace

void registerLevel05Prefabs() {
  using P = PropType;
  registerPrefab("ZombieByKind",
                 {{"kind", P::String}, {"faceLeft", P::Bool}, {"hidden", P::Bool}, {"health", P::Float}, {"damage", P::Float}},
                 buildKindZombie, checkKindZombie);
  registerPrefab("ZombieTankTrigger", {{"zombieTank", P::Object, true}}, buildTankArea, [](const MapObject& o) {
    return o.isRect() ? std::string() : std::string("a \"ZombieTankTrigger\" is a rectangle (the area he leaves)");
  });
  registerPrefab("HydraulicLift", {{"rise", P::Float, true}, {"time", P::Float}}, buildHydraulicLift,
                 [](const MapObject& o) {
                   if (!o.isRect()) return std::string("a \"HydraulicLift\" is a rectangle (the deck at the bottom)");
                   if (!(o.floatProp("rise", 0) > 0)) return std::string("property \"rise\" must be above 0");
                   if (o.hasProp("time") && !(o.floatProp("time") > 0)) return std::string("property \"time\" must be above 0");
                   return std::string();
                 });
}

}  // namespace holdout
