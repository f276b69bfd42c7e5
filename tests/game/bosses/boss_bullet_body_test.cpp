// Rounds against a boss's body: the hit area around him is only a little wider than his solid
// body, and a round covers more than that margin between two physics steps, so it often meets
// both at once. Whichever it meets, a round that reaches him hurts him, once.
#include <gtest/gtest.h>

#include "game/bosses/boss_ai.hpp"
#include "game/bosses/boss_builder.hpp"
#include "game/bosses/boss_scene.hpp"

namespace holdout::test {
namespace {

class BossBodyShots : public BossScene, public testing::WithParamInterface<float> {
 protected:
  BossAI& boss(float x) {
    BossSetup s;
    s.figure = false;
    auto& ai = BuildBoss1(world(), {x, 0.02f}, s);
    frames(2);
    return ai;
  }
  void armed(int definition) {
    equip(0, definition, 400);
    survivor(0);
    // Without critical hits every round takes the same, so the damage counts the hits.
    mh().weaponDB[0].CritChance.fill(0);
  }
};

// Where he stands decides at which step the round reaches his edges; a span of two steps'
// flight (about a third of a metre) covers every case.
TEST_P(BossBodyShots, ARifleRoundHurtsTheBossWhereverHeStands) {
  armed(kAk47);
  auto& b = boss(4 + GetParam());
  mh().MakeShoot();
  seconds(1);
  EXPECT_EQ(b.health->health, 1500 - 5) << "one AK-47 round, 5 at its first level";
}

INSTANTIATE_TEST_SUITE_P(Spots, BossBodyShots,
                         testing::Values(0.f, 0.02f, 0.04f, 0.06f, 0.08f, 0.10f, 0.12f, 0.14f, 0.16f, 0.18f, 0.20f,
                                         0.22f, 0.24f, 0.26f, 0.28f, 0.30f, 0.32f, 0.34f));

}  // namespace
}  // namespace holdout::test
