/*
 * Drives the warehouse window through its controls and checks labels, money, stock and saves after
 * the steps. The tests put entries into WHIDB, the window shows them four to a page, and pressing
 * a place either offers a sale or, once Open has been called for a weapon slot, hands the weapon
 * to the selected hero. A second fixture puts the living quarters window in front, so that the way
 * there and back is covered as well. The stock, the money and the save counter carry over from
 * step to step within a test, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include "engine/ui/graphic.hpp"
#include "game/camp/living_rooms.hpp"
#include "shop_test_util.hpp"

namespace {

using namespace holdout;
using shop_testing::kSupply;
using shop_testing::kWeapon;
using shop_testing::ShopTest;


class WarehouseTest : public ShopTest {
 protected:
  // Activating the window without calling Open gives the selling mode, which is mode 0.
  WareHouseControl& open() {
    warehouseWindow->setActive(true);
    return warehouse();
  }
  // What the four places show: the entries' IDs, 0 for an empty place.
  std::vector<int> places() {
    std::vector<int> out;
    for (auto& p : warehouse().itemPlaces) out.push_back(p->item ? p->item->ID : 0);
    return out;
  }
  WareHouseItemPtr placeItem(int i) { return warehouse().itemPlaces[std::size_t(i)]->item; }
  // One locked button is enough to make this false, while true needs both of them usable.
  bool closeUsable() { return warehouse().CloseB->interactable() && warehouse().CloseB_2->interactable(); }
};

TEST_F(WarehouseTest, PagesOfFourPlaces) {
  // The last page is (entries - 1) / 4 for a filled stock: 9 entries give 8 / 4 = 2 with one entry
  // left over, and 8 give 7 / 4 = 1 with a full page and no empty one behind it. An empty stock
  // still has page 0.
  const struct {
    int entries, lastPage, onLastPage;
  } cases[] = {{9, 2, 1}, {8, 1, 4}, {0, 0, 0}, {3, 0, 3}};
  for (const auto& c : cases) {
    WHIDB::Clear();
    // Each call adds to what is already stocked, which is why the loop over the cases clears WHIDB
    // first.
    for (int i = 0; i < c.entries; ++i) stock({kWeapon(i)});
    // From the second case on the window is still active, so it has to be closed for open() to be
    // a real opening that counts the pages again.
    warehouseWindow->setActive(false);
    auto& wh = open();
    EXPECT_EQ(wh.maxPage, c.lastPage) << c.entries << " entries";
    // Five presses are more than the largest case has pages, so this also checks that curPage
    // stops at maxPage.
    for (int p = 0; p < 5; ++p) wh.OnButtonUpDown(1);
    EXPECT_EQ(wh.curPage, c.lastPage);
    int filled = 0;
    for (int id : places()) filled += id != 0;
    EXPECT_EQ(filled, c.onLastPage) << c.entries << " entries";
    EXPECT_FALSE(wh.DownImg->gameObject().get<eng::Button>()->interactable());
    EXPECT_EQ(wh.UpImg->gameObject().get<eng::Button>()->interactable(), c.lastPage > 0);
    wh.OnButtonUpDown(7);
    EXPECT_EQ(wh.curPage, c.lastPage) << "only -1 and 1 turn pages";
    for (int p = 0; p < 5; ++p) wh.OnButtonUpDown(-1);
    EXPECT_EQ(wh.curPage, 0);
  }
}

TEST_F(WarehouseTest, PlacesShowWeaponsLotsAndWhatCannotBeSold) {
  // The 450 shells become lots of 200, 200 and 50. With the weapon and the defibrillator that
  // makes five entries, so the lot of 50 lands on the second page.
  stock({kWeapon(6, 2), kSupply(WareHouseItemType::DEFEBLIRATOR, 1), kSupply(WareHouseItemType::SHOTGUN_AMMO, 450)});
  open();
  ASSERT_EQ(places(), (std::vector<int>{kWeapon(6, 2), kSupply(WareHouseItemType::DEFEBLIRATOR, 1),
                                        kSupply(WareHouseItemType::SHOTGUN_AMMO, 200), kSupply(WareHouseItemType::SHOTGUN_AMMO, 200)}));
  auto& weapon = *warehouse().itemPlaces[0];
  // The level in the ID counts from 0 and the label from 1, so level 2 reads "3 LVL".
  EXPECT_EQ(text(weapon.LvlDesc), "3 LVL");
  EXPECT_FALSE(weapon.tNum->gameObject().activeSelf());
  EXPECT_TRUE(weapon.MainBut->gameObject().activeSelf());
  EXPECT_FALSE(weapon.iOwner->gameObject().activeSelf());
  auto& defib = *warehouse().itemPlaces[1];
  EXPECT_FALSE(defib.MainBut->gameObject().activeSelf()) << "defibrillators are not for sale";
  // The handler is called directly although its button is hidden, because the refusal has to come
  // from the handler too and not just from the missing button.
  defib.OnButton();
  EXPECT_FALSE(warehouse().SellProvision->gameObject().activeSelf());
  auto& lot = *warehouse().itemPlaces[2];
  EXPECT_EQ(text(lot.tNum), "200");
  EXPECT_FALSE(lot.LvlDesc->gameObject().activeSelf());
  warehouse().OnButtonUpDown(1);
  EXPECT_EQ(places(), (std::vector<int>{kSupply(WareHouseItemType::SHOTGUN_AMMO, 50), 0, 0, 0}));
  EXPECT_FALSE(warehouse().itemPlaces[1]->ItemDesc->gameObject().activeSelf());
}

TEST_F(WarehouseTest, SellingAWeaponPaysOnceAndOnlyForWhatLeft) {
  setMoney(100);
  // Stocked in the opposite order to the one shown: the places are sorted by definition, while
  // WHIDB::total keeps its own order.
  stock({kWeapon(6, 2), kWeapon(0)});
  auto& wh = open();
  ASSERT_EQ(places(), (std::vector<int>{kWeapon(0), kWeapon(6, 2), 0, 0})) << "in definition order";
  warehouse().itemPlaces[1]->OnButton();
  auto& sell = *wh.SellWeapon;
  ASSERT_TRUE(sell.gameObject().activeSelf());
  EXPECT_EQ(text(sell.CountMoneyT), "2750") << "(3000 + 1000 + 1500) / 2";
  EXPECT_FALSE(closeUsable());
  EXPECT_FALSE(wh.Buttons_Panel_2->activeSelf());

  sell.ConfirmB->onClick.raise();
  // 100 + 2750 = 2850. The same figure in savedMoney shows that the save came after the payment.
  EXPECT_EQ(money(), 2850);
  EXPECT_EQ(stockIDs(), (std::vector<int>{kWeapon(0)}));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(savedMoney, 2850);
  EXPECT_FALSE(sell.gameObject().activeSelf());
  EXPECT_TRUE(closeUsable());
  EXPECT_TRUE(wh.Buttons_Panel_2->activeSelf());
  EXPECT_EQ(places(), (std::vector<int>{kWeapon(0), 0, 0, 0}));

  // The panel is already closed and the sold weapon gone. The entry passed is the pistol that
  // remains, and neither it nor the money may change.
  sell.YesWeaponSelling(2750, WHIDB::total[0]);
  EXPECT_EQ(money(), 2850) << "a second yes sells nothing";

  // A weapon that is no longer in the stock brings no money.
  auto gone = WHIDB::total[0];
  // The sale is offered while the weapon is still stocked and the weapon is removed afterwards, so
  // the yes has to look at the stock again. The copy in gone is needed because total is empty
  // after the removal.
  SellItem(gone, wh);
  WHIDB::Remove(gone);
  sell.YesWeaponSelling(150, gone);
  EXPECT_EQ(money(), 2850);
  EXPECT_EQ(saves, 1);
}

TEST_F(WarehouseTest, SellingPartOfASupplyLot) {
  setMoney(0);
  stock({kSupply(WareHouseItemType::MEDKIT, 20)});
  auto& wh = open();
  warehouse().itemPlaces[0]->OnButton();
  auto& sell = *wh.SellProvision;
  ASSERT_TRUE(sell.gameObject().activeSelf());
  EXPECT_EQ(text(sell.CountProvision), "20x");
  EXPECT_EQ(text(sell.CountMoneyT), "5000");
  // One press takes one medkit off the sale, and each is worth 5000 / 20 = 250, so ten presses
  // leave 10 for 2500.
  for (int i = 0; i < 10; ++i) sell.RemoveProvision();
  EXPECT_EQ(text(sell.CountProvision), "10x");
  EXPECT_EQ(text(sell.CountMoneyT), "2500");
  // The argument is 0 and yet 2500 is paid: the sum comes from the count chosen in the panel.
  sell.YesProvisionSelling(0);
  EXPECT_EQ(money(), 2500);
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::MEDKIT), 10);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(places()[0], kSupply(WareHouseItemType::MEDKIT, 10));
  sell.YesProvisionSelling(0);
  EXPECT_EQ(money(), 2500) << "a second yes sells nothing";
}

TEST_F(WarehouseTest, CartridgeSaleStepsAndTints) {
  stock({kSupply(WareHouseItemType::PISTOL_AMMO, 200)});
  auto& wh = open();
  warehouse().itemPlaces[0]->OnButton();
  auto& sell = *wh.SellProvision;
  // The sums fit 250 for 30 rounds with the fraction dropped: 200 * 250 / 30 = 1666.67 shows 1666,
  // and 170 * 250 / 30 = 1416.67 shows 1416.
  EXPECT_EQ(text(sell.CountMoneyT), "1666");
  EXPECT_EQ(sell.ArrowUp->color, camp::Palette::disabled());
  EXPECT_EQ(sell.ArrowDown->color, eng::Color::white());
  sell.AddProvision();
  EXPECT_EQ(sell.countProvision, 200) << "never more than the lot";
  sell.RemoveProvision();
  EXPECT_EQ(text(sell.CountProvision), "170x");
  EXPECT_EQ(text(sell.CountMoneyT), "1416");
  EXPECT_EQ(sell.ArrowUp->color, eng::Color::white());
  // Steps of 30 go 170, 140, 110, 80, 50, 20. The next one would pass zero and stops at 0, and the
  // remaining presses change nothing.
  for (int i = 0; i < 10; ++i) sell.RemoveProvision();
  EXPECT_EQ(sell.countProvision, 0);
  EXPECT_EQ(sell.ArrowDown->color, camp::Palette::disabled());
  sell.YesProvisionSelling(0);
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::PISTOL_AMMO), 200) << "nothing chosen, nothing sold";
  EXPECT_EQ(saves, 0);

  // Selling the whole of the only lot empties the place.
  warehouse().itemPlaces[0]->OnButton();
  // Pressing the place again starts from the full lot of 200, not from the 0 chosen before, so the
  // whole 1666 is paid.
  sell.YesProvisionSelling(0);
  EXPECT_EQ(money(), 1666);
  EXPECT_FALSE(WHIDB::ItemInBase(WareHouseItemType::PISTOL_AMMO));
  EXPECT_EQ(places(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(WarehouseTest, EquippingAPistolPutsTheOldOneBackAndSavesOnce) {
  Hero::SelectHero(1);
  ASSERT_NE(Hero::selHero, nullptr);
  // The third argument of kWeapon is the carrier counted from 1, with 0 for nobody, so 2 stands
  // for heroes[1]. In a hero's weapon array, slot 0 holds the main weapon and slot 1 the pistol.
  stock({kWeapon(0, 0, 2), kWeapon(2, 1), kWeapon(15)});
  heroes[1].weapon[1] = WHIDB::total[0];
  auto& wh = warehouse();
  // Open(2) lists pistols and Open(1) main weapons. Here definition 0 is left out because it is
  // carried and definition 15 because it is no pistol.
  wh.Open(2);
  EXPECT_TRUE(warehouseWindow->activeSelf());
  EXPECT_EQ(places(), (std::vector<int>{kWeapon(2, 1), 0, 0, 0})) << "only the pistols nobody carries";
  wh.itemPlaces[0]->OnButton();
  EXPECT_EQ(stockIDs(), (std::vector<int>{kWeapon(0), kWeapon(2, 1, 2), kWeapon(15)}));
  // Two entries change, the old pistol losing its carrier and the new one gaining it. One save
  // after both keeps a half-done swap out of the saved stock, which savedStock confirms.
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(savedStock, stockIDs());
  EXPECT_EQ(heroes[1].weapon[1], WHIDB::total[1]);
  EXPECT_FALSE(warehouseWindow->activeSelf());

  // The next plain opening sells again.
  warehouseWindow->setActive(true);
  // If the mode stayed at 2, the next visit would hand out weapons instead of selling them.
  EXPECT_EQ(wh.mode, 0);
}

TEST_F(WarehouseTest, NothingToEquipShowsTheNotice) {
  Hero::SelectHero(0);
  // The free pistol does not count here: the notice depends on free weapons of the requested kind.
  stock({kWeapon(0), kWeapon(15, 0, 1)});
  auto& wh = warehouse();
  wh.Open(1);
  EXPECT_TRUE(wh.NotWeaponW->activeSelf()) << "the only main weapon is carried";
  EXPECT_EQ(places(), (std::vector<int>{0, 0, 0, 0}));
  wh.NotWeaponAction();
  EXPECT_FALSE(wh.NotWeaponW->activeSelf());
  EXPECT_FALSE(warehouseWindow->activeSelf());
}

}  // namespace

namespace {

// The living quarters around the warehouse: the window the equip mode comes from and returns
// to, and its own notice for a camp without any main weapon.
class EquipFromLivingQuartersTest : public WarehouseTest {
 protected:
  // The base fixture goes first because the canvas, the warehouse window and base used below are
  // its work. The links run both ways: rooms knows the warehouse window, and base knows rooms.
  void SetUp() override {
    WarehouseTest::SetUp();
    auto& go = world().create("LivingQuarters", canvas);
    rooms = &go.add<LivingRoomsControl>();
    rooms->WareHouse = warehouseWindow;
    rooms->NotWeaponW = &camp::NoticeWindow(world(), *canvas, "NotWeaponW", camp::Text::Plain("Main weapon"), camp::Text::Plain("None"));
    base->LivingRooms = rooms;
    base->WindowsEnterHousesUI[std::size_t(idx(BUILDING_TYPE::LIFEHOUSE))] = &go;
    Hero::SelectHero(0);
    // Runs after the links are set, so that whatever the components do in their first frame finds
    // them filled.
    frames(1);
  }
  // Set in SetUp and not deleted here: the component sits on an object created in world().
  LivingRoomsControl* rooms = nullptr;
};

TEST_F(EquipFromLivingQuartersTest, AChosenWeaponGoesBackToTheSurvivorsPage) {
  stock({kWeapon(15), kWeapon(5, 0, 1)});
  rooms->OpenWareHouseWithPrimaryWeapon();
  ASSERT_TRUE(warehouseWindow->activeSelf());
  EXPECT_FALSE(rooms->gameObject().activeSelf());
  EXPECT_EQ(places(), (std::vector<int>{kWeapon(15), 0, 0, 0}));
  warehouse().itemPlaces[0]->OnButton();
  EXPECT_EQ(stockIDs(), (std::vector<int>{kWeapon(15, 0, 1), kWeapon(5)})) << "the UZI goes back, the AK-47 is carried";
  EXPECT_EQ(heroes[0].weapon[0], WHIDB::total[0]);
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(warehouseWindow->activeSelf());
  EXPECT_TRUE(rooms->gameObject().activeSelf());
}

TEST_F(EquipFromLivingQuartersTest, TheNoWeaponNoticeLeadsBackInsteadOfLeavingTheWindowLocked) {
  stock({kWeapon(0)});
  rooms->OpenWareHouseWithPrimaryWeapon();
  ASSERT_TRUE(rooms->NotWeaponW->activeSelf());
  // The notice locks the close buttons, so its OK has to unlock them, close the warehouse and
  // bring the living quarters back. If one of these were left out, the player would be stuck or
  // the next opening would start locked.
  EXPECT_FALSE(warehouse().CloseB->interactable());
  EXPECT_EQ(warehouse().NotWeaponW.get(), rooms->NotWeaponW.get()) << "one notice, not two";
  auto* ok = rooms->NotWeaponW->findChild("Frame/OK")->get<eng::Button>();
  ok->onClick.raise();
  EXPECT_FALSE(rooms->NotWeaponW->activeSelf());
  EXPECT_FALSE(warehouseWindow->activeSelf());
  EXPECT_TRUE(rooms->gameObject().activeSelf());
  EXPECT_TRUE(warehouse().CloseB->interactable()) << "the close buttons come back for the next opening";
}

}  // namespace
