#include "game/player/bullet_pools.hpp"

#include <algorithm>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/player/bullet_control.hpp"

namespace holdout {

namespace {

// Above the characters and the level's ground in the same layer, below the HUD.
constexpr int kBulletOrder = 60;

enum class Kind { Pistol, PP, Automat, LeadPellet, Pellet };

BulletControl& makeBullet(eng::World& w, eng::GameObject& pool, Kind kind, const std::string& name) {
  auto& go = w.create(name, &pool);
  go.setActive(false);
  auto& b = go.add<BulletControl>();
  b.isPistolBullet = kind == Kind::Pistol;
  b.isPPBullet = kind == Kind::PP;
  b.isAutomatBullet = kind == Kind::Automat;
  b.isHeadShotgunBullet = kind == Kind::LeadPellet;
  b.isNotHeadShotgunBullet = kind == Kind::Pellet;
  b.isRandomSpeed = kind == Kind::LeadPellet || kind == Kind::Pellet;
  const bool pellet = b.IsShotgunPellet();
  auto& sprite = go.add<eng::SpriteRenderer>();
  sprite.setSprite(pellet ? "fx/pellet" : "fx/tracer");
  sprite.orderInLayer = kBulletOrder;
  auto& col = go.add<eng::CircleCollider2D>(pellet ? 0.04f : 0.05f);
  col.setTrigger(true);
  // Kinematic, so that a bullet moved by its transform still meets static walls.
  auto& body = go.add<eng::Body2D>(eng::BodyType::Kinematic);
  body.setGravityScale(0);
  auto& impact = w.create("Impact", &go);
  impact.setActive(false);
  impact.add<eng::SpriteRenderer>().orderInLayer = kBulletOrder + 1;
  // Shows and grows the impact for as long as the bullet waits at a surface.
  b.anim = &go.add<eng::Animator>("animators/bullet.json");
  return b;
}

// Filled while switched off, so no bullet wakes up (and takes a flight) before it rests.
eng::GameObject& makePool(eng::World& w, eng::GameObject& holder, const char* name) {
  auto& pool = w.create(name, &holder);
  pool.setActive(false);
  return pool;
}

}  // namespace

void BuildBulletPools(eng::World& w, eng::GameObject& holder, const BulletPoolSizes& sizes) {
  struct Single {
    const char* pool;
    Kind kind;
    int count;
  };
  for (Single s : {Single{"PistolPool", Kind::Pistol, sizes.pistol}, Single{"AutoPistolPool", Kind::PP, sizes.autoPistol},
                   Single{"AutomatPool", Kind::Automat, sizes.automat}}) {
    auto& pool = makePool(w, holder, s.pool);
    for (int i = 0; i < s.count; ++i) makeBullet(w, pool, s.kind, "Bullet" + std::to_string(i));
    pool.setActive(true);
  }
  auto& shotgun = makePool(w, holder, "ShoutgunPool");
  const int pellets = std::clamp(sizes.pelletsPerGroup, 1, BulletControl::kMaxPellets);
  for (int g = 0; g < sizes.shotgunGroups; ++g) {
    BulletControl* lead = nullptr;
    for (int p = 0; p < pellets; ++p) {
      auto& b = makeBullet(w, shotgun, p == 0 ? Kind::LeadPellet : Kind::Pellet,
                           "Pellet" + std::to_string(g) + "_" + std::to_string(p));
      // A fan of about 14 degrees, the lead pellet in the middle of it.
      const float t = pellets > 1 ? float(p) / float(pellets - 1) : 0.5f;
      const float angle = (p == 0) ? 0.f : -7.f + 14.f * t;
      b.transform().setLocalPosition({0, 0.02f * float((p % 3) - 1), 0});
      b.transform().setLocalEulerAngles({0, 0, angle});
      b.RecordRestPose();
      if (p == 0) lead = &b;
      lead->ShotgunBullets.emplace_back(&b);
    }
  }
  shotgun.setActive(true);
}

eng::GameObject& EnsureBulletsRoot(eng::World& w) {
  for (auto* r : w.roots())
    if (r->name() == "Bullets") return *r;
  return w.create("Bullets");
}

}  // namespace holdout
