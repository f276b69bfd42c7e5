// Paper on the wind of a street: the three flurries start one after another and keep blowing
// for as long as the level lasts, so a survivor who gets there late still sees them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/particles.hpp"
#include "game/level/anim_triggers.hpp"
#include "mission_fixture.hpp"

namespace holdout {
namespace {

using test::MissionTest;

TEST_F(MissionTest, PaperFlurriesStartInTurnAndKeepBlowing) {
  enter(R"(,{"id":30,"name":"Paper","type":"PaperParticleEffect","x":256,"y":-32,"point":true})");
  auto& paper = named<PaperParticleEffect>("Paper");
  ASSERT_EQ(paper.Particles.size(), 3u);
  auto flurry = [&](int i) { return paper.Particles[std::size_t(i)]->get<eng::ParticleEmitter>(); };
  // enter() ran 20 frames (0.33 s): the first flurry (0.1 s) and the second (0.3 s) have
  // started, the third (0.5 s) not yet.
  EXPECT_TRUE(flurry(0)->isPlaying());
  EXPECT_TRUE(flurry(1)->isPlaying());
  EXPECT_FALSE(flurry(2)->isPlaying());
  frames(15);
  EXPECT_TRUE(flurry(2)->isPlaying());
  // Long after the first gusts' scraps have settled (they live 3 s at most), each flurry
  // still blows within any few seconds.
  frames(60 * 20);
  std::size_t most[3] = {0, 0, 0};
  for (int f = 0; f < 60 * 4; ++f) {
    frames(1);
    for (int i = 0; i < 3; ++i) most[i] = std::max(most[i], flurry(i)->particleCount());
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(flurry(i)->isPlaying());
    EXPECT_GT(most[i], 0u);
  }
}

}  // namespace
}  // namespace holdout
