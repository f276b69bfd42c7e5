#pragma once
// Item kinds and weapon definitions. The 27 definitions are data
// (content/data/weapons.json, read by content_data.hpp); the definition index of an item is its
// position in WeaponDataBase::DataBase.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace holdout {

// Values are fixed: they are packed into item IDs and so into every save file.
enum class WareHouseItemType : std::int32_t {
  PISTOL = 0,
  PISTOL_AUTOMAT = 1,
  AUTOMAT = 2,
  SHOTGUN = 3,
  MEDKIT = 20,
  DEFEBLIRATOR = 21,
  PROVISION = 22,
  PISTOL_AMMO = 23,
  PISTOL_AUTOMAT_AMMO = 24,
  AUTOMAT_AMMO = 25,
  SHOTGUN_AMMO = 26,
  NONE = 27,
};

constexpr int idx(WareHouseItemType t) { return static_cast<int>(t); }
constexpr bool IsSupplyKind(WareHouseItemType t) { return idx(t) >= 20 && idx(t) <= 26; }
constexpr bool IsWeaponKind(WareHouseItemType t) { return idx(t) >= 0 && idx(t) <= 3; }
// The enumeration name ("PISTOL_AMMO"), or the number for a value without a name.
std::string KindName(WareHouseItemType t);
std::optional<WareHouseItemType> KindFromName(std::string_view name);

struct Weapon {
  enum class WeaponHandType : std::int32_t { MainHand = 0, SecondaryHand = 1 };
  // Shotguns 2 and rifles 3: the opposite of WareHouseItemType; the two are never converted.
  enum class WeaponType : std::int32_t { Pistol = 0, Pistol_Automat = 1, ShotGun_Rifle = 2, Automat = 3 };
  enum class PistolType : std::int32_t { None = 0, USP = 1, Beretta_92 = 2, Desert_Eagle = 3, Python = 4, MagnumHunter = 5 };
  enum class PistolAutomatType : std::int32_t { None = 0, UZI = 1, MP_5 = 2, MX4_Storm = 3, FN_P90 = 4, Kriss_Vector = 5 };
  enum class ShotGun_RifleType : std::int32_t { None = 0, Mossberg_500 = 1, Spas_12 = 2, Saiga_12C = 3, USAS_12 = 4, UTS_15 = 5 };
  // АК_47 and М4_А1 are spelt with Cyrillic capitals as the game names them; AK_47 and M4_A1
  // are ASCII spellings of the same values for data files and for people typing them.
  enum class AutomatType : std::int32_t {
    None = 0,
    АК_47 = 1,
    М4_А1 = 2,
    AUG_A3 = 3,
    FN_SCAR = 4,
    AR_15 = 5,
    AK_47 = АК_47,
    M4_A1 = М4_А1,
  };

  static constexpr int kLevels = 6;  // upgrade levels 0 to 5

  int WeaponID = 0;
  // Resource paths of the pictures; the renderer resolves them.
  std::string WeaponIcon;
  std::string WeaponIconLevel;
  std::string WeaponSprite;
  WeaponHandType WeaponHandTypeE = WeaponHandType::MainHand;
  WeaponType WeaponTypeE = WeaponType::Pistol;
  PistolType PistolTypeE = PistolType::None;
  PistolAutomatType PistolAutomatTypeE = PistolAutomatType::None;
  ShotGun_RifleType ShotGun_RifleTypeE = ShotGun_RifleType::None;
  AutomatType AutomatTypeE = AutomatType::None;
  std::array<int, kLevels> AmmoCount{};
  std::array<float, kLevels> CritChance{};
  std::array<int, kLevels> Damage{};
  int WeaponLevel = 0;
  int MaxAmmo = 0;
  int Price = 0;
  int TempInMinute = 0;
  std::string WeaponName;
  std::string WeaponFireSoundName;
  std::string WeaponReloadSoundName;
  float TimeReload = 0;
  eng::Vec2 FlashPos;
  eng::Vec2 BulletPos;
};

struct WeaponDataBase {
  static constexpr int kDefinitions = 27;
  std::vector<Weapon> DataBase;
  // Null for an index outside the list (a damaged ID or an incomplete list).
  const Weapon* Find(int index) const {
    return index >= 0 && index < int(DataBase.size()) ? &DataBase[std::size_t(index)] : nullptr;
  }
};

// The item kind of definition index 0..19 (weapons) or 20..26 (supplies); NONE otherwise.
constexpr WareHouseItemType KindOfDefinition(int index) {
  if (index >= 0 && index <= 4) return WareHouseItemType::PISTOL;
  if (index >= 5 && index <= 9) return WareHouseItemType::PISTOL_AUTOMAT;
  if (index >= 10 && index <= 14) return WareHouseItemType::SHOTGUN;
  if (index >= 15 && index <= 19) return WareHouseItemType::AUTOMAT;
  if (index >= 20 && index <= 26) return static_cast<WareHouseItemType>(index);
  return WareHouseItemType::NONE;
}

// The weapon class a level uses for a weapon definition index 0..19.
constexpr Weapon::WeaponType WeaponTypeOfDefinition(int index) {
  switch (KindOfDefinition(index)) {
    case WareHouseItemType::PISTOL_AUTOMAT: return Weapon::WeaponType::Pistol_Automat;
    case WareHouseItemType::SHOTGUN: return Weapon::WeaponType::ShotGun_Rifle;
    case WareHouseItemType::AUTOMAT: return Weapon::WeaponType::Automat;
    default: return Weapon::WeaponType::Pistol;
  }
}

}  // namespace holdout
