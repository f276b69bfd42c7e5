// The living quarters: which cells open, the health pips, the weapon slots' cartridges,
// medkits, revival with a defibrillator and the figure's pose for each weapon.
#include <gtest/gtest.h>

#include "base_scene_fixture.hpp"
#include "game/camp/camp_figure.hpp"

namespace holdout::test {
namespace {

class LivingQuarters : public CampScene {
 protected:
  void open() {
    base->OpenBuilding(BUILDING_TYPE::LIFEHOUSE);
    frames(1);
  }
  int openCells() {
    int n = 0;
    // An empty reference counts as a closed cell instead of being followed.
    for (auto& c : rooms().heroItems) n += c && c->IsOpen;
    return n;
  }
  // Uses at(), so a missing cell throws instead of reading past the end of the list.
  HeroItem& cell(int i) { return *rooms().heroItems.at(std::size_t(i)); }
};

// Each parameter pairs a quarters level with the number of cells it opens.
class CellsPerLevel : public LivingQuarters, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(CellsPerLevel, TheQuartersLevelOpensThatManyCells) {
  // The underscore keeps the count from hiding the fixture's open(), which is called two lines on.
  const auto [level, open_] = GetParam();
  setLevel(BUILDING_TYPE::LIFEHOUSE, level);
  open();
  ASSERT_EQ(rooms().heroItems.size(), 9u);
  EXPECT_EQ(openCells(), open_);
  // Cells open from the front, so the cover must be off the first open_ cells and on the rest; the
  // count alone would not notice the wrong ones being open.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(shown(cell(i).Close), i >= open_) << i;
}

// The pairs follow twice the level plus one: level 2 opens 5 cells and level 4 all 9.
INSTANTIATE_TEST_SUITE_P(Levels, CellsPerLevel,
                         ::testing::Values(std::pair{0, 1}, std::pair{1, 3}, std::pair{2, 5}, std::pair{4, 9}));

TEST_F(LivingQuarters, HealthPipsShowMaximumAndAHalfPip) {
  hero(0).maxHealth = 10;
  // At 7.5, pips 0 to 6 are full, pip 7 is half full and pip 8 is empty.
  hero(0).health = 7.5f;
  open();
  HeroItem& c = cell(0);
  int shownPips = 0;
  // There are 15 pip places, and only as many as the maximum health may be visible, here 10.
  for (int p = 0; p < 15; ++p) shownPips += shown(c.OffHealth[std::size_t(p)]);
  EXPECT_EQ(shownPips, 10);
  EXPECT_FLOAT_EQ(c.OnHealth[6]->fillAmount, 1.f);
  EXPECT_FLOAT_EQ(c.OnHealth[7]->fillAmount, 0.5f);
  EXPECT_FLOAT_EQ(c.OnHealth[8]->fillAmount, 0.f);
  EXPECT_FALSE(shown(c.DeadIcon));
}

TEST(LivingQuartersHealth, TheFigureBesideThePipsSaysHealthOfMaximum) {
  struct Case {
    float health;
    int maximum;
    const char* text;
  } cases[] = {{6, 10, "6/10"}, {10, 10, "10/10"}, {15, 15, "15/15"},
               // Still standing with a sliver of a pip: never reads as dead.
               {0.2f, 10, "1/10"},
               {0, 9, "0/9"}};
  for (const auto& c : cases) {
    Hero h;
    h.health = c.health;
    h.maxHealth = c.maximum;
    // A health of 0.2 must read as 1 and exactly 0 as 0, so rounding to the nearest whole number
    // would fail here.
    EXPECT_EQ(camp::HealthFigure(h), c.text) << c.health;
  }
}

TEST_F(LivingQuarters, TheCellAndThePageShowTheHealthFigure) {
  hero(0).maxHealth = 10;
  hero(0).health = 6;
  open();
  EXPECT_EQ(text(cell(0).HealthT), "6/10");
  // The page shows the selected survivor, so the selection has to come before opening it.
  Hero::SelectHero(0);
  rooms().OpenPanelTwo();
  EXPECT_EQ(text(rooms().HealthT), "6/10");
}

TEST_F(LivingQuarters, GiveWithNoMainWeaponPutsTheNoticeOverTheWarehouse) {
  open();
  Hero::SelectHero(0);
  rooms().OpenPanelTwo();
  // The camp has no main weapon at all, not even in someone's hands.
  std::erase_if(WHIDB::total, [](const WareHouseItemPtr& e) {
    return e->Type == WareHouseItemType::AUTOMAT || e->Type == WareHouseItemType::PISTOL_AUTOMAT ||
           e->Type == WareHouseItemType::SHOTGUN;
  });
  rooms().OpenWareHouseWithPrimaryWeapon();
  frames(1);
  eng::GameObject* notice = rooms().NotWeaponW.get();
  eng::GameObject* store = rooms().WareHouse.get();
  ASSERT_TRUE(notice && store);
  ASSERT_TRUE(store->activeSelf());
  ASSERT_TRUE(notice->activeSelf());
  // Sibling indices say which object is drawn later only among children of the same parent, so
  // this must hold before they are compared.
  ASSERT_EQ(notice->transform().parent(), store->transform().parent());
  EXPECT_GT(notice->transform().siblingIndex(), store->transform().siblingIndex()) << "drawn after, so on top";
  auto* desc = notice->findChild("Frame/Desc");
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->get<eng::Label>()->text, camp::Loc("Camp_NoMainWeapon")) << "it says to buy one in the gun shop";
}

TEST_F(LivingQuarters, TheDefibrillatorIconLeavesTheRevivalQuestionClear) {
  eng::GameObject* body = rooms().DefebliratorConfirm->findChild("Frame");
  ASSERT_NE(body, nullptr);
  auto* icon = body->findChild("Defibrillator");
  auto* desc = body->findChild("Desc");
  ASSERT_TRUE(icon && desc);
  auto box = [](eng::GameObject* g) {
    auto* rt = g->get<eng::RectTransform>();
    return std::pair{rt->offsetMin(), rt->offsetMax()};
  };
  const auto [iMin, iMax] = box(icon);
  const auto [dMin, dMax] = box(desc);
  // Two boxes are clear of each other when one ends before the other begins on at least one axis;
  // touching edges still count as clear.
  const bool apart = iMax.x <= dMin.x || dMax.x <= iMin.x || iMax.y <= dMin.y || dMax.y <= iMin.y;
  EXPECT_TRUE(apart) << "icon " << iMin.x << "," << iMin.y << ".." << iMax.x << "," << iMax.y << " question " << dMin.x
                     << "," << dMin.y << ".." << dMax.x << "," << dMax.y;
}

TEST(LivingQuartersAmmo, TheSlotLabelSplitsLoadedAndSpareCartridges) {
  struct Case {
    int magazine, cartridges;
    const char* text;
  } cases[] = {{30, 45, "30/15"}, {30, 20, "20/0"}, {30, 30, "30/0"}, {12, 0, "0/0"}};
  // The loaded part is the smaller of magazine and cartridges, and the rest is spare: 45 with a
  // magazine of 30 gives 30/15, while 20 gives 20/0.
  for (const auto& c : cases) EXPECT_EQ(LivingRoomsControl::AmmoText(c.magazine, c.cartridges), c.text) << c.cartridges;
}

TEST_F(LivingQuarters, AMedkitHealsUpToTheMaximumAndIsSavedOnce) {
  hero(0).maxHealth = 13;
  // Only two points are missing, so the heal must stop at 13.
  hero(0).health = 11;
  stock(WareHouseItemType::MEDKIT, 2);
  open();
  cell(0).OnButtonOpen();
  ASSERT_TRUE(shown(rooms().PanelTwo));
  // Clears whatever was counted while the page was being opened, so only the medkit's own save is
  // measured.
  saves = 0;
  rooms().OnMedKitUse();
  EXPECT_FLOAT_EQ(hero(0).health, 13);
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::MEDKIT), 1);
  EXPECT_EQ(saves, 1);
  rooms().OnMedKitUse();
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::MEDKIT), 1) << "full health uses nothing";
  EXPECT_EQ(saves, 1);
}

TEST_F(LivingQuarters, ADefibrillatorRevivesTheDeadOnceAndTheCountRises) {
  // Level 1 opens three cells, which gives survivor 1 an open cell to be revived from.
  setLevel(BUILDING_TYPE::LIFEHOUSE, 1);
  Hero::RefreshActiveHeroes();
  hero(1).health = 0;
  stock(WareHouseItemType::DEFEBLIRATOR, 2);
  // The count is taken again after survivor 1 has died, so the number kept below leaves them out
  // and the revival must raise it by one.
  base->OnChangeHumanCount();
  const int humans = AccountData::CurrentHumans;
  open();
  EXPECT_TRUE(shown(cell(1).DeadIcon));
  EXPECT_EQ(cell(1).AvatarIconI->sprite.name, "camp/portraits/survivor1_dead");
  cell(1).OnButtonOpen();
  ASSERT_TRUE(shown(rooms().DefebliratorConfirm));
  saves = 0;
  rooms().ResurrectionHero();
  // Acts as a second tap on the same answer: it must neither spend the other defibrillator nor
  // save again.
  rooms().ResurrectionHero();
  EXPECT_FLOAT_EQ(hero(1).health, float(hero(1).maxHealth));
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::DEFEBLIRATOR), 1) << "one revival, one defibrillator";
  EXPECT_EQ(AccountData::CurrentHumans, humans + 1);
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(shown(rooms().DefebliratorConfirm));
  EXPECT_FALSE(shown(cell(1).DeadIcon));
}

TEST_F(LivingQuarters, NoRevivalWithoutADefibrillatorOrWithAGoneCell) {
  setLevel(BUILDING_TYPE::LIFEHOUSE, 1);
  Hero::RefreshActiveHeroes();
  hero(2).health = 0;
  stock(WareHouseItemType::DEFEBLIRATOR, 0);
  open();
  cell(2).OnButtonOpen();
  EXPECT_FALSE(shown(rooms().DefebliratorConfirm));
  // Called although no question was opened, so there must be nobody waiting to be revived.
  rooms().ResurrectionHero();
  EXPECT_FLOAT_EQ(hero(2).health, 0);

  // With a defibrillator in stock, only the vanished cell can stop the revival this time.
  stock(WareHouseItemType::DEFEBLIRATOR, 1);
  cell(2).OnButtonOpen();
  rooms().OnButtonClose();  // the list goes, and with it the cell that asked
  frames(1);
  rooms().ResurrectionHero();
  EXPECT_FLOAT_EQ(hero(2).health, 0);
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::DEFEBLIRATOR), 1);
}

TEST_F(LivingQuarters, ClosingThePageOrTheWindowAlwaysBringsBackNineCells) {
  open();
  cell(0).OnButtonOpen();
  // Closing goes one step at a time: from the page back to the list here, and from the list out of
  // the window with the next call.
  rooms().OnButtonClose();
  frames(1);
  EXPECT_EQ(rooms().heroItems.size(), 9u);
  EXPECT_TRUE(shown(rooms().PanelOne));
  rooms().OnButtonClose();
  frames(1);
  EXPECT_FALSE(window(BUILDING_TYPE::LIFEHOUSE).activeSelf());
  EXPECT_TRUE(base->CanSelect);
  open();
  EXPECT_EQ(rooms().heroItems.size(), 9u);
  int live = 0;
  // The list's size would not reveal leftovers, so the objects actually standing under the group
  // are counted as well.
  rooms().trHeroCellsGroup->walk([&](eng::GameObject& g) { live += g.get<HeroItem>() && g.activeSelf(); });
  EXPECT_EQ(live, 9) << "old cells are gone, not hidden under the new ones";
}

TEST_F(LivingQuarters, TheFigureHoldsTheMainWeaponWithItsPose) {
  open();
  Hero::SelectHero(0);
  // Fills the survivor's weapon slots from the stock before the page opens, since the page and the
  // figure show what is in them.
  hero(0).SetWeaponsFromTotalStock();
  ASSERT_TRUE(hero(0).weapon[0]) << "the first survivor starts with a main weapon";
  rooms().OpenPanelTwo();
  CampFigure* f = rooms().ChangeWeapon.get();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->heroIndex, 0);
  EXPECT_EQ(f->SlotSprite(CampFigure::kMainSlot), hero(0).weapon[0]->sWeaponBig);
  EXPECT_TRUE(f->weaponCB);
  EXPECT_TRUE(shown(rooms().PrimaryWeapon.WeaponOn));
  EXPECT_TRUE(shown(rooms().SecondaryWeapon.WeaponOn));
}

TEST_F(LivingQuarters, PoseCodesFollowTheSlotAndTheModel) {
  open();
  rooms().OpenHero(&hero(0));
  CampFigure* f = rooms().ChangeWeapon.get();
  ASSERT_NE(f, nullptr);
  struct Case {
    // Each row gives a weapon definition, the slot it is held in (0 main, 1 pistol) and the pose
    // code expected for it.
    int definition;
    int inHand;
    float code;
  } cases[] = {{0, 1, 0}, {10, 0, 1}, {15, 0, 2}, {9, 0, 3}, {6, 0, 4}, {7, 0, 5}, {8, 0, 6}, {5, 0, 7}};
  for (const auto& c : cases) {
    // No pose has the code -1, so a refresh that does nothing cannot pass on the value left by the
    // previous case.
    f->change = -1;
    rooms().weaponInHand = c.inHand;
    rooms().RefreshPose(WareHouseItem(itemid::WeaponID(c.definition, 0, 0)), true);
    EXPECT_FLOAT_EQ(f->change, c.code) << c.definition;
  }
  f->change = -1;
  rooms().weaponInHand = 1;
  // The same definition gave code 1 from the main slot above; from the pistol slot it has no pose,
  // so the -1 must survive.
  rooms().RefreshPose(WareHouseItem(itemid::WeaponID(10, 0, 0)), true);
  EXPECT_FLOAT_EQ(f->change, -1) << "a shotgun in the pistol hand leaves the pose";
}

}  // namespace
}  // namespace holdout::test
