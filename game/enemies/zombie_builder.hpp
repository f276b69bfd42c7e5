#pragma once
// A standard zombie's scene object as a level places it: body and its collider on "SepEnemy"
// (tag "ZombyStack"), the figure with its watch points and blood, the touch area "Trigger",
// the bullet area "TriggerBullet" (tag "BulletHit") and the home point it walks back to. The
// origin is at the soles.
#include <string>

#include "engine/core/math.hpp"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace holdout {

class SimpleZombieEnemy;

struct ZombieSetup {
  float health = 10;
  float damage = 0.5f;
  bool faceLeft = false;
  bool isScaled = false;
  float kScale = 1;
  int stepPoint = 1;
  float speedBoost = 45;
  bool canBeKicked = true;
  std::string skin;          // "zombie0".."zombie2"; empty for a random look
  float homeOffset = 0;      // the home point's x relative to the zombie
  float sightAhead = 0;      // metres to the ends of the sight lines; 0 keeps the figure's own
  float sightBehind = 0;
  // Without the figure the zombie keeps its watch points, blood points and splash point but
  // draws nothing and has no animator: the crowd benchmark and the rules' tests build it so.
  bool figure = true;
};

namespace zombie_shape {
inline constexpr eng::Vec2 kBodySize{0.5f, 1.7f};
inline constexpr eng::Vec2 kBulletAreaSize{0.6f, 1.8f};
inline constexpr eng::Vec2 kTouchAreaSize{0.7f, 1.7f};
}  // namespace zombie_shape

// The layers zombies live on: the body on "SepEnemy" meets only the ground (zombies pass
// through each other, the survivor and bullets) and the areas on "ZombieArea" that watch
// zombies (barriers, draw order, the truck's route); the touch and bullet areas on
// "EnemyTrigger" meet bullets and the survivor but not each other; the separation area on
// "EnemySeparationTrigger" meets only other separation areas.
void EnsureEnemyLayers();

eng::GameObject& BuildZombie(eng::World& world, eng::Vec2 feet, const ZombieSetup& setup = {},
                             eng::GameObject* parent = nullptr);

}  // namespace holdout
