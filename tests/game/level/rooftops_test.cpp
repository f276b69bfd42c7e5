// The rooftops (Level10): the hoist that rises with him and comes back down once he is off,
// however many of his bullets or zombies pass through its area on the way; the goods lift that
// goes up once and stays; the trolley that waits for him to stand on it, carries him across
// the street and never drops him for something else leaving; the water tower kicked over,
// its legs fading and its tank a bridge; and the map checker's word on the new props.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/enemies/enemy.hpp"
#include "game/enemies/zombie_builder.hpp"
#include "game/level/anim_triggers.hpp"
#include "game/level/level_test_support.hpp"
#include "game/level/lifts.hpp"
#include "game/level/mission_props.hpp"
#include "game/player/interface_manager.hpp"

namespace holdout {
namespace {

constexpr float kRoofB = -1, kRoofC = 5, kRoofE = 10, kRoofF = 4;

class Rooftops : public level_test::LoadedLevelTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    loadLevel("Level10");
  }
  // Something passing through an area, the way a bullet or a zombie's arm does: in, then gone.
  void passThrough(eng::Vec2 at) {
    auto& thing = world().create("Passing");
    thing.transform().setPosition({at, 0});
    thing.add<eng::BoxCollider2D>(eng::Vec2{0.2f, 0.2f}).setTrigger(true);
    frames(2);
    thing.setActive(false);
    frames(1);
  }
  // The props alone, without the dead on the roofs getting in his way.
  void clearRoofs() {
    for (auto* e : world().findObjectsOfType<Enemy>(true)) e->gameObject().setActive(false);
  }
  float deckY(const char* lift) {
    return world().find(lift)->getInChildren<ElevatorAnim>()->gameObject().transform().position().y;
  }
};

// A zombie that goes over the edge into any of the gaps dies of the fall on the street below,
// and the kill pays as any kill does: 20.
TEST_F(Rooftops, AZombieFallingIntoAGapDiesOnTheStreetAndIsPaidFor) {
  clearRoofs();
  struct Gap {
    const char* what;
    eng::Vec2 dropAt;
  };
  for (const Gap& g : {Gap{"under the planks of the first gap", {41.5f, -4}}, Gap{"past the water tower", {112.6f, 0}},
                       Gap{"the wide street", {170, 2}}}) {
    SCOPED_TRACE(g.what);
    auto& go = BuildZombie(world(), g.dropAt, ZombieSetupFor(ZombieKind::Standard));
    auto* zombie = go.get<Enemy>();
    ASSERT_TRUE(zombie);
    const int money0 = InterfaceManager::s->money;
    seconds(4);
    EXPECT_LT(zombie->transform().position().y, -12.f) << "down on the street";
    EXPECT_TRUE(zombie->IsDie) << "the fall kills it";
    seconds(2);
    EXPECT_EQ(InterfaceManager::s->money - money0, 20) << "paid once, as any kill";
  }
}

TEST_F(Rooftops, TheHoistKeepsRisingThroughWhatPassesItsAreaAndComesBackWhenHeStepsOff) {
  auto* hoist = world().find("Hoist")->getInChildren<ElevatorAnim>();
  ASSERT_TRUE(hoist);
  putSurvivor({65, kRoofB + 0.05f});
  seconds(0.5f);
  ASSERT_TRUE(hoist->isActivated) << "he stands on its middle";
  walk(true, 0.3f);  // off the middle of the deck, where a player stands while it rises
  ASSERT_GT(x(), 65.3f);
  ASSERT_LT(x(), 66.5f);
  passThrough({65, y() + 1});
  seconds(2.5f);
  EXPECT_NEAR(y(), kRoofC, 0.05f) << "up at roof C";
  seconds(3);
  EXPECT_NEAR(y(), kRoofC, 0.05f) << "and not sent back down with him by what passed";
  EXPECT_TRUE(hoist->isActivated);
  walk(true, 1);
  EXPECT_GT(x(), 66.6f);
  EXPECT_NEAR(y(), kRoofC, 0.05f) << "on roof C";
  seconds(3.5f);
  EXPECT_NEAR(deckY("Hoist"), kRoofB, 0.01f) << "back down for the next one";
  EXPECT_NEAR(y(), kRoofC, 0.05f);
}

TEST_F(Rooftops, TheGoodsLiftGoesUpOnceAndStaysUp) {
  putSurvivor({148.05f, kRoofC + 0.05f});
  seconds(3.5f);
  EXPECT_NEAR(y(), kRoofE, 0.05f);
  walk(true, 1);
  EXPECT_GT(x(), 149.6f);
  seconds(4);
  EXPECT_NEAR(deckY("GoodsLift"), kRoofE, 0.01f) << "a one-way lift stays at the top";
  EXPECT_NEAR(y(), kRoofE, 0.05f);
}

TEST_F(Rooftops, TheTrolleyWaitsForHimOnItsDeckThenCarriesHimAcrossTheStreet) {
  auto* trolley = world().find("Trolley")->transform().find("Trolley");
  ASSERT_TRUE(trolley);
  auto* motion = trolley->gameObject().get<PropAnim>();
  const float x0 = trolley->position().x;
  putSurvivor({156.9f, kRoofE + 0.05f});  // at the roof's edge, his reach over the deck
  seconds(1.5f);
  EXPECT_EQ(motion->progress(), 0) << "it must not leave without him";
  walk(true, 0.6f);
  seconds(1.5f);
  EXPECT_GT(motion->progress(), 0) << "he is on board";
  passThrough(trolley->position().xy() + eng::Vec2{0, 1});  // a woman's arm leaving the cradle
  float gap = 0;
  for (int i = 0; i < 300; ++i) {
    frames(1);
    gap = std::max(gap, std::abs(y() - trolley->position().y));
  }
  EXPECT_LT(gap, 0.3f) << "he rides the deck all the way";
  EXPECT_NEAR(trolley->position().x, x0 + 21.5f, 0.01f);
  EXPECT_NEAR(y(), kRoofF, 0.05f);
  walk(true, 1.2f);
  EXPECT_GT(x(), 181.4f);
  EXPECT_NEAR(y(), kRoofF, 0.05f) << "off at roof F";
}

TEST_F(Rooftops, TheKickedWaterTowerFallsAcrossTheGapAsABridge) {
  auto* root = world().find("WaterTower");
  auto* bridge = root->transform().find("Bridge");
  auto* edge = root->transform().find("Edge");
  ASSERT_TRUE(bridge && edge);
  EXPECT_FALSE(bridge->gameObject().activeSelf());
  clearRoofs();
  putSurvivor({108.5f, kRoofC + 0.05f});  // past the legs, not having kicked them
  walk(true, 1.5f);
  EXPECT_LT(x(), 110.2f) << "the gap's edge holds him while the tower stands";
  EXPECT_NEAR(y(), kRoofC, 0.05f);
  EXPECT_FALSE(bridge->gameObject().activeSelf());
  putSurvivor({105, kRoofC + 0.05f});
  seconds(2.5f);
  for (const char* slot : {"Legs", "Ladder"})
    EXPECT_EQ(root->transform().find(slot)->gameObject().get<eng::SpriteRenderer>()->alpha(), 0) << slot;
  EXPECT_TRUE(bridge->gameObject().activeSelf());
  EXPECT_FALSE(edge->gameObject().activeSelf());
  EXPECT_NEAR(root->transform().find("Tank")->localEulerAngles().z, 270, 0.5f) << "lying on its side";
  walk(true, 4.5f);
  EXPECT_GT(x(), 115.5f) << "across on the tank";
  EXPECT_NEAR(y(), kRoofC, 0.08f);
}

struct BrokenRoofProp {
  const char* what;
  const char* object;
  const char* problem;
};

class RoofPropMapCheck : public level_test::LevelTest, public ::testing::WithParamInterface<BrokenRoofProp> {};

TEST_P(RoofPropMapCheck, ReportsTheFault) {
  const BrokenRoofProp& c = GetParam();
  std::vector<std::string> problems;
  auto map = readTiledMap(level_test::mapWith(std::string("[") + c.object + "]"), "roof.tmj", problems);
  ASSERT_FALSE(problems.empty()) << c.what;
  EXPECT_NE(problems.front().find(c.problem), std::string::npos) << c.what << ": " << problems.front();
}

#define RECT(cls, props) R"({"id":1,"type":")" cls R"(","x":0,"y":0,"width":192,"height":22,"properties":[)" props "]}"
INSTANTIATE_TEST_SUITE_P(
    Table, RoofPropMapCheck,
    ::testing::Values(
        BrokenRoofProp{"a one-way lift pointing down",
                       RECT("ElevatorAnim", R"({"name":"rise","type":"float","value":5},{"name":"isOneWay","type":"bool","value":true})"),
                       "set \"isMirror\" false"},
        BrokenRoofProp{"a one-time lift pointing down",
                       RECT("ElevatorAnim", R"({"name":"rise","type":"float","value":5},{"name":"isOnetime","type":"bool","value":true},{"name":"isMirror","type":"bool","value":true})"),
                       "set \"isMirror\" false"},
        BrokenRoofProp{"a trolley going nowhere",
                       RECT("RoofTrolley", R"({"name":"dx","type":"float","value":0},{"name":"dy","type":"float","value":0})"),
                       "goes nowhere"},
        BrokenRoofProp{"a trolley without time",
                       RECT("RoofTrolley", R"({"name":"dx","type":"float","value":5},{"name":"dy","type":"float","value":0},{"name":"time","type":"float","value":0})"),
                       "a ride takes time"},
        BrokenRoofProp{"a gap wider than the tank", RECT("RoofWaterTower", R"({"name":"gap","type":"float","value":5.3})"),
                       "at most 5.2 m"},
        BrokenRoofProp{"no gap", RECT("RoofWaterTower", R"({"name":"gap","type":"float","value":0})"), "above 0"}));
#undef RECT

}  // namespace
}  // namespace holdout
