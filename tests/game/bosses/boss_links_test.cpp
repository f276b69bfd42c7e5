// What the boss needs from the rest of a level: a camera trigger that can reach it, a health
// change without the defence rule, and the level-up event held back until the privacy
// policy is accepted.
#include <gtest/gtest.h>

#include "game/bosses/boss_ai.hpp"
#include "game/bosses/boss_builder.hpp"
#include "game/frontend/menu_analytics.hpp"
#include "game/player/camera_target_trigger.hpp"
#include "game/player/hud_layout.hpp"
#include "game/player/player_test_scene.hpp"
#include "game/scenes/prefabs.hpp"

namespace holdout::test {
namespace {

class BossLinks : public PlayerScene {
 protected:
  void SetUp() override {
    PlayerScene::SetUp();
    registerAllPrefabs();
  }
};

TEST_F(BossLinks, ACameraTriggerStartsTheFightOfTheBossItIsWiredTo) {
  PlayerSetup bare;
  bare.skeleton = false;
  spawn(0, bare);
  BossSetup s;
  s.figure = false;
  auto& boss = BuildBoss1(world(), {20, 0.02f}, s);
  frames(2);
  auto listener = CameraListenerFor(boss.gameObject());
  ASSERT_TRUE(listener);
  EXPECT_FALSE(CameraListenerFor(*player));  // the survivor listens to no camera trigger
  listener(nullptr, 2);
  listener(nullptr, 2);  // a second entry starts nothing new
  EXPECT_TRUE(boss.isRoutineRunning("InitilizeFight"));
  // Without an animator the intro's waits run out, and the fight starts all the same.
  seconds(2 + 3 + 5 + 0.5f);
  EXPECT_TRUE(boss.isFightInitilized);
  EXPECT_EQ(boss.GetCurrentState(), boss.bossFolowState.get());
  EXPECT_EQ(boss.GetCurrentDir(), BossMovement::Direction::Right);  // no figure to turn
}

TEST_F(BossLinks, TheUnscaledChangeTakesTheWholeRestOfTheHealth) {
  Hero::selHero->defence = 4;
  PlayerSetup bare;
  bare.skeleton = false;
  spawn(0, bare);
  buildManagers(world());
  frames(2);
  auto& hud = *InterfaceManager::s;
  hud.AddHealth(-2);  // the defence rule: 2 becomes 1.6
  EXPECT_FLOAT_EQ(hud.health, 10 - 1.6f);
  hud.AddHealthUnscaled(-hud.health);
  EXPECT_EQ(hud.health, 0.f);
  EXPECT_TRUE(hud.isPlayerDead);
}

TEST(BossAnalytics, TheLevelUpEventWaitsForThePrivacyAnswer) {
  AnalyticsClient::ResetForTests();
  EXPECT_FALSE(AnalyticsClient::LevelUp("Jack", 3));
  AnalyticsClient::Initialize(false);
  EXPECT_FALSE(AnalyticsClient::LevelUp("Jack", 3));
  AnalyticsClient::Initialize(true);
  EXPECT_TRUE(AnalyticsClient::LevelUp("Jack", 3));
  AnalyticsClient::ResetForTests();
}

}  // namespace
}  // namespace holdout::test
