#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/scenes/persistent.hpp"
#include "game/scenes/scene_registry.hpp"

namespace holdout {

void registerMenuScenes(eng::Engine& engine) {
  // The first scene of every start; the consent and menu chain hangs off it.
  engine.scenes().add("Boot", [](eng::World& w) {
    w.create("Boot");
    eng::log::info("Holdout is starting");
    eng::scenes().load("MainMenu");
  });
  engine.scenes().add("MainMenu", [](eng::World& w) { buildGameManager(w); });
}

void registerMenuDriver(eng::ScriptDriver&) {}

}  // namespace holdout
