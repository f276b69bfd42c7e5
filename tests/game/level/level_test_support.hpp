#pragma once
// Level tests: a headless engine with physics and drawing (the main camera lives in the render
// system), every prefab registered, and maps read from text or from tests/data/maps.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/install.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/physics.hpp"
#include "game/level/map_loader.hpp"
#include "game/level/tiled_map.hpp"
#include "game/player/player_control.hpp"
#include "game/game_setup.hpp"
#include "game/scenes/prefabs.hpp"
#include "support/engine_fixture.hpp"

namespace level_test {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string dataMap(const std::string& name) {
  return std::string(HOLDOUT_SOURCE_DIR) + "/tests/data/maps/" + name;
}

// A one-layer map around the given objects (a JSON list), in Tiled's own shape.
inline std::string mapWith(const std::string& objects, const std::string& extraLayers = "") {
  return R"({"type":"map","orientation":"orthogonal","tilewidth":64,"tileheight":64,"width":10,"height":10,
             "layers":[{"type":"objectgroup","name":"Things","x":0,"y":0,"objects":)" +
         objects + "}" + extraLayers + "]}";
}

class LevelTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::installPhysics(engine(), {});
    eng::installRender(engine(), {});
    holdout::registerAllPrefabs();
  }
  // Reads and builds a map; fails the test on any problem.
  holdout::TiledMap build(const std::string& text) {
    std::vector<std::string> problems;
    auto map = holdout::readTiledMap(text, "test.tmj", problems);
    EXPECT_TRUE(map) << (problems.empty() ? "" : problems.front());
    if (!map) return {};
    holdout::buildTiledMap(world(), *map);
    return *map;
  }
  void steps(int n) { frames(n, engine().time().fixedDelta()); }
};

// A level loaded as the game loads it, with the survivor moved about and walked by hand.
class LoadedLevelTest : public testing_support::EngineTest {
 protected:
  void loadLevel(const char* scene) {
    eng::installAll(engine(), {});
    holdout::registerScenes(engine());
    ASSERT_TRUE(engine().scenes().load(scene));
    frames(10);
    ASSERT_TRUE(holdout::PlayerControl::s);
  }
  holdout::PlayerControl& survivor() { return *holdout::PlayerControl::s; }
  void putSurvivor(eng::Vec2 at) {
    survivor().body->setPosition(at);
    survivor().body->setVelocity({0, 0});
  }
  float x() { return survivor().transform().position().x; }
  float y() { return survivor().transform().position().y; }
  void seconds(float s) { frames(int(s * 60)); }
  void walk(bool right, float s) {
    (right ? survivor().GoRight : survivor().GoLeft) = true;
    seconds(s);
    survivor().GoRight = survivor().GoLeft = false;
  }
};

// The first level as the game loads it, every system installed, the survivor on the street.
class Level01Test : public LoadedLevelTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    loadLevel("Level01");
  }
  eng::Vec3 position() { return survivor().transform().position(); }
};

}  // namespace level_test
