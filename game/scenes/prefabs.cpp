/*
 * Keeps the prefab specs in one map by class name, and reads map properties and build links for
 * the code that places them. registerAllPrefabs() fills the map by calling each part's function,
 * and findPrefab() returns null for a name that was not registered. The typed property readers
 * return the fallback when a key is missing or holds another JSON type. LevelBuild records the
 * object made for each map id and holds back callbacks until runAfterBuild().
 */
#include "game/scenes/prefabs.hpp"

namespace holdout {

namespace {
std::map<std::string, PrefabSpec>& registry() {
  static std::map<std::string, PrefabSpec> r;
  return r;
}
}  // namespace

void registerPrefab(std::string cls, std::vector<PropSpec> props, PrefabBuild build) {
  registerPrefab(std::move(cls), std::move(props), std::move(build), {});
}

void registerPrefab(std::string cls, std::vector<PropSpec> props, PrefabBuild build, PrefabCheck check) {
  // Copied first because cls is moved into the spec in the same statement that uses the key.
  // Registering a name again replaces its earlier spec.
  auto key = cls;
  registry()[key] = PrefabSpec{std::move(cls), std::move(props), std::move(build), std::move(check)};
}

// The map reader has already checked every value against the prefab's properties; the
// fallbacks cover properties the map leaves out (and prefabs reading keys they never declared).
bool MapObject::boolProp(const std::string& key, bool fallback) const {
  auto it = props.find(key);
  return it != props.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

int MapObject::intProp(const std::string& key, int fallback) const {
  auto it = props.find(key);
  // A value written as 2.0 is not a JSON integer and gives the fallback, while floatProp accepts
  // both 2 and 2.0.
  return it != props.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

float MapObject::floatProp(const std::string& key, float fallback) const {
  auto it = props.find(key);
  return it != props.end() && it->is_number() ? it->get<float>() : fallback;
}

std::string MapObject::stringProp(const std::string& key, const std::string& fallback) const {
  auto it = props.find(key);
  return it != props.end() && it->is_string() ? it->get<std::string>() : fallback;
}

int MapObject::objectProp(const std::string& key) const { return intProp(key, 0); }

eng::Color MapObject::colorProp(const std::string& key, eng::Color fallback) const {
  auto it = props.find(key);
  if (it == props.end() || !it->is_string() || it->get<std::string>().empty()) return fallback;
  return eng::Color::hex(it->get<std::string>().c_str());
}

const PrefabSpec* findPrefab(const std::string& cls) {
  auto it = registry().find(cls);
  return it == registry().end() ? nullptr : &it->second;
}

const std::map<std::string, PrefabSpec>& prefabs() { return registry(); }

void registerAllPrefabs() {
  static bool done = false;
  if (done) return;
  done = true;
  registerLevelPrefabs();
  registerPlayerPrefabs();
  registerHudPrefabs();
  registerEnemyPrefabs();
  registerEnemyDevicePrefabs();
  registerCrowdPrefabs();
  registerLiftPrefabs();
  registerMissionPrefabs();
  registerRooftopPrefabs();
  registerBossPrefabs();
}

eng::GameObject* LevelBuild::objectFor(int mapId) const {
  auto it = built_.find(mapId);
  return it == built_.end() ? nullptr : it->second;
}

void LevelBuild::setObjectFor(int mapId, eng::GameObject* go) { built_[mapId] = go; }

void LevelBuild::runAfterBuild() {
  // The list is moved out before the loop, so a callback may call afterBuild() without disturbing
  // the iteration; what it adds waits for the next runAfterBuild().
  auto late = std::move(late_);
  late_.clear();
  for (auto& fn : late) fn();
}

}  // namespace holdout
