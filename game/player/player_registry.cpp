#include "engine/core/driver.hpp"
#include "game/scenes/prefabs.hpp"
#include "game/scenes/scene_registry.hpp"

namespace holdout {

void registerPlayerPrefabs() {}

void registerPlayerDriver(eng::ScriptDriver&) {}

}  // namespace holdout
