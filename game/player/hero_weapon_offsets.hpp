#pragma once
// Per-survivor corrections of the muzzle flash and bullet spawn. Only the survivor with index 1
// holds her guns differently; everybody else gets (0, 0).
#include "engine/core/math.hpp"
#include "game/core/item_catalogue.hpp"

namespace holdout {

struct GunOffsets {
  enum class OffsetType { Flash = 0, BulletPos = 1 };

  static eng::Vec2 GetPistolOffset(int heroIndex, OffsetType type);
  static eng::Vec2 GetPistolAutomatOffset(int heroIndex, OffsetType type, Weapon::PistolAutomatType pistolAutomatType);
  static eng::Vec2 GetRifleOffset(int heroIndex, OffsetType type);
  static eng::Vec2 GetShotgunOffset(int heroIndex);
};

}  // namespace holdout
