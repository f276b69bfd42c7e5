// The base screen: building upgrades with their confirmation and refusal windows, the upgrade
// window's figures, the living quarters' first upgrade, and picking buildings by tapping.
#include <gtest/gtest.h>

#include "base_scene_fixture.hpp"

namespace holdout::test {
namespace {

// Walks BaseControl through the camp the way a player would and reads the results back from the
// saved data, the visible texts and the save counter. An upgrade is a chain in fixed order: a
// building is selected, the upgrade button opens a question, and the reply to that question
// decides whether money and level change. Taps and the back key act on the same selection state,
// so tests that go through several steps let go of the building between them. Levels and money are
// written straight into the account beforehand, which lets a case start at any point of the price
// table.
class BaseUpgrade : public CampScene {
 protected:
  // Select, ask for the upgrade, and answer the confirmation.
  void upgrade(BUILDING_TYPE b, int reply = 1) {
    base->SelectBuilding(idx(b));
    base->UpgradeButton(idx(b));
    confirm().OnButton(reply);
  }
  int level(BUILDING_TYPE b) { return AccountData::Building(b); }
};

// One row of the price table. The level and money are those before the upgrade, and the price is
// the one the question must show, whether or not the upgrade then goes through.
struct UpgradeCase {
  BUILDING_TYPE building;
  int level;
  int money;
  bool upgrades;
  int price;
};

class UpgradeTable : public BaseUpgrade, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeTable, ChargesThePriceOnlyWhenTheMoneyCoversIt) {
  const auto c = GetParam();
  setLevel(c.building, c.level);
  setMoney(c.money);
  base->SelectBuilding(idx(c.building));
  base->UpgradeButton(idx(c.building));
  // The question opens even when the money falls short, as with 1499 for a price of 1500; the
  // refusal comes only after the yes. Only an empty account is refused earlier, so a row with
  // money 0 would fail here.
  ASSERT_TRUE(confirm().pending());
  EXPECT_EQ(text(confirm().tPrice), std::to_string(c.price));
  // The counter runs from the end of the scene's set-up, so it is cleared here to count only what
  // the reply itself saves.
  saves = 0;
  confirm().OnButton(1);
  EXPECT_EQ(level(c.building), c.level + (c.upgrades ? 1 : 0));
  EXPECT_EQ(account().CountMoney(), c.money - (c.upgrades ? c.price : 0));
  EXPECT_EQ(shown(base->WindowEnoughCash), !c.upgrades);
  EXPECT_EQ(saves, c.upgrades ? 1 : 0);
  EXPECT_FALSE(shown(base->WindowConfirmUpgradeGO));
  EXPECT_EQ(text(base->MoneyT), std::to_string(account().CountMoney())) << "the top bar follows";
}

// The fence pair sits on both sides of the boundary: 1499 is one short, while 1500 is enough and
// leaves exactly 0. The training field row checks the change instead: 5000 - 1400 leaves 3600.
INSTANTIATE_TEST_SUITE_P(Buildings, UpgradeTable,
                         ::testing::Values(UpgradeCase{BUILDING_TYPE::FENCE, 0, 1499, false, 1500},
                                           UpgradeCase{BUILDING_TYPE::FENCE, 0, 1500, true, 1500},
                                           UpgradeCase{BUILDING_TYPE::GUNSHOP, 0, 4000, true, 4000},
                                           UpgradeCase{BUILDING_TYPE::GUNSHOP, 2, 15999, false, 16000},
                                           UpgradeCase{BUILDING_TYPE::WAREHOUSE, 0, 500, true, 500},
                                           UpgradeCase{BUILDING_TYPE::TRAININGFIELD, 3, 5000, true, 1400}));

TEST_F(BaseUpgrade, ASecondYesOnTheSameConfirmationChargesNothingMore) {
  setMoney(10000);
  base->SelectBuilding(idx(BUILDING_TYPE::WAREHOUSE));
  // The argument is 0, yet the warehouse is expected to go up: the building selected on the line
  // before decides what is upgraded.
  base->UpgradeButton(0);
  confirm().OnButton(1);
  // The first yes uses the question up. Were this one to count as well, the warehouse would reach
  // level 2 and its next price of 600 would leave 8900 instead of 9500.
  confirm().OnButton(1);
  base->UpgradeBuilding(1);  // a stray reply with no question open
  EXPECT_EQ(level(BUILDING_TYPE::WAREHOUSE), 1);
  EXPECT_EQ(account().CountMoney(), 10000 - 500);
  EXPECT_FALSE(confirm().pending());
}

TEST_F(BaseUpgrade, TheUpgradeWindowShowsNowAndNextAndTheMaximum) {
  setMoney(500);
  // Exactly the first price, so the account is empty after the upgrade and the window must still
  // show the next level's figures.
  base->SelectBuilding(idx(BUILDING_TYPE::WAREHOUSE));
  base->OnButtonUpgrade();
  auto* u = base->WindowsUpgradeHousesUI[std::size_t(idx(BUILDING_TYPE::WAREHOUSE))]->get<UpgradeBuildWindow>();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(text(u->CurrentCountT), "8");
  EXPECT_EQ(text(u->CostT), "500");
  upgrade(BUILDING_TYPE::WAREHOUSE);
  // Levels are stored from 0 and shown from 1: the stored level is now 1, shown as 2. The capacity
  // goes from 8 to 12 to 16, four places a level.
  EXPECT_EQ(text(u->CurrentLevelT), camp::Loc("Level") + " 2");
  EXPECT_EQ(text(u->CurrentCountT), "12");
  EXPECT_EQ(text(u->NextLevelT), camp::Loc("Level") + " 3");
  EXPECT_EQ(text(u->NextCountT), "16");
  EXPECT_EQ(text(u->CostT), "600");
  EXPECT_EQ(WHIDB::GetStock().size() <= 12u, true);

  setLevel(BUILDING_TYPE::WORKSHOP, 0);
  base->SelectBuilding(idx(BUILDING_TYPE::WORKSHOP));
  base->OnButtonUpgrade();
  auto* ws = base->WindowsUpgradeHousesUI[std::size_t(idx(BUILDING_TYPE::WORKSHOP))]->get<UpgradeBuildWindow>();
  EXPECT_EQ(text(ws->CurrentCountT), "100%");
  EXPECT_EQ(text(ws->NextCountT), "90%");

  setLevel(BUILDING_TYPE::WORKSHOP, 4);
  // Plenty of money, so that the missing question below can only come from the maximum level.
  setMoney(99999);
  // Opened again by hand because setLevel writes only the stored number and does not refresh a
  // window already showing.
  ws->Open();
  EXPECT_EQ(text(ws->CostT), "----");
  EXPECT_TRUE(shown(ws->oMaxLevel[1]));
  EXPECT_FALSE(shown(ws->oMaxLevel[0]));
  base->UpgradeButton(0);
  EXPECT_FALSE(confirm().pending()) << "no question at the maximum level";
  EXPECT_EQ(level(BUILDING_TYPE::WORKSHOP), 4);
}

TEST_F(BaseUpgrade, NoMoneyAtAllShowsTheRefusalBeforeAnyQuestion) {
  setMoney(0);
  base->SelectBuilding(idx(BUILDING_TYPE::GUNSHOP));
  base->UpgradeButton(0);
  EXPECT_FALSE(confirm().pending());
  EXPECT_TRUE(shown(base->WindowEnoughCash));
  base->OffEnoughCash();
  EXPECT_FALSE(shown(base->WindowEnoughCash));
}

TEST_F(BaseUpgrade, TheBuildingLookFollowsItsLevel) {
  setMoney(4000);
  upgrade(BUILDING_TYPE::GUNSHOP);
  // The looks are indexed by the stored level, so after the upgrade from 0 to 1 only entry 1 of
  // the five may show.
  for (int L = 0; L < 5; ++L) EXPECT_EQ(shown(base->GunShopUpgrades[std::size_t(L)]), L == 1) << L;
  EXPECT_EQ(base->BuildsImages[std::size_t(idx(BUILDING_TYPE::GUNSHOP))]->sprite.name, "camp/buildings/gunshop_1");
}

TEST_F(BaseUpgrade, TheLivingQuartersFirstUpgradeArmsTwoNewSurvivorsAndSavesOnce) {
  setMoney(4000);
  const int humans = AccountData::CurrentHumans;
  const std::size_t stockBefore = WHIDB::total.size();
  ASSERT_FALSE(hero(1).active);
  upgrade(BUILDING_TYPE::LIFEHOUSE);
  EXPECT_EQ(saves, 1) << "the upgrade and both survivors' weapons are one save";
  EXPECT_TRUE(hero(1).active);
  EXPECT_TRUE(hero(2).active);
  EXPECT_EQ(AccountData::CurrentHumans, humans + 2);
  EXPECT_EQ(text(base->HumansT), std::to_string(humans + 2));
  // Two survivors with two weapons each make the four new items.
  EXPECT_EQ(WHIDB::total.size(), stockBefore + 4);
  for (int i : {1, 2}) {
    ASSERT_TRUE(hero(i).weapon[0]) << i;
    ASSERT_TRUE(hero(i).weapon[1]) << i;
    // Owners are numbered one above the survivor's index: hero(1) owns as 2 and hero(2) as 3.
    EXPECT_EQ(hero(i).weapon[0]->weaponOwner, i + 1);
    EXPECT_EQ(hero(i).weapon[1]->weaponOwner, i + 1);
  }
  EXPECT_EQ(Hero::selHero, &hero(2)) << "the last survivor armed stays selected";

  // Later levels hand out nothing.
  setMoney(8000);
  upgrade(BUILDING_TYPE::LIFEHOUSE);
  EXPECT_EQ(WHIDB::total.size(), stockBefore + 4);
}

TEST_F(BaseUpgrade, TapsSelectADoubleTapEntersAndTheFenceShowsWhatItIs) {
  auto& tap = *base->Triggers[std::size_t(idx(BUILDING_TYPE::WAREHOUSE))]->get<ButtonForBuilds>();
  // The tap time is passed in as seconds, so no real waiting is needed. The later steps use times
  // well apart, so that a tap never pairs up with one from an earlier step.
  tap.TapAt(10.0);
  tap.TapAt(10.3);
  EXPECT_EQ(base->type, idx(BUILDING_TYPE::WAREHOUSE));
  EXPECT_TRUE(shown(base->DownPanel));
  EXPECT_FALSE(window(BUILDING_TYPE::WAREHOUSE).activeSelf()) << "0.3 s apart only selects";
  base->OffAllBuilds();

  tap.TapAt(20.0);
  tap.TapAt(20.15);
  EXPECT_TRUE(window(BUILDING_TYPE::WAREHOUSE).activeSelf());
  EXPECT_FALSE(base->CanSelect);
  auto& training = *base->Triggers[std::size_t(idx(BUILDING_TYPE::TRAININGFIELD))]->get<ButtonForBuilds>();
  training.TapAt(21.0);
  EXPECT_EQ(base->type, idx(BUILDING_TYPE::WAREHOUSE)) << "taps wait while a window is open";
  base->OffAllEnterWindows();
  base->OffAllBuilds();

  auto& fence = *base->Triggers[std::size_t(idx(BUILDING_TYPE::FENCE))]->get<ButtonForBuilds>();
  fence.TapAt(30.0);
  EXPECT_EQ(base->type, idx(BUILDING_TYPE::FENCE));
  // The fence has no window: its panel says what it is, its level and the next level's price,
  // with nothing to enter or upgrade.
  EXPECT_TRUE(shown(base->DownPanel));
  EXPECT_TRUE(base->buildingPointerControl->gameObject().activeSelf());
  EXPECT_EQ(text(base->buildingPointerControl->tName), camp::Loc("FENCE"));
  EXPECT_EQ(text(base->buildingPointerControl->tLevel), "1");
  EXPECT_TRUE(shown(base->InfoBuildsGO[0]));
  EXPECT_FALSE(shown(base->EnterB));
  EXPECT_FALSE(shown(base->UpgradeB));
  // The same 1500 as the fence's first row in the price table; a change of that price has to be
  // made in both places.
  EXPECT_EQ(text(base->FenceNextT), "Next level: 1500");
  base->OffAllBuilds();

  // Any other building brings its actions back.
  tap.TapAt(40.0);
  EXPECT_TRUE(shown(base->EnterB));
  EXPECT_TRUE(shown(base->UpgradeB));
  EXPECT_FALSE(base->FenceNextT->gameObject().activeSelf());
}

// Escape on a desktop, the back key on a phone: a picked building is let go first, the way its
// Cancel does, and only the bare camp asks before leaving. It used to ask at once, over the
// picked building's panel.
TEST_F(BaseUpgrade, TheBackKeyLetsAPickedBuildingGoBeforeItAsksToLeave) {
  // Slot 0 of the enter windows holds the question about leaving the camp.
  eng::GameObject& exitWindow = *base->WindowsEnterHousesUI[0];
  // One building with a window of its own and one without. Each round presses back three times, to
  // let go, to ask and to close the question, which leaves the camp bare for the next.
  for (BUILDING_TYPE b : {BUILDING_TYPE::WAREHOUSE, BUILDING_TYPE::FENCE}) {
    base->Triggers[std::size_t(idx(b))]->get<ButtonForBuilds>()->TapAt(10.0);
    ASSERT_TRUE(shown(base->DownPanel));
    base->OnBack();
    EXPECT_FALSE(shown(base->DownPanel)) << BuildingKey(b);
    EXPECT_FALSE(base->buildingPointerControl->gameObject().activeSelf()) << BuildingKey(b);
    EXPECT_FALSE(exitWindow.activeSelf()) << BuildingKey(b);
    EXPECT_TRUE(base->CanSelect);
    base->OnBack();
    EXPECT_TRUE(exitWindow.activeSelf()) << "then the bare camp asks";
    base->OnBack();
    EXPECT_FALSE(exitWindow.activeSelf());
  }
  // A building's own window goes first, then the building, then the question.
  auto& tap = *base->Triggers[std::size_t(idx(BUILDING_TYPE::WORKSHOP))]->get<ButtonForBuilds>();
  tap.TapAt(20.0);
  tap.TapAt(20.1);
  ASSERT_TRUE(window(BUILDING_TYPE::WORKSHOP).activeSelf());
  base->OnBack();
  EXPECT_FALSE(window(BUILDING_TYPE::WORKSHOP).activeSelf());
  EXPECT_TRUE(shown(base->DownPanel));
  base->OnBack();
  EXPECT_FALSE(shown(base->DownPanel));
  EXPECT_FALSE(exitWindow.activeSelf());
}

TEST_F(BaseUpgrade, ATapInTheWorldReachesTheBuildingUnderIt) {
  auto* ui = engine().system<eng::UiSystem>();
  // Goes through the UI system's own search for what lies under a point, unlike the direct TapAt
  // calls. The point must stay within the gunshop's tap area, so moving that building means
  // changing it here.
  ui->scriptTapWorld({1.6f, -1.5f});
  frames(2);
  EXPECT_EQ(base->type, idx(BUILDING_TYPE::GUNSHOP));
  EXPECT_TRUE(base->buildingPointerControl->gameObject().activeSelf());
  EXPECT_EQ(text(base->buildingPointerControl->tName), camp::Loc("GUNSHOP"));
}

TEST_F(BaseUpgrade, TheNoReplyClosesTheQuestionAndLeavesEverything) {
  setMoney(5000);
  // With money in the account the question does open, so the unchanged level and money come from
  // the reply of 0 and not from an early refusal.
  upgrade(BUILDING_TYPE::WORKSHOP, 0);
  EXPECT_EQ(level(BUILDING_TYPE::WORKSHOP), 0);
  EXPECT_EQ(account().CountMoney(), 5000);
  EXPECT_FALSE(shown(base->WindowConfirmUpgradeGO));
}

}  // namespace
}  // namespace holdout::test
