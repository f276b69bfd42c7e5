// Feeds arbitrary bytes to the map reader, and builds whatever it accepts into a headless
// world: a bad map must be refused with its problems, never crash, and a good one must build.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/level/map_loader.hpp"
#include "game/level/tiled_map.hpp"
#include "game/scenes/prefabs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  eng::log::setEcho(false);
  holdout::registerAllPrefabs();
  std::vector<std::string> problems;
  auto map = holdout::readTiledMap(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.tmj", problems);
  if (!map) {
    if (problems.empty()) __builtin_trap();  // refused without saying why
    return 0;
  }
  // Only accepted maps pay for an engine; the refusals are the bulk of the inputs.
  eng::EngineConfig cfg;
  cfg.headless = true;
  eng::Engine engine(cfg);
  holdout::buildTiledMap(engine.world(), *map);
  engine.runFrame(1.f / 60.f);
  return 0;
}
