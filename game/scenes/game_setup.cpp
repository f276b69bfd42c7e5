#include "game/scenes/game_setup.hpp"

#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace holdout {

void registerScenes(eng::Engine& engine) {
  // The first scene of every start; the consent and menu chain hangs off it.
  engine.scenes().add("Boot", [](eng::World& w) {
    w.create("Boot");
    eng::log::info("Holdout is starting");
  });
}

void registerDriver(eng::ScriptDriver& driver) {
  driver.addDumpSection("mode", [] { return nlohmann::json(nullptr); });
}

const char* startScene() { return "Boot"; }

const char* demoScript() {
  return "# The built-in demo: start, run a few seconds, show the state.\n"
         "frames 60\n"
         "seconds 2\n"
         "dump -\n";
}

}  // namespace holdout
