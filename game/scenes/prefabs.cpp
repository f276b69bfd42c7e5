#include "game/scenes/prefabs.hpp"

namespace holdout {

namespace {
std::map<std::string, PrefabSpec>& registry() {
  static std::map<std::string, PrefabSpec> r;
  return r;
}
}  // namespace

void registerPrefab(std::string cls, std::vector<PropSpec> props, PrefabBuild build) {
  auto key = cls;
  registry()[key] = PrefabSpec{std::move(cls), std::move(props), std::move(build)};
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
}

eng::GameObject* LevelBuild::objectFor(int mapId) const {
  auto it = built_.find(mapId);
  return it == built_.end() ? nullptr : it->second;
}

void LevelBuild::setObjectFor(int mapId, eng::GameObject* go) { built_[mapId] = go; }

void LevelBuild::runAfterBuild() {
  auto late = std::move(late_);
  late_.clear();
  for (auto& fn : late) fn();
}

}  // namespace holdout
