// A boss's fall is shown before the level-end page, for every boss: the win is decided at the
// death, the page follows once the death animation has played (and never later than a few
// seconds), and nothing in between can hurt the survivor or take him out of the level unpaid.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/physics/physics.hpp"
#include "game/bosses/boss2_ai.hpp"
#include "game/bosses/boss_ai.hpp"
#include "game/bosses/boss_builder.hpp"
#include "game/bosses/boss_scene.hpp"

namespace holdout::test {
namespace {

struct Kind {
  const char* name;
  bool figure;
  std::function<BossAIBase&(eng::World&, eng::Vec2, const BossSetup&)> build;
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

class BossDeath : public BossScene, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    BossScene::SetUp();
    if (GetParam().figure) eng::installAnimation(engine(), {});
  }
  BossAIBase& boss(float x) {
    BossSetup s;
    s.figure = GetParam().figure;
    s.reward = 1000;
    auto& ai = GetParam().build(world(), {x, 0.02f}, s);
    frames(2);
    // The figure's rig may still be on its way in.
    for (int i = 0; i < 120 && ai.skeletonUtils && !ai.skeletonUtils->ready(); ++i) frames(1);
    ai.isFightInitilized = true;
    return ai;
  }
};

TEST_P(BossDeath, TheFallPlaysBeforeTheEndPageAndTheWinCannotBeLostMeanwhile) {
  survivor();
  auto& b = boss(6);
  const int before = hud().money;
  b.health->DecreaseHealth(b.health->health + 1);
  ASSERT_TRUE(b.health->GetDeadStatus());
  // Decided, not yet shown: the reward is in, the page and its doubling wait.
  EXPECT_TRUE(hud().winHeld());
  EXPECT_FALSE(hud().isLevelEnded);
  EXPECT_EQ(hud().money, before + 1000);
  // Whatever comes now, he cannot die, pause or leave.
  hud().AddHealth(-100);
  hud().AddHealthUnscaled(-100);
  b.DealDamageToPlayer(50);
  EXPECT_FALSE(hud().isPlayerDead);
  EXPECT_GT(hud().health, 0);
  hud().Pause();
  EXPECT_FALSE(InterfaceManager::Paused);
  hud().ExitToBaseFromPause();
  EXPECT_FALSE(hud().leaving());
  seconds(1);
  EXPECT_FALSE(hud().isLevelEnded);
  // The page comes once, within the bound, and pays double.
  seconds(BossAIBase::kDeathShowMax);
  EXPECT_TRUE(hud().isLevelEnded);
  EXPECT_EQ(hud().money, 2 * (before + 1000));
  EXPECT_FALSE(hud().isPlayerDead);
}

TEST_P(BossDeath, AFigureEndsTheWaitWhenItsDeathAnimationEnds) {
  if (!GetParam().figure) GTEST_SKIP() << "a boss without a figure waits the whole bound";
  survivor();
  auto& b = boss(6);
  ASSERT_GT(hud().health, 0);
  ASSERT_TRUE(b.anim);
  ASSERT_TRUE(b.skeletonUtils && b.skeletonUtils->ready());
  b.health->DecreaseHealth(b.health->health + 1);
  ASSERT_TRUE(hud().winHeld());
  // Lying still, the corpse is shown a moment more, then the page.
  float t = 0;
  while (b.thisRig->type() != eng::BodyType::Static && t < BossAIBase::kDeathShowMax) {
    seconds(0.05f);
    t += 0.05f;
  }
  ASSERT_EQ(b.thisRig->type(), eng::BodyType::Static) << "the death animation never ended";
  EXPECT_GT(t, 1.0f);  // the fall itself is seen
  EXPECT_FALSE(hud().isLevelEnded);
  seconds(BossAIBase::kDeathBeat + 0.1f);
  EXPECT_TRUE(hud().isLevelEnded);
}

TEST_P(BossDeath, ASurvivorDeadFirstStillLosesAndNoPageComes) {
  survivor();
  auto& b = boss(6);
  hud().AddHealthUnscaled(-hud().health);
  ASSERT_TRUE(hud().isPlayerDead);
  b.health->DecreaseHealth(b.health->health + 1);
  EXPECT_FALSE(hud().winHeld());
  seconds(BossAIBase::kDeathShowMax + 1);
  EXPECT_FALSE(hud().isLevelEnded);
}

INSTANTIATE_TEST_SUITE_P(
    Bosses, BossDeath,
    ::testing::Values(
        Kind{"FirstDrawn", true, [](eng::World& w, eng::Vec2 at, const BossSetup& s) -> BossAIBase& { return BuildBoss1(w, at, s); }},
        Kind{"SecondDrawn", true, [](eng::World& w, eng::Vec2 at, const BossSetup& s) -> BossAIBase& { return BuildBoss2(w, at, s); }},
        Kind{"Bare", false, [](eng::World& w, eng::Vec2 at, const BossSetup& s) -> BossAIBase& { return BuildBoss1(w, at, s); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace holdout::test
