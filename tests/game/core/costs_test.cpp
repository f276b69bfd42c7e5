/*
 * Holds the game's balance numbers to literal copies, so an edit to a cost, profit, lot or price
 * table shows up as a failed expectation. The tests read static data and call plain functions, so
 * they need no engine and share no state. Besides the raw tables they check what Profit and Lot
 * answer for arguments outside the valid range.
 */
#include "game/core/costs.hpp"

#include <gtest/gtest.h>

namespace holdout {
namespace {

TEST(Costs, BuildingTables) {
  using B = BUILDING_TYPE;
  auto cost = [](B b) { return Costs::BUILDING_UGRADE_COST[std::size_t(idx(b))]; };
  auto profit = [](B b) { return Costs::BUILDING_UGRADE_PROFIT[std::size_t(idx(b))]; };
  EXPECT_EQ(cost(B::FENCE), (std::array<int, 4>{1500, 3000, 6000, 12000}));
  EXPECT_EQ(cost(B::LIFEHOUSE), (std::array<int, 4>{4000, 8000, 16000, 30000}));
  EXPECT_EQ(cost(B::WORKSHOP), (std::array<int, 4>{1000, 1200, 1500, 1800}));
  EXPECT_EQ(cost(B::GUNSHOP), (std::array<int, 4>{4000, 8000, 16000, 30000}));
  EXPECT_EQ(cost(B::WAREHOUSE), (std::array<int, 4>{500, 600, 700, 800}));
  EXPECT_EQ(cost(B::TRAININGFIELD), (std::array<int, 4>{800, 1000, 1200, 1400}));
  EXPECT_EQ(profit(B::FENCE), (std::array<int, 5>{100, 200, 300, 400, 500}));
  EXPECT_EQ(profit(B::LIFEHOUSE), (std::array<int, 5>{1, 3, 5, 7, 9}));
  EXPECT_EQ(profit(B::WORKSHOP), (std::array<int, 5>{100, 90, 80, 65, 50}));
  EXPECT_EQ(profit(B::GUNSHOP), (std::array<int, 5>{4, 8, 12, 16, 20}));
  EXPECT_EQ(profit(B::WAREHOUSE), (std::array<int, 5>{8, 12, 16, 20, 24}));
  EXPECT_EQ(profit(B::TRAININGFIELD), (std::array<int, 5>{10, 9, 8, 7, 6}));
  // The edges of the tables.
  EXPECT_EQ(Costs::Profit(B::LIFEHOUSE, 4), 9);
  EXPECT_EQ(Costs::Profit(B::WAREHOUSE, 4), 24);
  EXPECT_EQ(Costs::Profit(B::WORKSHOP, 4), 50);
  // Levels outside 0 to 4 clamp to the nearest end: 7 gives the last entry, 24, and -1 gives the
  // first, 8.
  EXPECT_EQ(Costs::Profit(B::WAREHOUSE, 7), 24);
  EXPECT_EQ(Costs::Profit(B::WAREHOUSE, -1), 8);
}

TEST(Costs, WorkshopAndItemTables) {
  EXPECT_EQ(Costs::UPGRADE_IN_WORKSHOP, (std::array<int, 5>{1000, 1500, 2000, 2500, 3000}));
  for (int i = 0; i < 31; ++i) {
    const int want = i <= 19 ? 1 : i <= 22 ? 20 : i <= 26 ? 200 : 100;
    EXPECT_EQ(Costs::LotInStock[std::size_t(i)], want) << i;
  }
  for (int i = 0; i < 27; ++i) {
    // Indexes 23, 24 and 25 trade in lots of 30, index 26 in tens, and the rest singly.
    const int lot = i <= 22 ? 1 : i == 26 ? 10 : 30;
    EXPECT_EQ(Costs::BuySellLot[std::size_t(i)], lot) << i;
  }
  const std::array<int, 7> prices{500, 500, 100, 500, 750, 1100, 1250};
  // From index 20 on, the price comes from the short list: i = 22 expects prices[2], which is 100.
  for (int i = 0; i < 27; ++i) EXPECT_EQ(Costs::price[std::size_t(i)], i < 20 ? 1 : prices[std::size_t(i - 20)]) << i;
  EXPECT_EQ(Costs::Lot(WareHouseItemType::NONE), 100);
  // A value with no item behind it falls back to a lot of 1.
  EXPECT_EQ(Costs::Lot(static_cast<WareHouseItemType>(40)), 1);
}

TEST(Costs, MusicAndLanguage) {
  EXPECT_EQ(Costs::musicVolume, (std::array<float, 11>{0.85f, 0.85f, 1.0f, 0.85f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(Costs::langIndex, 2);
  EXPECT_EQ(AmmoKind(AmmoType::PISTOL), WareHouseItemType::PISTOL_AMMO);
  EXPECT_EQ(AmmoKind(AmmoType::AUTOMAT), WareHouseItemType::AUTOMAT_AMMO);
  EXPECT_EQ(AmmoKind(AmmoType::SHOTGUN), WareHouseItemType::SHOTGUN_AMMO);
}

}  // namespace
}  // namespace holdout
