/*
 * Translates item kinds to their names and back through one table, so both directions agree on the
 * spelling. The table is searched from the top.
 */
#include "game/core/item_catalogue.hpp"

namespace holdout {
namespace {

struct KindEntry {
  WareHouseItemType kind;
  const char* name;
};

constexpr KindEntry kKinds[] = {
    {WareHouseItemType::PISTOL, "PISTOL"},
    {WareHouseItemType::PISTOL_AUTOMAT, "PISTOL_AUTOMAT"},
    {WareHouseItemType::AUTOMAT, "AUTOMAT"},
    {WareHouseItemType::SHOTGUN, "SHOTGUN"},
    {WareHouseItemType::MEDKIT, "MEDKIT"},
    {WareHouseItemType::DEFEBLIRATOR, "DEFEBLIRATOR"},
    {WareHouseItemType::PROVISION, "PROVISION"},
    {WareHouseItemType::PISTOL_AMMO, "PISTOL_AMMO"},
    {WareHouseItemType::PISTOL_AUTOMAT_AMMO, "PISTOL_AUTOMAT_AMMO"},
    {WareHouseItemType::AUTOMAT_AMMO, "AUTOMAT_AMMO"},
    {WareHouseItemType::SHOTGUN_AMMO, "SHOTGUN_AMMO"},
    {WareHouseItemType::NONE, "NONE"},
};

}  // namespace

std::string KindName(WareHouseItemType t) {
  for (const auto& e : kKinds)
    if (e.kind == t) return e.name;
  // C# prints an enumeration value without a name as its number.
  return std::to_string(idx(t));
}

// The match is exact and case-sensitive. A number that KindName printed for an unnamed kind is not
// read back: KindName gives "7" for value 7, and "7" yields nullopt here.
std::optional<WareHouseItemType> KindFromName(std::string_view name) {
  for (const auto& e : kKinds)
    if (name == e.name) return e.kind;
  return std::nullopt;
}

}  // namespace holdout
