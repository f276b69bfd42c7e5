// The headless driver's script checker, with the game's own commands: every script is either
// accepted or refused with a line number, never a crash. Nothing is run.
#include <memory>

#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/game_setup.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  static std::unique_ptr<eng::Engine> engine;
  static std::unique_ptr<eng::ScriptDriver> driver;
  if (!engine) {
    eng::EngineConfig cfg;
    cfg.headless = true;
    engine = std::make_unique<eng::Engine>(cfg);
    holdout::registerScenes(*engine);
    driver = std::make_unique<eng::ScriptDriver>(*engine);
    holdout::registerDriver(*driver);
  }
  std::string error;
  if (!driver->load(fuzz::text(data, size), &error) && error.empty()) __builtin_trap();
  return 0;
}
