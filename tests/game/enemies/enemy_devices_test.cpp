// Hazard areas and the sniper on the test street: when they hurt, when they stop, and that
// nothing is taken from a dead survivor, after the level's end or once the sniper is spent.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/deal_damage_trigger.hpp"
#include "game/enemies/mission_state_source.hpp"
#include "game/enemies/shot_range_trigger.hpp"
#include "zombie_fixture.hpp"

namespace holdout::test {
namespace {

constexpr int kFps = 60;
// Turns seconds into whole frames. It rounds because a product such as 1.05f * 60 can fall just
// below 63, and cutting it off would lose a frame.
int secs(float s) { return int(std::lround(s * kFps)); }

// A mission whose state is a plain field, so a test can mark the passage as paid in mid-run. The
// sniper reads it through the MissionStateSource interface.
class Passage final : public eng::Behaviour, public MissionStateSource {
  ENG_COMPONENT(Passage)
 public:
  int state = 0;
  int MissionState() const override { return state; }
};

class DeviceTest : public ZombieTest {
 protected:
  DealDamageTrigger& hazard(float x) {
    auto& go = world().create("Hazard");
    go.transform().setPosition({x, kStreet + 1, 0});
    go.add<eng::BoxCollider2D>(eng::Vec2{2, 2}).setTrigger(true);
    auto& h = go.add<DealDamageTrigger>();
    h.damageAmountEachRepeat = 0.5f;
    return h;
  }
  // Builds a sniper whose area reaches 5 to either side of x. The bullets start switched off as
  // its children, and their number is the number of shots it has. The mission is kept in passage
  // for the test to change.
  ShotRangeTrigger& sniper(float x, int bullets) {
    auto& go = world().create("Sniper");
    go.transform().setPosition({x, kStreet + 1, 0});
    go.add<eng::BoxCollider2D>(eng::Vec2{10, 3}).setTrigger(true);
    auto& s = go.add<ShotRangeTrigger>();
    auto& m = world().create("Mission");
    passage = &m.add<Passage>();
    s.mission = &m;
    auto& start = world().create("Scope");
    start.transform().setPosition({x + 12, 8, 0});
    s.bulletStartPos = &start;
    for (int i = 0; i < bullets; ++i) {
      auto& b = world().create("Bullet", &go);
      b.setActive(false);
      s.bullets.emplace_back(&b);
    }
    return s;
  }
  Passage* passage = nullptr;
};

TEST_F(DeviceTest, AHazardHurtsAtOnceThenEachSecondAndStopsWhenLeft) {
  auto& h = hazard(10);
  placePlayer(0);
  begin();
  placePlayer(10);
  frames(2);
  EXPECT_FLOAT_EQ(hud->health, 9.5f) << "at once on entry";
  // Two frames have passed since entry, so 63 more make 65, just over one second and due for
  // exactly one further tick. From 10 the health goes 9.5, 9.0, 8.5.
  frames(secs(1.05f));
  EXPECT_FLOAT_EQ(hud->health, 9.0f);
  frames(secs(1.0f));
  EXPECT_FLOAT_EQ(hud->health, 8.5f);
  EXPECT_EQ(hm->CountAttacks, 3) << "each tick counts towards the knock-back cycle";
  placePlayer(0);
  frames(secs(3));
  EXPECT_FLOAT_EQ(hud->health, 8.5f) << "leaving stops the ticks";
  placePlayer(10);
  frames(2);
  EXPECT_FLOAT_EQ(hud->health, 8.0f) << "coming back restarts them at once";
  hud->isLevelEnded = true;
  frames(secs(2.1f));
  EXPECT_FLOAT_EQ(hud->health, 8.0f) << "nothing after the level's end";
  // Three ticks from the first stay and one from the return. The 2.1 seconds after the level's end
  // would have brought two more.
  EXPECT_EQ(h.ticks(), 4);
}

TEST_F(DeviceTest, TheSniperHitsOnceASecondWhileThePassageIsUnpaid) {
  auto& s = sniper(10, 3);
  placePlayer(0);
  begin();
  placePlayer(10);
  frames(secs(0.45f));
  EXPECT_FLOAT_EQ(hud->health, 9) << "a shot reaches him a third of a second after it is fired";
  // 27 + 81 = 108 frames, or 1.8 seconds since entry: two shots have landed at one point each,
  // taking the health from 10 to 8.
  frames(secs(1.35f));
  EXPECT_FLOAT_EQ(hud->health, 8);
  passage->state = 2000;  // paid, with the next shot already on its way
  // Long enough for the third shot to land if paying did not stop it. Its bullet must be switched
  // off again and no further shot pending.
  frames(secs(2));
  EXPECT_FLOAT_EQ(hud->health, 8) << "paying stops the shot in flight without harm";
  EXPECT_FALSE(s.bullets[2]->activeSelf());
  EXPECT_FALSE(s.isShotInvoked);
}

TEST_F(DeviceTest, ASpentSniperStaysSilentEvenWhenTheSurvivorComesBack) {
  auto& s = sniper(10, 2);
  placePlayer(0);
  begin();
  placePlayer(10);
  frames(secs(3));
  EXPECT_FLOAT_EQ(hud->health, 8);
  EXPECT_EQ(s.hits(), 2);
  placePlayer(0);
  frames(5);
  placePlayer(10);
  // The same three seconds that allowed two hits before now give none: entering again does not
  // refill the bullets.
  frames(secs(3));
  EXPECT_FLOAT_EQ(hud->health, 8) << "every bullet is used for good";
}

TEST_F(DeviceTest, NeitherHurtsADeadSurvivor) {
  hazard(10);
  sniper(10, 3);
  placePlayer(0);
  begin();
  // Health and the death flag are both set by hand before he enters. The two areas overlap at x =
  // 10, so this one move puts him in reach of both.
  hud->health = 0;
  hud->isPlayerDead = true;
  placePlayer(10);
  frames(secs(3));
  EXPECT_FLOAT_EQ(hud->health, 0);
}

}  // namespace
}  // namespace holdout::test
