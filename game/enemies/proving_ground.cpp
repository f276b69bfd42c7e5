// The proving ground: a developer's street where every kind of enemy and device stands ready
// to be tried (flat ground, a ledge over a jump area, the generator, a burning barrel, the
// shield zombie's area, the sniper's stretch). Reached from the driver's "scene" in developer
// builds only; the menu never offers it.
#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/platform.hpp"
#include "game/enemies/enemy_registry.hpp"
#include "game/level/map_loader.hpp"
#include "game/scenes/persistent.hpp"

namespace holdout {

namespace {
constexpr const char* kScene = "ProvingGround";
constexpr const char* kMap = "maps/ProvingGround.tmj";
}  // namespace

void registerEnemyScenes(eng::Engine& engine) {
  if (!eng::platform().isDeveloperBuild() || !engine.resources().exists(kMap)) return;
  engine.scenes().add(
      kScene,
      [](eng::World& w) {
        buildGameManager(w);
        std::vector<std::string> problems;
        loadMapResource(w, kMap, &problems);
      },
      {{kMap}});
}

}  // namespace holdout
