// The radio missions as a player meets them: the call, the offer, the steps ticked, the reward
// paid once, the exit that ends the level in the middle of anything; and the map check that
// refuses a mission without what it drives.
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/ui.hpp"
#include "mission_fixture.hpp"
#include "game/enemies/enemy.hpp"
#include "game/frontend/localization_manager.hpp"
#include "game/level/mission_props.hpp"
#include "game/level/missions.hpp"
#include "game/player/hud_layout.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/task_panel.hpp"
#include "game/scenes/persistent.hpp"

namespace holdout {
namespace {

using test::MissionTest;
using test::street;

// Each of these texts begins with a comma because street() appends it to its list, and its ids
// start at 20 to keep clear of the street's own. The radio belongs to x 0, where the survivor
// starts, so a call reported there is not cancelled at once by his being too far away.
const char* kMission01 = R"(,
    {"id":20,"type":"Mission01","x":0,"y":0,"point":true,"properties":[{"name":"barPositionX","type":"float","value":0},
      {"name":"generator","type":"object","value":21}]},
    {"id":21,"name":"generator","type":"TurnOnGeneratorTrigger","x":640,"y":-51,"width":153,"height":115})";

// Object 23 serves as both the tunnel's block and its animated gate; the test only looks at
// whether it is active.
const char* kMission02 = R"(,
    {"id":20,"type":"Mission02","x":0,"y":0,"point":true,"properties":[{"name":"campPositionX","type":"float","value":0},
      {"name":"camOffsetX","type":"float","value":8},{"name":"container","type":"object","value":21},
      {"name":"oWinkie","type":"object","value":22},{"name":"oBlockTonnel","type":"object","value":23},
      {"name":"animTonnel","type":"object","value":23}]},
    {"id":21,"type":"L02Container","x":640,"y":-102,"width":332,"height":166},
    {"id":22,"name":"Winkie","type":"Marker","x":640,"y":-300,"point":true},
    {"id":23,"name":"Gate","type":"Marker","x":1800,"y":-300,"point":true})";

const char* kMission04 = R"(,
    {"id":20,"type":"Mission04","x":0,"y":0,"point":true,"properties":[{"name":"triggerTransf","type":"object","value":22},
      {"name":"distance","type":"float","value":6}]},
    {"id":22,"name":"Radio","type":"Marker","x":0,"y":-64,"point":true})";

// One marker fills all three links, which is enough for the map to be read. No tank is linked, so
// its death has to be reported by place 3 or by OnTankDead.
const char* kMission05 = R"(,
    {"id":20,"type":"Mission05","x":0,"y":0,"point":true,"properties":[{"name":"campPositionX","type":"float","value":0},
      {"name":"blockCol","type":"object","value":22},{"name":"activationCol","type":"object","value":22},
      {"name":"anim","type":"object","value":22}]},
    {"id":22,"name":"Lift","type":"Marker","x":0,"y":-64,"point":true})";

TEST_F(MissionTest, Mission01AcceptedPaysItsRewardOnceAndClearsItsLines) {
  enter(kMission01);
  auto& m = named<Mission01>("Mission01");
  const int before = hud().money;
  reach(0);
  EXPECT_TRUE(shown("Radio")) << "the radio buzzes at its place";
  click("Radio");
  EXPECT_TRUE(shown("Panel/Accept"));
  EXPECT_TRUE(shown("Panel/Decline"));
  click("Panel/Accept");
  EXPECT_EQ(m.state, 2000);
  EXPECT_TRUE(panel().statusShown(0) && panel().statusShown(1));
  EXPECT_FALSE(panel().statusTicked(0));
  // The survivor is still at x 0 and the generator at x 10, so it is the mission, on the report of
  // place 1, that starts the linked trigger and ticks the line.
  reach(1);
  EXPECT_TRUE(panel().statusTicked(0)) << "the generator started";
  EXPECT_TRUE(m.sTurnOnGeneratorTrigger && m.sTurnOnGeneratorTrigger->trig);
  EXPECT_TRUE(named<Mission01>("Mission01").sTurnOnGeneratorTrigger->BardelNeon->activeInHierarchy()) << "the sign lights up";
  reach(0);
  click("Radio");
  EXPECT_TRUE(shown("Panel/OK"));
  EXPECT_FALSE(shown("Panel/Accept"));
  click("Panel/OK");
  EXPECT_TRUE(panel().statusTicked(1));
  EXPECT_EQ(hud().money, before + 500);
  // A second OK press and more radio places pay nothing more.
  panel().OnButton(3);
  reach(0);
  frames(5 * 60 + 10);
  EXPECT_EQ(hud().money, before + 500);
  EXPECT_EQ(m.state, MissionBase::kFinished);
  EXPECT_FALSE(panel().statusShown(0));
  EXPECT_FALSE(panel().statusShown(1));
}

// A later street gives the generator job in its own words: Level09's offer, steps and
// closing line, never Level01's crying woman.
TEST_F(MissionTest, Mission01SpeaksTheLinesOfTheStreetItIsPlacedIn) {
  std::string job = kMission01;
  // Replacing zero characters is an insertion: the "lines" property goes in just before
  // "barPositionX" and the rest of the job stays as it is.
  job.replace(job.find(R"({"name":"barPositionX")"), 0, R"({"name":"lines","type":"string","value":"09"},)");
  enter(job.c_str());
  reach(0);
  click("Radio");
  EXPECT_EQ(panel().label[1]->text, LocalizationManager::Inst().GetText("Task09_1"));
  EXPECT_EQ(panel().label[2]->text, LocalizationManager::Inst().GetText("Task09_2"));
  click("Panel/Accept");
  EXPECT_EQ(panel().statusLine(0), "Start the bar's generator");
  EXPECT_EQ(panel().statusLine(1), "Return to the radio");
  reach(1);
  reach(0);
  click("Radio");
  EXPECT_EQ(panel().label[1]->text, LocalizationManager::Inst().GetText("Task09_3"));
  EXPECT_NE(panel().label[1]->text, LocalizationManager::Inst().GetText("Task01_3"));
}

TEST_F(MissionTest, Mission01DeclinedOrLeftFallsBackAndTheLatestPlaceWins) {
  enter(kMission01);
  auto& m = named<Mission01>("Mission01");
  // The panel holds one report at a time, so place 3 overwrites place 0 before the mission runs,
  // and the radio must not ring.
  panel().TriggerOn(0);
  panel().TriggerOn(3);  // the same frame: only the later report is seen
  frames(2);
  EXPECT_EQ(m.state, 0);
  EXPECT_FALSE(shown("Radio"));
  reach(0);
  click("Radio");
  click("Panel/Decline");
  EXPECT_EQ(m.state, 0);
  EXPECT_FALSE(shown("Panel"));
  // The radio place left: the call stops.
  reach(0);
  // 12 m is away from the radio at x 0 but well short of the places from x 40 on, so no new place
  // is reported: the mission has to notice the distance by itself.
  PlayerControl::s->body->setPosition({12, -0.9f});
  frames(3);
  EXPECT_FALSE(shown("Radio"));
  EXPECT_EQ(m.state, 0);
}

TEST_F(MissionTest, TheExitEndsTheLevelInTheMiddleOfAnOfferAndNothingIsPaidAfter) {
  enter(kMission01);
  auto& m = named<Mission01>("Mission01");
  reach(0);
  click("Radio");
  // Place 2 is this mission's exit: it starts the survivor's run out of the level even with the
  // offer still open. Place 3, reported further down, stops him and the mission.
  reach(2);
  EXPECT_TRUE(hud().isLevelEnded);
  EXPECT_TRUE(PlayerControl::s->runAtTheEndLevel);
  EXPECT_EQ(m.state, 6000);
  const int ended = hud().money;
  // Goes straight to the panel's handler, so a hidden button cannot be what keeps the money
  // unchanged.
  panel().OnButton(1);
  reach(0);
  EXPECT_EQ(hud().money, ended);
  reach(3);
  EXPECT_TRUE(PlayerControl::s->stopAtTheEndLevel);
  EXPECT_EQ(m.state, MissionBase::kStopped);
}

TEST_F(MissionTest, ADeadSurvivorReachesNoPlace) {
  enter(kMission01);
  hud().DamagePlayerFromEnemy(1000);
  frames(2);
  ASSERT_TRUE(hud().isPlayerDead);
  reach(0);
  // -1 is the empty mailbox: a dead survivor's report is dropped on arrival, not left waiting for
  // the mission.
  EXPECT_EQ(panel().trig, -1);
  EXPECT_EQ(named<Mission01>("Mission01").state, 0);
  reach(2);
  EXPECT_FALSE(hud().isLevelEnded);
}

// Covers the step that reach() skips. Place 5 spans x 48 to 49 and the body is set in its middle,
// so the report has to come from the place's own area.
TEST_F(MissionTest, APlaceIsReportedWhenTheSurvivorsHitAreaEntersIt) {
  enter(kMission01);
  // Place 5 means nothing to this mission, so its report stays in the mailbox.
  PlayerControl::s->body->setPosition({48.5f, -0.9f});
  frames(3);
  EXPECT_EQ(panel().trig, 5);
  EXPECT_EQ(panel().debI, 5);
}

TEST_F(MissionTest, Mission02OpensTheContainerGroundedOrNotAndTheTunnelOnce) {
  enter(kMission02);
  auto& m = named<Mission02>("Mission02");
  EXPECT_FALSE(m.oWinkie->activeSelf()) << "the marker waits for the task";
  // This mission's radio is at place 1, and its offer has a second page: Accept leads to a text
  // closed with OK, and after that the state is 2000 and the container is ready.
  reach(1);
  click("Radio");
  click("Panel/Accept");
  EXPECT_TRUE(shown("Panel/OK"));
  click("Panel/OK");
  EXPECT_EQ(m.state, 2000);
  EXPECT_TRUE(m.oWinkie->activeSelf());
  EXPECT_TRUE(L02Container::s->ready);
  reach(7);  // the way in without a kick
  EXPECT_EQ(m.state, 3000);
  EXPECT_TRUE(L02Container::s->opened);
  EXPECT_FALSE(L02Container::s->oCenter->activeSelf()) << "the lock is gone";
  reach(3);
  EXPECT_TRUE(panel().statusTicked(0));
  reach(1);
  click("Radio");
  EXPECT_TRUE(panel().statusTicked(1));
  EXPECT_NEAR(m.oWinkie->transform().position().x, -11.22f, 1e-3f);
  EXPECT_NEAR(m.oWinkie->transform().position().y, -19.22f, 1e-3f);
  // Taken after both lines are ticked, so the 500 is shown to come with the OK press and not with
  // the steps.
  const int before = hud().money;
  click("Panel/OK");
  EXPECT_EQ(hud().money, before + 500);

  reach(5);
  EXPECT_TRUE(m.tonnelIsOpen);
  EXPECT_FALSE(m.oBlockTonnel->activeSelf());
  EXPECT_TRUE(PlayerControl::s->BlockControl()) << "the gate view holds the controls";
  // The view lasts four seconds, 240 frames. The second kick comes after about 122, and the waits
  // bring the total to 254, enough for the first view to end; a view started anew by that kick
  // would have run only 132 and would still hold the controls.
  frames(60 * 2);
  EXPECT_TRUE(PlayerControl::s->BlockControl());
  reach(5);
  EXPECT_GT(m.timer2, 0.f) << "a second kick does not restart the view";
  frames(60 * 2 + 10);
  EXPECT_FALSE(PlayerControl::s->BlockControl()) << "four seconds later the survivor moves again";
  reach(6);
  EXPECT_TRUE(hud().isLevelEnded);
}

TEST_F(MissionTest, Mission04TakesExactlyThePriceAndOnlyWhenTheMoneyCoversIt) {
  enter(kMission04);
  auto& m = named<Mission04>("Mission04");
  EXPECT_TRUE(m.sniperActive());
  hud().AddMoney(499);
  reach(0);
  click("Radio");
  EXPECT_FALSE(interactable("Panel/Accept")) << "499 is below the price";
  // A greyed button is only half of the rule: this calls the panel's handler directly, and the
  // mission must refuse by itself, leaving the money and the open offer as they were.
  panel().OnButton(1);
  frames(2);
  EXPECT_EQ(hud().money, 499);
  EXPECT_EQ(m.state, 1100);
  click("Panel/Decline");
  EXPECT_EQ(m.state, 0);
  hud().AddMoney(1);
  reach(0);
  click("Radio");
  EXPECT_TRUE(interactable("Panel/Accept")) << "500 pays the price of 500";
  click("Panel/Accept");
  EXPECT_EQ(hud().money, 0);
  EXPECT_EQ(m.state, 2000);
  EXPECT_FALSE(m.sniperActive());
}

TEST_F(MissionTest, Mission05DeclineCallsAgainAndEitherReportOfTheTanksDeathTicks) {
  enter(kMission05);
  auto& m = named<Mission05>("Mission05");
  reach(0);
  click("Radio");
  click("Panel/Decline");
  frames(2);
  EXPECT_TRUE(shown("Radio")) << "the radio calls again at once";
  // State numbers are each mission's own: 1100 goes with a ringing radio here, but with an open
  // offer in the test of Mission04. Declining does not leave this mission waiting at 0 as it does
  // Mission01, so no new report of the place is needed.
  EXPECT_EQ(m.state, 1100);
  click("Radio");
  click("Panel/Accept");
  click("Panel/OK");
  EXPECT_EQ(m.state, 3000);
  // Place 3 is one of the two ways to learn of the tank's death. Whichever comes first moves 3000
  // to 4000; OnTankDead is then tried in 4000 and in 4100 to show that a late report cannot pull
  // the state back.
  reach(3);
  EXPECT_EQ(m.state, 4000);
  EXPECT_TRUE(panel().statusTicked(0));
  m.OnTankDead();  // the second report changes nothing
  EXPECT_EQ(m.state, 4000);
  reach(0);
  EXPECT_EQ(m.state, 4100);
  m.OnTankDead();
  EXPECT_EQ(m.state, 4100);
}

TEST_F(MissionTest, OnTankDeadAloneIsEnough) {
  enter(kMission05);
  auto& m = named<Mission05>("Mission05");
  reach(0);
  click("Radio");
  click("Panel/Accept");
  click("Panel/OK");
  ASSERT_EQ(m.state, 3000);
  // Sent by name through the object instead of called on the class, so this also covers the tie
  // between the message and the method. Place 3 is not reported here.
  world().find("Mission05")->sendMessage("OnTankDead");
  EXPECT_EQ(m.state, 4000);
  EXPECT_TRUE(panel().statusTicked(0));
}

// Every mission's radio calls the same way: it rings at its place, falls silent and starts over
// when he walks away, rings again when he comes back, and tapped it gives way to the offer.
TEST_F(MissionTest, EveryRadioRingsAtItsPlaceStopsWhenHeWalksAwayAndOffersWhenTapped) {
  struct Case {
    const char* mission;
    const char* map;
    int radioPlace;
  };
  // Each round enters the level anew, so the mission has to be looked up again after enter(). Of
  // the four, only Mission02 has its radio at place 1.
  for (const Case& c : {Case{"Mission01", kMission01, 0}, Case{"Mission02", kMission02, 1},
                        Case{"Mission04", kMission04, 0}, Case{"Mission05", kMission05, 0}}) {
    SCOPED_TRACE(c.mission);
    enter(c.map);
    auto* m = world().find(c.mission)->get<MissionBase>();
    ASSERT_TRUE(m);
    reach(c.radioPlace, 3);
    EXPECT_TRUE(shown("Radio")) << "it rings at its place";
    EXPECT_FALSE(shown("Panel"));
    PlayerControl::s->body->setPosition({25, -0.9f});  // out of every radio's reach
    frames(3);
    EXPECT_FALSE(shown("Radio")) << "silent once he walks away";
    EXPECT_EQ(m->state, 0);
    PlayerControl::s->body->setPosition({0, -0.9f});
    frames(3);
    EXPECT_FALSE(shown("Radio")) << "only his reaching the place rings it";
    reach(c.radioPlace, 3);
    EXPECT_TRUE(shown("Radio")) << "rings again";
    click("Radio");
    frames(2);
    EXPECT_FALSE(shown("Radio"));
    EXPECT_TRUE(shown("Panel/Accept")) << "the offer";
    EXPECT_TRUE(shown("Panel/Decline"));
    EXPECT_FALSE(m->rewardPaid());
  }
}

// The shield zombie's death ticks the first line by itself, once it has been sent for; dead
// before that it ticks nothing.
TEST_F(MissionTest, TheShieldZombiesDeathTicksTheFirstLineOnceItIsSentFor) {
  enter(R"(,
    {"id":20,"type":"Mission05","x":0,"y":0,"point":true,"properties":[{"name":"campPositionX","type":"float","value":0},
      {"name":"blockCol","type":"object","value":22},{"name":"activationCol","type":"object","value":22},
      {"name":"anim","type":"object","value":22},{"name":"zombyTank","type":"object","value":23}]},
    {"id":22,"name":"Lift","type":"Marker","x":0,"y":-64,"point":true},
    {"id":23,"name":"ZombieTank","type":"ZombieByKind","x":1280,"y":64,"point":true,
      "properties":[{"name":"kind","type":"string","value":"shield"},{"name":"hidden","type":"bool","value":true}]})");
  auto& m = named<Mission05>("Mission05");
  ASSERT_TRUE(m.zombyTank);
  auto* tank = m.zombyTank->getInChildren<Enemy>(true);
  ASSERT_TRUE(tank);
  reach(0);
  click("Radio");
  click("Panel/Accept");
  click("Panel/OK");
  ASSERT_EQ(m.state, 3000);
  frames(10);
  EXPECT_EQ(m.state, 3000) << "alive, it ticks nothing";
  // Only the flag is set; no place is reported and no message sent, so the tick shows that the
  // mission watches the linked zombie by itself.
  tank->IsDie = true;
  frames(2);
  EXPECT_EQ(m.state, 4000);
  EXPECT_TRUE(panel().statusTicked(0));
  reach(3);  // its place reported as well changes nothing more
  EXPECT_EQ(m.state, 4000);
}

// ---- The map check ----

struct BrokenMap {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // differ from row to row.
  const char* name;
  const char* objects;
  const char* problem;
};

// The TEST_F tests share this fixture but have no row of the table, so GetParam() may be called
// only from the TEST_P one.
class MissionMapCheck : public level_test::LevelTest, public ::testing::WithParamInterface<BrokenMap> {};

TEST_P(MissionMapCheck, NamesTheMapAndTheObject) {
  std::vector<std::string> problems;
  auto map = readTiledMap(street(GetParam().objects), "Level09.tmj", problems);
  // The map must still read: a link to an existing object of the wrong type passes readTiledMap
  // and is found by checkLevelObjects. In the first row object 3 is the street's Player, in the
  // second object 5 is one of its places.
  ASSERT_TRUE(map) << (problems.empty() ? "" : problems.front());
  checkLevelObjects(*map, problems);
  bool found = false;
  for (auto& p : problems) found = found || p.find(GetParam().problem) != std::string::npos;
  EXPECT_TRUE(found) << GetParam().problem;
}

INSTANTIATE_TEST_SUITE_P(
    Missions, MissionMapCheck,
    ::testing::Values(
        BrokenMap{"GeneratorIsNoGenerator", R"(,{"id":20,"type":"Mission01","x":0,"y":0,"point":true,"properties":[
          {"name":"barPositionX","type":"float","value":0},{"name":"generator","type":"object","value":3}]})",
                  "Level09.tmj: object 20 (\"Mission01\"): its \"generator\" links to a \"Player\""},
        BrokenMap{"ContainerMissing", R"(,{"id":20,"type":"Mission02","x":0,"y":0,"point":true,"properties":[
          {"name":"campPositionX","type":"float","value":0},{"name":"container","type":"object","value":5},
          {"name":"oWinkie","type":"object","value":5},{"name":"oBlockTonnel","type":"object","value":5},
          {"name":"animTonnel","type":"object","value":5}]})",
                  "Level09.tmj: object 20 (\"Mission02\"): its \"container\" links to a \"MTPlayer\", not a \"L02Container\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionMapCheck, AMissionWithoutItsPlacesIsRefused) {
  std::vector<std::string> problems;
  // Made without street(), so the map has no places at all. The marker is there to satisfy the
  // link, so that reading succeeds and the complaints come from the check.
  auto map = readTiledMap(level_test::mapWith(R"([{"id":20,"type":"Mission04","x":0,"y":0,"point":true,"properties":[
      {"name":"triggerTransf","type":"object","value":21}]},{"id":21,"type":"Marker","x":0,"y":0,"point":true}])"),
                          "Level04.tmj", problems);
  ASSERT_TRUE(map);
  checkLevelObjects(*map, problems);
  int missing = 0;
  for (auto& p : problems) missing += p.rfind("Level04.tmj: object 20 (\"Mission04\"): needs the place ", 0) == 0;
  EXPECT_EQ(missing, 2) << "the radio place 0 and the exit place 2";
}

// The generator job ends the level at its own exit place only on a street with no other way
// out; beside an end trigger it needs its radio and its generator and nothing more.
TEST_F(MissionMapCheck, TheGeneratorJobNeedsItsExitPlaceOnlyWhereNothingElseEndsTheLevel) {
  // The list is left without its closing bracket so that each variant can end it, one with the
  // bracket alone and one with an end trigger first. Places 0 and 1 are there and place 2 is not,
  // so one complaint is due in the first variant and none in the second.
  const std::string job = R"([{"id":20,"type":"Mission01","x":0,"y":0,"point":true,"properties":[
      {"name":"barPositionX","type":"float","value":0},{"name":"generator","type":"object","value":21}]},
      {"id":21,"type":"TurnOnGeneratorTrigger","x":640,"y":-51,"width":153,"height":115},
      {"id":22,"type":"MTPlayer","x":0,"y":-192,"width":256,"height":192,"properties":[{"name":"trigNumber","type":"int","value":0}]},
      {"id":23,"type":"MTPlayer","x":600,"y":-192,"width":256,"height":192,"properties":[{"name":"trigNumber","type":"int","value":1}]})";
  const std::string endTrigger = R"(,{"id":24,"type":"EndLevelTrigger","x":3000,"y":-256,"width":256,"height":256}])";
  for (const auto& [map, exitPlaceMissing] : {std::pair{job + "]", true}, std::pair{job + endTrigger, false}}) {
    std::vector<std::string> problems;
    auto m = readTiledMap(level_test::mapWith(map), "Level09.tmj", problems);
    ASSERT_TRUE(m);
    checkLevelObjects(*m, problems);
    int missing = 0;
    for (auto& p : problems) missing += p.rfind("Level09.tmj: object 20 (\"Mission01\"): needs the place", 0) == 0;
    EXPECT_EQ(missing, exitPlaceMissing ? 1 : 0) << map;
  }
}

// A job's lines name a level by its two digits: one digit, or a word, would ask for keys no
// texts table has, and the radio would show them bare; such a map is refused.
TEST_F(MissionMapCheck, LinesThatAreNoLevelNumberAreRefused) {
  for (const char* lines : {"9", "009", "ab"}) {
    std::vector<std::string> problems;
    // The generator link points at the Player, which reading lets through, so it is "lines" that
    // must get the map refused.
    const std::string job = std::string(R"(,{"id":20,"type":"Mission01","x":0,"y":0,"point":true,"properties":[
        {"name":"barPositionX","type":"float","value":0},{"name":"generator","type":"object","value":3},
        {"name":"lines","type":"string","value":")") + lines + R"("}]})";
    EXPECT_FALSE(readTiledMap(street(job.c_str()), "Level09.tmj", problems)) << lines;
    bool named = false;
    for (auto& p : problems) named = named || p.find("\"lines\" is a level's two-digit number") != std::string::npos;
    EXPECT_TRUE(named) << lines;
  }
}

TEST_F(MissionMapCheck, AMissionIsAWayOut) {
  std::vector<std::string> problems;
  // The street has no EndLevelTrigger, so the mission itself must count as the level's end.
  auto map = readTiledMap(street(kMission01), "Level09.tmj", problems);
  ASSERT_TRUE(map);
  checkLevelObjects(*map, problems);
  for (auto& p : problems) EXPECT_EQ(p.find("way out"), std::string::npos) << p;
}

TEST_F(MissionMapCheck, AMissionWithoutItsGeneratorIsRefused) {
  std::vector<std::string> problems;
  // A link left out is refused while reading, a stage earlier than a link to the wrong type, so
  // there is no map to hand to checkLevelObjects.
  auto map = readTiledMap(street(R"(,{"id":20,"type":"Mission01","x":0,"y":0,"point":true,"properties":[
      {"name":"barPositionX","type":"float","value":0}]})"),
                          "Level09.tmj", problems);
  EXPECT_FALSE(map);
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems.front().find("needs property \"generator\""), std::string::npos) << problems.front();
}

}  // namespace
}  // namespace holdout
