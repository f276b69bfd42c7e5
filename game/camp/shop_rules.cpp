/*
 * Turns fixed price tables and the shared cost tables into prices, sale offers and printed
 * numbers. Nothing here keeps state, so equal input gives equal output. Indices are checked or
 * clamped before a table is read; sums of money are whole numbers.
 */
#include "game/camp/shop_rules.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace holdout::shop {

namespace {

// Ordered by weapon definition, five tiers to a class, as ShelfWeaponIndex expects: shelf item 6
// becomes 5 * 2 + 1 = 11, the second shotgun at 6500.
constexpr std::array<int, kShelfItems> kWeaponPrices{
    300,  700,  2000, 4500,  6000,   // pistols
    1500, 3000, 5000, 7500,  10000,  // submachine guns
    4000, 6500, 7000, 14000, 20000,  // shotguns
    2500, 5000, 10000, 20000, 25000,  // rifles
};

// The position is the ammo type, and rifles come before shotguns here, unlike in the weapon prices
// above.
constexpr std::array<AmmoLot, 4> kAmmoLots{{
    {30, 500, "Buy ammo for pistols", WareHouseItemType::PISTOL_AMMO, "PISTOL"},
    {30, 750, "Buy ammo for smg's", WareHouseItemType::PISTOL_AUTOMAT_AMMO, "SMG"},
    {30, 1100, "Buy ammo for rifles", WareHouseItemType::AUTOMAT_AMMO, "RIFLE"},
    {10, 1250, "Buy ammo for shotguns", WareHouseItemType::SHOTGUN_AMMO, "SHOTGUN"},
}};

// The cast matters: tolower is undefined for negative values, which a plain char may hold.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::optional<int> WeaponPrice(int weaponIndex) {
  if (weaponIndex < 0 || weaponIndex >= kShelfItems) return std::nullopt;
  return kWeaponPrices[std::size_t(weaponIndex)];
}

const AmmoLot* AmmoLotOf(int ammoType) {
  if (ammoType < 0 || ammoType >= int(kAmmoLots.size())) return nullptr;
  return &kAmmoLots[std::size_t(ammoType)];
}

// Sums the steps below the weapon's level and halves once at the end, so an odd total loses its
// half. An unimproved weapon bought for 700 fetches 350.
int WeaponSellValue(int costBuy, int weaponLevel) {
  int upgrades = 0;
  const int paid = std::clamp(weaponLevel, 0, int(Costs::UPGRADE_IN_WORKSHOP.size()));
  for (int i = 0; i < paid; ++i) upgrades += Costs::UPGRADE_IN_WORKSHOP[std::size_t(i)];
  return (costBuy + upgrades) / 2;
}

int SupplySellOffer(WareHouseItemType kind, int amount) {
  const int k = idx(kind);
  if (k < 0 || k >= int(Costs::price.size())) return 0;
  const int lot = Costs::BuySellLot[std::size_t(k)];
  // Multiplied in 64 bits and divided last, so small amounts are not rounded away early: 45 pieces
  // at 50 per lot of 30 give 2250 / 60 = 37.
  return int((long long)amount * Costs::price[std::size_t(k)] / (2LL * lot));
}

int UpgradePrice(int workshopLevel, int weaponLevel) {
  // A level past the table is charged as the last step.
  const int step = std::clamp(weaponLevel, 0, int(Costs::UPGRADE_IN_WORKSHOP.size()) - 1);
  const double percent = Costs::Profit(BUILDING_TYPE::WORKSHOP, workshopLevel);
  // The workshop's value is a percentage of the base price: 80 turns 1000 into 800.
  return int(std::lround(Costs::UPGRADE_IN_WORKSHOP[std::size_t(step)] * 0.01 * percent));
}

std::string FormatHashes(double v) {
  const double rounded = std::round(v * 100.0) / 100.0;
  // Tested after rounding, so 0.004 and -0.004 both give an empty text and no "-0" appears.
  if (rounded == 0.0) return {};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", std::fabs(rounded));
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The zeros go first, then a bare point: 12.50 becomes "12.5" and 100.00 becomes "100", its own
  // zeros guarded by the point. The sign was left off so that the leading zero is found in
  // negatives too: -0.25 gives "-.25".
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  return (rounded < 0 ? "-" : "") + s;
}

std::string CritText(float chance) { return FormatHashes(double(chance * 100.0f)) + "%"; }

std::string ShortNumber(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", double(v));
  return buf;
}

// Only a prefix at the very start counts, and the rest is lowered to match the atlas:
// "Items/Icons/Medkit" becomes "shop/items/icon/medkit".
std::string ItemSpriteName(const std::string& dataName) {
  static const std::string kIcons = "Items/Icons/", kBig = "Items/Big/";
  if (dataName.rfind(kIcons, 0) == 0) return "shop/items/icon/" + lower(dataName.substr(kIcons.size()));
  if (dataName.rfind(kBig, 0) == 0) return "shop/items/big/" + lower(dataName.substr(kBig.size()));
  return dataName;
}

}  // namespace holdout::shop
