#include "engine/core/driver.hpp"
#include "game/scenes/prefabs.hpp"
#include "game/scenes/scene_registry.hpp"

namespace holdout {

void registerHudPrefabs() {}

void registerHudDriver(eng::ScriptDriver&) {}

}  // namespace holdout
