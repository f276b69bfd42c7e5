#pragma once
// The fixed price and building tables. Filled at compile time, never written except
// langIndex. The tables are indexed as the game names them; the Checked helpers clamp the
// index for callers that hold a value read from outside (a save file).
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include "game/core/item_catalogue.hpp"

namespace holdout {

enum class BUILDING_TYPE : std::int32_t { FENCE = 0, LIFEHOUSE = 1, WORKSHOP = 2, GUNSHOP = 3, WAREHOUSE = 4, TRAININGFIELD = 5 };
constexpr int idx(BUILDING_TYPE b) { return static_cast<int>(b); }
constexpr int kBuildingCount = 6;
constexpr int kMaxBuildingLevel = 4;

enum class ProvisionType : std::int32_t { EAT = 0, MEDICINE = 1 };
// The gun shop's cartridge tab; the matching item kind is the value + 23.
enum class AmmoType : std::int32_t { PISTOL = 0, PISTOL_AUTOMAT = 1, AUTOMAT = 2, SHOTGUN = 3 };
constexpr WareHouseItemType AmmoKind(AmmoType a) { return static_cast<WareHouseItemType>(static_cast<int>(a) + 23); }

// The answer of a confirmation window: 1 = yes, anything else = no.
using Rerly = std::function<void(int mode_)>;

struct Costs {
  // Price of raising a building from level L to L + 1 (column L).
  static constexpr std::array<std::array<int, 4>, kBuildingCount> BUILDING_UGRADE_COST{{
      {1500, 3000, 6000, 12000},   // FENCE
      {4000, 8000, 16000, 30000},  // LIFEHOUSE
      {1000, 1200, 1500, 1800},    // WORKSHOP
      {4000, 8000, 16000, 30000},  // GUNSHOP
      {500, 600, 700, 800},        // WAREHOUSE
      {800, 1000, 1200, 1400},     // TRAININGFIELD
  }};

  // What a building gives at level L (column L).
  static constexpr std::array<std::array<int, 5>, kBuildingCount> BUILDING_UGRADE_PROFIT{{
      {100, 200, 300, 400, 500},  // FENCE: shown only
      {1, 3, 5, 7, 9},            // LIFEHOUSE: survivor places
      {100, 90, 80, 65, 50},      // WORKSHOP: upgrade price in per cent
      {4, 8, 12, 16, 20},         // GUNSHOP: shown only
      {8, 12, 16, 20, 24},        // WAREHOUSE: places
      {10, 9, 8, 7, 6},           // TRAININGFIELD: food per training
  }};

  // Base price of a weapon upgrade from level L to L + 1; also what each past upgrade adds to
  // a weapon's sale value.
  static constexpr std::array<int, 5> UPGRADE_IN_WORKSHOP{1000, 1500, 2000, 2500, 3000};

  // Pieces of a kind that fill one warehouse place, by WareHouseItemType value.
  static constexpr std::array<int, 31> LotInStock = [] {
    std::array<int, 31> a{};
    for (int i = 0; i < 31; ++i) a[std::size_t(i)] = i <= 19 ? 1 : i <= 22 ? 20 : i <= 26 ? 200 : 100;
    return a;
  }();

  // Step of the supply sell window, by WareHouseItemType value.
  static constexpr std::array<int, 27> BuySellLot = [] {
    std::array<int, 27> a{};
    for (auto& v : a) v = 1;
    a[23] = 30;
    a[24] = 30;
    a[25] = 30;
    a[26] = 10;
    return a;
  }();

  // Value of one BuySellLot of a supply, by WareHouseItemType value.
  static constexpr std::array<int, 27> price = [] {
    std::array<int, 27> a{};
    for (auto& v : a) v = 1;
    a[20] = 500;
    a[21] = 500;
    a[22] = 100;
    a[23] = 500;
    a[24] = 750;
    a[25] = 1100;
    a[26] = 1250;
    return a;
  }();

  // Music volume of Level01..Level11 (index = level number - 1).
  static constexpr std::array<float, 11> musicVolume{0.85f, 0.85f, 1.0f, 0.85f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

  // 1 English, 2 Russian, -1 undecided; 2 until the game manager copies its own value in.
  static inline int langIndex = 2;

  static constexpr int ClampLevel(int level) { return std::clamp(level, 0, kMaxBuildingLevel); }
  // BUILDING_UGRADE_PROFIT with the level clamped to 0..4.
  static constexpr int Profit(BUILDING_TYPE b, int level) {
    return BUILDING_UGRADE_PROFIT[std::size_t(idx(b))][std::size_t(ClampLevel(level))];
  }
  // LotInStock for any kind value; 1 outside the table.
  static constexpr int Lot(WareHouseItemType t) {
    int i = idx(t);
    return i >= 0 && i < int(LotInStock.size()) ? LotInStock[std::size_t(i)] : 1;
  }
};

}  // namespace holdout
