/*
 * Drops a set of drawn rocks by moving their transforms over time and settles the damage once, at
 * the landing. onEnable stores each rock's rest position and lifts it, Fall brings them down frame
 * by frame, then land() tests zombies and survivor against one shared area. The functions after
 * the class build this from a map object: a still drawing under the intact part, the falling rocks
 * under the cut part.
 */
#include "game/level/rock_fall.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/enemies/enemy.hpp"
#include "game/enemies/enemy_links.hpp"
#include "game/level/level_prefabs.hpp"
#include "game/scenes/prefabs.hpp"

namespace holdout {

// Reads rocks and dropHeight once, so both must be set before the object is first enabled.
void RockFall::onEnable() {
  // The rocks fall once: hidden and shown again (a streamed piece coming back), they stay down.
  if (started_) return;
  started_ = true;
  rest_.clear();
  for (auto& r : rocks) {
    // An empty slot still gets an entry, because Fall pairs rocks[i] with rest_[i] by index.
    const eng::Vec3 p = r ? r->transform().localPosition() : eng::Vec3{};
    rest_.push_back(p);
    if (r) r->transform().setLocalPosition({p.x, p.y + dropHeight, p.z});
  }
  startRoutine("Fall", Fall());
}

eng::Task RockFall::Fall() {
  // Falling, not gliding: the height goes with the square of the time.
  for (float t = 0; t < fallTime; t += eng::time().delta()) {
    // With dropHeight 6 and fallTime 0.55, at t = 0.275 k is 0.5 and the rocks are still 6 * 0.75
    // = 4.5 up: half the time covers a quarter of the way.
    const float k = t / fallTime;
    for (std::size_t i = 0; i < rocks.size(); ++i)
      if (rocks[i]) {
        const eng::Vec3 p = rest_[i];
        rocks[i]->transform().setLocalPosition({p.x, p.y + dropHeight * (1 - k * k), p.z});
      }
    co_await eng::NextFrame{};
  }
  // The loop ends before k reaches 1, so its last frame leaves the rocks a little high; this puts
  // them exactly at rest. It also covers a fallTime of 0, when the loop never runs.
  for (std::size_t i = 0; i < rocks.size(); ++i)
    if (rocks[i]) rocks[i]->transform().setLocalPosition(rest_[i]);
  land();
}

void RockFall::land() {
  landed = true;
  const eng::Vec2 at = transform().position().xy();
  // For an object at x 10 with width 6 and reach 3, this is x 7 to 13, from 1 below the object to
  // 3 above it.
  auto under = [&](eng::Vec2 p) { return p.x >= at.x - width * 0.5f && p.x <= at.x + width * 0.5f && p.y >= at.y - 1 && p.y <= at.y + reach; };
  // A zombie switched off by its culler (out of view) is under the rocks all the same; one held
  // inside a switched-off object (a spawner's template) is not in the street at all.
  for (Enemy* e : gameObject().world().findObjectsOfType<Enemy>(true)) {
    eng::GameObject& z = e->gameObject();
    if (e->IsDie || (z.parent() && !z.parent()->activeInHierarchy()) || !under(e->transform().position().xy())) continue;
    ++crushed;
    // A zombie with more health than zombieDamage lives on: it counts in crushed all the same, and
    // reacts to the hit only if it is switched on.
    e->Health -= zombieDamage;
    if (e->Health <= 0) {
      e->Health = 0;
      // Shown for its death: the culler lets a dead zombie be.
      if (!z.activeSelf()) z.setActive(true);
      e->Die(true);
    } else if (z.activeSelf()) {
      e->NonDeadDamage();
    }
  }
  if (auto* pl = enemylink::PlayerObject();
      pl && under(pl->transform().position().xy()) && enemylink::PlayerAlive() && !enemylink::LevelEnded() && enemylink::HudPresent()) {
    hitSurvivor = true;
    enemylink::DamagePlayer(playerDamage);
    enemylink::SetPlayerBlood();
  }
  if (auto* pe = gameObject().get<eng::ParticleEmitter>()) pe->burst(24);
}

}  // namespace holdout

namespace holdout {

namespace {

eng::GameObject& drawing(eng::GameObject& parent, const char* name, eng::Vec2 at, const char* sprite, int order) {
  auto& go = parent.world().create(name, &parent);
  go.transform().setLocalPosition({at, 0});
  auto& sr = go.add<eng::SpriteRenderer>();
  sr.setSprite(sprite);
  sr.sortingLayer = level_draw::kFront;
  sr.orderInLayer = order;
  return go;
}

}  // namespace

eng::ParticleEmitter& AddDustPuffs(eng::GameObject& go) {
  auto dust = eng::particle_presets::dust();
  dust.looping = false;
  dust.rate = 0;
  auto& pe = go.add<eng::ParticleEmitter>(dust);
  pe.sortingLayer = level_draw::kFront;
  pe.orderInLayer = 15;
  return pe;
}

std::vector<PropSpec> RockFallProps(std::vector<PropSpec> more) {
  for (const char* f : {"rocksX", "rocksHeight", "rocksWidth", "zombieDamage", "playerDamage"}) more.push_back({f, PropType::Float});
  return more;
}

void AddRockFall(const MapObject& o, eng::GameObject& intact, eng::GameObject& cut) {
  if (!o.hasProp("rocksX")) return;
  const float x = o.floatProp("rocksX"), h = o.floatProp("rocksHeight", 6);
  drawing(intact, "HungRocks", {x, h}, "level09/rocks_hung", 12);
  auto& area = cut.world().create("RockFall", &cut);
  area.transform().setLocalPosition({x, 0, 0});
  AddDustPuffs(area);
  auto& f = area.add<RockFall>();
  // The same height as the hung drawing, so the falling rocks start level with where that one
  // hung.
  f.dropHeight = h;
  f.width = o.floatProp("rocksWidth", f.width);
  f.zombieDamage = o.floatProp("zombieDamage", f.zombieDamage);
  f.playerDamage = o.floatProp("playerDamage", f.playerDamage);
  const float spread = f.width * 0.3f;
  f.rocks = {&drawing(area, "Heap", {0, 0}, "level09/rock_heap", 12), &drawing(area, "RockL", {-spread, 0}, "level09/rock_0", 13),
             &drawing(area, "RockR", {spread, 0}, "level09/rock_1", 13)};
}

// Returns the first complaint, or an empty string when the values pass. Absent properties take the
// defaults given here, which pass.
std::string CheckRockFall(const MapObject& o) {
  if (o.floatProp("rocksHeight", 6) <= 0) return "property \"rocksHeight\" (metres up) must be above 0";
  if (o.floatProp("rocksWidth", 6) <= 0) return "property \"rocksWidth\" (metres of street) must be above 0";
  for (const char* f : {"zombieDamage", "playerDamage"})
    if (o.floatProp(f, 0) < 0) return std::string("property \"") + f + "\" is health taken (0 or more)";
  return {};
}

}  // namespace holdout
