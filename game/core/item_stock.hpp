#pragma once
// The stock: every entry the camp owns, its packing into item IDs, the warehouse view
// and its capacity rule, and the selected survivor's weapons.
//
// Item ID (decimal packing, 32-bit signed):
//   weapon: 10,000,000 + definition index (0..19) x 100,000 + level (0..5) x 1,000 + owner
//           (0 in the warehouse, else survivor index + 1)
//   supply: 20,000,000 + kind (20..26) x 100,000 + count (the whole low five digits)
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/item_catalogue.hpp"

namespace holdout {

namespace itemid {
constexpr int kWeaponClass = 1;
constexpr int kSupplyClass = 2;
constexpr int kMaxWeaponLevel = 5;
constexpr int kMaxCount = 99999;  // a supply count must stay below 100,000
constexpr int kMaxOwner = 9;      // survivor index 8 + 1

constexpr int KindClass(std::int32_t id) { return id / 10000000; }
constexpr int DefinitionIndex(std::int32_t id) { return (id / 100000) % 100; }
constexpr int Level(std::int32_t id) { return (id / 1000) % 100; }
constexpr int Owner(std::int32_t id) { return id % 1000; }
constexpr int Count(std::int32_t id) { return id % 100000; }
constexpr std::int32_t WeaponID(int index, int level, int owner) { return 10000000 + index * 100000 + level * 1000 + owner; }
constexpr std::int32_t SupplyID(WareHouseItemType kind, int count) { return 20000000 + idx(kind) * 100000 + count; }

// Kind class 1 with a weapon definition (0..19), or kind class 2 with a supply kind (20..26) and
// no level digits. Says nothing about the level, owner or count ranges (see save_checks.hpp).
constexpr bool IsWellFormed(std::int32_t id) {
  if (id < 10000000 || id >= 30000000) return false;
  const int d = DefinitionIndex(id);
  if (KindClass(id) == kWeaponClass) return d <= 19;
  return d >= 20 && d <= 26;
}
}  // namespace itemid

class WareHouseItem {
 public:
  // From an item ID; writes "WHI-index=...;  WHI-name=..." to the log.
  explicit WareHouseItem(int ID_);
  // A supply entry of amount_ pieces.
  WareHouseItem(WareHouseItemType resource_, int amount_);

  int ID = 0;
  int myType = 0;  // 1 weapon, 2 supply
  int weaponIndex = 0;
  int weaponLevel = 0;
  int weaponOwner = 0;
  int Count = 0;
  WareHouseItemType Type = WareHouseItemType::PISTOL;
  WareHouseItemType ammoType = WareHouseItemType::NONE;
  Weapon::PistolAutomatType PistolAutomatType = Weapon::PistolAutomatType::None;
  Weapon::AutomatType AutomatType = Weapon::AutomatType::None;
  Weapon::PistolType PistolType = Weapon::PistolType::None;
  Weapon::ShotGun_RifleType ShotGunType = Weapon::ShotGun_RifleType::None;
  std::string name;
  int CostBuy = 0;
  int CostSell = 0;
  std::string sWeaponIcon;
  std::string sWeaponBig;

  // The localised text of name when the current language has that key, else name.
  std::string Name() const;
  bool IsWeapon() const { return myType == itemid::kWeaponClass; }
  bool IsSupply() const { return myType == itemid::kSupplyClass; }

  int RefreshID();
  void SetOwner(int own_);
  void AddAmount(int num_);
  // Up to level 5; nothing at 5.
  void UpgradeLevel();
  // Magazine size at the current level; 0 without a definition.
  int GetAmmoVolume() const;
  void TakeCosts();
  // The definition of this entry, if the list has it.
  const Weapon* Definition() const;
};

using WareHouseItemPtr = std::shared_ptr<WareHouseItem>;

// All static. Main thread only.
struct WHIDB {
  static inline std::vector<WareHouseItemPtr> total;  // the stock, in order of arrival
  static inline std::vector<WareHouseItemPtr> stock;  // the warehouse view of the last GetStock
  static inline std::vector<int> ID;                  // emptied by a reset; nothing else uses it

  // Changes a supply count; a count that reaches 0 removes the entry. No save.
  static void Add(WareHouseItemType whiType_, int count_);
  // Appends an entry built from id_ and returns it (no save); null for a malformed ID.
  static WareHouseItemPtr Add(int id_);
  // Adds CountP of a supply and saves.
  static void CreateItem(WareHouseItemType type, int CountP);
  // Appends an entry built from ID_ and saves.
  static void CreateItem2(int ID_);
  static void Remove(const WareHouseItemPtr& item_);
  // Sets a supply count (0 or less removes the entry). No save.
  static void ReturnResorcesOnBase(WareHouseItemType type_, int amount_);
  static int GetNumberOfProps(WareHouseItemType type_);
  static bool ItemInBase(WareHouseItemType type);
  static void GetGuns(std::vector<WareHouseItemPtr>& guns_);
  // The warehouse view: uncarried weapons and supplies split into lots, by definition index.
  static std::vector<WareHouseItemPtr>& GetStock();
  static std::vector<WareHouseItemPtr>& GetStock(int mode_);
  static bool IsPlaceInStock(WareHouseItemType type_, int num_);
  static int GetAmmoFor(const WareHouseItem& whi_);
  // The first entry carried by Hero::selHero of class pistol (true) or not pistol (false).
  static WareHouseItemPtr GetHeroWeapon(bool pistol_);
  static int GetHeroWeaponID(bool pistol_);
  static void HeroReturnWeaponToStock(const WareHouseItem& item_);
  static std::vector<int> RefreshIDsForSave();
  static void Restore(const std::vector<int>& id_);

  // Empties total, stock and ID.
  static void Clear();
};

}  // namespace holdout
