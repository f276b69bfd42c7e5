#include "game/bosses/boss3_builder.hpp"

#include <algorithm>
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

// Where the drawings put their parts, in metres from the object's centre (the kick area's).
constexpr float kWindowX = 0.14f;       // the generator's window of segments
constexpr float kWindowBottom = 0.41f;  // above the generator's feet
constexpr float kWindowHeight = 1.12f;
constexpr float kMountX = 0.9f;         // the turret's column, right of its panel
constexpr float kGunY = 1.1f;
constexpr float kBarrelReach = 1.7f;    // from the housing's pivot to the barrels' mouths
constexpr float kBeamHeadroom = 2.2f;   // the pulley beam above the elevator's top stop
constexpr float kRopeX = 1.06f;
constexpr float kRopeFoot = 0.05f;      // the cables end at the deck's rails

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
  ai.machinegunBulletStartPos = &part(w, &boss, "MachineGunMuzzle", kMuzzle);
  auto& pool = part(w, &boss, "Bullets", {});
  for (int i = 0; i < kBullets; ++i) ai.bulletPool.push_back(AddEnemyBullet(pool, i, kMuzzle, 15, 1, true));
  ai.granadeAcnhors[0] = &part(w, &boss, "GranadeAnchorRight", {0.7f, h});
  ai.granadeAcnhors[1] = &part(w, &boss, "GranadeAnchorLeft", {-0.7f, h});
  for (int i = 0; i < kGranades; ++i) {
    auto& g = part(w, nullptr, "Granade" + std::to_string(i), {boss.transform().position().x, h});
    g.setLayer(eng::Layers::kIgnoreRaycast);
    auto& body = g.add<eng::Body2D>(eng::BodyType::Dynamic);
    body.setMass(5);
    auto& col = g.add<eng::CircleCollider2D>(0.2f);
    col.setFriction(1);
    col.setBounciness(0.15f);
    col.setEnabled(false);
    auto& sr = g.add<eng::SpriteRenderer>();
    sr.setSprite("bosses/boss3/grenade");
    sr.orderInLayer = boss_rig::kOrderInLayer + 2;
    auto& gr = g.add<Boss3Granade>();
    gr.damageAmount = kGranadeDamage;
    gr.audioClipName = "Bosses/GrenadeBlast";
    gr.col = &col;
    gr.rig = &body;
    gr.rend = &sr;
    auto& blast = part(w, nullptr, "GranadeBlast" + std::to_string(i), {});
    auto& look = blast.add<eng::SpriteRenderer>();
    look.setSprite("bosses/boss3/blast");
    look.orderInLayer = boss_rig::kOrderInLayer + 3;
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
  auto& rig = fig.add<eng::SkeletonRenderer>();
  rig.sortingLayer = -1;
  rig.orderInLayer = 10;
  rig.initialAnimation = "idle";
  rig.setRig("rigs/boss3_generator.json");
  gen.anim = &rig;
  // Stacked up the drawing's window from the bottom: the charge fills it upwards.
  const float step = kWindowHeight / float(std::max(segments, 1));
  for (int i = 0; i < segments; ++i) {
    auto& s = part(w, &go, "Segment" + std::to_string(i), {kWindowX, -1 + kWindowBottom + step * (float(i) + 0.5f)});
    auto& sr = s.add<eng::SpriteRenderer>();
    sr.setSprite("bosses/arena3/segment");
    sr.sortingLayer = -1;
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
  auto sprite = [&w](eng::GameObject& parent, const char* name, eng::Vec2 where, const char* region, int order) {
    auto& s = part(w, &parent, name, where);
    auto& sr = s.add<eng::SpriteRenderer>();
    sr.setSprite(region);
    sr.sortingLayer = -1;
    sr.orderInLayer = order;
    return &s;
  };
  auto rigged = [](eng::GameObject& g, const char* rig, int order) {
    auto& r = g.add<eng::SkeletonRenderer>();
    r.sortingLayer = -1;
    r.orderInLayer = order;
    r.initialAnimation = "idle";
    r.setRig(rig);
    return &r;
  };
  t.panelAnim = rigged(part(w, &go, "Panel", {0, -1}), "rigs/boss3_panel.json", 11);
  auto& gun = part(w, &go, "Gun", {kMountX, kGunY});
  // The column under the gun goes wherever the gun is set.
  sprite(gun, "Mount", {0, -kGunY - 1}, "bosses/arena3/turret_base", 9);
  t.gunAnims.emplace_back(rigged(gun, "rigs/boss3_turret.json", 10));
  t.bulletStartPos[0] = &part(w, &gun, "Muzzle0", {-kBarrelReach, 0.15f});
  t.bulletStartPos[1] = &part(w, &gun, "Muzzle1", {-kBarrelReach, -0.15f});
  auto& pool = part(w, &go, "AllyBullets", {});
  for (int i = 0; i < boss3_parts::kTurretBullets; ++i) {
    auto& b = part(w, &pool, "AllyBullet" + std::to_string(i), {-1, 1});
    // Only the default layer meets the boss's hit area.
    b.setLayer(eng::Layers::kDefault);
    auto& look = b.add<eng::SpriteRenderer>();
    look.setSprite("bosses/arena3/ally_bullet");
    look.orderInLayer = 41;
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

Boss3Elevator& BuildBoss3Elevator(eng::World& w, eng::Vec2 bottom, float rise, float travelTime, float width) {
  auto& go = part(w, nullptr, "Boss3Elevator", bottom);
  // The platform and its area are shapes of the elevator's own body: the area rides with the
  // platform, and the elevator hears who stands on it wherever it is.
  go.add<eng::Body2D>(eng::BodyType::Kinematic);
  auto& platform = part(w, &go, "Platform", {});
  platform.setLayer(eng::layers().index("Ground"));
  platform.setTag("Metall");
  // Solid: a rider lifted into it is pushed back on top, never let through. (A map sinks its
  // bottom stop a little under the floor, so that nobody walking across catches on its edge.)
  platform.add<eng::BoxCollider2D>(eng::Vec2{width, 0.3f}, eng::Vec2{0, -0.15f});
  auto& deck = platform.add<eng::SpriteRenderer>();
  deck.setSprite("bosses/arena3/elevator_platform");
  deck.sortingLayer = -1;
  deck.orderInLayer = 11;
  auto& areaGo = part(w, &platform, "Area", {});
  auto& area = kickArea(areaGo, {width, 1.5f});
  area.setOffset({0, 0.75f});
  auto& e = go.add<Boss3Elevator>();
  e.col = &area;
  e.elevatorTransf = &platform;
  e.elevatorWaypoints = {{0, 0}, {0, rise}};
  e.elevatorTime = travelTime;
  e.layerMask = eng::Layers::bit(boss_layers::Player()) | eng::Layers::bit(boss_layers::Boss());
  // The beam it hangs from, above its top stop, and a cable from each pulley to the deck.
  const float top = rise + kBeamHeadroom;
  auto& beam = part(w, &go, "Beam", {0, top});
  auto& bs = beam.add<eng::SpriteRenderer>();
  bs.setSprite("bosses/arena3/pulley");
  bs.sortingLayer = -1;
  bs.orderInLayer = 9;
  e.isRope = true;
  for (float side : {-1.f, 1.f}) {
    const float length = top - kRopeFoot;
    auto& rope = part(w, &go, side < 0 ? "RopeLeft" : "RopeRight", {side * kRopeX, kRopeFoot + length * 0.5f});
    rope.transform().setLocalScale({1, length, 1});
    auto& rs = rope.add<eng::SpriteRenderer>();
    rs.setSprite("bosses/arena3/rope");
    rs.sortingLayer = -1;
    rs.orderInLayer = 8;
    e.ropeTransf.emplace_back(&rope);
  }
  return e;
}

}  // namespace holdout
