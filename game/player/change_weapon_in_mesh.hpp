#pragma once
// Puts a weapon picture into a hand slot of the skeleton on the same object. The picture is a
// run-time attachment of this figure only, so two survivors with the same rig can hold
// different guns.
#include <string>

#include "engine/core/object.hpp"
#include "engine/render/draw_types.hpp"

namespace eng {
class SkeletonRenderer;
}

namespace holdout {

class ChangeWeaponInMesh final : public eng::Behaviour {
  ENG_COMPONENT(ChangeWeaponInMesh)
 public:
  eng::Sprite sprite;      // what the hand should hold
  eng::Sprite nullSprite;  // an invalid sprite: the slot shows nothing
  std::string slot;        // "weapon" (pistol) or "shoutgun" (main weapon)
  std::string skin;        // kept for the data; run-time attachments serve every skin
  eng::Ref<eng::SkeletonRenderer> skeletonRenderer;
  std::string attachment;  // name of the last attachment made ("" when none)

  ChangeWeaponInMesh() = default;
  ChangeWeaponInMesh(const ChangeWeaponInMesh& o);

  // Shows `sprite` in `slot`; nothing when the figure has no skeleton yet or no such slot.
  void ChangeWeapon();
  // Shows `nullSprite` (nothing) in `slot`.
  void DeleteWeapon();

  void awake() override;
  void remapRefs(const eng::CloneMap& map) override;

 private:
  void show(const eng::Sprite& s, bool checkSkeleton);
};

}  // namespace holdout
