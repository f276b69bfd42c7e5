/*
 * Both registration functions are empty, so calling them adds nothing.
 */
#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "game/scenes/scene_registry.hpp"

namespace holdout {

void registerCampScenes(eng::Engine&) {}

void registerCampDriver(eng::ScriptDriver&) {}

}  // namespace holdout
