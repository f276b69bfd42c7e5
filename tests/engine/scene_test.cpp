// Scene switching: direct and background loads, refusal of unknown names.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "support/engine_fixture.hpp"

namespace {

using testing_support::EngineTest;

class SceneTest : public EngineTest {
 protected:
  // The base setup goes first because the scenes are registered with the engine it provides.
  // Registering loads nothing: each builder runs when its scene is switched to, and the object it
  // creates tells the tests which world they are in.
  void SetUp() override {
    EngineTest::SetUp();
    engine().scenes().add("MainMenu", [](eng::World& w) { w.create("Menu"); });
    engine().scenes().add("Base", [](eng::World& w) { w.create("Camp"); }, eng::SceneInfo{{}, 4});
  }
};

TEST_F(SceneTest, DirectLoadSwitchesAtTheEndOfTheFrame) {
  engine().scenes().load("MainMenu");
  EXPECT_EQ(engine().scenes().activeName(), "");
  frames(1);
  EXPECT_EQ(engine().scenes().activeName(), "MainMenu");
  EXPECT_TRUE(world().find("Menu"));
}

TEST_F(SceneTest, BackgroundLoadReportsProgressThenSwitchesByItself) {
  engine().scenes().load("MainMenu");
  frames(1);
  auto op = engine().scenes().loadAsync("Base");
  ASSERT_TRUE(op);
  // Starts below zero so that a first progress of 0 passes the check that progress never goes
  // back.
  float last = -1;
  int framesTaken = 0;
  // The cap keeps a load that never finishes from hanging the test; it then fails at the isDone
  // check after the loop.
  while (!op->isDone() && framesTaken < 100) {
    EXPECT_GE(op->progress(), last);
    EXPECT_LE(op->progress(), 1.f);
    last = op->progress();
    EXPECT_TRUE(world().find("Menu")) << "the old scene stays until the switch";
    frames(1);
    ++framesTaken;
  }
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  EXPECT_GE(framesTaken, 4);
  EXPECT_EQ(engine().scenes().activeName(), "Base");
  EXPECT_FALSE(world().find("Menu"));
  EXPECT_TRUE(world().find("Camp"));
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithALogLineAndNothingChanges) {
  engine().scenes().load("MainMenu");
  frames(1);
  EXPECT_FALSE(engine().scenes().load("Level12"));
  EXPECT_EQ(engine().scenes().loadAsync("Level12"), nullptr);
  frames(2);
  EXPECT_EQ(engine().scenes().activeName(), "MainMenu");
  EXPECT_TRUE(world().find("Menu"));
  // Both ways of loading report the refusal, one line each, hence two.
  EXPECT_EQ(logs->count("Scene \"Level12\" couldn't be loaded because it is not registered"), 2u);
}

TEST_F(SceneTest, ASecondBackgroundLoadWhileOneRunsIsRefused) {
  auto first = engine().scenes().loadAsync("Base");
  ASSERT_TRUE(first);
  EXPECT_EQ(engine().scenes().loadAsync("MainMenu"), nullptr);
  for (int i = 0; i < 20 && !first->isDone(); ++i) frames(1);
  // No frame had run when the second load was asked for, so the first was still under way. Ending
  // in Base shows that the refused request neither replaced it nor disturbed it.
  EXPECT_EQ(engine().scenes().activeName(), "Base");
}

}  // namespace
