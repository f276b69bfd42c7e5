#include "engine/core/driver.hpp"
#include "game/scenes/prefabs.hpp"
#include "game/scenes/scene_registry.hpp"

namespace holdout {

void registerEnemyPrefabs() {}

void registerEnemyDriver(eng::ScriptDriver&) {}

}  // namespace holdout
