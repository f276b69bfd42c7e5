#include "game/enemies/zombie_builder.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/enemies/enemy.hpp"
#include "game/enemies/zombi_woman.hpp"
#include "game/enemies/zombie_kinds.hpp"
#include "game/enemies/zombie_skeleton.hpp"

namespace holdout {

namespace {

using namespace zombie_shape;

// The figure-less zombie keeps the same proportions as the figure: sight lines from the soles,
// blood points from the crown down (the first two bands are the head).
constexpr eng::Vec2 kBareWatchPoints[3] = {{5.0f, 1.1f}, {5.0f, 0.3f}, {-3.0f, 1.1f}};
constexpr eng::Vec2 kBareBloodPoints[] = {{0.06f, 1.86f}, {0.06f, 1.6f}, {0.08f, 1.42f}, {0.06f, 1.0f}, {0.04f, 0.5f}};
constexpr float kBareBloodRadius = 0.06f;

eng::GameObject& child(eng::GameObject& parent, const char* name, eng::Vec2 at) {
  auto& go = parent.world().create(name, &parent);
  go.transform().setLocalPosition({at.x, at.y, 0});
  return go;
}

eng::BoxCollider2D& area(eng::GameObject& parent, const char* name, eng::Vec2 size, int layer, const char* tag) {
  auto& go = child(parent, name, {0, 0});
  go.setLayer(layer);
  go.setTag(tag);
  auto& box = go.add<eng::BoxCollider2D>(size, eng::Vec2{0, size.y * 0.5f});
  box.setTrigger(true);
  return box;
}

ZombieSkeleton bareParts(eng::GameObject& zombie) {
  ZombieSkeleton z;
  const char* names[3] = {"WatchPoint", "WatchPoint_2", "WatchPoint_3"};
  eng::GameObject* points[3];
  for (int i = 0; i < 3; ++i) points[i] = &child(zombie, names[i], kBareWatchPoints[i]);
  z.watchPoint = points[0];
  z.watchPoint2 = points[1];
  z.watchPoint3 = points[2];
  z.bloodFrontTrans = &child(zombie, "BloodFront", {0.15f, 1.3f});
  z.bloodBackTrans = &child(zombie, "BloodBack", {-0.2f, 1.3f});
  auto& holder = child(zombie, "BloodPoints", {0, 0});
  for (std::size_t i = 0; i < std::size(kBareBloodPoints); ++i) {
    z.bloodPoints.push_back(&child(holder, ("Point" + std::to_string(i)).c_str(), kBareBloodPoints[i]));
    if (i + 1 < std::size(kBareBloodPoints)) z.bloodRadius.push_back(kBareBloodRadius);
  }
  return z;
}

void setSightX(eng::GameObject* point, float x) {
  if (!point || x == 0) return;
  const eng::Vec3 p = point->transform().localPosition();
  point->transform().setLocalPosition({x, p.y, p.z});
}

eng::GameObject& homes(eng::World& w) {
  if (auto* h = w.find("ZombieHomes")) return *h;
  return w.create("ZombieHomes");
}

}  // namespace

void EnsureEnemyLayers() {
  auto& layers = eng::layers();
  const int sep = layers.define("SepEnemy");
  const int ground = layers.define("Ground");
  layers.define("player");
  const int areas = layers.define("EnemyTrigger");
  const int separation = layers.define("EnemySeparationTrigger");
  auto set = [&](int a, int b, bool meet) {
    if (layers.collides(a, b) != meet) layers.setCollides(a, b, meet);
  };
  for (int l = 0; l < eng::Layers::kCount; ++l) set(sep, l, l == ground);
  // A crowd's hit areas overlap one another all the time; as pairs they would cost the square
  // of the crowd every step and tell nobody anything.
  for (int l : {areas, separation, sep, ground}) set(areas, l, false);
}

eng::GameObject& BuildZombie(eng::World& w, eng::Vec2 feet, const ZombieSetup& setup, eng::GameObject* parent) {
  EnsureEnemyLayers();
  // Every part and field is in place before the zombie's creation call reads them.
  eng::Batch batch(w);
  auto& layers = eng::layers();
  auto& zombie = w.create("Zombie", parent);
  zombie.setTag("ZombyStack");
  zombie.setLayer(layers.index("SepEnemy"));
  zombie.transform().setPosition({feet.x, feet.y, 0});

  // Children 0, 1 and 2 are the watch points, so the figure (or its stand-in) comes first.
  ZombieSkeleton parts =
      setup.figure ? BuildZombieSkeleton(zombie, eng::random(), ZombieLookFor(setup.kind)) : bareParts(zombie);
  setSightX(parts.watchPoint, setup.sightAhead);
  setSightX(parts.watchPoint2, setup.sightAhead);
  setSightX(parts.watchPoint3, -setup.sightBehind);

  auto& body = zombie.add<eng::Body2D>(eng::BodyType::Dynamic);
  body.setFreezeRotation(true);
  auto& box = zombie.add<eng::BoxCollider2D>(kBodySize, eng::Vec2{0, kBodySize.y * 0.5f});
  // Walking slides freely, so the set speed is the speed walked; standing grips (Grip()).
  box.setFriction(0);

  area(zombie, "Trigger", kTouchAreaSize, layers.index("EnemyTrigger"), "Enemy");
  area(zombie, "TriggerBullet", kBulletAreaSize, layers.index("EnemyTrigger"), "BulletHit");

  auto& home = w.create("SpawnPoint", &homes(w));
  home.transform().setPosition({feet.x + setup.homeOffset, feet.y, 0});

  Enemy& z = AddZombieBehaviour(zombie, setup);
  // The figure's strike clips carry the hit's frame.
  z.strikeOnAnimationEvent = setup.figure;
  z.Health = setup.health;
  z.damageToPlayer = setup.damage;
  z.isScaled = setup.isScaled;
  z.kScale = setup.kScale;
  z.StepPoint = std::clamp(setup.stepPoint, 0, 2);
  z.SpeedBoost = setup.speedBoost;
  z.isCanbeKicked = setup.canBeKicked;
  z.fixedSkin = setup.skin;
  // The women share one rig: each keeps her own look rather than a draw among both.
  if (setup.figure && setup.skin.empty() && (setup.kind == ZombieKind::Jumper || setup.kind == ZombieKind::Crier))
    z.fixedSkin = ZombieLookFor(setup.kind).skins.front();
  z.SpawnPoint = &home;
  z.BloodFrontAnim = parts.bloodFrontAnim;
  z.BloodBackAnim = parts.bloodBackAnim;
  z.BloodInHeadAnim = parts.bloodInHeadAnim;
  z.BloodFrontTrans = parts.bloodFrontTrans;
  z.BloodBackTrans = parts.bloodBackTrans;
  for (auto* p : parts.bloodPoints) z.bloodPoints.emplace_back(p);
  z.bloodRadius = parts.bloodRadius;
  if (setup.faceLeft) z.MyFlip.FlipX(zombie.transform(), true);
  // The crying woman waits out of sight until the generator mission releases her.
  if (setup.kind == ZombieKind::Crier) {
    if (setup.released) static_cast<ZombiWoman&>(z).state = 1000;
    else zombie.setActive(false);
  }
  return zombie;
}

}  // namespace holdout
