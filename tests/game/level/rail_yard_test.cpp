// The rail yard (Level05): the rail truck's ride and the zombies in its way, each killed once
// and paid once; the rope lift and the hydraulic step ridden up and back down; a ride that ends
// early never keeps his kick nor strands him; and the map checker's word on a broken lift.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/enemies/enemy.hpp"
#include "game/level/level_test_support.hpp"
#include "game/level/lifts.hpp"
#include "game/level/missions.hpp"
#include "game/level/rail_truck.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/task_panel.hpp"

namespace holdout {
namespace {

constexpr float kYard = -1;

class RailYard : public level_test::LoadedLevelTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    loadLevel("Level05");
    truck = world().find("RailTruck")->getInChildren<RailTruck>();
    ASSERT_TRUE(truck);
  }
  void walk(float s) { LoadedLevelTest::walk(true, s); }
  std::vector<Enemy*> onTrack() {
    std::vector<Enemy*> out;
    for (auto* e : world().findObjectsOfType<Enemy>(true))
      if (e->gameObject().name() == "TrackZombie") out.push_back(e);
    return out;
  }
  RailTruck* truck = nullptr;
};

TEST_F(RailYard, TheTruckStartsFromItsFrontAndKillsEveryZombieInItsWayOnce) {
  auto track = onTrack();
  ASSERT_EQ(track.size(), 8u);
  putSurvivor({57, kYard + 0.05f});
  seconds(0.5f);
  EXPECT_FALSE(truck->isRan) << "2 m along its deck: not yet";
  EXPECT_EQ(survivor().gameObject().parent(), &truck->gameObject()) << "aboard, he rides as its child";
  const int money0 = InterfaceManager::s->money;
  walk(0.75f);
  ASSERT_TRUE(truck->isRan) << "past 3 m from its rear he kicks it off";
  EXPECT_TRUE(survivor().blockCick) << "no kicking while he rides";
  seconds(11);
  EXPECT_GT(x(), 96.f) << "carried down the track";
  seconds(2);  // the last bodies are put away and paid for
  EXPECT_NEAR(y(), kYard, 0.1f);
  int paid = 0;
  for (auto* e : track) {
    EXPECT_TRUE(e->IsDie) << e->gameObject().name() << " at " << e->transform().position().x;
    EXPECT_EQ(e->Health, 0);
    paid += e->CashForMe;
  }
  EXPECT_EQ(truck->Kills(), 8) << "each once, however many of its areas the truck touched";
  EXPECT_EQ(InterfaceManager::s->money - money0, paid) << "each reward once";
  walk(1.5f);
  EXPECT_EQ(survivor().gameObject().parent(), nullptr) << "stepping off sets him down";
  EXPECT_FALSE(survivor().blockCick) << "and gives him his kick back";
}

TEST_F(RailYard, ATruckGoingAwayMidRideGivesHimBackHisKickAndHisFeet) {
  putSurvivor({59.6f, kYard + 0.05f});
  seconds(1);
  ASSERT_TRUE(truck->isRan);
  ASSERT_TRUE(survivor().blockCick);
  eng::Ref<PlayerControl> pc(&survivor());
  world().destroy(world().find("RailTruck"));  // the track with the truck on it
  frames(2);
  ASSERT_TRUE(pc);
  EXPECT_EQ(survivor().gameObject().parent(), nullptr);
  EXPECT_FALSE(survivor().blockCick);
  seconds(1.5f);
  EXPECT_TRUE(survivor().CanJump) << "down on the floor of the cutting";
}

TEST_F(RailYard, TheRopeLiftTakesHimUpAndComesDownWhenHeStepsOff) {
  auto* lift = world().find("RopeLift")->getInChildren<ElivatorActivated>();
  ASSERT_TRUE(lift);
  const float rope0 = lift->ropeRender->size.y;
  putSurvivor({114, kYard + 0.05f});
  seconds(1);
  EXPECT_EQ(lift->state, 1000);
  EXPECT_TRUE(lift->ElevatorAnim->getBool("Work")) << "the winch turns";
  EXPECT_LT(lift->ropeRender->size.y, rope0) << "the rope winds in";
  seconds(3.5f);
  EXPECT_EQ(lift->state, 2000);
  EXPECT_NEAR(y(), kYard + 5, 0.05f) << "up on the siding roof's level";
  EXPECT_NEAR(lift->ropeRender->size.y, rope0 - 5, 1e-3f);
  EXPECT_FALSE(lift->ElevatorAnim->getBool("Work"));
  walk(1.5f);  // onto the roof
  EXPECT_GT(x(), 116.f);
  EXPECT_NEAR(y(), 4.f, 0.05f);
  seconds(4);
  EXPECT_EQ(lift->state, 0) << "back down without him";
  EXPECT_NEAR(lift->Elevator->transform().position().y, kYard, 1e-4f);
  EXPECT_NEAR(lift->ropeRender->size.y, rope0, 1e-3f);
}

TEST_F(RailYard, TheHydraulicStepRisesWithHimAndGoesBackWhenHeLeaves) {
  auto* lift = world().find("LoadingStep")->getInChildren<ElevatorAnim>();
  ASSERT_TRUE(lift);
  putSurvivor({139, kYard + 0.05f});
  seconds(3);
  EXPECT_TRUE(lift->isActivated);
  EXPECT_NEAR(y(), kYard + 2.4f, 0.05f) << "up to the loading bank";
  EXPECT_TRUE(lift->isFinished);
  walk(1);
  EXPECT_GT(x(), 140.5f);
  EXPECT_NEAR(y(), 1.4f, 0.05f) << "on the bank";
  seconds(3);
  EXPECT_NEAR(lift->gameObject().transform().position().y, kYard, 0.01f) << "it went back down";
}

// Something else leaving its area neither sets him down nor turns the lift round; standing on
// it he is carried all the way, never left hanging in the air where the deck was.
TEST_F(RailYard, SomethingElseLeavingTheHydraulicStepCannotStrandHim) {
  auto* lift = world().find("LoadingStep")->getInChildren<ElevatorAnim>();
  putSurvivor({139, kYard + 0.05f});
  seconds(0.6f);
  ASSERT_TRUE(lift->isActivated);
  auto& crate = world().create("Crate");
  crate.transform().setPosition({139, kYard + 1, 0});
  auto& box = crate.add<eng::BoxCollider2D>(eng::Vec2{0.3f, 0.3f});
  box.setTrigger(true);
  frames(2);
  crate.setActive(false);  // it leaves the area
  float gap = 0;
  for (int i = 0; i < 150; ++i) {
    frames(1);
    gap = std::max(gap, std::abs(y() - lift->gameObject().transform().position().y));
  }
  EXPECT_LT(gap, 0.3f) << "he stays on the deck";
}

// His own bullets fly through the step's area as he walks up to it firing. Things that are
// not him going through neither send an idle step off nor turn a riding one back: he walks on
// firing and is carried up to the bank.
TEST_F(RailYard, ShotsThroughTheHydraulicStepNeitherSendItNorLeaveHimBehind) {
  auto* lift = world().find("LoadingStep")->getInChildren<ElevatorAnim>();
  ASSERT_TRUE(lift);
  const float bottom = lift->gameObject().transform().position().y;
  auto shot = [&] {
    auto& bullet = world().create("Bullet");
    bullet.transform().setPosition({139, kYard + 1.2f, 0});
    bullet.add<eng::BoxCollider2D>(eng::Vec2{0.2f, 0.1f}).setTrigger(true);
    frames(2);
    bullet.setActive(false);  // out of the area
    frames(1);
  };
  putSurvivor({130, kYard + 0.05f});
  for (int i = 0; i < 8; ++i) shot();
  seconds(2.5f);
  EXPECT_FALSE(lift->isActivated);
  EXPECT_NEAR(lift->gameObject().transform().position().y, bottom, 1e-3f) << "it stays down without him";

  putSurvivor({136, kYard + 0.05f});
  survivor().GoRight = true;
  for (int i = 0; i < 40; ++i) shot();  // two seconds of fire while he walks on and rides
  seconds(1.5f);
  survivor().GoRight = false;
  seconds(0.5f);
  EXPECT_GT(x(), 140.5f) << "over the bank's edge";
  EXPECT_NEAR(y(), 1.4f, 0.05f) << "on the loading bank, not left at its foot";
}

// Taken, the job sends the shield zombie up out of its pit standing on the hydraulic lift's deck:
// weightless while it rides, its weight back at the top, where it stands on the yard's floor;
// its death ticks the first line, once.
TEST_F(RailYard, TheShieldZombieRidesTheLiftUpAndItsDeathTicksTheJobOnce) {
  auto* m = world().find("Mission05")->get<Mission05>();
  ASSERT_TRUE(m);
  ASSERT_TRUE(m->zombyTank);
  auto* tank = m->zombyTank->getInChildren<Enemy>(true);
  auto* rig = m->zombyRig ? m->zombyRig->get<eng::Body2D>() : nullptr;
  auto* deck = world().find("HydraulicLift")->transform().find("Platform");
  ASSERT_TRUE(tank && rig && deck);
  const float deckY0 = deck->position().y;
  EXPECT_NEAR(deckY0, kYard - 5, 0.01f) << "the deck waits at the bottom of its pit";
  m->state = 1300;  // the offer is open
  TaskPanel::s->OnButton(1);
  frames(2);
  ASSERT_EQ(m->state, 1400);
  seconds(3.6f);
  ASSERT_TRUE(m->zombyTank->activeInHierarchy()) << "shown 3.5 s after the job is taken";
  EXPECT_EQ(rig->gravityScale(), 0) << "weightless while it rides";
  float offset = 0;
  for (int i = 0; i < 5; ++i) {
    const float deckY = deck->position().y, tankY = tank->transform().position().y;
    SCOPED_TRACE(deckY);
    EXPECT_GT(deckY, deckY0 + 2.4f);
    EXPECT_LT(deckY, kYard - 0.1f) << "still on its way up";
    if (i == 0) offset = tankY - deckY;
    EXPECT_NEAR(tankY - deckY, offset, 0.05f) << "its height follows the deck";
    EXPECT_NEAR(offset, 0, 0.1f) << "standing on it";
    seconds(0.5f);
  }
  seconds(1.5f);  // 7 s after the job: the deck is up
  EXPECT_NEAR(deck->position().y, kYard, 0.01f);
  EXPECT_EQ(rig->gravityScale(), 1) << "its weight back at the top";
  EXPECT_FALSE(m->rigRides());
  EXPECT_FALSE(m->zombyTank->isChildOf(deck->gameObject())) << "no longer carried";
  seconds(1);
  EXPECT_NEAR(tank->transform().position().y, kYard, 0.1f) << "standing on the yard's floor";
  TaskPanel::s->OnButton(3);
  frames(2);
  ASSERT_EQ(m->state, 3000);
  EXPECT_FALSE(TaskPanel::s->statusTicked(0));
  tank->Health = 0;
  tank->Die(false);
  frames(2);
  EXPECT_EQ(m->state, 4000) << "its death ticks the line";
  EXPECT_TRUE(TaskPanel::s->statusTicked(0));
  seconds(3);  // put away, it reports its place as well
  EXPECT_EQ(m->state, 4000) << "once";
}

// A figure the mission shows when it wants stays out of any street culler laid over it; the
// zombies standing free there are the culler's.
class HiddenFigures : public level_test::LevelTest {};

TEST_F(HiddenFigures, AHiddenFigureStaysOutOfTheStreetsCuller) {
  build(level_test::mapWith(R"([
    {"id":1,"name":"Street","type":"DynamicZombyInstancing","x":0,"y":-256,"width":1280,"height":512},
    {"id":2,"name":"ZombieTank","type":"ZombieByKind","x":320,"y":0,"point":true,
      "properties":[{"name":"kind","type":"string","value":"shield"},{"name":"hidden","type":"bool","value":true}]},
    {"id":3,"name":"Walker","type":"ZombieByKind","x":640,"y":0,"point":true}])"));
  auto* street = world().find("Street");
  ASSERT_TRUE(street);
  eng::GameObject* tank = nullptr;
  world().forEachObject([&](eng::GameObject& g) {
    if (g.name() == "ZombieTank") tank = &g;
  });
  ASSERT_TRUE(tank);
  EXPECT_FALSE(tank->isChildOf(*street)) << "no culler switches the shield zombie on before its time";
  EXPECT_FALSE(tank->activeSelf()) << "still hidden";
  auto* walker = world().find("Walker");
  ASSERT_TRUE(walker);
  EXPECT_TRUE(walker->isChildOf(*street));
}

struct BrokenLift {
  const char* what;
  const char* object;
  const char* problem;
};

class LiftMapCheck : public level_test::LevelTest, public ::testing::WithParamInterface<BrokenLift> {};

TEST_P(LiftMapCheck, ReportsTheFault) {
  const BrokenLift& c = GetParam();
  std::vector<std::string> problems;
  auto map = readTiledMap(level_test::mapWith(std::string("[") + c.object + "]"), "lift.tmj", problems);
  ASSERT_FALSE(problems.empty()) << c.what;
  EXPECT_NE(problems.front().find(c.problem), std::string::npos) << c.what << ": " << problems.front();
}

#define LIFT(props) R"({"id":1,"type":"ElevatorControl","x":0,"y":0,"width":192,"height":22,"properties":[)" props "]}"
INSTANTIATE_TEST_SUITE_P(
    Table, LiftMapCheck,
    ::testing::Values(
        BrokenLift{"one stop", LIFT(R"({"name":"stops","type":"string","value":"0 0"})"), "1 stop(s); it needs two or more"},
        BrokenLift{"no stops", LIFT(R"({"name":"stops","type":"string","value":" "})"), "0 stop(s)"},
        BrokenLift{"a stop that is not two numbers", LIFT(R"({"name":"stops","type":"string","value":"0 0; 0 x"})"),
                   "is not two numbers"},
        BrokenLift{"no trip time",
                   LIFT(R"({"name":"stops","type":"string","value":"0 0; 0 6"},{"name":"elevatorTime","type":"float","value":0})"),
                   "needs time for a trip"},
        BrokenLift{"no platform",
                   R"({"id":1,"type":"ElevatorControl","x":0,"y":0,"point":true,"properties":[{"name":"stops","type":"string","value":"0 0; 0 6"}]})",
                   "has no platform"},
        BrokenLift{"a stop index beyond the stops",
                   LIFT(R"({"name":"stops","type":"string","value":"0 0; 0 6"},{"name":"currentWaypointIndex","type":"int","value":2})"),
                   "names no stop"},
        BrokenLift{"a truck too short to kick off",
                   R"({"id":1,"type":"RailTruck","x":0,"y":0,"width":128,"height":32,"properties":[{"name":"distance","type":"float","value":10}]})",
                   "longer than 3 m"}));
#undef LIFT

}  // namespace
}  // namespace holdout
