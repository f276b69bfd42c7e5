#pragma once
// A survivor. The nine records are data (content/data/heroes.json); the game
// manager keeps them in index order and CoreServices::heroes points at that list.
#include <array>
#include <string>

#include "game/core/item_stock.hpp"

namespace holdout {

struct HeroSave;

struct Hero {
  static constexpr int kCount = 9;
  static constexpr int kMaxHealthCap = 13;

  int index = 0;
  std::array<std::string, 2> name;  // name[0]: the name, a localisation key; name[1] unused
  bool active = false;
  bool female = false;  // the death text and the voice take it (content, not saved)
  float health = 0;
  int maxHealth = 0;
  int heroLevel = 0;
  int skill = 0;
  int defence = 0;
  int stamina = 0;
  int hunting = 0;
  int WeapID1 = 0;  // item ID of the starting main weapon, 0 for none
  int WeapID2 = 0;  // item ID of the starting pistol, 0 for none
  // weapon[0] the main weapon, weapon[1] the pistol; the same entries as in WHIDB::total.
  std::array<WareHouseItemPtr, 2> weapon;

  static inline Hero* selHero = nullptr;

  float GetDefenceMultiplier() const { return 1.0f - 0.05f * float(defence); }
  float GetHuntingMultiplier() const { return 0.05f * float(hunting); }
  int AddSkill(int s_);
  float AddHealth(float h_);
  void SetHealth(float h_);
  int AddMaxHealth(int h_);
  int AddLevel(int l_);
  void SetActive(bool b_) { active = b_; }
  void Refresh(HeroSave& hs_) const;
  void Restore(const HeroSave& hs_);
  void SetWeaponsFromTotalStock();

  // Selects CoreServices::heroes[ind_]; an index outside the list selects nothing.
  static void SelectHero(int ind_);
  static void SelectHero(Hero* hero_) { selHero = hero_; }
  static void RefreshActiveHeroes();
};

}  // namespace holdout
