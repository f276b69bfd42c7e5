#pragma once
// The third boss's own parts and its arena's devices as scene objects.
//
//   Boss3Generator  its kick area at the centre, the segments stacked up its face.
//   Boss3Turell     its panel's kick area at the centre, two muzzles to its left (it fires
//                   toward negative x, where the boss is).
//   Boss3Elevator   its area at the bottom end; the platform a child travelling up by rise.
#include "engine/core/math.hpp"

namespace eng {
class World;
}  // namespace eng

namespace holdout {

class Boss3AI;
class Boss3Generator;
class Boss3Turell;
class Boss3Elevator;

namespace boss3_parts {
inline constexpr int kBullets = 13;  // ten to a burst: the last three are never fired
inline constexpr int kGranades = 3;
inline constexpr int kTurretBullets = 8;
inline constexpr float kGranadeDamage = 1.5f;
inline constexpr float kAllyDamage = 30;
}  // namespace boss3_parts

// Muzzle, bullets, grenades with their blasts and anchors, on a boss whose body stands.
void AddBoss3Parts(Boss3AI& ai);

Boss3Generator& BuildBoss3Generator(eng::World& w, eng::Vec2 at, int segments = 4);
Boss3Turell& BuildBoss3Turell(eng::World& w, eng::Vec2 at, float allyDamage = boss3_parts::kAllyDamage);
Boss3Elevator& BuildBoss3Elevator(eng::World& w, eng::Vec2 bottom, float rise, float travelTime = 3);

}  // namespace holdout
