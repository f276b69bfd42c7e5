/*
 * Picks fixed corrections by survivor index, weapon class and offset kind, with a guard that
 * returns zero for other survivors.
 */
#include "game/player/hero_weapon_offsets.hpp"

namespace holdout {

namespace {
constexpr int kOffsetHero = 1;
}

eng::Vec2 GunOffsets::GetPistolOffset(int heroIndex, OffsetType type) {
  if (heroIndex != kOffsetHero) return {};
  // Whatever is not Flash takes the bullet values, including an enum value added later.
  return type == OffsetType::Flash ? eng::Vec2{-1, 0.25f} : eng::Vec2{0.1f, 0.1f};
}

eng::Vec2 GunOffsets::GetPistolAutomatOffset(int heroIndex, OffsetType type, Weapon::PistolAutomatType pistolAutomatType) {
  if (heroIndex != kOffsetHero) return {};
  // This one type has its own pair; the rest share the values below.
  if (pistolAutomatType == Weapon::PistolAutomatType::Kriss_Vector)
    return type == OffsetType::Flash ? eng::Vec2{-1, -1} : eng::Vec2{0.05f, -0.03f};
  return type == OffsetType::Flash ? eng::Vec2{-1, -0.3f} : eng::Vec2{0, 0.05f};
}

eng::Vec2 GunOffsets::GetRifleOffset(int heroIndex, OffsetType type) {
  if (heroIndex != kOffsetHero) return {};
  return type == OffsetType::Flash ? eng::Vec2{-1, -1} : eng::Vec2{0, -0.05f};
}

// The index is ignored.
eng::Vec2 GunOffsets::GetShotgunOffset(int) { return {}; }

}  // namespace holdout
