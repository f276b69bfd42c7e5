#pragma once
// A standard zombie's scene object as a level places it: body and its collider on "SepEnemy"
// (tag "ZombyStack"), the figure with its watch points and blood, the touch area "Trigger",
// the bullet area "TriggerBullet" (tag "BulletHit") and the home point it walks back to. The
// origin is at the soles.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace holdout {

class Enemy;

// The kinds a level places, by the names maps and the driver use.
enum class ZombieKind { Standard, Tramp, Shooter, Jumper, Crier, Shield };
inline constexpr ZombieKind kAllZombieKinds[] = {ZombieKind::Standard, ZombieKind::Tramp, ZombieKind::Shooter,
                                                 ZombieKind::Jumper,   ZombieKind::Crier, ZombieKind::Shield};
const char* ZombieKindName(ZombieKind kind);  // "standard", "tramp", ...
std::optional<ZombieKind> ZombieKindFrom(std::string_view name);
// "standard, tramp, shooter, jumper, crier, shield", for messages.
std::string ZombieKindList();

struct ZombieSetup {
  ZombieKind kind = ZombieKind::Standard;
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
  bool appearanceSound = false;  // a ZombieVisibleEffect on the zombie
  // The shooting zombie's.
  int bulletPool = 3;
  float bulletSpeed = 15;
  float attackTimer = 2;
  bool muzzle = true;  // false leaves it without a muzzle (and unable to fire)
  // The jumping woman's.
  float jumpForce = 10;
  // The crying woman's running speed, signed; she waits hidden until Run() unless released.
  float v0 = 4;
  bool released = false;
  // The shield zombie's.
  int bulletsToRun = 5;
  float runSpeed = 5;
  float timeBetweenAttack = 1.5f;
};

// A kind's suggested set-up: its health, damage and speeds as levels place it.
ZombieSetup ZombieSetupFor(ZombieKind kind);

namespace zombie_shape {
inline constexpr eng::Vec2 kBodySize{0.5f, 1.7f};
inline constexpr eng::Vec2 kBulletAreaSize{0.6f, 1.8f};
inline constexpr eng::Vec2 kTouchAreaSize{0.7f, 1.7f};
inline constexpr float kHeavyScale = 1.15f;  // the shield zombie's build
inline constexpr eng::Vec2 kMuzzle{0.78f, 1.28f};
inline constexpr eng::Vec2 kAimPoint{3.0f, 1.28f};
inline constexpr eng::Vec2 kShieldSize{0.35f, 1.9f};
}  // namespace zombie_shape

// The layers zombies live on: the body on "SepEnemy" meets only the ground (zombies pass
// through each other, the survivor and bullets); the touch and bullet areas on "EnemyTrigger"
// meet bullets and the survivor but not each other.
void EnsureEnemyLayers();

// Builds a zombie of setup.kind; the behaviour is the object's Enemy.

eng::GameObject& BuildZombie(eng::World& world, eng::Vec2 feet, const ZombieSetup& setup = {},
                             eng::GameObject* parent = nullptr);

}  // namespace holdout
