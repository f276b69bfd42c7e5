/*
 * Copies state between the running game and the flat save record, and compares records. Refresh
 * gathers the account, the building levels, the heroes and the stock into the record; Restore
 * writes the same values back. The building levels and the stock are not reached through the
 * arguments but through AccountData and WHIDB themselves, so these calls work on state shared by
 * the whole game. ResetToDefault empties that state, and FirstInit hands out the starting items.
 */
#include "game/core/save_record.hpp"

#include <algorithm>
#include <bit>

#include "engine/core/log.hpp"
#include "game/core/account.hpp"
#include "game/core/hero.hpp"
#include "game/core/item_stock.hpp"

namespace holdout {
namespace {

using B = BUILDING_TYPE;
// Returned by reference, so the same helper reads a level in Refresh and sets it in Restore.
int& Slot(B b) { return AccountData::BuildingUpgrade[std::size_t(idx(b))]; }

}  // namespace

void Progress::Refresh(const AccountData& account, const std::vector<Hero>& heroes) {
  day = account.CurrentDay;
  level = account.level;
  money = account.CountMoney();
  CountUpgradableFence = Slot(B::FENCE);
  CountUpgradableGunShop = Slot(B::GUNSHOP);
  CountUpgradableTraining = Slot(B::TRAININGFIELD);
  CountUpgradableWorkShop = Slot(B::WORKSHOP);
  CountUpgradableLifeHouse = Slot(B::LIFEHOUSE);
  CountUpgradableWareHouse = Slot(B::WAREHOUSE);
  eng::log::info(std::to_string(heroSave.size()));
  // The two lists can differ in length; only the shared part is copied, and records from n on keep
  // what they held.
  const std::size_t n = std::min(heroSave.size(), heroes.size());
  for (std::size_t i = 0; i < n; ++i) heroes[i].Refresh(heroSave[i]);
  stockIDs = WHIDB::RefreshIDsForSave();
}

void Progress::Restore(AccountData& account, std::vector<Hero>& heroes) const {
  account.CurrentDay = day;
  account.level = level;
  account.CountMoney(money);
  Slot(B::FENCE) = CountUpgradableFence;
  Slot(B::GUNSHOP) = CountUpgradableGunShop;
  Slot(B::TRAININGFIELD) = CountUpgradableTraining;
  Slot(B::WORKSHOP) = CountUpgradableWorkShop;
  Slot(B::LIFEHOUSE) = CountUpgradableLifeHouse;
  Slot(B::WAREHOUSE) = CountUpgradableWareHouse;
  WHIDB::Restore(stockIDs);
  const std::size_t n = std::min(heroSave.size(), heroes.size());
  for (std::size_t i = 0; i < n; ++i) heroes[i].Restore(heroSave[i]);
}

void Progress::ResetToDefault(AccountData& account, std::vector<Hero>& heroes) {
  account.level = 0;
  account.CountMoney(0);
  account.CurrentDay = 0;
  AccountData::BuildingUpgrade = {};
  heroes.clear();
  // It may point into the vector just cleared, and would then dangle.
  Hero::selHero = nullptr;
  stockIDs.clear();
  WHIDB::Clear();
  CountUpgradableFence = CountUpgradableGunShop = CountUpgradableTraining = 0;
  CountUpgradableWorkShop = CountUpgradableLifeHouse = CountUpgradableWareHouse = 0;
}

void FirstInit(std::vector<Hero>& heroes) {
  WHIDB::Add(WareHouseItemType::PISTOL_AMMO, 100);
  WHIDB::Add(WareHouseItemType::PISTOL_AUTOMAT_AMMO, 30);
  if (!heroes.empty()) {
    // A survivor set up without a starting weapon has ID 0 there; that is no item.
    if (heroes[0].WeapID1 != 0) WHIDB::Add(heroes[0].WeapID1);
    if (heroes[0].WeapID2 != 0) WHIDB::Add(heroes[0].WeapID2);
  }
  WHIDB::Add(WareHouseItemType::DEFEBLIRATOR, 1);
  if (!heroes.empty()) {
    // The address is that of a vector element, so it is good only until heroes is cleared or
    // reallocated.
    Hero::SelectHero(&heroes[0]);
    heroes[0].SetWeaponsFromTotalStock();
  }
}

bool SameRecord(const Progress& a, const Progress& b) {
  // Health is compared by its bits, so a NaN equals the same NaN and 0.0 differs from -0.0; a
  // plain == would say the opposite in both cases.
  auto same = [](const HeroSave& x, const HeroSave& y) {
    return x.index == y.index && x.active == y.active && std::bit_cast<std::uint32_t>(x.health) == std::bit_cast<std::uint32_t>(y.health) &&
           x.maxHealth == y.maxHealth && x.heroLevel == y.heroLevel && x.skill == y.skill && x.defence == y.defence && x.stamina == y.stamina &&
           x.hunting == y.hunting;
  };
  // The stock has to match in order too: the same IDs in another order make a different record.
  if (a.day != b.day || a.level != b.level || a.money != b.money || a.CountUpgradableFence != b.CountUpgradableFence ||
      a.CountUpgradableGunShop != b.CountUpgradableGunShop || a.CountUpgradableTraining != b.CountUpgradableTraining ||
      a.CountUpgradableWorkShop != b.CountUpgradableWorkShop || a.CountUpgradableLifeHouse != b.CountUpgradableLifeHouse ||
      a.CountUpgradableWareHouse != b.CountUpgradableWareHouse || a.stockIDs != b.stockIDs)
    return false;
  for (std::size_t i = 0; i < a.heroSave.size(); ++i)
    if (!same(a.heroSave[i], b.heroSave[i])) return false;
  return true;
}

}  // namespace holdout
