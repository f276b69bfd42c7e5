#pragma once
// Maps place the game's objects by class name. Each part of the game registers its prefabs
// here with the custom properties they accept; the map loader and the build-time map checker
// both validate against these specs, so a map that names an unknown class, property or link is
// refused before anyone plays it.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace holdout {

enum class PropType { Bool, Int, Float, String, Color, Object };

struct PropSpec {
  std::string name;
  PropType type = PropType::String;
  bool required = false;
};

// One object of a map's object layer, in world units (metres, y up).
struct MapObject {
  int id = 0;
  std::string name;
  std::string cls;
  std::string layer;
  eng::Vec2 position{};             // rectangles: their centre; points: the point; shapes: their origin
  eng::Vec2 size{};                 // rectangles only
  std::vector<eng::Vec2> points;    // polygons and polylines, relative to position
  bool closed = false;              // polygon (true) or polyline (false)
  float rotation = 0;               // degrees, counter-clockwise
  nlohmann::json props = nlohmann::json::object();  // validated against the prefab's specs

  bool boolProp(const std::string& key, bool fallback = false) const;
  int intProp(const std::string& key, int fallback = 0) const;
  float floatProp(const std::string& key, float fallback = 0) const;
  std::string stringProp(const std::string& key, const std::string& fallback = {}) const;
  int objectProp(const std::string& key) const;  // the linked object's id, 0 when unset
  eng::Color colorProp(const std::string& key, eng::Color fallback = eng::Color::white()) const;
  bool hasProp(const std::string& key) const { return props.contains(key); }
  bool isPoint() const { return points.empty() && size.x == 0 && size.y == 0; }
  bool isRect() const { return points.empty() && (size.x > 0 || size.y > 0); }
};

// What a prefab gets while a map becomes a scene.
class LevelBuild {
 public:
  explicit LevelBuild(eng::World& world) : world_(world) {}
  eng::World& world() { return world_; }
  // The scene object built for a map object id (null until it is built, or when its prefab
  // made none). Links are resolved in afterBuild, once every object exists.
  eng::GameObject* objectFor(int mapId) const;
  void setObjectFor(int mapId, eng::GameObject* go);
  void afterBuild(std::function<void()> fn) { late_.push_back(std::move(fn)); }
  void runAfterBuild();

 private:
  eng::World& world_;
  std::map<int, eng::GameObject*> built_;
  std::vector<std::function<void()>> late_;
};

using PrefabBuild = std::function<eng::GameObject*(LevelBuild&, const MapObject&)>;
// Checks what the property types cannot say (shape kind, allowed values); returns the problem,
// empty when the object is fine. Runs in the map checker too, so a bad value fails the build.
using PrefabCheck = std::function<std::string(const MapObject&)>;

struct PrefabSpec {
  std::string cls;
  std::vector<PropSpec> props;
  PrefabBuild build;
  PrefabCheck check;
};

void registerPrefab(std::string cls, std::vector<PropSpec> props, PrefabBuild build);
void registerPrefab(std::string cls, std::vector<PropSpec> props, PrefabBuild build, PrefabCheck check);
const PrefabSpec* findPrefab(const std::string& cls);
const std::map<std::string, PrefabSpec>& prefabs();

// Registers every part's prefabs once; safe to call again.
void registerAllPrefabs();

// Each part's own registrations, called by registerAllPrefabs.
void registerLevelPrefabs();   // ground, platforms, exits, pick-ups, parallax: game/level
void registerPlayerPrefabs();  // the survivor: game/player
void registerHudPrefabs();     // "Managers" with the HUD, the camera and its triggers: game/player
void registerEnemyPrefabs();   // zombies: game/enemies
void registerEnemyDevicePrefabs();  // the enemies' areas, hazards and the sniper: game/enemies
void registerCrowdPrefabs();   // culler, spawner, barrier, draw-order areas, stairs: game/enemies
void registerLiftPrefabs();    // lifts, cars, the parking door, the rail truck: game/level
void registerMissionPrefabs(); // missions, their places, props and scripted triggers: game/level
void registerRooftopPrefabs(); // the rooftops' trolley and water tower: game/level
void registerBossPrefabs();    // bosses and their arenas: game/bosses

}  // namespace holdout
