// Maps the fuzzer found to stop the game (tests/data/fuzz/map_loader/): each is refused with a
// reason, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "game/level/tiled_map.hpp"
#include "game/scenes/prefabs.hpp"

namespace holdout {
namespace {

TEST(MapFuzzFinds, EveryFoundMapIsRefusedWithAReason) {
  eng::log::setEcho(false);
  registerAllPrefabs();
  const std::filesystem::path dir = std::filesystem::path(HOLDOUT_SOURCE_DIR) / "tests/data/fuzz/map_loader";
  int seen = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(e.path().filename().string());
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<std::string> problems;
    auto map = readTiledMap(ss.str(), e.path().filename().string(), problems);
    EXPECT_FALSE(map);
    EXPECT_FALSE(problems.empty());
    ++seen;
  }
  EXPECT_GE(seen, 1);
}

// A link property given as text: reported as the wrong kind, and as a missing link.
TEST(MapFuzzFinds, ALinkGivenAsTextIsAProblemNotACrash) {
  registerAllPrefabs();
  std::vector<std::string> problems;
  auto map = readTiledMap(R"({"orientation": "orthogonal", "layers": [{"type": "objectgroup", "objects": [{"id": 1,
      "type": "CameraTargetTrigger", "x": 4, "y": 8, "properties": [{"name": "cameraTarget", "value": ""}]}]}]})",
                          "link.tmj", problems);
  EXPECT_FALSE(map);
  bool needs = false;
  for (const auto& p : problems) needs |= p.find("needs property \"cameraTarget\"") != std::string::npos;
  EXPECT_TRUE(needs) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace holdout
