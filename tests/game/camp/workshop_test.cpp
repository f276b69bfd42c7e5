/*
 * Walks the workshop from its list of weapons to the upgrade panel and through the yes or no
 * question to the changed weapon. Opening the window fills the list, pressing a place opens the
 * panel, and OnButtonUpgrade merely asks. Money, level and save change after the answer 1 given to
 * confirm. The tests therefore follow this order and look at the stock, the labels and the locked
 * close button between the steps.
 */
#include <gtest/gtest.h>

#include "engine/ui/controls.hpp"
#include "engine/ui/graphic.hpp"
#include "shop_test_util.hpp"

namespace {

using namespace holdout;
using shop_testing::kWeapon;
using shop_testing::ShopTest;


class WorkshopTest : public ShopTest {
 protected:
  // The window is activated before the press, since the place needs an item to open. The index
  // counts places on the current page, not entries in the stock.
  WindowUpgrade& openUpgrade(int place) {
    workshopWindow->setActive(true);
    workshop().itemPlaces[std::size_t(place)]->OnButton();
    return *workshop().windowUpgrade;
  }
};

TEST_F(WorkshopTest, TheLastUpgradeAndThenMax) {
  setLevel(BUILDING_TYPE::WORKSHOP, 3);
  setMoney(2000);
  // Level 4 is the last one that can be raised. Labels count from 1, so it reads "5 LVL" before
  // the upgrade and "6 LVL" after it.
  stock({kWeapon(15, 4)});
  auto& up = openUpgrade(0);
  EXPECT_TRUE(workshop().WorkShopPanels[1]->activeSelf());
  EXPECT_FALSE(workshop().WorkShopPanels[0]->activeSelf());
  EXPECT_EQ(up.price, 1950);
  EXPECT_EQ(text(up.CostT), "1950");
  EXPECT_EQ(text(up.LvLT), "5 LVL");
  EXPECT_EQ(text(up.tUpgradeButton), "Upgrade");

  up.OnButtonUpgrade();
  ASSERT_TRUE(confirm->gameObject().activeSelf());
  EXPECT_EQ(text(confirm->tDesc), "Upgrade AK-47 for");
  EXPECT_FALSE(workshop().CloseB_2->interactable()) << "closed while the question is open";
  // Answer 1 is yes and 0 is no. The yes takes 1950 from 2000 and saves once, after the payment,
  // as savedMoney shows.
  confirm->OnButton(1);
  EXPECT_EQ(money(), 50);
  EXPECT_EQ(stockIDs(), (std::vector<int>{kWeapon(15, 5)}));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(savedMoney, 50);
  EXPECT_EQ(text(up.LvLT), "6 LVL");
  EXPECT_EQ(text(up.tUpgradeButton), "MAX");
  EXPECT_EQ(text(up.CostT), "----");
  EXPECT_FALSE(up.bUpgrade->interactable());
  EXPECT_TRUE(workshop().CloseB_2->interactable());
  EXPECT_FALSE(confirm->gameObject().activeSelf());

  // A late reply, and an upgrade asked for at level 5, do nothing.
  up.GetReply(1);
  // The reply before this line arrives with no question open, and this request comes at the top
  // level. Neither may leave a question pending, or a later yes would charge for nothing.
  up.OnButtonUpgrade();
  EXPECT_FALSE(up.pending());
  EXPECT_EQ(money(), 50);
  EXPECT_EQ(saves, 1);
}

TEST_F(WorkshopTest, NoMoneyOrNoAnswerChangesNothing) {
  // One short of the price of 1000. The balance is checked after a yes, so the no that comes first
  // must not bring up the noMoney notice.
  setMoney(999);
  stock({kWeapon(0)});
  auto& up = openUpgrade(0);
  EXPECT_EQ(up.price, 1000);
  up.OnButtonUpgrade();
  confirm->OnButton(0);
  EXPECT_FALSE(noMoney->activeSelf());
  up.OnButtonUpgrade();
  confirm->OnButton(1);
  EXPECT_TRUE(noMoney->activeSelf());
  EXPECT_EQ(money(), 999);
  EXPECT_EQ(stockIDs(), (std::vector<int>{kWeapon(0)}));
  EXPECT_EQ(saves, 0);
  EXPECT_TRUE(workshop().CloseB_2->interactable());
}

TEST_F(WorkshopTest, ValueRowsNowAndAfter) {
  stock({kWeapon(8, 1)});  // FN P90: magazine 55 -> 60, the scale's end
  auto& up = openUpgrade(0);
  EXPECT_EQ(text(up.AmmoMS), "55");
  EXPECT_FLOAT_EQ(up.AmmoMSSlider->value(), 55);
  EXPECT_FLOAT_EQ(up.AmmoMSSlider->maxValue(), 60);
  EXPECT_EQ(text(up.AmmoNS), "60");
  // The slider of the next level keeps the present value of 55, and the image iAmmo marks the
  // level to come: 60 / 60 = 1. In the same way 10% crit fills 0.1 and a fire value of 4 fills 4 /
  // 100 = 0.04.
  EXPECT_FLOAT_EQ(up.AmmoNSSlider->value(), 55);
  EXPECT_FLOAT_EQ(up.iAmmo->fillAmount, 1.0f);
  EXPECT_EQ(text(up.CritMS), "8%");
  EXPECT_EQ(text(up.CritNS), "10%");
  EXPECT_FLOAT_EQ(up.iCrit->fillAmount, 0.1f);
  EXPECT_EQ(text(up.FireMS), "3");
  EXPECT_EQ(text(up.FireNS), "4");
  EXPECT_FLOAT_EQ(up.iFire->fillAmount, 0.04f);
  EXPECT_EQ(text(up.FireTMS), "900");
  EXPECT_EQ(text(up.FireTNS), "900");
  EXPECT_FLOAT_EQ(up.FireTNSSlider->maxValue(), 1000);

  // A full bar previews nothing.
  WHIDB::total[0]->UpgradeLevel();
  // The level was raised directly on the entry, without payment, so the panel has to be opened
  // again to read the new values.
  up.OpenUpgradeItem(WHIDB::total[0]);
  EXPECT_EQ(text(up.AmmoMS), "60");
  EXPECT_FLOAT_EQ(up.iAmmo->fillAmount, 0.0f);
}

TEST_F(WorkshopTest, CarriedWeaponsAreListedAndUpgraded) {
  setMoney(5000);
  stock({kWeapon(0, 0, 1), kWeapon(5), kWeapon(10, 0, 3), kWeapon(15), kWeapon(19, 2)});
  workshopWindow->setActive(true);
  auto& ws = workshop();
  EXPECT_EQ(ws.guns.size(), 5u);
  // Five guns at four to a page make pages 0 and 1. Carried weapons stay in this list, unlike in
  // the warehouse when it equips a hero.
  EXPECT_EQ(ws.maxPage, 1);
  EXPECT_TRUE(ws.itemPlaces[0]->iOwner->gameObject().activeSelf());
  EXPECT_FALSE(ws.itemPlaces[1]->iOwner->gameObject().activeSelf());
  ws.OnButtonUpDown(1);
  EXPECT_EQ(ws.itemPlaces[0]->item->ID, kWeapon(19, 2));

  // Places are reused from page to page, so the list has to go back before place 0 means the first
  // weapon again.
  ws.OnButtonUpDown(-1);
  ws.itemPlaces[0]->OnButton();
  ws.windowUpgrade->OnButtonUpgrade();
  confirm->OnButton(1);
  EXPECT_EQ(stockIDs()[0], kWeapon(0, 1, 1)) << "still carried, one level up";
  EXPECT_EQ(money(), 4000);

  ws.OnCloseUpgradePanel();
  EXPECT_TRUE(ws.WorkShopPanels[0]->activeSelf());
  EXPECT_EQ(text(ws.itemPlaces[0]->LvlDesc), "2 LVL");
}

}  // namespace
