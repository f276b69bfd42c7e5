#pragma once
// A zombie's figure: the humanoid rig in one of the zombie looks (never "default"), its
// animator, the three blood effects, the sight-line ends and the points along the body that
// place the blood splash.
//
// The figure's origin is at the soles and it faces right.
#include <vector>

#include "engine/core/object.hpp"

namespace eng {
class Animator;
class Random;
class SkeletonRenderer;
}  // namespace eng

namespace holdout {

namespace zombie_rig {
inline constexpr const char* kRig = "rigs/zombie.json";
inline constexpr const char* kAnimator = "animators/zombie.json";
inline constexpr const char* kBloodFrontAnimator = "animators/blood_front.json";
inline constexpr const char* kBloodHeadAnimator = "animators/blood_head.json";
inline constexpr const char* kBloodRig = "rigs/blood.json";
inline constexpr int kSkinCount = 3;  // "zombie0".."zombie2"
inline constexpr int kOrderInLayer = 30;
}  // namespace zombie_rig

// A kind's figure: its rig, its animator and the skins it draws from.
struct ZombieLook {
  const char* rig = zombie_rig::kRig;
  const char* animator = zombie_rig::kAnimator;
  std::vector<const char*> skins = {"zombie0", "zombie1", "zombie2"};
  float scale = 1;  // a heavier build is drawn larger
};

struct ZombieSkeleton {
  eng::GameObject* skeleton = nullptr;  // child "Skeleton": the figure and its animator
  eng::SkeletonRenderer* rig = nullptr;
  eng::Animator* anim = nullptr;
  // Children 0, 1 and 2 of the parent (placed first): ends of the sight lines ahead, ahead
  // and low, and behind.
  eng::GameObject* watchPoint = nullptr;
  eng::GameObject* watchPoint2 = nullptr;
  eng::GameObject* watchPoint3 = nullptr;
  eng::Animator* bloodFrontAnim = nullptr;  // trigger "hit"
  eng::Animator* bloodBackAnim = nullptr;   // trigger "hit"
  eng::Animator* bloodInHeadAnim = nullptr; // bool "Shoot"
  eng::GameObject* bloodFrontTrans = nullptr;
  eng::GameObject* bloodBackTrans = nullptr;
  // From the top of the head downwards, and the half-width of each band between two points.
  std::vector<eng::GameObject*> bloodPoints;
  std::vector<float> bloodRadius;
};

// The skin a zombie gets for a draw: "zombie0".."zombie2".
const char* ZombieSkinName(eng::Random& random);

// Builds the zombie figure under parent with a random zombie skin. Animation events of the
// figure ("DamagePlayer", "OnKill", ...) reach the parent's behaviours.
ZombieSkeleton BuildZombieSkeleton(eng::GameObject& parent, eng::Random& random);
// The same with a kind's own figure.
ZombieSkeleton BuildZombieSkeleton(eng::GameObject& parent, eng::Random& random, const ZombieLook& look);

}  // namespace holdout
