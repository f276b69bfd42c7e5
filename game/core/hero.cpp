/*
 * Changes a survivor's numbers and copies them to and from the save record. The Add and Set
 * methods work on one record and ask CoreServices to save, AddHealth and AddMaxHealth only when
 * the value really moved. Restore also selects the survivor, because the weapon lookup in WHIDB
 * goes by selHero.
 */
#include "game/core/hero.hpp"

#include <algorithm>

#include "game/core/account.hpp"
#include "game/core/core_services.hpp"
#include "game/core/costs.hpp"
#include "game/core/save_record.hpp"

namespace holdout {

int Hero::AddSkill(int s_) {
  skill += s_;
  CoreServices::SaveProgress();
  return skill;
}

float Hero::AddHealth(float h_) {
  if (h_ == 0) return health;
  const float before = health;
  health += h_;
  if (health > float(maxHealth)) health = float(maxHealth);
  if (health < 0) health = 0;
  if (health != before) CoreServices::SaveProgress();
  return health;
}

void Hero::SetHealth(float h_) {
  health = std::min(h_, float(maxHealth));
  health = std::max(health, 0.0f);
  CoreServices::SaveProgress();
}

int Hero::AddMaxHealth(int h_) {
  if (h_ == 0) return maxHealth;
  const int before = maxHealth;
  maxHealth = std::clamp(maxHealth + h_, 0, kMaxHealthCap);
  if (maxHealth != before) CoreServices::SaveProgress();
  return maxHealth;
}

int Hero::AddLevel(int l_) {
  if (l_ != 0) {
    heroLevel += l_;
    CoreServices::SaveProgress();
  }
  return heroLevel;
}

void Hero::Refresh(HeroSave& hs_) const {
  hs_.active = active;
  hs_.health = health;
  hs_.maxHealth = maxHealth;
  hs_.heroLevel = heroLevel;
  hs_.skill = skill;
  hs_.defence = defence;
  hs_.stamina = stamina;
  hs_.hunting = hunting;
}

// Total stock must be restored before this runs: the weapons are looked up there by owner, not
// read from hs_. The survivor restored last stays selected.
void Hero::Restore(const HeroSave& hs_) {
  active = hs_.active;
  health = hs_.health;
  maxHealth = hs_.maxHealth;
  heroLevel = hs_.heroLevel;
  skill = hs_.skill;
  defence = hs_.defence;
  stamina = hs_.stamina;
  hunting = hs_.hunting;
  // Has to come before the weapon lookup, which would otherwise fetch the weapons of whoever was
  // selected before.
  selHero = this;
  SetWeaponsFromTotalStock();
}

void Hero::SetWeaponsFromTotalStock() {
  // The lookups go by the selected survivor, so this is meant to be called on selHero.
  weapon[0] = WHIDB::GetHeroWeapon(false);
  weapon[1] = WHIDB::GetHeroWeapon(true);
}

void Hero::SelectHero(int ind_) {
  auto* list = CoreServices::heroes;
  if (!list || ind_ < 0 || ind_ >= int(list->size())) return;
  selHero = &(*list)[std::size_t(ind_)];
}

void Hero::RefreshActiveHeroes() {
  auto* list = CoreServices::heroes;
  if (!list) return;
  // With 4 places, the survivors with index 0 to 3 become active; nobody is ever switched off
  // here.
  const int places = Costs::Profit(BUILDING_TYPE::LIFEHOUSE, AccountData::Building(BUILDING_TYPE::LIFEHOUSE));
  for (auto& h : *list)
    if (h.index >= 0 && h.index < kCount && h.index < places) h.active = true;
}

}  // namespace holdout
