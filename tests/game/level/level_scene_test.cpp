// The first level as the game loads it: from its map, with the survivor, the HUD and the camera,
// a one-way step to drop through, and the exit at the far right.
#include <gtest/gtest.h>

#include "engine/render/camera.hpp"
#include "game/level/level_test_support.hpp"
#include "game/player/camera_script.hpp"
#include "game/player/interface_manager.hpp"

namespace holdout {
namespace {

using Level01 = level_test::Level01Test;

// Plays the loaded first level with its real map, moving the survivor by hand to the places that
// matter and letting frames run so that physics and triggers act. The street's floor is at height
// -1, which the tests use to tell standing, dropping and landing apart. The end of the level is
// read from the shared InterfaceManager.
TEST_F(Level01, IsBuiltFromItsMap) {
  EXPECT_FALSE(logs->containsSubstring("maps/Level01.tmj:")) << "no problem with the map";
  EXPECT_NEAR(position().y, -1, 0.05f) << "the survivor stands on the main floor";
  EXPECT_TRUE(survivor().CanJump);
  ASSERT_TRUE(InterfaceManager::s);
  auto* cam = eng::Camera::main();
  ASSERT_TRUE(cam);
  auto* script = cam->gameObject().get<CameraScript>();
  ASSERT_TRUE(script);
  EXPECT_EQ(script->defaultTarget.get(), &survivor().gameObject());
  EXPECT_GE(cam->position().y, script->minY) << "never below the floor line";
}

TEST_F(Level01, TheSurvivorCanDropThroughAStep) {
  // Placed just above the step's 0.7, with no speed, so he settles on it instead of falling past.
  putSurvivor({11.5f, 0.75f});
  frames(30);
  ASSERT_NEAR(position().y, 0.7f, 0.1f) << "standing on the step";
  // Clearing the wait is all the test does between finding him on the step and finding him on the
  // street.
  survivor().timeWaitSkip = 0;
  frames(60);
  EXPECT_NEAR(position().y, -1, 0.1f) << "dropped to the street";
  EXPECT_FALSE(survivor().SkipPlatform);
  EXPECT_GT(survivor().timeWaitSkip, 0.f) << "no second drop straight away";
}

TEST_F(Level01, TheExitAtTheFarRightEndsTheLevel) {
  // The two positions bracket the exit's near edge: nothing may happen at 181, and the level must
  // end at 183.5.
  putSurvivor({181.f, -0.9f});
  frames(5);
  EXPECT_FALSE(InterfaceManager::s->isLevelEnded);
  putSurvivor({183.5f, -0.9f});
  frames(5);
  EXPECT_TRUE(logs->contains("EndLevel"));
  EXPECT_TRUE(InterfaceManager::s->isLevelEnded);
}

TEST_F(Level01, AMission00ExitEndsTheLevelAndStopsTheSurvivor) {
  MapObject exit;
  exit.id = 999;
  exit.cls = "Mission00";
  exit.position = {6, 0.5f};
  exit.size = {2, 3};
  {
    // The block ends the build, then the batch, before the survivor is put at the exit.
    eng::Batch batch(world());
    LevelBuild build(world());
    findPrefab("Mission00")->build(build, exit);
  }
  putSurvivor({6, -0.9f});
  // The button is pressed and never released, so GoRight being false at the end is the level's
  // doing.
  survivor().RightDownMobile();
  frames(5);
  EXPECT_TRUE(InterfaceManager::s->isLevelEnded);
  EXPECT_TRUE(survivor().stopAtTheEndLevel);
  EXPECT_FALSE(survivor().GoRight) << "the right button held no longer runs";
}

}  // namespace
}  // namespace holdout
