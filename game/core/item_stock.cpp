/*
 * Keeps the camp's stock as a list of shared entries and packs each entry into one integer for the
 * save. Entries are built from IDs or from a kind and a count, with names and prices taken from
 * the weapon definitions. WHIDB changes the list, derives the warehouse view from it and finds the
 * selected survivor's weapons by owner number. Count, level and owner are the working values;
 * RefreshID brings the ID back in line with them.
 */
#include "game/core/item_stock.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "game/core/account.hpp"
#include "game/core/core_services.hpp"
#include "game/core/costs.hpp"
#include "game/core/hero.hpp"

namespace holdout {
namespace {

const Weapon* DefinitionAt(int index) { return CoreServices::weapons ? CoreServices::weapons->Find(index) : nullptr; }

// Rounded up, also for a negative numerator (which only a damaged stock could hold).
int CeilDiv(int a, int b) {
  if (b <= 0) return 0;
  int q = a / b;
  // Integer division cuts toward zero, which already rounds a negative quotient up, so only a
  // positive one needs the extra step: 61 / 30 gives 2 and becomes 3.
  if (a % b != 0 && a > 0) ++q;
  return q;
}

std::string S(int v) { return std::to_string(v); }

// Keeps a supply count inside what an item ID can hold, with a log line when it must.
int ClampCount(int count, WareHouseItemType kind, const char* where) {
  // One piece more would carry into the kind digits: 100,000 of kind 23 packs to 22,400,000, which
  // reads back as kind 24 with count 0.
  if (count > itemid::kMaxCount) {
    eng::log::warn(std::string(where) + ": count of " + KindName(kind) + " " + S(count) + " capped at " + S(itemid::kMaxCount));
    return itemid::kMaxCount;
  }
  if (count < 0) {
    eng::log::warn(std::string(where) + ": count of " + KindName(kind) + " " + S(count) + " raised to 0");
    return 0;
  }
  return count;
}

}  // namespace

// Without a definition the numbers are still unpacked from the ID, but name, pictures and price
// keep their defaults. The definitions therefore have to be loaded before any stock is built.
WareHouseItem::WareHouseItem(int ID_) : ID(ID_) {
  weaponIndex = itemid::DefinitionIndex(ID_);
  myType = itemid::KindClass(ID_);
  ammoType = WareHouseItemType::NONE;
  const Weapon* def = DefinitionAt(weaponIndex);
  if (def) name = def->WeaponName;
  eng::log::info("WHI-index=" + S(weaponIndex) + ";  WHI-name=" + Name());
  if (myType == itemid::kWeaponClass) {
    weaponLevel = itemid::Level(ID_);
    weaponOwner = itemid::Owner(ID_);
    if (weaponIndex >= 0 && weaponIndex <= 19) {
      Type = KindOfDefinition(weaponIndex);
      // Works because the ammo kinds 23 to 26 stand in the same order as the weapon kinds 0 to 3.
      // Definition 12 is a SHOTGUN (3), so its ammo is 26, SHOTGUN_AMMO.
      ammoType = static_cast<WareHouseItemType>(idx(Type) + 23);
      if (def) {
        PistolAutomatType = def->PistolAutomatTypeE;
        AutomatType = def->AutomatTypeE;
        PistolType = def->PistolTypeE;
        ShotGunType = def->ShotGun_RifleTypeE;
      }
    }
    if (def) {
      sWeaponBig = def->WeaponSprite;
      sWeaponIcon = def->WeaponIcon;
    }
  } else if (myType == itemid::kSupplyClass) {
    // For a supply the definition index is the kind itself: 22,300,015 gives index 23,
    // PISTOL_AMMO, and count 15.
    weaponLevel = 0;
    Type = static_cast<WareHouseItemType>(weaponIndex);
    Count = itemid::Count(ID_);
  }
  if (def) CostBuy = def->Price;
}

WareHouseItem::WareHouseItem(WareHouseItemType resource_, int amount_) {
  myType = itemid::kSupplyClass;
  Count = amount_;
  weaponIndex = idx(resource_);
  Type = resource_;
  ID = itemid::SupplyID(resource_, amount_);
  if (const Weapon* def = DefinitionAt(weaponIndex)) {
    CostBuy = def->Price;
    name = def->WeaponName;
  }
}

std::string WareHouseItem::Name() const {
  if (CoreServices::localize)
    if (auto text = CoreServices::localize(name)) return *text;
  return name;
}

const Weapon* WareHouseItem::Definition() const { return DefinitionAt(weaponIndex); }

// Definition 7 at level 2 with owner 3 packs to 10,702,003. Call it after changing level, owner or
// Count directly, or the ID goes stale.
int WareHouseItem::RefreshID() {
  // Weapons hold Count 0 and supplies owner 0 and level 0, so one formula packs both.
  ID = myType * 10000000 + weaponIndex * 100000 + weaponLevel * 1000 + weaponOwner + Count;
  return ID;
}

void WareHouseItem::SetOwner(int own_) {
  weaponOwner = own_;
  RefreshID();
}

// The count fills the lowest digits of a supply ID, so the same sum keeps both in step. The result
// has to stay within 0 to 99,999, as nothing is clamped here.
void WareHouseItem::AddAmount(int num_) {
  Count += num_;
  ID += num_;
}

void WareHouseItem::UpgradeLevel() {
  if (weaponLevel <= 4) {
    ++weaponLevel;
    RefreshID();
  }
}

int WareHouseItem::GetAmmoVolume() const {
  const Weapon* def = Definition();
  // The level digits of an ID can hold up to 99, so the level is checked before it indexes the
  // table.
  if (!def || weaponLevel < 0 || weaponLevel >= Weapon::kLevels) return 0;
  return def->AmmoCount[std::size_t(weaponLevel)];
}

void WareHouseItem::TakeCosts() {
  if (const Weapon* def = Definition()) CostBuy = def->Price;
}

// A negative count_ takes pieces away. Taking more than there is ends at 0, and taking from a kind
// that is not in stock does nothing.
void WHIDB::Add(WareHouseItemType whiType_, int count_) {
  if (!IsSupplyKind(whiType_)) {
    eng::log::warn("WHIDB.Add: " + KindName(whiType_) + " is not a supply kind; nothing added");
    return;
  }
  for (auto it = total.begin(); it != total.end(); ++it) {
    WareHouseItem& e = **it;
    if (e.Type != whiType_ || !e.IsSupply()) continue;
    e.Count = ClampCount(e.Count + count_, whiType_, "WHIDB.Add");
    e.RefreshID();
    // The erase invalidates both it and e, so the method must leave right after it.
    if (e.Count == 0) total.erase(it);
    return;
  }
  if (count_ > 0) total.push_back(std::make_shared<WareHouseItem>(itemid::SupplyID(whiType_, ClampCount(count_, whiType_, "WHIDB.Add"))));
}

// Does not merge: the ID of a supply already in stock becomes a second entry of that kind.
WareHouseItemPtr WHIDB::Add(int id_) {
  if (!itemid::IsWellFormed(id_)) {
    eng::log::warn("WHIDB.Add: malformed item ID " + S(id_) + "; nothing added");
    return nullptr;
  }
  auto item = std::make_shared<WareHouseItem>(id_);
  total.push_back(item);
  return item;
}

void WHIDB::CreateItem(WareHouseItemType type, int CountP) {
  if (!IsSupplyKind(type)) {
    eng::log::warn("WHIDB.CreateItem: " + KindName(type) + " is not a supply kind; nothing added");
    return;
  }
  for (auto& e : total) {
    // Dividing drops the count digits, so a stale count in the ID does not matter: 22,300,015 /
    // 100,000 is 223, the supply class with kind 23.
    if (e->ID / 100000 == idx(type) + 200) {
      // The ID is left for the save to recompute.
      e->Count = ClampCount(e->Count + CountP, type, "WHIDB.CreateItem");
      CoreServices::SaveProgress();
      return;
    }
  }
  if (CountP <= 0) {
    eng::log::warn("WHIDB.CreateItem: count " + S(CountP) + " of " + KindName(type) + "; nothing added");
    return;
  }
  eng::log::info(" Base + id= " + S(idx(type)));
  total.push_back(std::make_shared<WareHouseItem>(itemid::SupplyID(type, ClampCount(CountP, type, "WHIDB.CreateItem"))));
  CoreServices::SaveProgress();
}

void WHIDB::CreateItem2(int ID_) {
  if (Add(ID_)) CoreServices::SaveProgress();
}

// Compares pointers, not contents. The lots that GetStock makes for supplies are fresh objects and
// are not found in total.
void WHIDB::Remove(const WareHouseItemPtr& item_) {
  auto it = std::find(total.begin(), total.end(), item_);
  if (it != total.end()) total.erase(it);
}

void WHIDB::ReturnResorcesOnBase(WareHouseItemType type_, int amount_) {
  if (!IsSupplyKind(type_)) {
    eng::log::warn("WHIDB.ReturnResorcesOnBase: " + KindName(type_) + " is not a supply kind");
    return;
  }
  for (auto it = total.begin(); it != total.end(); ++it) {
    if ((*it)->Type != type_ || !(*it)->IsSupply()) continue;
    // The amount replaces the old count instead of being added to it, and only the first entry of
    // the kind is touched.
    if (amount_ <= 0) {
      total.erase(it);
    } else {
      (*it)->Count = ClampCount(amount_, type_, "WHIDB.ReturnResorcesOnBase");
      (*it)->RefreshID();
    }
    return;
  }
  if (amount_ > 0) total.push_back(std::make_shared<WareHouseItem>(type_, ClampCount(amount_, type_, "WHIDB.ReturnResorcesOnBase")));
}

int WHIDB::GetNumberOfProps(WareHouseItemType type_) {
  int sum = 0;
  for (auto& e : total)
    if (e->Type == type_) sum += e->Count;
  return sum;
}

bool WHIDB::ItemInBase(WareHouseItemType type) {
  return std::any_of(total.begin(), total.end(), [&](const WareHouseItemPtr& e) { return e->Type == type; });
}

void WHIDB::GetGuns(std::vector<WareHouseItemPtr>& guns_) {
  for (auto& e : total)
    if (e->IsWeapon()) guns_.push_back(e);
}

// The result is the shared stock list, which the next call of either overload overwrites. Weapons
// in it are the real entries, while supplies are copies, so changing a lot leaves total as it was.
std::vector<WareHouseItemPtr>& WHIDB::GetStock() {
  stock.clear();
  for (auto& e : total) {
    if (e->weaponOwner != 0) continue;
    if (e->IsWeapon()) {
      stock.push_back(e);
    } else if (e->IsSupply()) {
      const int lot = Costs::Lot(e->Type);
      // With a lot of 30, a count of 70 gives two full lots and a rest of 10, three places in all.
      const int full = e->Count / lot;
      for (int i = 0; i < full; ++i) stock.push_back(std::make_shared<WareHouseItem>(e->Type, lot));
      const int rest = e->Count - full * lot;
      if (rest > 0) stock.push_back(std::make_shared<WareHouseItem>(e->Type, rest));
    }
  }
  // A stable sort keeps entries with the same index in order of arrival and full lots before the
  // rest.
  std::stable_sort(stock.begin(), stock.end(), [](const WareHouseItemPtr& a, const WareHouseItemPtr& b) { return a->weaponIndex < b->weaponIndex; });
  return stock;
}

std::vector<WareHouseItemPtr>& WHIDB::GetStock(int mode_) {
  if (mode_ == 0) return GetStock();
  stock.clear();
  for (auto& e : total) {
    if (e->weaponOwner != 0) continue;
    // Mode 1 takes weapons other than pistols, mode 2 pistols (definitions 0 to 4), and other
    // non-zero modes everything uncarried. Supplies stay whole here, and nothing is sorted.
    const bool take = mode_ == 1 ? (e->IsWeapon() && e->weaponIndex > 4) : mode_ == 2 ? (e->IsWeapon() && e->weaponIndex <= 4) : true;
    if (take) stock.push_back(e);
  }
  return stock;
}

// Only the places this kind gains count. With a lot of 30, going from 50 to 70 pieces moves it
// from 2 places to 3, so one more is needed; going from 50 to 60 needs none. The call rebuilds
// stock as a side effect.
bool WHIDB::IsPlaceInStock(WareHouseItemType type_, int num_) {
  const int placesMax = Costs::Profit(BUILDING_TYPE::WAREHOUSE, AccountData::Building(BUILDING_TYPE::WAREHOUSE));
  const int placesCur = int(GetStock().size());
  const int have = GetNumberOfProps(type_);
  const int lot = Costs::Lot(type_);
  const int placesOfThis = CeilDiv(have, lot);
  const int numNew = have + num_;
  const int placesOfThisNew = CeilDiv(numNew, lot);
  const int placesCurNew = placesCur + placesOfThisNew - placesOfThis;
  eng::log::info("_placesMax=" + S(placesMax) + "; _placesCur=" + S(placesCur) + "; type_=" + KindName(type_) + "; _num=" + S(have) +
                 "; _lot=" + S(lot) + "; _placesOfThis=" + S(placesOfThis) + ";_numNew=" + S(numNew) + "; _placesOfThisNew=" + S(placesOfThisNew) +
                 "; _placesCurNew=" + S(placesCurNew));
  return placesMax >= placesCurNew;
}

int WHIDB::GetAmmoFor(const WareHouseItem& whi_) {
  eng::log::info("ammo t=" + KindName(whi_.ammoType));
  for (std::size_t i = 0; i < total.size(); ++i) {
    eng::log::info("i=" + std::to_string(i));
    eng::log::info("i Type=" + KindName(total[i]->Type));
    if (total[i]->Type == whi_.ammoType) {
      eng::log::info("i===" + std::to_string(i));
      return total[i]->Count;
    }
  }
  return 0;
}

WareHouseItemPtr WHIDB::GetHeroWeapon(bool pistol_) {
  if (!Hero::selHero) return nullptr;
  const int owner = Hero::selHero->index + 1;
  // Owner 0 means the warehouse, so an index of -1 must not get through, or an uncarried weapon
  // would pass as the survivor's own.
  if (owner < 1) return nullptr;
  for (auto& e : total) {
    if (e->weaponOwner != owner) continue;
    if ((e->Type == WareHouseItemType::PISTOL) == pistol_) return e;
  }
  return nullptr;
}

int WHIDB::GetHeroWeaponID(bool pistol_) {
  auto e = GetHeroWeapon(pistol_);
  return e ? e->ID : 0;
}

// item_ only tells the class: the entry released is the first one of that class the selected
// survivor carries. Hero::weapon is not updated here.
void WHIDB::HeroReturnWeaponToStock(const WareHouseItem& item_) {
  if (!Hero::selHero) return;
  const int owner = Hero::selHero->index + 1;
  if (owner < 1) return;
  const bool pistol = item_.Type == WareHouseItemType::PISTOL;
  for (auto& e : total) {
    if (e->weaponOwner == owner && (e->Type == WareHouseItemType::PISTOL) == pistol) {
      e->weaponOwner = 0;
      e->RefreshID();
      return;
    }
  }
}

std::vector<int> WHIDB::RefreshIDsForSave() {
  std::vector<int> ids;
  ids.reserve(total.size());
  // Repacks every entry first, because CreateItem changes a count without touching the ID.
  for (auto& e : total) ids.push_back(e->RefreshID());
  return ids;
}

// Pointers taken earlier, such as those in Hero::weapon, keep the old entries alive but no longer
// belong to the stock, so they must be looked up again.
void WHIDB::Restore(const std::vector<int>& id_) {
  total.clear();
  for (int id : id_) total.push_back(std::make_shared<WareHouseItem>(id));
}

void WHIDB::Clear() {
  total.clear();
  stock.clear();
  ID.clear();
}

}  // namespace holdout
