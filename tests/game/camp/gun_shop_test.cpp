/*
 * Drives the gun shop window through its own handlers and checks the shelf pages, the weapon
 * description and the buying of weapons, provisions and ammunition. A purchase runs in order: an
 * Open call picks the goods and their price, Add and Remove calls change the amount where there is
 * one, and a Yes call pays and stocks them. The tests then compare the money, the warehouse
 * contents and the number of saves, which all live in state shared through the fixture. Refusals
 * for lack of money or room must leave that state as it was. The last test lets frames run to
 * follow the light that sweeps over a shelf item.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/install.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/camp/shop_rules.hpp"
#include "shop_test_util.hpp"

namespace {

using namespace holdout;
using shop_testing::kSupply;
using shop_testing::kWeapon;
using shop_testing::ShopTest;


class GunShopTest : public ShopTest {
 protected:
  // Collects the indices of the visible shelf items, so a page reads as a run of four: page 2
  // gives 8, 9, 10 and 11.
  std::vector<int> shownShelf() {
    std::vector<int> out;
    for (std::size_t i = 0; i < shop().WeaponsInPanel.size(); ++i)
      if (shown(shop().WeaponsInPanel[i])) out.push_back(int(i));
    return out;
  }
  // The arrow is held as its image; the button that takes the clicks sits on the same object.
  bool usable(const eng::Ref<eng::Image>& arrow) { return arrow->gameObject().get<eng::Button>()->interactable(); }
  // True only when both close buttons take clicks, so expecting false already passes when one of
  // them is blocked.
  bool closeUsable() { return shop().CloseB->interactable() && shop().CloseB_2->interactable(); }
  // Fills the warehouse (level 0, 8 places) with weapons.
  void fillWithWeapons(int n) {
    // Each weapon takes a place of its own, so n weapons fill n places. The remainder keeps the
    // definitions within 0 to 19.
    for (int i = 0; i < n; ++i) stock({kWeapon(i % 20)});
  }
  // Opens the description of a weapon and answers yes.
  void buyWeapon(int index) {
    // The description must come first, because it picks the weapon that the confirmation and the
    // yes then act on. With a full warehouse the description does not open, so this helper needs a
    // free place.
    shop().OpenWeaponBuyDesc(index);
    shop().OpenWeaponConfirmBuy();
    shop().YesBuying();
  }
};

TEST_F(GunShopTest, ShelfPagesFollowTheGunShopLevel) {
  auto& s = openShop(0);
  EXPECT_EQ(shownShelf(), (std::vector<int>{0, 1, 2, 3}));
  // With a single page there is nowhere to go in either direction, so both arrows are off.
  EXPECT_FALSE(usable(s.UpImg));
  EXPECT_FALSE(usable(s.DownImg));
  s.OnArrowButton(1);
  EXPECT_EQ(s.curPage, 0) << "a level-0 shop has one page";

  shopWindow->setActive(false);
  auto& s2 = openShop(2);
  EXPECT_TRUE(usable(s2.DownImg));
  // Three steps down from page 0 give 1, 2 and 2 again: a level-2 shop ends at page 2, and the
  // extra step must not pass it.
  s2.OnArrowButton(1);
  s2.OnArrowButton(1);
  s2.OnArrowButton(1);
  EXPECT_EQ(s2.curPage, 2);
  EXPECT_EQ(shownShelf(), (std::vector<int>{8, 9, 10, 11}));
  EXPECT_TRUE(usable(s2.UpImg));
  EXPECT_FALSE(usable(s2.DownImg));

  // The page is kept between openings, but never beyond what the shop now offers.
  shopWindow->setActive(false);
  auto& s3 = openShop(1);
  // The shop was left on page 2, but level 1 ends at page 1, so opening pulls the page back and
  // shows items 4 to 7.
  EXPECT_EQ(s3.curPage, 1);
  EXPECT_EQ(shownShelf(), (std::vector<int>{4, 5, 6, 7}));
}

TEST_F(GunShopTest, ShelfItemsShowTheirWeaponAndPrice) {
  // Item 6 lies on page 1, which holds items 4 to 7, so one step down brings it into view.
  openShop(4).OnArrowButton(1);
  frames(1);
  auto* light = shop().WeaponsInPanel[6]->get<LightAnimationInShop>();
  ASSERT_NE(light, nullptr);
  // A shelf position is not a weapon definition: position 6 holds definition 11, and name and
  // price must follow the definition.
  EXPECT_EQ(light->weaponIndex, 11) << "item 6 is tier 1 of the shotguns";
  EXPECT_EQ(light->name->text, "SPAS-12");
  EXPECT_EQ(light->price->text, "6500");
}

TEST_F(GunShopTest, DescriptionPanelValues) {
  auto& s = openShop(4);
  s.OpenWeaponBuyDesc(15);
  auto& panel = *s.WeaponBuyP;
  EXPECT_TRUE(shown(s.WeaponPanels[1]));
  EXPECT_FALSE(shown(s.WeaponPanels[0]));
  EXPECT_FALSE(shown(s.GunShopButtonsPanel));
  EXPECT_FALSE(shown(s.GunShopButtonsPanel_2));
  // The ID grows by 100000 for each definition: 15 gives 11500000 here, and 20 gives 12000000
  // further down.
  EXPECT_EQ(panel.ID, 11500000);
  EXPECT_EQ(panel.currentCost, 2500);
  EXPECT_EQ(text(panel.WeaponCost), "2500");
  EXPECT_EQ(text(panel.WeaponName), "AK-47");
  const float scales[4] = {100, 1, 1000, 60};
  const float values[4] = {5, 0.08f, 600, 30};
  // The second value is a fraction of 1 shown as a percentage, so 0.08 reads 8%, while the other
  // three are printed as they are.
  const char* texts[4] = {"5", "8%", "600", "30"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(panel.Sliders[i].CurrentSlider->maxValue(), scales[i]) << i;
    EXPECT_FLOAT_EQ(panel.Sliders[i].CurrentSlider->value(), values[i]) << i;
    EXPECT_EQ(text(panel.Sliders[i].CurrentT), texts[i]) << i;
  }
  // A definition beyond the shelf has no shop price: the last one stays.
  panel.SetValuesInBuyWeaponPanel(20);
  EXPECT_EQ(panel.currentCost, 2500);
  EXPECT_EQ(panel.ID, 12000000);

  s.Back();
  EXPECT_TRUE(shown(s.WeaponPanels[0]));
  EXPECT_FALSE(shown(s.WeaponPanels[1]));
  EXPECT_TRUE(shown(s.GunShopButtonsPanel_2));
}

TEST_F(GunShopTest, AWeaponBoughtWithExactlyEnoughMoneyIsPaidFirstAndSavedOnce) {
  auto& s = openShop(4);
  // Exactly the price, the smallest sum that may still buy the weapon; the balance must end at 0.
  setMoney(2500);
  s.OpenWeaponBuyDesc(15);
  s.OpenWeaponConfirmBuy();
  EXPECT_TRUE(shown(s.ConfirmBuyW));
  EXPECT_EQ(text(s.ConfirmBuyDescT), "Buy AK-47 for");
  EXPECT_EQ(text(s.ConfirmBuyMoneyCostT), "2500");
  EXPECT_EQ(text(s.ConfirmBuyInDescDescT), "Buy AK-47?");
  // While the question is open the shop cannot be closed under it.
  EXPECT_FALSE(closeUsable());

  s.YesBuying();
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(stockIDs(), (std::vector<int>{kWeapon(15)}));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(savedStock, (std::vector<int>{kWeapon(15)}));
  EXPECT_EQ(savedMoney, 0) << "the one save holds the payment and the weapon together";
  EXPECT_FALSE(shown(s.ConfirmBuyW));
  EXPECT_TRUE(shown(s.WeaponPanels[0]));
  EXPECT_TRUE(closeUsable());

  // A second tap on the same yes finds nothing to buy.
  setMoney(5000);
  // The account was topped up first, so a lack of money cannot be what stops this second purchase.
  s.YesBuying();
  EXPECT_EQ(money(), 5000);
  EXPECT_EQ(stockIDs().size(), 1u);
  EXPECT_EQ(saves, 1);
}

TEST_F(GunShopTest, AWeaponThatCostsTooMuchChangesNothing) {
  auto& s = openShop(4);
  // One less than the price of 2500, the smallest shortfall that must be refused.
  setMoney(2499);
  buyWeapon(15);
  EXPECT_EQ(money(), 2499);
  EXPECT_TRUE(WHIDB::total.empty());
  EXPECT_EQ(saves, 0);
  EXPECT_TRUE(noMoney->activeSelf());
  EXPECT_FALSE(shown(s.ConfirmBuyW));
  // The refusal also ends the question, so the close buttons have to work again or the shop could
  // not be left.
  EXPECT_TRUE(closeUsable());
}

TEST_F(GunShopTest, AFullWarehouseRefusesEvenALookAtAWeapon) {
  auto& s = openShop(4);
  setMoney(100000);
  fillWithWeapons(8);
  // Money is plentiful here, so only the eight taken places can cause the refusal.
  s.OpenWeaponBuyDesc(0);
  EXPECT_TRUE(shown(s.WindowNoMorePlace));
  EXPECT_FALSE(shown(s.WeaponPanels[1]));
  EXPECT_FALSE(closeUsable());

  // Yes leads to the warehouse to make room.
  s.OnWindowNoMorePlaceYesNo(true);
  EXPECT_FALSE(shopWindow->activeSelf());
  EXPECT_TRUE(warehouseWindow->activeSelf());
  EXPECT_EQ(warehouse().mode, 0);
}

TEST_F(GunShopTest, ProvisionsPriceAndRaiseTheAccount) {
  auto& s = openShop(0);
  setMoney(1000);
  s.OpenProvisionConfirmBuy(0);
  EXPECT_EQ(text(s.ProvisionDesc), "Buy Food");
  EXPECT_EQ(text(s.CountProvision), "1x");
  EXPECT_EQ(text(s.CostMoneyProvision), "100");
  s.AddProvision();
  EXPECT_TRUE(s.addPositionOnOff);
  // Half a turn may be reported as 180 or as -180, so only its size is compared.
  EXPECT_NEAR(std::abs(s.Down_Arrow_Provision->transform().localEulerAngles().z), 180.0f, 1e-3) << "turned half round";
  s.AddProvision();
  EXPECT_EQ(text(s.CountProvision), "3x");
  EXPECT_EQ(text(s.CostMoneyProvision), "300");
  s.YesProvisionBuying();
  EXPECT_EQ(money(), 700);
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::PROVISION), 3);
  EXPECT_EQ(account->CurrentEat(), 3);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(savedMoney, 700);

  // The warehouse pile and the account's count are kept separately and a purchase raises both, so
  // both start at 2 here and must reach 4.
  stock({kSupply(WareHouseItemType::MEDKIT, 2)});
  account->MedecineChestCount(2);
  setMoney(1000);
  s.OpenProvisionConfirmBuy(1);
  EXPECT_FALSE(s.addPositionOnOff) << "each opening starts at one";
  EXPECT_EQ(text(s.ProvisionDesc), "Buy Medkit");
  s.AddProvision();
  // From two units the first removal gives one, and the second has to stay there.
  s.RemoveProvision();
  s.RemoveProvision();
  EXPECT_EQ(s.countMedicine, 1) << "never fewer than one";
  EXPECT_FALSE(s.addPositionOnOff);
  EXPECT_NEAR(s.Down_Arrow_Provision->transform().localEulerAngles().z, 0.0f, 1e-3);
  s.AddProvision();
  // Two medkits at 500 each use up the whole 1000, again the exact limit.
  EXPECT_EQ(text(s.CostMoneyProvision), "1000");
  s.YesProvisionBuying();
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(account->MedecineChestCount(), 4);
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::MEDKIT), 4);
  EXPECT_EQ(saves, 2);

  // Answered once: a second yes buys nothing more.
  setMoney(1000);
  s.YesProvisionBuying();
  EXPECT_EQ(money(), 1000);
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::MEDKIT), 4);
}

TEST_F(GunShopTest, AnExactlyFullWarehouseTakesProvisionsOnlyOntoAPile) {
  auto& s = openShop(0);
  setMoney(1000);
  // Seven weapons and one pile of provisions take all eight places, so anything new fits only if
  // the pile can grow.
  fillWithWeapons(7);
  stock({kSupply(WareHouseItemType::PROVISION, 5)});
  ASSERT_EQ(WHIDB::GetStock().size(), 8u);

  s.OpenProvisionConfirmBuy(1);
  EXPECT_TRUE(shown(s.WindowNoMorePlace)) << "no medkit pile to add to";
  EXPECT_FALSE(shown(s.ConfirmBuyProvisionW));
  s.OnWindowNoMorePlaceYesNo(false);
  EXPECT_TRUE(shopWindow->activeSelf());

  s.OpenProvisionConfirmBuy(0);
  ASSERT_TRUE(shown(s.ConfirmBuyProvisionW));
  // The opening starts at one, so fourteen more make 15 units for 1500, which the 1000 in the
  // account cannot pay.
  for (int i = 0; i < 14; ++i) s.AddProvision();
  s.YesProvisionBuying();
  EXPECT_TRUE(noMoney->activeSelf()) << "money is checked before room";
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::PROVISION), 5);
  EXPECT_EQ(money(), 1000);

  setMoney(1500);
  s.OpenProvisionConfirmBuy(0);
  // The same 15 units now cost exactly what is there, and 5 + 15 brings the pile to 20.
  for (int i = 0; i < 14; ++i) s.AddProvision();
  s.YesProvisionBuying();
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::PROVISION), 20) << "the pile's last place fills up";
  EXPECT_EQ(money(), 0);

  // One more unit would need a ninth place.
  setMoney(1000);
  s.OpenProvisionConfirmBuy(0);
  s.YesProvisionBuying();
  EXPECT_TRUE(shown(s.WindowNoMorePlace));
  EXPECT_EQ(money(), 1000);
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::PROVISION), 20);
}

TEST_F(GunShopTest, AmmunitionGoesInLots) {
  auto& s = openShop(0);
  setMoney(3000);
  // Shotgun cartridges come ten to a lot for 1250, so two lots are 20 for 2500 and leave 500 of
  // the 3000.
  s.OpenAmmoConfirmBuy(3);
  EXPECT_EQ(text(s.AmmoDesc), "Buy ammo for shotguns");
  EXPECT_EQ(text(s.CountAmmo), "10x");
  EXPECT_EQ(text(s.CostMoneyAmmo), "1250");
  s.RemoveAmmo();
  EXPECT_EQ(s.countAmmo, 10) << "one lot is the least";
  s.AddAmmo();
  EXPECT_TRUE(s.addAmmoOnOff);
  EXPECT_EQ(text(s.CountAmmo), "20x");
  EXPECT_EQ(text(s.CostMoneyAmmo), "2500");
  s.YesAmmoBuying();
  EXPECT_EQ(money(), 500);
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::SHOTGUN_AMMO), 20);
  EXPECT_EQ(saves, 1);
  s.YesAmmoBuying();
  EXPECT_EQ(money(), 500) << "a second yes buys nothing";

  setMoney(499);
  s.OpenAmmoConfirmBuy(0);
  // The flag raised by the shotgun purchase must not carry over into the next opening.
  EXPECT_FALSE(s.addAmmoOnOff);
  // The lot size depends on the kind of ammunition: 30 for this one against 10 for shotguns.
  EXPECT_EQ(text(s.CountAmmo), "30x");
  s.YesAmmoBuying();
  EXPECT_TRUE(noMoney->activeSelf());
  EXPECT_EQ(money(), 499);
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::PISTOL_AMMO), 0);
}

TEST_F(GunShopTest, AmmunitionWithoutRoomWaitsForTheNoRoomAnswer) {
  auto& s = openShop(0);
  setMoney(10000);
  fillWithWeapons(8);
  s.OpenAmmoConfirmBuy(1);
  s.YesAmmoBuying();
  EXPECT_TRUE(shown(s.WindowNoMorePlace));
  EXPECT_FALSE(closeUsable()) << "room is checked before money, and the window keeps the close buttons";
  EXPECT_EQ(money(), 10000);
  // Declining has to give back the close buttons that the window was holding.
  s.OnWindowNoMorePlaceYesNo(false);
  EXPECT_TRUE(closeUsable());
}

TEST_F(GunShopTest, OpeningTheSupplyTabFromTheBaseScreen) {
  // The base screen reaches the shop through this field, so it must be set before the supply tab
  // is opened.
  base->GunShop = &shop();
  base->OpenProvisionShop();
  auto& s = shop();
  EXPECT_TRUE(shopWindow->activeSelf());
  EXPECT_TRUE(shown(s.WeaponPanels[2]));
  EXPECT_FALSE(shown(s.WeaponPanels[0]));
  EXPECT_TRUE(shown(s.GunShopButtonsPanel));
  EXPECT_FALSE(shown(s.GunShopButtonsPanel_2));
}

TEST_F(GunShopTest, ShelfLightsSweepNowAndThen) {
  eng::installAnimation(engine(), {});
  openShop(0);
  frames(1);
  auto& item = *shop().WeaponsInPanel[0];
  auto& light = *item.get<LightAnimationInShop>();
  ASSERT_TRUE(light.Anim);
  ASSERT_TRUE(light.Anim->hasParameter("IsStart"));
  ASSERT_TRUE(light.Anim->hasParameter("IsStart_2"));
  const float now = float(eng::time().time());
  // The timer is a point in time, not a remaining duration: the first sweep is due within ten
  // seconds of now.
  EXPECT_GE(light.timer, now);
  EXPECT_LE(light.timer, now + 10.0f);
  EXPECT_EQ(light.state, 1);

  // Run until the first sweep starts: the shelf raises a flag and the sweep plays it once.
  bool swept = false;
  // Eleven seconds at 60 frames each, one second more than the longest first wait, so a sweep that
  // never starts fails instead of looping forever.
  for (int f = 0; f < 60 * 11 && !swept; ++f) {
    frames(1);
    // Searching from position 0 only tests the beginning of the name, so any state starting with
    // "sweep" counts.
    swept = light.Anim->currentState().name().rfind("sweep", 0) == 0;
  }
  ASSERT_TRUE(swept);
  EXPECT_TRUE(item.findChild("Light")->activeSelf());
  frames(2);
  EXPECT_FALSE(light.Anim->getBool("IsStart") || light.Anim->getBool("IsStart_2")) << "the sweep lowers its flag";
  EXPECT_EQ(light.state, 1);
  const float later = float(eng::time().time());
  // The next sweep was scheduled a few frames before this time was read, hence the tenth of a
  // second of slack at the lower end.
  EXPECT_GE(light.timer, later + LightAnimationInShop::MIN_TIME - 0.1f);
  EXPECT_LE(light.timer, later + LightAnimationInShop::MAX_TIME);
}

}  // namespace
