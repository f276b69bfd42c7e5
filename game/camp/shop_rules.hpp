#pragma once
// The numbers of the gun shop, the warehouse and the workshop: prices, lots, sale values,
// upgrade costs, paging and the way values are printed. Plain functions, so the windows and
// their tests read the same rules.
#include <array>
#include <optional>
#include <string>

#include "game/core/costs.hpp"
#include "game/core/item_catalogue.hpp"

namespace holdout::shop {

constexpr int kPlacesPerPage = 4;
constexpr int kShelfItems = 20;
constexpr int kFoodPrice = 100;
constexpr int kMedkitPrice = 500;

// The shop's buying price of weapon definition 0..19; nothing for any other index.
std::optional<int> WeaponPrice(int weaponIndex);

// Shelf item 4p + c (page p, column c) offers tier p of weapon class c, so every page shows
// one pistol, one SMG, one shotgun and one rifle, each better than the page before.
constexpr int ShelfWeaponIndex(int shelfItem) { return 5 * (shelfItem % 4) + shelfItem / 4; }

struct AmmoLot {
  int rounds;
  int price;
  const char* desc;  // shown as it is, never looked up
  WareHouseItemType kind;
  const char* itemName;
};
// By AmmoType; nothing outside 0..3.
const AmmoLot* AmmoLotOf(int ammoType);

// Warehouse places at a warehouse level (clamped to 0..4).
inline int WarehousePlaces(int warehouseLevel) { return Costs::Profit(BUILDING_TYPE::WAREHOUSE, warehouseLevel); }

// The last page of a list of that many entries, four to a page; 0 when empty.
constexpr int MaxPage(int entries) { return entries > 0 ? (entries - 1) / kPlacesPerPage : 0; }

// Half the buying price plus half the base prices of the upgrades the weapon has had.
int WeaponSellValue(int costBuy, int weaponLevel);
// Money offered for that many pieces of a supply kind: amount x value / (2 x step).
int SupplySellOffer(WareHouseItemType kind, int amount);
// The price of raising a weapon from weaponLevel (0..4) by one at that workshop level.
int UpgradePrice(int workshopLevel, int weaponLevel);

// The "###.##" numeric look: at most two decimals, no leading zero, no point for whole
// numbers, and nothing at all for zero.
std::string FormatHashes(double v);
// A critical chance (0..1) as the shop shows it: per cent in the look above, then "%".
std::string CritText(float chance);
// A number with at most seven significant digits (15, 12.5).
std::string ShortNumber(float v);

// Item pictures named by the weapon data ("Items/Icons/medkit", "Items/Big/medkit") are drawn
// in the shop's atlas; every other name is an atlas name already.
std::string ItemSpriteName(const std::string& dataName);

}  // namespace holdout::shop
