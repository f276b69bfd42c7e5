#pragma once
// The survivors and the weapon and item definitions as data: content/data/heroes.json and
// content/data/weapons.json. The loaders take the JSON text (the resource loader reads the
// file), fill the records, check them and return every problem found, each also written to the
// log as an error. They never throw; on failure the output is left unchanged.
#include <string>
#include <string_view>
#include <vector>

#include "game/core/hero.hpp"
#include "game/core/item_catalogue.hpp"

namespace holdout {

// 27 definitions in index order; weapons (0..19) with arrays of 6 per level, a fire rate above
// 0, the weapon class and model that the index calls for; supplies (20..26) with a name and a
// price.
bool LoadWeaponDataBase(std::string_view jsonText, WeaponDataBase& out, std::vector<std::string>& errors);
std::vector<std::string> CheckWeaponDataBase(const WeaponDataBase& db);

// 9 survivors in index order with values inside the game's scales and starting weapons that
// are 0 or weapon IDs of the right class owned by that survivor.
bool LoadHeroes(std::string_view jsonText, std::vector<Hero>& out, std::vector<std::string>& errors);
std::vector<std::string> CheckHeroes(const std::vector<Hero>& heroes);

}  // namespace holdout
