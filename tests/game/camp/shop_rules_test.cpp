/*
 * Checks the shop's arithmetic as plain functions, with no engine, window or account behind it.
 * Small tables of inputs and expected results cover prices, shelf order, ammunition lots,
 * warehouse places, paging, sale values, upgrade costs and the printed form of numbers. The
 * functions lean on one another's figures: sale values are half of what the ammunition lots and
 * upgrade prices charge, so changing a price table moves the expected sale values too.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/camp/shop_rules.hpp"

namespace {

using namespace holdout;
using namespace holdout::shop;

TEST(ShopRules, WeaponPricesFollowTheClassesAndStopAtTheShelf) {
  const struct {
    int index;
    int price;
  } cases[] = {{0, 300}, {4, 6000}, {5, 1500}, {9, 10000}, {10, 4000}, {13, 14000}, {14, 20000}, {15, 2500}, {19, 25000}};
  for (const auto& c : cases) EXPECT_EQ(WeaponPrice(c.index), c.price) << c.index;
  // Off the shelf there is no price at all, which is different from a price of zero. The last
  // index with a price is 19.
  EXPECT_FALSE(WeaponPrice(-1));
  EXPECT_FALSE(WeaponPrice(20));
  EXPECT_FALSE(WeaponPrice(26));
}

TEST(ShopRules, EveryShelfPageOffersOneTierOfEachClass) {
  std::set<int> seen;
  for (int page = 0; page < 5; ++page)
    for (int column = 0; column < 4; ++column) {
      // The shelf runs across the classes while weapon numbers run through one class at a time,
      // five tiers each. Shelf item 6 is page 1, column 2, so it must be weapon 2 * 5 + 1 = 11.
      const int weapon = ShelfWeaponIndex(4 * page + column);
      EXPECT_EQ(weapon / 5, column) << "class of shelf item " << 4 * page + column;
      EXPECT_EQ(weapon % 5, page) << "tier of shelf item " << 4 * page + column;
      seen.insert(weapon);
    }
  // A set drops duplicates, so 20 entries from 20 shelf items means that none was offered twice.
  EXPECT_EQ(seen.size(), 20u) << "every weapon is on the shelf once";
}

TEST(ShopRules, AmmunitionLots) {
  const struct {
    int type, rounds, price;
    WareHouseItemType kind;
    const char* desc;
  } cases[] = {{0, 30, 500, WareHouseItemType::PISTOL_AMMO, "Buy ammo for pistols"},
               {1, 30, 750, WareHouseItemType::PISTOL_AUTOMAT_AMMO, "Buy ammo for smg's"},
               {2, 30, 1100, WareHouseItemType::AUTOMAT_AMMO, "Buy ammo for rifles"},
               {3, 10, 1250, WareHouseItemType::SHOTGUN_AMMO, "Buy ammo for shotguns"}};
  for (const auto& c : cases) {
    const AmmoLot* lot = AmmoLotOf(c.type);
    // Stops before the dereferences below if a type has no lot; types outside 0 to 3 give a null
    // pointer.
    ASSERT_NE(lot, nullptr) << c.type;
    EXPECT_EQ(lot->rounds, c.rounds);
    EXPECT_EQ(lot->price, c.price);
    EXPECT_EQ(lot->kind, c.kind);
    // Ties the lot to the ammunition type's own kind, so the cartridges sold are those stocked for
    // that type.
    EXPECT_EQ(lot->kind, AmmoKind(AmmoType(c.type)));
    EXPECT_STREQ(lot->desc, c.desc);
  }
  EXPECT_EQ(AmmoLotOf(4), nullptr);
  EXPECT_EQ(AmmoLotOf(-1), nullptr);
}

TEST(ShopRules, WarehouseCapacityByLevelIsClamped) {
  const int expected[] = {8, 12, 16, 20, 24};
  for (int level = 0; level < 5; ++level) EXPECT_EQ(WarehousePlaces(level), expected[level]);
  // Levels below the table take its first entry and levels above it the last.
  EXPECT_EQ(WarehousePlaces(-3), 8);
  EXPECT_EQ(WarehousePlaces(9), 24);
}

TEST(ShopRules, PagesOfFour) {
  const struct {
    int entries, lastPage;
  } cases[] = {{0, 0}, {1, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {12, 2}, {13, 3}};
  // Pages count from 0, so four entries still fit on page 0 and the fifth opens page 1. An empty
  // list also has page 0 as its last.
  for (const auto& c : cases) EXPECT_EQ(MaxPage(c.entries), c.lastPage) << c.entries << " entries";
}

TEST(ShopRules, SaleValues) {
  // Half the price plus half of the upgrades paid for.
  EXPECT_EQ(WeaponSellValue(3000, 2), 2750);
  // The line above, traced: half of 3000 is 1500, and two upgrades at 1000 and 1500 add half of
  // 2500, giving 2750. A weapon without upgrades brings just half its price.
  EXPECT_EQ(WeaponSellValue(300, 0), 150);
  EXPECT_EQ(WeaponSellValue(25000, 5), 17500);
  // Half of 701 is 350.5; the fraction is dropped.
  EXPECT_EQ(WeaponSellValue(701, 0), 350);
  EXPECT_EQ(WeaponSellValue(1000, 9), WeaponSellValue(1000, 5)) << "levels beyond the table add nothing more";

  // Half the purchase price per unit, with the fraction dropped at the end: 200 pistol cartridges
  // at 500 for 30 cost 3333.33, and half of that pays 1666. Rounding the price of a single
  // cartridge first would lose far more.
  const struct {
    WareHouseItemType kind;
    int amount, money;
  } lots[] = {{WareHouseItemType::PISTOL_AMMO, 200, 1666},
              {WareHouseItemType::PISTOL_AMMO, 170, 1416},
              {WareHouseItemType::MEDKIT, 10, 2500},
              {WareHouseItemType::PROVISION, 3, 150},
              {WareHouseItemType::SHOTGUN_AMMO, 10, 625},
              {WareHouseItemType::AUTOMAT_AMMO, 0, 0},
              {WareHouseItemType::PISTOL_AUTOMAT_AMMO, 99999, 1249987}};
  for (const auto& l : lots) EXPECT_EQ(SupplySellOffer(l.kind, l.amount), l.money) << KindName(l.kind) << " x" << l.amount;
}

TEST(ShopRules, UpgradePricesByWorkshopAndWeaponLevel) {
  // Rows are workshop levels, columns weapon levels. Each row starts at its base price and climbs
  // by half of that base: 900, 1350, 1800 and so on.
  const int table[5][5] = {{1000, 1500, 2000, 2500, 3000},
                           {900, 1350, 1800, 2250, 2700},
                           {800, 1200, 1600, 2000, 2400},
                           {650, 975, 1300, 1625, 1950},
                           {500, 750, 1000, 1250, 1500}};
  for (int workshop = 0; workshop < 5; ++workshop)
    for (int level = 0; level < 5; ++level)
      EXPECT_EQ(UpgradePrice(workshop, level), table[workshop][level]) << "workshop " << workshop << ", weapon level " << level;
}

TEST(ShopRules, NumbersAsTheWindowsPrintThem) {
  // The chance times 100, rounded to two decimals, without trailing zeros and without a zero
  // before the point. So 0.001 gives ".1%", and 0 or anything that rounds to it leaves the bare
  // sign.
  const struct {
    float chance;
    const char* text;
  } crits[] = {{0.0f, "%"}, {0.155f, "15.5%"}, {0.05f, "5%"}, {0.13f, "13%"}, {0.125f, "12.5%"}, {1.0f, "100%"},
               {0.001f, ".1%"}, {0.00004f, "%"}, {0.12345f, "12.35%"}};
  for (const auto& c : crits) EXPECT_EQ(CritText(c.chance), c.text) << c.chance;

  EXPECT_EQ(ShortNumber(15), "15");
  EXPECT_EQ(ShortNumber(12.5f), "12.5");
  // 0.13 has no exact float form, so the product may be slightly off 13; the text must not show
  // that.
  EXPECT_EQ(ShortNumber(0.13f * 100.0f), "13");
  EXPECT_EQ(ShortNumber(1000), "1000");
}

// Names under Items/ are moved to the shop's folder, put in lower case, and Icons becomes icon. A
// name outside Items/ comes back unchanged.
TEST(ShopRules, SupplyPicturesLiveInTheShopAtlas) {
  EXPECT_EQ(ItemSpriteName("Items/Icons/medkit"), "shop/items/icon/medkit");
  EXPECT_EQ(ItemSpriteName("Items/Big/Ammo_Rifle"), "shop/items/big/ammo_rifle");
  EXPECT_EQ(ItemSpriteName("weapons/icon/usp"), "weapons/icon/usp");
}

}  // namespace
