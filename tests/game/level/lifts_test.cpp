// The lifts and cars of the car park (Level06): the rope lift between the decks ridden up and
// down, called from the other deck, left alone off its centre and within a second of stepping
// off; the cars solid under him and passable beside him; and a ride that ends early.
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/physics/carrier.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/level/cars.hpp"
#include "game/level/level_test_support.hpp"
#include "game/level/lifts.hpp"
#include "game/level/props.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "game/level/anim_triggers.hpp"

namespace holdout {
namespace {

constexpr float kLow = -1, kHigh = 5;  // the decks' floors
constexpr float kLiftX = 86;           // the lift's centre

class CarPark : public level_test::LoadedLevelTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    loadLevel("Level06");
    lift = world().find("Lift")->getInChildren<ElevatorControl>();
    ASSERT_TRUE(lift);
    // Nobody in the way: the zombies are another test's business.
    for (auto* e : world().findObjectsOfType<eng::Behaviour>(true))
      if (e->gameObject().compareTag("ZombyStack")) e->gameObject().setActive(false);
  }
  float deckY() { return lift->elevatorTransf->transform().position().y; }
  ElevatorControl* lift = nullptr;
};

TEST_F(CarPark, TheLiftTakesHimUpAndBackDownStandingOnIt) {
  seconds(1);  // a lift waits a second after anyone last left it, the level's start included
  putSurvivor({kLiftX, kLow + 0.05f});
  seconds(0.3f);
  EXPECT_TRUE(lift->isActivated) << "standing on its centre starts it";
  EXPECT_EQ(survivor().gameObject().parent(), &lift->gameObject()) << "he rides as a child of the lift";
  float lowest = y() - deckY();
  for (int i = 0; i < 4 * 60; ++i) {
    frames(1);
    lowest = std::min(lowest, y() - deckY());
  }
  EXPECT_FALSE(lift->isActivated);
  EXPECT_EQ(lift->currentWaypointIndex, 1);
  EXPECT_NEAR(deckY(), kHigh, 1e-4f);
  EXPECT_NEAR(y(), kHigh, 0.05f) << "up with the deck";
  EXPECT_GT(lowest, -0.1f) << "never through the deck";
  EXPECT_TRUE(survivor().CanJump);

  walk(true, 1.0f);  // onto the upper deck
  EXPECT_GT(x(), 88.f);
  EXPECT_EQ(survivor().gameObject().parent(), nullptr) << "set down when he steps off";
  EXPECT_NEAR(y(), kHigh, 0.05f);
  seconds(1.2f);
  walk(false, 1.0f);  // back to its centre more than a second later: down it goes
  seconds(4.5f);
  EXPECT_EQ(lift->currentWaypointIndex, 0);
  EXPECT_NEAR(y(), kLow, 0.05f);
  EXPECT_NEAR(deckY(), kLow, 1e-4f);
}

TEST_F(CarPark, OffCentreOrBackWithinASecondTheLiftStays) {
  putSurvivor({kLiftX + 0.5f, kLow + 0.05f});
  seconds(1);
  EXPECT_FALSE(lift->isActivated) << "0.5 m from the centre";
  EXPECT_EQ(lift->currentWaypointIndex, 0);
  // Ridden up, stepped off and straight back on: the second within a second does nothing.
  putSurvivor({kLiftX, kLow + 0.05f});
  seconds(4);
  ASSERT_EQ(lift->currentWaypointIndex, 1);
  walk(true, 0.8f);
  walk(false, 0.7f);
  seconds(0.2f);
  EXPECT_FALSE(lift->isActivated);
  EXPECT_EQ(lift->currentWaypointIndex, 1);
}

TEST_F(CarPark, TheLiftComesToTheDeckHeStandsOn) {
  putSurvivor({100, kHigh + 0.05f});
  seconds(4);
  EXPECT_EQ(lift->currentWaypointIndex, 1) << "called up while he stands on the upper deck";
  putSurvivor({60, kLow + 0.05f});
  seconds(4);
  EXPECT_EQ(lift->currentWaypointIndex, 0) << "and back down";
}

TEST_F(CarPark, ATripFarFromHimIsSilent) {
  putSurvivor({100, kHigh + 0.05f});  // 14 m from the deck when it sets off: beyond 12.2 m
  frames(3);
  ASSERT_TRUE(lift->isActivated);
  for (auto& s : SoundManager::s->sounds()) EXPECT_NE(s->Name, "GameSounds/snowplow");
  seconds(4);
  putSurvivor({kLiftX + 4, kLow + 0.05f});  // 6 m from the deck above him: heard
  frames(3);
  ASSERT_TRUE(lift->isActivated);
  bool heard = false;
  for (auto& s : SoundManager::s->sounds()) heard = heard || s->Name == "GameSounds/snowplow";
  EXPECT_TRUE(heard);
}

TEST_F(CarPark, ALiftGoingAwayMidRideSetsHimDownWithHisControls) {
  putSurvivor({kLiftX, kLow + 0.05f});
  seconds(1.5f);
  ASSERT_EQ(survivor().gameObject().parent(), &lift->gameObject());
  eng::Ref<PlayerControl> pc(&survivor());
  world().destroy(world().find("Lift"));
  frames(2);
  ASSERT_TRUE(pc) << "he is not destroyed with the lift";
  EXPECT_EQ(survivor().gameObject().parent(), nullptr);
  EXPECT_TRUE(survivor().gameObject().activeInHierarchy());
  EXPECT_FALSE(survivor().BlockControl());
  seconds(2);
  EXPECT_NEAR(y(), kLow, 0.1f) << "he falls back to the floor below";
  walk(false, 1);
  EXPECT_LT(x(), kLiftX - 2) << "and walks away";
}

TEST_F(CarPark, AWaypointLiftWithAMissingPartStaysIdle) {
  lift->gameObject().setActive(false);
  auto& go = world().create("Broken");
  auto& bad = go.add<ElevatorControl>();
  bad.elevatorWaypoints = {{0, 0}};
  bad.elevatorTransf = &go;
  frames(2);
  EXPECT_EQ(bad.Fault(), "has fewer than two stops");
  EXPECT_TRUE(logs->containsSubstring("ElevatorControl \"Broken\" has fewer than two stops"));
  putSurvivor({0, kLow + 0.05f});
  seconds(1);
  EXPECT_FALSE(bad.isActivated);
  bad.elevatorWaypoints = {{0, 0}, {0, 3}};
  bad.elevatorTime = 0;
  EXPECT_NE(bad.Fault().find("trip time"), std::string::npos);
  bad.elevatorTime = 1;
  bad.elevatorTransf = nullptr;
  EXPECT_EQ(bad.Fault(), "has no platform to move");
}

// A lift stuck half way up until he steps into the mover's area: the mover brings its deck
// down to its stop once, with the kick and the motor, and only then lets the lift run.
TEST_F(CarPark, TheOneShotMoverBringsTheDeckToItsStopOnceThenReleasesTheLift) {
  lift->elevatorTransf->transform().setLocalPosition({0, 3, 0});
  auto& go = world().create("Mover");
  go.transform().setPosition({80, kLow + 1, 0});
  go.setLayer(eng::Layers::kIgnoreRaycast);
  go.add<eng::BoxCollider2D>(eng::Vec2{2, 2}).setTrigger(true);
  auto& mover = go.add<ElevatorActivator>();
  mover.elevatorControl = lift;
  mover.elevatorTransf = lift->elevatorTransf;
  mover.destinationPoint = {0, 0};
  frames(2);
  EXPECT_FALSE(lift->enabled()) << "held until released";
  EXPECT_NEAR(deckY(), kLow + 3, 1e-3f);
  putSurvivor({80, kLow + 0.05f});
  seconds(0.5f);
  EXPECT_TRUE(mover.isActivated);
  EXPECT_FALSE(lift->enabled()) << "not while the deck comes down";
  seconds(1);
  EXPECT_NEAR(deckY(), kLow, 1e-4f);
  EXPECT_TRUE(lift->enabled());
  lift->elevatorTransf->transform().setLocalPosition({0, 0, 0});
  putSurvivor({78, kLow + 0.05f});
  seconds(0.3f);
  putSurvivor({80, kLow + 0.05f});
  seconds(1.2f);
  EXPECT_NEAR(deckY(), kLow, 1e-4f) << "once only";
}

// The blue car's roof is switched on by climbing over it and off 13.5 s after he leaves.
TEST_F(CarPark, ARoofTurnsSolidAndPassableAgainThirteenAndAHalfSecondsAfterHeLeaves) {
  auto* car = world().find("BlueCar")->get<CarActive>();
  ASSERT_TRUE(car);
  EXPECT_FALSE(car->surf->enabled()) << "passable before he comes";
  putSurvivor({40, 2.5f});
  seconds(1.5f);
  EXPECT_TRUE(car->surf->enabled());
  EXPECT_NEAR(y(), kLow + 1.2f, 0.1f) << "he stands on its roof";
  EXPECT_TRUE(survivor().CanJump);
  walk(true, 1.2f);  // off its end, out of the area above it
  seconds(0.5f);
  const double left = engine().time().time();
  ASSERT_FALSE(survivor().CanJump && y() > 0) << "down on the floor again";
  // He left the area somewhere in the last 1.7 s; find the deadline from the car itself.
  const double offAt = car->t;
  EXPECT_GT(offAt, left - 1.8 + CarActive::kOffDelay);
  while (engine().time().time() < offAt - 0.05) frames(1);
  EXPECT_TRUE(car->surf->enabled()) << "still solid just before 13.5 s";
  while (engine().time().time() < offAt + 0.05) frames(1);
  EXPECT_FALSE(car->surf->enabled()) << "passable from 13.5 s";
}

TEST_F(CarPark, ACarIsPassableBesideHimAndSolidUnderHim) {
  auto* red = world().find("RedCar")->get<CarCollision2>();
  ASSERT_TRUE(red);
  putSurvivor({17, kLow + 0.05f});
  walk(true, 3);
  EXPECT_GT(x(), 24.5f) << "he walks past it";
  EXPECT_FALSE(red->active);
  EXPECT_FALSE(red->block) << "unblocked once his body left it";
  putSurvivor({22, 2.5f});
  seconds(1);
  EXPECT_TRUE(red->active);
  EXPECT_TRUE(red->sound) << "the car takes his weight with its alarm";
  EXPECT_NEAR(y(), kLow + 1.2f, 0.1f) << "he stands on the car";
  EXPECT_FALSE(red->col->isTrigger());
  walk(true, 1);
  seconds(1);
  EXPECT_FALSE(red->active) << "half a second after he got off";
  EXPECT_TRUE(red->col->isTrigger());
}

// The roller door at the car park's mouth stops him until he kicks it from the street; then it is
// up and the way in is open.
TEST_F(CarPark, TheRollerDoorHoldsHimUntilHeKicksItOpen) {
  auto* door = world().find("ParkingDoor")->get<UndergroundParkingDoor>();
  ASSERT_TRUE(door);
  ASSERT_TRUE(door->closedDoor && door->opennedDoor);
  EXPECT_TRUE(door->closedDoor->activeInHierarchy());
  EXPECT_FALSE(door->opennedDoor->activeInHierarchy());
  putSurvivor({6, kLow + 0.05f});
  walk(true, 3);
  EXPECT_TRUE(door->isActivated) << "kicked as he reached it";
  EXPECT_FALSE(door->closedDoor->activeInHierarchy());
  EXPECT_TRUE(door->opennedDoor->activeInHierarchy());
  walk(true, 1.5f);
  EXPECT_GT(x(), 12) << "through the open door into the car park";
}

// Coming past the blue hatchback sets its alarm off once: the car's figure plays its alarm
// (sag and flashing lights), whether or not he climbs onto it.
TEST_F(CarPark, TheBlueCarsAlarmGoesOffOnceAsHeComesPast) {
  auto* alarm = world().find("BlueCarAlarm")->get<SkeletalAnimationTriggerComponent>();
  ASSERT_TRUE(alarm);
  auto* rig = world().find("BlueCar")->getInChildren<eng::SkeletonRenderer>();
  ASSERT_TRUE(rig);
  EXPECT_NE(rig->track().current(), "animation2");
  putSurvivor({32, kLow + 0.05f});
  walk(true, 1.2f);
  seconds(0.3f);
  EXPECT_TRUE(alarm->isRan);
  EXPECT_EQ(rig->track().current(), "animation2");
  seconds(3);  // the alarm has run its course
  ASSERT_TRUE(rig->setAnimation("animation", false));  // the car quiet again
  putSurvivor({32, kLow + 0.05f});
  walk(true, 1.2f);
  seconds(0.3f);
  EXPECT_NE(rig->track().current(), "animation2") << "it howls only the first time";
}

// The areas that switch a car's bodies as he goes round it: the through-car area turns the car's
// colliders and its extra objects on while he is in it and off (the alarm quiet again) when he
// leaves; the on-car area enables the through-car area, the off-car area keeps it disabled.
TEST_F(CarPark, TheCarsSwitchingAreasFollowHimInAndOut) {
  auto area = [&](const char* name, eng::Vec2 at) -> eng::GameObject& {
    auto& go = world().create(name);
    go.transform().setPosition({at.x, at.y, 0});
    go.add<eng::BoxCollider2D>(eng::Vec2{2, 2.5f}).setTrigger(true);
    return go;
  };
  auto body = [&](const char* name) -> eng::Collider2D& {
    auto& c = world().create(name).add<eng::BoxCollider2D>(eng::Vec2{1, 1});
    c.setTrigger(true);
    c.setEnabled(false);
    return c;
  };
  auto* alarm = world().find("RedCar")->getInChildren<CarEffectController>();
  auto* rig = world().find("RedCar")->getInChildren<eng::SkeletonRenderer>();
  ASSERT_TRUE(alarm && rig);
  auto& carCol = body("CarCollider");
  auto& carTrig = body("CarTrigger");
  auto& shown = world().create("Shown");
  shown.setActive(false);
  auto& through = area("Through", {140, kHigh + 1.25f}).add<ThroughCarEffect>();
  through.CarCollider = &carCol;
  through.CarTrigger = &carTrig;
  through.MyCarEffect = alarm;
  through.OnOffCols.emplace_back(&shown);
  auto& gate = body("ThroughCarTrigger");
  area("OnCar", {150, kHigh + 1.25f}).add<OnCarTrigger>().ThroughCarTrigger = &gate;
  area("OffCar", {156, kHigh + 1.25f}).add<OffCarTrigger>().ThroughCarTrigger = &gate;

  putSurvivor({140, kHigh + 0.05f});
  frames(3);
  EXPECT_TRUE(carCol.enabled() && carTrig.enabled());
  EXPECT_TRUE(shown.activeSelf());
  ASSERT_TRUE(rig->setAnimation("animation2", false));  // the alarm going
  putSurvivor({145, kHigh + 0.05f});
  frames(3);
  EXPECT_FALSE(carCol.enabled() || carTrig.enabled());
  EXPECT_FALSE(shown.activeSelf());
  EXPECT_EQ(rig->track().current(), "animation") << "quiet again";

  putSurvivor({150, kHigh + 0.05f});
  frames(3);
  EXPECT_TRUE(gate.enabled());
  putSurvivor({156, kHigh + 0.05f});
  frames(3);
  EXPECT_FALSE(gate.enabled());
  gate.setEnabled(true);  // something else turns it on while he stands there
  frames(3);
  EXPECT_FALSE(gate.enabled()) << "kept off every step he stays";
}

}  // namespace
}  // namespace holdout
