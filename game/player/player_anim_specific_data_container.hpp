#pragma once
// Sits on each survivor skeleton and, when that skeleton starts, hands its references to the
// player's behaviours; swapping the skeleton under the player therefore re-wires the
// animator, kick line, flashes, gun animators and weapon picture, and reloads the weapons.
#include "engine/core/object.hpp"

namespace eng {
class Animator;
class SkeletonRenderer;
}  // namespace eng

namespace holdout {

class ChangeWeaponInMesh;
class FlashControl;

class PlayerAnimSpecificDataContainer final : public eng::Behaviour {
  ENG_COMPONENT(PlayerAnimSpecificDataContainer)
 public:
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::SkeletonRenderer> blood;
  eng::Ref<eng::GameObject> watchPointEnd, watchPointStart;
  eng::Ref<eng::GameObject> aimBone;
  eng::Ref<eng::Animator> animShoutGunShoot, animOtherGunShoot;
  eng::Ref<FlashControl> shotGunFlash, otherShotGunFlash;
  eng::Ref<ChangeWeaponInMesh> changeWeaponInMesh;

  PlayerAnimSpecificDataContainer() = default;
  PlayerAnimSpecificDataContainer(const PlayerAnimSpecificDataContainer& o);

  void start() override;
  void remapRefs(const eng::CloneMap& map) override;
};

}  // namespace holdout
