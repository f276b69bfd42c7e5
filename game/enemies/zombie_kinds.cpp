/*
 * Turns a zombie kind into what sets it apart: its name, suggested figures, look and behaviour
 * component. A caller takes a ZombieSetup from ZombieSetupFor, may change it, and hands it to
 * AddZombieBehaviour, which adds the Enemy component and hangs the kind's extra objects under the
 * zombie as children. Objects needed only at times, the shooter's bullets and the raised shield,
 * are built once and left inactive. The name lookups in both directions read one table, so names
 * and kinds cannot drift apart.
 */
#include "game/enemies/zombie_kinds.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/enemies/enemy_bullet_controll.hpp"
#include "game/enemies/shooting_zombie.hpp"
#include "game/enemies/simple_bomj_enemy.hpp"
#include "game/enemies/simple_zombie_enemy.hpp"
#include "game/enemies/zombi_woman.hpp"
#include "game/enemies/zombie_tank.hpp"
#include "game/enemies/zombie_visible_effect.hpp"
#include "game/enemies/zombie_woman_controller.hpp"

namespace holdout {

namespace {

// A kind without a row here would be reported as "standard", could not be found by name and would
// be left out of the printed list.
struct KindRow {
  ZombieKind kind;
  const char* name;
};
constexpr KindRow kKinds[] = {{ZombieKind::Standard, "standard"}, {ZombieKind::Tramp, "tramp"},
                              {ZombieKind::Shooter, "shooter"},   {ZombieKind::Jumper, "jumper"},
                              {ZombieKind::Crier, "crier"},       {ZombieKind::Shield, "shield"}};

constexpr const char* kBulletSprite = "fx/enemy_bullet";
constexpr const char* kImpactSprite = "fx/enemy_bullet_hit";
constexpr const char* kBulletAnimator = "animators/enemy_bullet.json";
constexpr eng::Vec2 kBulletSize{0.3f, 0.12f};
// Above the figures' 30 and their blood's 31; the impact takes 41 to lie over the bullet.
constexpr int kBulletOrder = 40;

eng::GameObject& child(eng::GameObject& parent, const char* name, eng::Vec2 at) {
  auto& go = parent.world().create(name, &parent);
  go.transform().setLocalPosition({at.x, at.y, 0});
  return go;
}

}  // namespace

// Builds the whole object first and deactivates it last, so the pool starts with nothing in
// flight. Without the figure there is no animator and no impact object, while sprite, body and
// collider are still made, so hits work the same.
ShootingZombie::Bullet AddEnemyBullet(eng::GameObject& pool, int i, eng::Vec2 at, float speed, float damage, bool figure) {
  auto& b = child(pool, ("Bullet" + std::to_string(i)).c_str(), at);
  b.setLayer(EnemyBulletLayer());
  auto& sprite = b.add<eng::SpriteRenderer>();
  sprite.setSprite(kBulletSprite);
  sprite.orderInLayer = kBulletOrder;
  auto& body = b.add<eng::Body2D>(eng::BodyType::Kinematic);
  body.setGravityScale(0);
  b.add<eng::BoxCollider2D>(kBulletSize).setTrigger(true);
  if (figure) b.add<eng::Animator>(kBulletAnimator);
  auto& c = b.add<EnemyBulletControll>();
  c.speed = speed;
  c.damage = damage;
  b.setActive(false);
  if (figure) {
    // The burst is a sibling of the bullet, not its child: hiding the spent bullet would otherwise
    // hide the burst with it.
    auto& burst = child(pool, ("Impact" + std::to_string(i)).c_str(), at);
    auto& look = burst.add<eng::SpriteRenderer>();
    look.setSprite(kImpactSprite);
    look.orderInLayer = kBulletOrder + 1;
    burst.add<BriefFlash>();
    burst.setActive(false);
    c.impact = &burst;
  }
  return {&b, &c, &b};
}

namespace {

// The pool object sits at the zombie's origin, so the bullets' local point is the same place as
// the muzzle's. A pool size of 3 gives Bullet0 to Bullet2; zero or less gives an empty pool.
void shooterParts(eng::GameObject& zombie, ShootingZombie& z, const ZombieSetup& s) {
  using namespace zombie_shape;
  z.attackTimer = s.attackTimer;
  z.Target = &child(zombie, "Target", kAimPoint);
  if (s.muzzle) z.bulletStartPos = &child(zombie, "BulletStartPos", kMuzzle);
  auto& pool = child(zombie, "Bullets", {0, 0});
  for (int i = 0; i < std::max(0, s.bulletPool); ++i)
    z.bulletPool.push_back(AddEnemyBullet(pool, i, kMuzzle, s.bulletSpeed, s.damage, s.figure));
}

void shieldParts(eng::GameObject& zombie, ZombieTank& z, const ZombieSetup& s) {
  using namespace zombie_shape;
  z.bulletsToRun = s.bulletsToRun;
  z.runSpeed = s.runSpeed;
  z.timeBetweenAttack = s.timeBetweenAttack;
  // The raised shield stops the survivor's bullets with a clang while it charges.
  auto& shield = child(zombie, "Shield", {0.45f, 0});
  // Looks the layer up without defining it, so "EnemyTrigger" has to exist before a shield zombie
  // is built.
  shield.setLayer(eng::layers().index("EnemyTrigger"));
  shield.setTag("Metall");
  // The box is lifted by half its height to stand on the soles: 1.9 tall with its centre at 0.95
  // covers 0 to 1.9.
  shield.add<eng::BoxCollider2D>(kShieldSize, eng::Vec2{0, kShieldSize.y * 0.5f}).setTrigger(true);
  // Stays down until ZombieTank::fixedUpdate raises it for a charge.
  shield.setActive(false);
  z.shieldCol = &shield;
}

}  // namespace

const char* ZombieKindName(ZombieKind kind) {
  for (const auto& r : kKinds)
    if (r.kind == kind) return r.name;
  return "standard";
}

// The match is exact and case-sensitive: "tramp" is found, "Tramp" gives nullopt.
std::optional<ZombieKind> ZombieKindFrom(std::string_view name) {
  for (const auto& r : kKinds)
    if (name == r.name) return r.kind;
  return std::nullopt;
}

std::string ZombieKindList() {
  std::string out;
  for (const auto& r : kKinds) out += (out.empty() ? "" : ", ") + std::string(r.name);
  return out;
}

// Each case changes only what differs; the rest keeps the ZombieSetup defaults, so a standard
// zombie has health 10 and damage 0.5.
ZombieSetup ZombieSetupFor(ZombieKind kind) {
  ZombieSetup s;
  s.kind = kind;
  switch (kind) {
    case ZombieKind::Standard: break;
    case ZombieKind::Tramp: s.health = 12, s.damage = 1; break;
    // It shoots across the half of the screen it stands in.
    case ZombieKind::Shooter: s.health = 8, s.damage = 1, s.sightAhead = 10; break;
    case ZombieKind::Jumper: s.health = 8, s.damage = 0.75f; break;
    case ZombieKind::Crier: s.health = 10, s.damage = 0; break;
    case ZombieKind::Shield: s.health = 60, s.damage = 2, s.canBeKicked = false; break;
  }
  return s;
}

// The tramp has its own rig but moves with the standard animator; the jumper and the crier share a
// rig and differ in animator and skin. A look that names no scale keeps 1.
ZombieLook ZombieLookFor(ZombieKind kind) {
  ZombieLook l;
  switch (kind) {
    case ZombieKind::Standard: break;
    case ZombieKind::Tramp: l = {"rigs/tramp.json", zombie_rig::kAnimator, {"tramp0", "tramp1", "tramp2"}}; break;
    case ZombieKind::Shooter: l = {"rigs/shooter.json", "animators/shooter.json", {"shooter0", "shooter1"}}; break;
    case ZombieKind::Jumper: l = {"rigs/zombie_woman.json", "animators/zombie_woman_jump.json", {"woman_jump"}}; break;
    case ZombieKind::Crier: l = {"rigs/zombie_woman.json", "animators/zombie_woman_cry.json", {"woman_cry"}}; break;
    case ZombieKind::Shield:
      l = {"rigs/zombie_tank.json", "animators/zombie_tank.json", {"tank0"}, zombie_shape::kHeavyScale};
      break;
  }
  return l;
}

int EnemyBulletLayer() {
  auto& layers = eng::layers();
  int l = layers.index("EnemyBullet");
  if (l >= 0) return l;
  l = layers.define("EnemyBullet");
  const int player = layers.define("player"), ground = layers.define("Ground");
  // Sets the pair with every layer, the bullets' own included, so bullets pass through each other
  // and the zombies. This runs only when the layer is first defined; later calls return early and
  // leave the collisions alone.
  for (int o = 0; o < eng::Layers::kCount; ++o)
    layers.setCollides(l, o, o == player || o == ground || o == eng::Layers::kDefault);
  return l;
}

// Only the fields that belong to one kind are copied here. A new kind needs its own case: the
// pointer starts null and the returned reference is taken from it.
Enemy& AddZombieBehaviour(eng::GameObject& zombie, const ZombieSetup& s) {
  Enemy* e = nullptr;
  switch (s.kind) {
    case ZombieKind::Standard: e = &zombie.add<SimpleZombieEnemy>(); break;
    case ZombieKind::Tramp: e = &zombie.add<SimpleBomjEnemy>(); break;
    case ZombieKind::Shooter: {
      auto& z = zombie.add<ShootingZombie>();
      shooterParts(zombie, z, s);
      e = &z;
      break;
    }
    case ZombieKind::Jumper: {
      auto& z = zombie.add<ZombieWomanController>();
      z.jumpForce = s.jumpForce;
      e = &z;
      break;
    }
    case ZombieKind::Crier: {
      auto& z = zombie.add<ZombiWoman>();
      z.v0 = s.v0;
      e = &z;
      break;
    }
    case ZombieKind::Shield: {
      auto& z = zombie.add<ZombieTank>();
      shieldParts(zombie, z, s);
      e = &z;
      break;
    }
  }
  if (s.appearanceSound) zombie.add<ZombieVisibleEffect>();
  return *e;
}

}  // namespace holdout
