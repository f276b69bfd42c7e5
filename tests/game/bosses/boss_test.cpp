// The first boss against a survivor on a flat street: bullets and chained shots, the arena's
// hazards, hits on the survivor, the jump and its collision pair, death and its reward.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "game/bosses/boss_ai.hpp"
#include "game/bosses/boss_builder.hpp"
#include "game/player/player_test_scene.hpp"

namespace holdout::test {
namespace {

class BossFight : public PlayerScene {
 protected:
  void SetUp() override {
    PlayerScene::SetUp();
    boss_layers::ResetPlayerPair();
  }
  void TearDown() override {
    boss_layers::ResetPlayerPair();
    PlayerScene::TearDown();
  }
  BossAI& boss(float x, BossSetup s = {}) {
    s.figure = false;
    auto& ai = BuildBoss1(world(), {x, 0.02f}, s);
    frames(2);
    return ai;
  }
  void armed() {
    equip(0, kAk47, 400);
    PlayerSetup bare;
    bare.skeleton = false;
    spawn(0, bare);
  }
};

TEST_F(BossFight, BulletsReachTheBossThroughItsHitArea) {
  armed();
  auto& b = boss(4);
  mh().MakeShoot();
  seconds(1);
  EXPECT_LT(b.health->health, 1500);
}

}  // namespace
}  // namespace holdout::test
