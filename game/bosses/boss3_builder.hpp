#pragma once
// The third boss's own parts and its arena's devices as scene objects.
//
//   Boss3Generator  its kick area at the centre, the segments stacked up its face.
//   Boss3Turell     its panel's kick area at the centre, two muzzles to its left (it fires
//                   toward negative x, where the boss is).
//   Boss3Elevator   its area at the bottom end; the platform a child travelling up by rise.
#include <nlohmann/json.hpp>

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
inline constexpr int kBullets = 5;  // two to a burst: the last three are never fired
inline constexpr int kGranades = 3;
inline constexpr int kTurretBullets = 8;
inline constexpr float kGranadeDamage = 1.5f;
inline constexpr float kAllyDamage = 30;
// The machine gun's mouth on the figure facing right, from the boss's feet.
inline constexpr eng::Vec2 kMuzzle{1.95f, 1.55f};
}  // namespace boss3_parts

// Muzzle, bullets, grenades with their blasts and anchors, on a boss whose body stands.
void AddBoss3Parts(Boss3AI& ai);

Boss3Generator& BuildBoss3Generator(eng::World& w, eng::Vec2 at, int segments = 4);
Boss3Turell& BuildBoss3Turell(eng::World& w, eng::Vec2 at, float allyDamage = boss3_parts::kAllyDamage);
Boss3Elevator& BuildBoss3Elevator(eng::World& w, eng::Vec2 bottom, float rise, float travelTime = 3, float width = 2.4f);

// The map's classes for the boss and its arena: Boss3AI, Boss3Generator, Boss3Turell,
// Boss3Elevator, Boss3PlayerLocation.
void registerBoss3Prefabs();
// What the driver's dump shows of the fight: the charge, the panel, the salvos, the elevators.
nlohmann::json Boss3Json(const Boss3AI& ai);

}  // namespace holdout
