/*
 * All three registration functions are empty, so calling them adds no scene, dump section or
 * prefab.
 */
#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "game/scenes/prefabs.hpp"
#include "game/scenes/scene_registry.hpp"

namespace holdout {

void registerLevelScenes(eng::Engine&) {}

void registerLevelDriver(eng::ScriptDriver&) {}

void registerLevelPrefabs() {}

}  // namespace holdout
