#pragma once
// The save record: Progress with one HeroSave per survivor. A plain transport: at run
// time the values live in the account, the stock and the survivors; Refresh copies them in just
// before a write and Restore copies them back right after a read. Members are in file order.
#include <array>
#include <cstdint>
#include <vector>

namespace holdout {

struct HeroSave {
  std::int32_t index = 0;  // never filled: always written as 0, ignored on reading
  bool active = false;
  float health = 0;
  std::int32_t maxHealth = 0;
  std::int32_t heroLevel = 0;
  std::int32_t skill = 0;
  std::int32_t defence = 0;
  std::int32_t stamina = 0;
  std::int32_t hunting = 0;
};

class AccountData;
struct Hero;

struct Progress {
  static constexpr int kHeroes = 9;

  std::int32_t day = 0;
  std::int32_t level = 0;
  std::int32_t money = 0;
  std::int32_t CountUpgradableFence = 0;
  std::int32_t CountUpgradableGunShop = 0;
  std::int32_t CountUpgradableTraining = 0;
  std::int32_t CountUpgradableWorkShop = 0;
  std::int32_t CountUpgradableLifeHouse = 0;
  std::int32_t CountUpgradableWareHouse = 0;
  std::array<HeroSave, kHeroes> heroSave{};
  std::vector<std::int32_t> stockIDs;

  // Nine fresh HeroSave records.
  void Init() { heroSave = {}; }
  // Account, building levels, survivors and stock into the record (logs "9").
  void Refresh(const AccountData& account, const std::vector<Hero>& heroes);
  // The record back into the account, the stock and the survivors; afterwards the selected
  // survivor is the last one restored (survivor 8).
  void Restore(AccountData& account, std::vector<Hero>& heroes) const;
  // The record's own part of a progress reset: the account's level, money and day, every
  // building level, the survivors list, the stock and the record's upgrade members and IDs.
  // The game manager's flags (privacy, first-time) are the game manager's to reset.
  void ResetToDefault(AccountData& account, std::vector<Hero>& heroes);
};

// The first-run stock: 100 pistol cartridges, 30 submachine-gun
// cartridges, survivor 0's two weapons (IDs of 0 are skipped), 1 defibrillator; then survivor 0
// is selected and takes its weapons from the stock.
void FirstInit(std::vector<Hero>& heroes);

// Bitwise equality (health compared by its bits, so NaN records compare equal to themselves).
bool SameRecord(const Progress& a, const Progress& b);

}  // namespace holdout
