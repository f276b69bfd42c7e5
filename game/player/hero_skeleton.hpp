#pragma once
// The survivor's figure: the humanoid rig in the survivor's skin with its animator, the hooks
// the player's behaviours wire themselves to (kick line, aim bone, gun-shot animators and
// flashes, weapon picture, blood splash), and the receivers of its animation events.
//
// The figure's origin is at the soles; it faces right, the parent's Flip turns it.
#include <string>

#include "engine/core/object.hpp"

namespace holdout {

namespace hero_rig {
inline constexpr const char* kRig = "rigs/survivor.json";
inline constexpr const char* kAnimator = "animators/survivor.json";
inline constexpr const char* kGunShotAnimator = "animators/gun_shot.json";
inline constexpr const char* kBloodRig = "rigs/blood.json";
inline constexpr const char* kMainSlot = "shoutgun";
inline constexpr const char* kPistolSlot = "weapon";
// The camp's figure with nothing in its hands, laid over the animator's pose.
inline constexpr const char* kUnarmedIdle = "idle_unarmed";
inline constexpr int kSurvivorCount = 9;
// The survivors' draw order: above the level's ground and props, below bullets (60).
inline constexpr int kOrderInLayer = 40;
}  // namespace hero_rig

// "survivor0".."survivor8"; an index out of range takes the nearest survivor.
std::string HeroSkinName(int heroIndex);

// The survivor's skeleton object ("Skeleton") under parent, ready for a level: it carries
// the SkeletonRenderer, the Animator, PlayerAnimSpecificDataContainer, ChangeWeaponInMesh,
// PlayerAnimationEvents and PlayerSteps.
eng::GameObject& BuildHeroSkeleton(eng::GameObject& parent, int heroIndex);

// The camp's figure of a survivor under parent: the same rig and animator in the idle pose,
// a weapon picture in the hands through ChangeWeaponInMesh, no physics, no player links
// (PlayerAnimationEvents with IsBase). `scale` multiplies the 1.8 m figure.
eng::GameObject& BuildCampHeroSkeleton(eng::GameObject& parent, int heroIndex, float scale = 1);

}  // namespace holdout
