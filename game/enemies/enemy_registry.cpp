#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "game/enemies/enemy.hpp"
#include "game/enemies/simple_zombie_enemy.hpp"
#include "game/enemies/zombie_builder.hpp"
#include "game/scenes/prefabs.hpp"
#include "game/enemies/enemy_registry.hpp"

namespace holdout {

namespace {

bool knownSkin(const std::string& s) { return s.empty() || s == "zombie0" || s == "zombie1" || s == "zombie2"; }

ZombieSetup setupFrom(const MapObject& o) {
  ZombieSetup s;
  s.health = o.floatProp("health", s.health);
  s.damage = o.floatProp("damage", s.damage);
  s.faceLeft = o.boolProp("faceLeft", s.faceLeft);
  s.isScaled = o.boolProp("isScaled", s.isScaled);
  s.kScale = o.floatProp("kScale", s.kScale);
  s.stepPoint = o.intProp("stepPoint", s.stepPoint);
  s.speedBoost = o.floatProp("speedBoost", s.speedBoost);
  s.canBeKicked = o.boolProp("canBeKicked", s.canBeKicked);
  s.skin = o.stringProp("skin");
  s.homeOffset = o.floatProp("homeOffset", 0);
  s.sightAhead = o.floatProp("sightAhead", 0);
  s.sightBehind = o.floatProp("sightBehind", 0);
  return s;
}

std::string checkZombie(const MapObject& o) {
  if (!o.points.empty()) return "a \"Zombie\" is a point or a rectangle standing on its feet";
  if (!knownSkin(o.stringProp("skin"))) return "property \"skin\" is \"" + o.stringProp("skin") + "\"; zombie skins are zombie0, zombie1, zombie2";
  if (o.hasProp("stepPoint") && (o.intProp("stepPoint") < 0 || o.intProp("stepPoint") > 2))
    return "property \"stepPoint\" is " + std::to_string(o.intProp("stepPoint")) + "; patrol step points are 0, 1, 2";
  if (o.hasProp("kScale") && !(o.floatProp("kScale") > 0)) return "property \"kScale\" must be above 0";
  if (o.hasProp("health") && !(o.floatProp("health") > 0)) return "property \"health\" must be above 0";
  if (o.hasProp("sightAhead") && o.floatProp("sightAhead") < 0) return "property \"sightAhead\" is a distance (0 or more)";
  if (o.hasProp("sightBehind") && o.floatProp("sightBehind") < 0) return "property \"sightBehind\" is a distance (0 or more)";
  return {};
}

// A rectangle stands on its bottom edge; a point is the soles.
eng::Vec2 feetOf(const MapObject& o) { return o.isRect() ? eng::Vec2{o.position.x, o.position.y - o.size.y * 0.5f} : o.position; }

nlohmann::json describe(const Enemy& e) {
  const eng::Vec3 p = e.transform().position();
  return {{"name", e.gameObject().name()},
          {"kind", e.KindName()},
          {"x", p.x},
          {"y", p.y},
          {"health", e.Health},
          {"state", e.StateName()},
          {"dead", e.IsDie},
          {"facingLeft", e.MyFlip.IsFlipX},
          {"active", e.gameObject().activeInHierarchy()}};
}

}  // namespace

void registerEnemyPrefabs() {
  registerPrefab(
      "Zombie",
      {{"health", PropType::Float},     {"damage", PropType::Float},     {"faceLeft", PropType::Bool},
       {"isScaled", PropType::Bool},    {"kScale", PropType::Float},     {"stepPoint", PropType::Int},
       {"speedBoost", PropType::Float}, {"canBeKicked", PropType::Bool}, {"skin", PropType::String},
       {"home", PropType::Object},      {"homeOffset", PropType::Float}, {"sightAhead", PropType::Float},
       {"sightBehind", PropType::Float}},
      [](LevelBuild& build, const MapObject& o) -> eng::GameObject* {
        auto& zombie = BuildZombie(build.world(), feetOf(o), setupFrom(o));
        if (!o.name.empty()) zombie.setName(o.name);
        if (const int home = o.objectProp("home")) {
          eng::Ref<Enemy> z = zombie.get<Enemy>();
          build.afterBuild([&build, z, home] {
            if (auto* target = build.objectFor(home); target && z) z->SpawnPoint = target;
          });
        }
        return &zombie;
      },
      checkZombie);
}

void registerEnemyDriver(eng::ScriptDriver& driver) {
  driver.addDumpSection("enemies", []() -> nlohmann::json {
    const auto all = eng::world().findObjectsOfType<Enemy>(true);
    if (all.empty()) return nullptr;
    nlohmann::json list = nlohmann::json::array();
    int kills = 0;
    for (const Enemy* e : all) {
      kills += e->IsDie ? 1 : 0;
      list.push_back(describe(*e));
    }
    return {{"count", all.size()}, {"kills", kills}, {"list", list}};
  });

  // A zombie placed at a world point, for trying a fight out without editing a map.
  driver.addCommand("zombie", {2, 3, "zombie X Y [left|right]",
                               [](const std::vector<std::string>& a) -> std::string {
                                 for (std::size_t i = 0; i < 2; ++i) {
                                   char* end = nullptr;
                                   std::strtod(a[i].c_str(), &end);
                                   if (end == a[i].c_str() || *end) return "zombie wants numbers, not \"" + a[i] + "\"";
                                 }
                                 if (a.size() == 3 && a[2] != "left" && a[2] != "right")
                                   return "zombie faces \"left\" or \"right\"";
                                 return {};
                               },
                               [](const std::vector<std::string>& a) -> std::string {
                                 ZombieSetup s;
                                 s.faceLeft = a.size() == 3 && a[2] == "left";
                                 BuildZombie(eng::world(), {std::stof(a[0]), std::stof(a[1])}, s);
                                 return {};
                               }});
}

}  // namespace holdout
