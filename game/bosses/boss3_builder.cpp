#include "game/bosses/boss3_builder.hpp"

#include <string>

#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/bosses/boss3_ai.hpp"
#include "game/bosses/boss3_devices.hpp"
#include "game/bosses/boss_builder.hpp"
#include "game/enemies/enemy_bullet_controll.hpp"
#include "game/enemies/zombie_kinds.hpp"

namespace holdout {

namespace {

eng::GameObject& part(eng::World& w, eng::GameObject* parent, const std::string& name, eng::Vec2 at) {
  auto& go = w.create(name, parent);
  if (parent)
    go.transform().setLocalPosition({at.x, at.y, 0});
  else
    go.transform().setPosition({at.x, at.y, 0});
  return go;
}

eng::BoxCollider2D& kickArea(eng::GameObject& go, eng::Vec2 size) {
  go.setLayer(eng::Layers::kIgnoreRaycast);
  auto& box = go.add<eng::BoxCollider2D>(size);
  box.setTrigger(true);
  return box;
}

}  // namespace

void AddBoss3Parts(Boss3AI& ai) {
  using namespace boss3_parts;
  auto& w = ai.gameObject().world();
  auto& boss = ai.gameObject();
  const float h = boss_rig::kBodySize.y;
  ai.machinegunBulletStartPos = &part(w, &boss, "MachineGunMuzzle", {0.9f, h * 0.55f});
  auto& pool = part(w, &boss, "Bullets", {});
  for (int i = 0; i < kBullets; ++i) ai.bulletPool.push_back(AddEnemyBullet(pool, i, {0.9f, h * 0.55f}, 15, 1, false));
  ai.granadeAcnhors[0] = &part(w, &boss, "GranadeAnchorRight", {0.7f, h});
  ai.granadeAcnhors[1] = &part(w, &boss, "GranadeAnchorLeft", {-0.7f, h});
  for (int i = 0; i < kGranades; ++i) {
    auto& g = part(w, nullptr, "Granade" + std::to_string(i), {boss.transform().position().x, h});
    g.setLayer(eng::Layers::kIgnoreRaycast);
    auto& body = g.add<eng::Body2D>(eng::BodyType::Dynamic);
    body.setMass(5);
    auto& col = g.add<eng::CircleCollider2D>(0.2f);
    col.setEnabled(false);
    auto& sr = g.add<eng::SpriteRenderer>();
    sr.orderInLayer = boss_rig::kOrderInLayer + 2;
    auto& gr = g.add<Boss3Granade>();
    gr.damageAmount = kGranadeDamage;
    gr.audioClipName = "Bosses/GrenadeBlast";
    gr.col = &col;
    gr.rig = &body;
    gr.rend = &sr;
    auto& blast = part(w, nullptr, "GranadeBlast" + std::to_string(i), {});
    blast.add<eng::SpriteRenderer>().orderInLayer = boss_rig::kOrderInLayer + 3;
    blast.add<BriefFlash>().seconds = 0.35f;
    blast.setActive(false);
    gr.blast = &blast;
    g.setActive(false);
    ai.granades.push_back({&g, nullptr, nullptr, nullptr, -10.0});
  }
}

Boss3Generator& BuildBoss3Generator(eng::World& w, eng::Vec2 at, int segments) {
  auto& go = part(w, nullptr, "Boss3Generator", at);
  kickArea(go, {1.6f, 2});
  auto& fig = part(w, &go, "Figure", {0, -1});
  auto& gen = go.add<Boss3Generator>();
  gen.anim = &fig.add<eng::SkeletonRenderer>();
  for (int i = 0; i < segments; ++i) {
    auto& s = part(w, &go, "Segment" + std::to_string(i), {0, -0.6f + 0.35f * float(i)});
    auto& sr = s.add<eng::SpriteRenderer>();
    sr.orderInLayer = 12;
    sr.color = gen.invisibleColor;
    gen.segments.emplace_back(&sr);
  }
  return gen;
}

Boss3Turell& BuildBoss3Turell(eng::World& w, eng::Vec2 at, float allyDamage) {
  auto& go = part(w, nullptr, "Boss3Turell", at);
  kickArea(go, {1.2f, 2});
  auto& t = go.add<Boss3Turell>();
  t.panelAnim = &part(w, &go, "Panel", {0, 0}).add<eng::SkeletonRenderer>();
  auto& gun = part(w, &go, "Gun", {0, 1});
  t.gunAnims.emplace_back(&gun.add<eng::SkeletonRenderer>());
  t.bulletStartPos[0] = &part(w, &gun, "Muzzle0", {-1, 0.15f});
  t.bulletStartPos[1] = &part(w, &gun, "Muzzle1", {-1, -0.15f});
  auto& pool = part(w, &go, "AllyBullets", {});
  for (int i = 0; i < boss3_parts::kTurretBullets; ++i) {
    auto& b = part(w, &pool, "AllyBullet" + std::to_string(i), {-1, 1});
    // Only the default layer meets the boss's hit area.
    b.setLayer(eng::Layers::kDefault);
    b.add<eng::SpriteRenderer>().orderInLayer = 41;
    auto& body = b.add<eng::Body2D>(eng::BodyType::Kinematic);
    body.setGravityScale(0);
    b.add<eng::BoxCollider2D>(eng::Vec2{0.4f, 0.15f}).setTrigger(true);
    auto& c = b.add<AllyBulletControl>();
    c.damage = allyDamage;
    c.direction = -1;
    b.setActive(false);
    t.bullets.emplace_back(&b);
  }
  return t;
}

Boss3Elevator& BuildBoss3Elevator(eng::World& w, eng::Vec2 bottom, float rise, float travelTime) {
  auto& go = part(w, nullptr, "Boss3Elevator", bottom);
  // The platform and its area are shapes of the elevator's own body: the area rides with the
  // platform, and the elevator hears who stands on it wherever it is.
  go.add<eng::Body2D>(eng::BodyType::Kinematic);
  auto& platform = part(w, &go, "Platform", {});
  platform.setLayer(eng::layers().index("Ground"));
  platform.setTag("Rock");
  platform.add<eng::BoxCollider2D>(eng::Vec2{2.4f, 0.3f}, eng::Vec2{0, -0.15f});
  platform.add<eng::SpriteRenderer>().orderInLayer = 11;
  auto& areaGo = part(w, &platform, "Area", {});
  auto& area = kickArea(areaGo, {2.4f, 1.5f});
  area.setOffset({0, 0.75f});
  auto& e = go.add<Boss3Elevator>();
  e.col = &area;
  e.elevatorTransf = &platform;
  e.elevatorWaypoints = {{0, 0}, {0, rise}};
  e.elevatorTime = travelTime;
  e.layerMask = eng::Layers::bit(boss_layers::Player()) | eng::Layers::bit(boss_layers::Boss());
  return e;
}

}  // namespace holdout
