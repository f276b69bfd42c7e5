#pragma once
// Everything the survivor asks of the other parts of a level (the HUD, zombies, bosses, the
// survivor's skeleton), in one place: the controller, the weapons and the bullets stay free of
// those parts' headers, and a scene without them (a test, a bare level) still runs.
#include <functional>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"

namespace eng {
class Animator;
class Button;
class Collider2D;
class Image;
class Label;
class SkeletonRenderer;
}  // namespace eng

namespace holdout {

class ChangeWeaponInMesh;
class SortingLayerChangerHelper;
class PlayerAnimSpecificDataContainer;
class FlashControl;

namespace playerlink {

// ---- The HUD ----
bool Paused();
// The HUD's health, or nothing when there is no HUD.
bool HudHealth(float& health);
eng::Button* Arrow(bool left);
eng::Label* AmmoLabel();
eng::Image* WeaponImage();

// ---- Zombies ----
// A bullet entered a zombie's hit area on this object; true when the zombie took it.
bool EnemyDamageByBullet(eng::GameObject& hitArea, float positionY);
// The kicked reaction and the kick's damage on the zombie that owns this object.
bool EnemyKick(eng::GameObject& target, int damage);
// The zombies' class-wide reward event; 0 when there is none.
eng::ListenerId OnEnemyCash(std::function<void(int)> fn);
void OffEnemyCash(eng::ListenerId id);

// ---- Bosses ----
// A bullet in a boss's trigger; cache keeps the boss's health behaviour for later hits.
bool BossDamageFromBullet(eng::Collider2D& col, eng::Transform& bullet, eng::Ref<eng::Behaviour>& cache);

// ---- The survivor's skeleton ----
// Builds the selected survivor's skeleton under the player; null when this build has none.
eng::GameObject* BuildHeroSkeleton(eng::GameObject& player, int heroIndex);
// Shows the sprite (an "atlas/region" name, empty for none) in that skeleton slot.
void ShowWeaponSprite(ChangeWeaponInMesh* mesh, const std::string& slot, const std::string& sprite);
void ClearWeaponSprite(ChangeWeaponInMesh* mesh);
eng::Ref<SortingLayerChangerHelper> MakeLayerChanger(eng::GameObject& player);
void InitLayerChanger(SortingLayerChangerHelper& helper);

struct SkeletonRefs {
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::SkeletonRenderer> blood;
  eng::Ref<ChangeWeaponInMesh> changeWeaponInMesh;
  eng::Ref<eng::GameObject> watchPointStart, watchPointEnd, aimBone;
  eng::Ref<eng::Animator> animShoutGunShoot, animOtherGunShoot;
  eng::Ref<FlashControl> shotGunFlash, otherShotGunFlash;
};
SkeletonRefs ReadSkeleton(PlayerAnimSpecificDataContainer& data);
PlayerAnimSpecificDataContainer* FindSkeleton(eng::GameObject& player);

}  // namespace playerlink
}  // namespace holdout
