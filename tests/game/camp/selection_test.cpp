// The survivor selection before a level: who is listed, the carousel's ends, the dead end
// with nobody alive, and which level the go button starts.
#include <gtest/gtest.h>

#include <vector>

#include "base_scene_fixture.hpp"

namespace holdout::test {
namespace {

// Helpers for putting the camp into a known state: alive() decides who can be listed, addLevel()
// which scenes exist, and open() then brings up the window. Tests call open() last, so the window
// is built from the survivors, mode and level already set.
class Selection : public CampScene {
 protected:
  // Health 0 on an active survivor means dead, so the whole roster is first made active and dead
  // and then the named ones get health 5. alive({}) therefore leaves nobody to send.
  void alive(std::vector<int> who) {
    for (int i = 0; i < Hero::kCount; ++i) {
      hero(i).active = true;
      hero(i).health = 0;
    }
    for (int i : who) hero(i).health = 5;
  }
  void open() {
    base->LeaveBase();
    base->OpenNextLevel();
    frames(1);
  }
  // Reads the carousel's own set in its own order, so a comparison checks the sorting as well as
  // the membership.
  std::vector<int> listed() {
    std::vector<int> v;
    for (Hero* h : selection().heroAliveSet) v.push_back(h->index);
    return v;
  }
  std::string loading() { return GM::s->sLoadLevel->scene; }
  // The scene holds nothing but one object; what counts is that its name is registered, because
  // the choice of level depends on which scenes exist.
  void addLevel(const std::string& name) { engine().scenes().add(name, [](eng::World& w) { w.create("Level"); }); }
};

TEST_F(Selection, TheCarouselListsTheLivingInOrderAndHidesItsEnds) {
  alive({0, 2, 5});
  // Survivor 7 has health but is not active, the reverse of the dead ones. Missing from the list
  // below, he shows that health alone is not enough.
  hero(7).active = false;
  hero(7).health = 9;
  open();
  EXPECT_EQ(listed(), (std::vector<int>{0, 2, 5}));
  auto& s = selection();
  EXPECT_FALSE(shown(s.oArrows[0]));
  EXPECT_FALSE(shown(s.oHeroes[0]));
  EXPECT_TRUE(shown(s.oArrows[1]));
  EXPECT_EQ(Hero::selHero, &hero(0));
  s.OnButtonArrow(-1);
  EXPECT_EQ(s.index, 0) << "the left end holds";
  // Three steps over three survivors: the index goes 0, 1, 2 and the last step must leave it at 2.
  s.OnButtonArrow(1);
  s.OnButtonArrow(1);
  s.OnButtonArrow(1);
  EXPECT_EQ(s.index, 2) << "the right end holds";
  EXPECT_FALSE(shown(s.oArrows[1]));
  EXPECT_FALSE(shown(s.oHeroes[2]));
  EXPECT_TRUE(shown(s.oHeroes[0]));
  // The index is a place in the list, not a survivor number: place 2 of {0, 2, 5} is survivor 5.
  EXPECT_EQ(Hero::selHero, &hero(5));
  EXPECT_EQ(text(s.tName), camp::Loc(hero(5).name[0]));
  EXPECT_EQ(AccountData::CurrentHumans, 3);
}

TEST_F(Selection, ASingleSurvivorStandsAloneAndTheDeadStayHome) {
  alive({3});
  open();
  EXPECT_EQ(listed(), (std::vector<int>{3}));
  auto& s = selection();
  // The chosen survivor stands in the middle slot; slots 0 and 2 are for the neighbours, and with
  // one name in the list there are none.
  EXPECT_TRUE(shown(s.oHeroes[1]));
  EXPECT_FALSE(shown(s.oHeroes[0]));
  EXPECT_FALSE(shown(s.oHeroes[2]));
  EXPECT_FALSE(shown(s.oArrows[0]));
  EXPECT_FALSE(shown(s.oArrows[1]));
}

TEST_F(Selection, WithNobodyAliveTheWindowOffersARevivalOrAFreshStart) {
  alive({});
  stock(WareHouseItemType::DEFEBLIRATOR, 2);
  open();
  auto& s = selection();
  EXPECT_FALSE(shown(s.heroNameLevel));
  // shown() takes an object while tExit is a label, hence the wrapping. A missing label becomes an
  // empty Ref instead of being dereferenced.
  EXPECT_FALSE(shown(s.tExit ? eng::Ref<eng::GameObject>(&s.tExit->gameObject()) : eng::Ref<eng::GameObject>()));
  EXPECT_EQ(text(s.exitButtonT), camp::Loc("Resurrect"));
  EXPECT_EQ(text(s.backButtonT), camp::Loc("StartOver"));
  s.OnButtonExit();
  EXPECT_TRUE(window(BUILDING_TYPE::LIFEHOUSE).activeSelf()) << "a defibrillator is there: to the living quarters";
  // State 0 means no level load has begun; the tests of a successful start expect a value other
  // than 0.
  EXPECT_EQ(GM::s->sLoadLevel->state, 0);

  // The second half needs a closed window and no defibrillator. The same button then closes the
  // selection without leading to the living quarters.
  base->OffAllEnterWindows();
  stock(WareHouseItemType::DEFEBLIRATOR, 0);
  open();
  selection().OnButtonExit();
  EXPECT_FALSE(base->oWinSelectHero->activeSelf());
  EXPECT_FALSE(window(BUILDING_TYPE::LIFEHOUSE).activeSelf());
  open();
  selection().OnButtonBack(false);
  EXPECT_TRUE(shown(selection().resetWarningPanel));
}

// One row for either table below: done goes into the account's level, and the scene asked for in
// the normal mode is done + 1. NextLevel compares expected with the scene name, while NowhereToGo
// uses it to describe the row.
struct LevelCase {
  GM::GameModes mode;
  int done;
  const char* expected;
};

class NextLevel : public Selection, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(NextLevel, TheGoButtonStartsTheRightLevelOnce) {
  const auto c = GetParam();
  for (const char* n : {"Level01", "Level04"}) addLevel(n);
  alive({0});
  // Mode and level are set before open() and the button press, so the press acts on the values of
  // this row.
  GM::s->CurrentGameMode = c.mode;
  account().level = c.done;
  open();
  selection().OnButtonExit();
  EXPECT_EQ(loading(), c.expected);
  EXPECT_NE(GM::s->sLoadLevel->state, 0);
  // Clearing the name makes a second start visible: had the next tap chosen a level, the name
  // would be filled in again.
  GM::s->sLoadLevel->scene = "";
  selection().OnButtonExit();
  EXPECT_EQ(loading(), "") << "a second tap starts nothing";
}

// With done 3 the normal mode asks for Level04. Level01 is registered as well, yet the two random
// rows expect Level04, so the first level does not take part in the random pick.
INSTANTIATE_TEST_SUITE_P(Modes, NextLevel,
                         ::testing::Values(LevelCase{GM::GameModes::Normal, 0, "Level01"},
                                           LevelCase{GM::GameModes::Normal, 3, "Level04"},
                                           // The story is over: a random level that exists, never Level12.
                                           LevelCase{GM::GameModes::Normal, 11, "Level04"},
                                           LevelCase{GM::GameModes::Survival, 0, "Level04"}));

TEST_F(Selection, SurvivalNeverRepeatsTheLastLevelWhenThereIsAChoice) {
  addLevel("Level04");
  addLevel("Level07");
  alive({0});
  GM::s->CurrentGameMode = GM::GameModes::Survival;
  // Empty at first, so the first pick has nothing to differ from. With two levels to choose from,
  // never repeating means strict alternation over the six picks.
  std::string last;
  for (int i = 0; i < 6; ++i) {
    const std::string next = selection().NextLevelScene();
    EXPECT_TRUE(next == "Level04" || next == "Level07") << next;
    EXPECT_NE(next, last);
    last = next;
  }
}

TEST_F(Selection, AMissingLevelIsRefusedWithALogLine) {
  alive({0});
  account().level = 5;  // Level06 is not there
  open();
  // Drops whatever opening the window logged, so the line found below comes from the button press.
  logs->clear();
  selection().OnButtonExit();
  EXPECT_EQ(GM::s->sLoadLevel->state, 0);
  EXPECT_FALSE(selection().leaving());
  EXPECT_TRUE(logs->containsSubstring("\"Level06\" is not there"));
}

// Only Level01 is drawn: every way "Head out" can find nowhere to go says so, and loads nothing.
class NowhereToGo : public Selection, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(NowhereToGo, HeadOutSaysSoInAWindow) {
  const auto c = GetParam();
  // With done 1 the next scene would be Level02, which is not registered. The other two rows need
  // a random level, and Level01 is not a candidate for that.
  addLevel("Level01");
  alive({0});
  GM::s->CurrentGameMode = c.mode;
  account().level = c.done;
  open();
  EXPECT_FALSE(shown(selection().noLevelWindow));
  selection().OnButtonExit();
  EXPECT_EQ(GM::s->sLoadLevel->state, 0);
  EXPECT_FALSE(selection().leaving());
  // ASSERT rather than EXPECT, because the next lines go through this window and its child.
  ASSERT_TRUE(shown(selection().noLevelWindow));
  auto* desc = selection().noLevelWindow->findChild("Frame/Desc");
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->get<eng::Label>()->text, camp::Loc("Select_NoLevel"));
}

INSTANTIATE_TEST_SUITE_P(Modes, NowhereToGo,
                         ::testing::Values(LevelCase{GM::GameModes::Normal, 1, "Level02 is not drawn"},
                                           LevelCase{GM::GameModes::Normal, 11, "the story is over"},
                                           LevelCase{GM::GameModes::Survival, 0, "survival"}));

}  // namespace
}  // namespace holdout::test
