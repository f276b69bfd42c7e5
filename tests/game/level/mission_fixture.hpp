/*
 * Runs missions and props on a small generated level inside the engine. street() puts a test's
 * objects into a fixed map text; enter() registers that text as a scene, loads it and waits until
 * the survivor stands. The other helpers then act for the player: they report places, click the
 * task panel and read what it shows. They reach the panel and the HUD through static pointers, so
 * a test calls enter() before any of them.
 */
#pragma once
// A street 60 m long with the survivor at x 0, the HUD, numbered places 0-3 and 5-7 at x 40-52,
// and the objects a test adds: a level as the game builds it, for missions and props.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/ui.hpp"
#include "game/level/level_test_support.hpp"
#include "game/player/hud_layout.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/task_panel.hpp"
#include "game/scenes/persistent.hpp"

namespace holdout::test {

// A flat street 60 m long with the survivor at x 0, the HUD, and the objects of one test.
inline std::string street(const std::string& extra) {
  // 64 map pixels make 1 m and y grows downwards: place 0 at x 2560 is 40 m along, 1 m wide, and
  // ends at the ground line y 64. The extra text goes in before the closing bracket, so it must be
  // empty or start with a comma, and its ids must keep off 1 to 11.
  return level_test::mapWith(R"([
    {"id":1,"type":"CameraScript","x":-640,"y":0,"polyline":[{"x":0,"y":0},{"x":5120,"y":0}]},
    {"id":2,"type":"Ground","x":-640,"y":64,"width":5120,"height":128},
    {"id":3,"name":"Player","type":"Player","x":0,"y":64,"point":true},
    {"id":4,"name":"Managers","type":"Managers","x":0,"y":-512,"point":true},
    {"id":5,"type":"MTPlayer","x":2560,"y":-128,"width":64,"height":192,"properties":[{"name":"trigNumber","type":"int","value":0}]},
    {"id":6,"type":"MTPlayer","x":2688,"y":-128,"width":64,"height":192,"properties":[{"name":"trigNumber","type":"int","value":1}]},
    {"id":7,"type":"MTPlayer","x":2816,"y":-128,"width":64,"height":192,"properties":[{"name":"trigNumber","type":"int","value":2}]},
    {"id":8,"type":"MTPlayer","x":2944,"y":-128,"width":64,"height":192,"properties":[{"name":"trigNumber","type":"int","value":3}]},
    {"id":9,"type":"MTPlayer","x":3072,"y":-128,"width":64,"height":192,"properties":[{"name":"trigNumber","type":"int","value":5}]},
    {"id":10,"type":"MTPlayer","x":3200,"y":-128,"width":64,"height":192,"properties":[{"name":"trigNumber","type":"int","value":6}]},
    {"id":11,"type":"MTPlayer","x":3328,"y":-128,"width":64,"height":192,"properties":[{"name":"trigNumber","type":"int","value":7}]})" +
                               extra + "]");
}

class MissionTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::installAll(engine(), {});
    registerScenes(engine());
  }
  void enter(const char* mission) {
    const std::string text = street(mission);
    // The builder holds its own copy of the text. A test may enter again, and the new builder must
    // then take the place of the last one under this name.
    engine().scenes().add("Level02", [text](eng::World& w) {
      buildGameManager(w);
      registerAllPrefabs();
      std::vector<std::string> problems;
      auto map = readTiledMap(text, "test.tmj", problems);
      ASSERT_TRUE(map) << (problems.empty() ? "" : problems.front());
      buildTiledMap(w, *map);
    });
    ASSERT_TRUE(engine().scenes().load("Level02"));
    frames(20);
    ASSERT_TRUE(TaskPanel::s);
    ASSERT_TRUE(PlayerControl::s);
    ASSERT_TRUE(PlayerControl::s->CanJump) << "standing on the street";
  }
  TaskPanel& panel() { return *TaskPanel::s; }
  InterfaceManager& hud() { return *InterfaceManager::s; }
  // The behaviour of the named object the map built.
  template <class T>
  T& named(const char* name) {
    auto* go = world().find(name);
    auto* t = go ? go->get<T>() : nullptr;
    EXPECT_TRUE(t) << name;
    return *t;
  }
  // Reports a place without moving the survivor, who stays where he was; the frames then give the
  // mission time to act on the report.
  void reach(int place, int n = 2) {
    panel().TriggerOn(place);
    frames(n);
  }
  void click(const std::string& path) {
    ASSERT_EQ(engine().system<eng::UiSystem>()->scriptClick(std::string(kHudCanvasName) + "/TaskPanel/" + path), "");
    frames(2);
  }
  // A child of a hidden panel counts as hidden, and so does a path that finds nothing.
  bool shown(const std::string& path) {
    auto* go = eng::findUiPath(world(), std::string(kHudCanvasName) + "/TaskPanel/" + path);
    return go && go->activeInHierarchy();
  }
  bool interactable(const std::string& path) {
    auto* go = eng::findUiPath(world(), std::string(kHudCanvasName) + "/TaskPanel/" + path);
    return go && go->get<eng::Button>() && go->get<eng::Button>()->interactable();
  }
};


}  // namespace holdout::test
