#include "game/enemies/zombie_skeleton.hpp"

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "game/player/player_anim_events.hpp"
#include "game/player/player_anim_hooks.hpp"

namespace holdout {

namespace {

constexpr const char* kSkins[zombie_rig::kSkinCount] = {"zombie0", "zombie1", "zombie2"};

// Sight lines run from the soles: far ahead at chest height, ahead near the ground (a player
// lying or crouched below a ledge), and behind.
constexpr eng::Vec2 kWatchPoints[3] = {{5.0f, 1.1f}, {5.0f, 0.3f}, {-3.0f, 1.1f}};

// The body's outline from the crown down: head, neck, chest, belly, knees. The first two
// bands are the head.
struct BloodPoint {
  float x, y, radius;
};
constexpr BloodPoint kBloodPoints[] = {
    {0.06f, 1.86f, 0.06f}, {0.06f, 1.6f, 0.05f}, {0.08f, 1.42f, 0.1f}, {0.06f, 1.0f, 0.08f}, {0.04f, 0.5f, 0.0f}};

eng::GameObject& child(eng::GameObject& parent, const char* name, eng::Vec2 at) {
  auto& go = parent.world().create(name, &parent);
  go.transform().setLocalPosition({at.x, at.y, 0});
  return go;
}

eng::Animator& blood(eng::GameObject& parent, const char* name, eng::Vec2 at, const char* animator) {
  auto& go = child(parent, name, at);
  auto& rig = go.add<eng::SkeletonRenderer>();
  rig.orderInLayer = zombie_rig::kOrderInLayer + 1;
  rig.setRig(zombie_rig::kBloodRig);
  rig.poseOnlyNearView = true;
  return go.add<eng::Animator>(animator);
}

}  // namespace

const char* ZombieSkinName(eng::Random& random) { return kSkins[random.range(0, zombie_rig::kSkinCount)]; }

ZombieSkeleton BuildZombieSkeleton(eng::GameObject& parent, eng::Random& random) {
  return BuildZombieSkeleton(parent, random, ZombieLook{});
}

ZombieSkeleton BuildZombieSkeleton(eng::GameObject& parent, eng::Random& random, const ZombieLook& look) {
  InstallCharacterAnimation();
  ZombieSkeleton z;
  eng::GameObject* points[3];
  const char* names[3] = {"WatchPoint", "WatchPoint_2", "WatchPoint_3"};
  for (int i = 0; i < 3; ++i) {
    points[i] = &child(parent, names[i], kWatchPoints[i]);
    points[i]->transform().setSiblingIndex(i);
  }
  z.watchPoint = points[0];
  z.watchPoint2 = points[1];
  z.watchPoint3 = points[2];

  auto& go = child(parent, "Skeleton", {0, 0});
  auto& rig = go.add<eng::SkeletonRenderer>();
  rig.initialSkin = look.skins.empty() ? ZombieSkinName(random) : look.skins[std::size_t(random.range(0, int(look.skins.size())))];
  rig.orderInLayer = zombie_rig::kOrderInLayer;
  // The kinds that act on coming into view hear it through their figure.
  rig.visibilityToParent = true;
  // A crowd off screen still walks, strikes and dies on time, but nobody sees its pose.
  rig.poseOnlyNearView = true;
  rig.setRig(look.rig);
  if (look.scale != 1) go.transform().setLocalScale({look.scale, look.scale, 1});
  z.skeleton = &go;
  z.rig = &rig;
  z.anim = &go.add<eng::Animator>(look.animator);
  go.add<AnimEventRelay>();

  z.bloodFrontAnim = &blood(parent, "BloodFront", {0.15f, 1.3f}, zombie_rig::kBloodFrontAnimator);
  z.bloodFrontTrans = &z.bloodFrontAnim->gameObject();
  z.bloodBackAnim = &blood(parent, "BloodBack", {-0.2f, 1.3f}, zombie_rig::kBloodFrontAnimator);
  z.bloodBackTrans = &z.bloodBackAnim->gameObject();
  z.bloodInHeadAnim = &blood(parent, "BloodInHead", {0.05f, 1.72f}, zombie_rig::kBloodHeadAnimator);

  auto& holder = child(parent, "BloodPoints", {0, 0});
  const int n = int(std::size(kBloodPoints));
  for (int i = 0; i < n; ++i) {
    const BloodPoint& p = kBloodPoints[i];
    z.bloodPoints.push_back(&child(holder, ("Point" + std::to_string(i)).c_str(), {p.x, p.y}));
    if (i + 1 < n) z.bloodRadius.push_back(p.radius);
  }
  return z;
}

}  // namespace holdout
