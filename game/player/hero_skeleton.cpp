/*
 * Assembles a survivor's figure as a child object, in a full form for levels and a reduced one for
 * the camp. Both install the character animation first, then add the rig in the survivor's skin,
 * then the animator. The level form also creates marker points, two muzzle flashes and a blood
 * splash, and leaves links to them in PlayerAnimSpecificDataContainer, so other components need
 * not search the hierarchy by name.
 */
#include "game/player/hero_skeleton.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/world.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/player/change_weapon_in_mesh.hpp"
#include "game/player/flash_control.hpp"
#include "game/player/player_anim_events.hpp"
#include "game/player/player_anim_hooks.hpp"
#include "game/player/player_anim_specific_data_container.hpp"
#include "game/player/player_steps.hpp"
#include "game/player/reload_pose.hpp"

namespace holdout {

namespace {

// Where the figure holds its guns, as the rig's aiming poses put the hand: the flash and
// bullet offsets of the weapon records are measured from here.
constexpr eng::Vec2 kGunHolder{0.3f, 1.3f};
constexpr eng::Vec2 kWatchStart{0.1f, 1.0f};
constexpr eng::Vec2 kWatchEnd{1.4f, 1.0f};
constexpr eng::Vec2 kShoulder{0.0f, 1.44f};
constexpr eng::Vec2 kChest{0.12f, 1.25f};

eng::GameObject& child(eng::GameObject& parent, const char* name, eng::Vec2 at) {
  auto& go = parent.world().create(name, &parent);
  go.transform().setLocalPosition({at.x, at.y, 0});
  return go;
}

eng::SkeletonRenderer& figure(eng::GameObject& go, int heroIndex) {
  auto& rig = go.add<eng::SkeletonRenderer>();
  // Set ahead of setRig, so the skin is already chosen when the rig is handed over.
  rig.initialSkin = HeroSkinName(heroIndex);
  rig.orderInLayer = hero_rig::kOrderInLayer;
  rig.setRig(hero_rig::kRig);
  return rig;
}

// A muzzle flash that the gun-shot animator switches on for a moment at each shot.
FlashControl& flash(eng::GameObject& guns, const char* name, const char* sprite, eng::Ref<eng::Animator>& anim) {
  // Relative to Guns at (0.3, 1.3), so the flash sits at (0.75, 1.4) from the soles.
  auto& holder = child(guns, name, {0.45f, 0.1f});
  auto& muzzle = child(holder, "Muzzle", {0, 0});
  auto& s = muzzle.add<eng::SpriteRenderer>();
  s.setSprite(sprite);
  // Gives 59: over the figure at 40 and the blood at 42, just below bullets at 60.
  s.orderInLayer = hero_rig::kOrderInLayer + 19;
  // The inner object is hidden, not the holder, whose animator has to stay active to show it.
  muzzle.setActive(false);
  // Handed back through the reference, so one call fills both the flash link and the animator
  // link.
  anim = &holder.add<eng::Animator>(hero_rig::kGunShotAnimator);
  return holder.add<FlashControl>();
}

}  // namespace

std::string HeroSkinName(int heroIndex) {
  // With nine survivors, 12 becomes survivor8 and -3 becomes survivor0.
  return "survivor" + std::to_string(std::clamp(heroIndex, 0, hero_rig::kSurvivorCount - 1));
}

eng::GameObject& BuildHeroSkeleton(eng::GameObject& parent, int heroIndex) {
  InstallCharacterAnimation();
  auto& go = child(parent, "Skeleton", {0, 0});
  figure(go, heroIndex);
  auto& anim = go.add<eng::Animator>(hero_rig::kAnimator);

  auto& data = go.add<PlayerAnimSpecificDataContainer>();
  data.anim = &anim;
  data.watchPointStart = &child(go, "WatchPointStart", kWatchStart);
  data.watchPointEnd = &child(go, "WatchPointEnd", kWatchEnd);
  data.aimBone = &child(go, "AimBone", kShoulder);
  auto& guns = child(go, "Guns", kGunHolder);
  data.shotGunFlash = &flash(guns, "ShotGunFlash", "fx/muzzle_shotgun", data.animShoutGunShoot);
  data.otherShotGunFlash = &flash(guns, "OtherGunFlash", "fx/muzzle_pistol", data.animOtherGunShoot);

  auto& bloodGo = child(go, "Blood", kChest);
  auto& blood = bloodGo.add<eng::SkeletonRenderer>();
  blood.initialAnimation = "idle";
  blood.initialLoop = false;
  blood.orderInLayer = hero_rig::kOrderInLayer + 2;
  blood.setRig(hero_rig::kBloodRig);
  data.blood = &blood;

  auto& weapon = go.add<ChangeWeaponInMesh>();
  weapon.slot = hero_rig::kPistolSlot;
  data.changeWeaponInMesh = &weapon;
  go.add<PlayerAnimationEvents>();
  go.add<PlayerSteps>();
  go.add<AnimEventRelay>();
  go.add<ReloadPose>();
  return go;
}

eng::GameObject& BuildCampHeroSkeleton(eng::GameObject& parent, int heroIndex, float scale) {
  InstallCharacterAnimation();
  auto& go = child(parent, "Skeleton", {0, 0});
  // The origin is at the soles, so scaling keeps the feet in place.
  go.transform().setLocalScale({scale, scale, 1});
  auto& rig = figure(go, heroIndex);
  go.add<eng::Animator>(hero_rig::kAnimator);
  auto& weapon = go.add<ChangeWeaponInMesh>();
  weapon.slot = hero_rig::kPistolSlot;
  weapon.skeletonRenderer = &rig;
  go.add<PlayerAnimationEvents>().IsBase = true;
  return go;
}

}  // namespace holdout
