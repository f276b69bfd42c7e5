#pragma once
// The bosses' scene objects as a map places them, and the arena pieces around them:
//
//   BossAI          point at the boss's feet: health, reward, roomCenterPoint, bloodScale,
//                   meleeAtackDistance, faceLeft.
//   BossJumpTrigger rectangle: jumpPoint1..jumpPoint4 (Markers, in order), triggerLocation
//                   (-1 left, 1 right: the way the boss must face), OnJump (the boss).
//   BossReachJumpRoutineTrigger  rectangle: dir (-1, 1).
//   BossScreamPlayerTrigger      rectangle: the valve area the survivor stands in.
//   BossAgr         rectangle tagged "BossAgr": the boss screams when it walks in.
//   DealDamageToBoss rectangle: a hazard area that hurts the boss.
//   ArenaSteamValve rectangle (the area where it is kicked): steamX, steamY, steamW, steamH
//                   (the burst's area from the valve's bottom centre), cooldownTimer, emmitTimer,
//                   flipX.
//
// The boss: body on "Boss" (tag "Boss"), its bullet area "HitArea" on "BossHit", the figure
// "Skeleton" with its animator and BossAnimationEventTriggers, the blood splash and the
// inactive bar template. The origin is at the soles.
#include <string>

#include "engine/core/math.hpp"

namespace eng {
class GameObject;
class World;
class ScriptDriver;
}  // namespace eng

namespace holdout {

class BossAI;

namespace boss_rig {
inline constexpr const char* kRig = "rigs/boss1.json";
inline constexpr const char* kAnimator = "animators/boss1.json";
inline constexpr const char* kRig2 = "rigs/boss2.json";
inline constexpr const char* kAnimator2 = "animators/boss2.json";
inline constexpr const char* kRig3 = "rigs/boss3.json";
inline constexpr const char* kAnimator3 = "animators/boss3.json";
inline constexpr eng::Vec2 kBodySize{1.3f, 3.0f};
inline constexpr eng::Vec2 kHitSize{1.6f, 3.2f};
inline constexpr int kOrderInLayer = 40;
}  // namespace boss_rig

struct BossSetup {
  float health = 1500;
  int reward = 3000;
  float bloodScale = 2;
  float meleeAtackDistance = 2.6f;
  bool faceLeft = true;
  // Without the figure the boss has no animator: the rules' tests build it so.
  bool figure = true;
  // The text key of the name over its bar.
  std::string nameKey = "Boss_Name1";
};

BossAI& BuildBoss1(eng::World& world, eng::Vec2 feet, const BossSetup& setup = {});
// The second boss with its rock and the rock's anchors.
class Boss2AI;
Boss2AI& BuildBoss2(eng::World& world, eng::Vec2 feet, const BossSetup& setup = {});
// The third boss with its gun, bullets, grenades and their anchors.
class Boss3AI;
Boss3AI& BuildBoss3(eng::World& world, eng::Vec2 feet, const BossSetup& setup = {});

// The bar the boss shows over the fight, as an inactive template under parent.
eng::GameObject& BuildBossBarTemplate(eng::World& world, eng::GameObject& parent, const std::string& nameKey = "Boss_Name1");

void registerBossDriver(eng::ScriptDriver& driver);

}  // namespace holdout
