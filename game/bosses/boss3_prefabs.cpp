// The third boss and its arena as a map places them. The boss links its two elevators, the
// generator and the two arena walls; the generator links its turret. Every link is checked
// for its class once the level is built, and a wrong one is named in the log.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "game/bosses/boss3_ai.hpp"
#include "game/bosses/boss3_builder.hpp"
#include "game/bosses/boss3_devices.hpp"
#include "game/bosses/boss_builder.hpp"
#include "game/level/level_exits.hpp"
#include "game/scenes/prefabs.hpp"

namespace holdout {

namespace {

using P = PropType;

// An empty string means the object passes, and the checks below then go on to their next test.
// Otherwise it is the message to show, with what saying which area has to be drawn.
std::string needRect(const MapObject& o, const char* what) {
  return o.isRect() ? std::string() : "a \"" + o.cls + "\" is a rectangle (" + what + ")";
}

// A missing property passes, because the builder then uses its own default. The test is written as
// not above 0, rather than as 0 or below, so that a value that is not a number fails too.
std::string positive(const MapObject& o, const char* key) {
  if (o.hasProp(key) && !(o.floatProp(key) > 0)) return std::string("property \"") + key + "\" must be above 0";
  return {};
}

// The component a link must reach; null (and a log line naming both ends) when it does not.
template <class T>
T* linked(LevelBuild& b, const MapObject& o, int id, const char* key, const char* cls) {
  // Id 0 stands for a link the map left unset and gives null without a log line.
  if (!id) return nullptr;
  auto* go = b.objectFor(id);
  T* t = go ? go->get<T>() : nullptr;
  // A missing object and an object of another class end in the same message; the caller gets null
  // and leaves its field alone.
  if (!t) eng::log::error("\"" + o.name + "\" (" + o.cls + "): property \"" + key + "\" must link a \"" + cls + "\"");
  return t;
}

// The boss is made at once, but its links wait for afterBuild, since the objects they name may not
// exist yet. What the map leaves out takes the defaults given here.
eng::GameObject* buildBoss3(LevelBuild& b, const MapObject& o) {
  // A gunner: it stops to fire from well outside a swing's reach.
  const BossSetup s{o.floatProp("health", 2400), o.intProp("reward", 8000), o.floatProp("bloodScale", 2.4f),
                    o.floatProp("meleeAtackDistance", 9), o.boolProp("faceLeft", true)};
  auto& ai = BuildBoss3(b.world(), o.position, s);
  // BuildBoss3 has already named the object "Boss3"; an unnamed map object keeps that.
  if (!o.name.empty()) ai.gameObject().setName(o.name);
  // The map's granadeInterval is stored in screamAttackCooldown, the field that times the first
  // boss's scream.
  ai.screamAttackCooldown = o.floatProp("granadeInterval", 6);
  const float damage = o.floatProp("granadeDamage", boss3_parts::kGranadeDamage);
  // One damage value is written into each grenade the boss already carries; a slot with no object
  // or no Boss3Granade is passed over.
  for (auto& g : ai.granades)
    if (auto* gr = g.granadeGO ? g.granadeGO->get<Boss3Granade>() : nullptr) gr->damageAmount = damage;
  eng::Ref<Boss3AI> ref(&ai);
  const int elevator = o.objectProp("elevator"), secElevator = o.objectProp("secElevator");
  const int generator = o.objectProp("generator");
  const int walls[2] = {o.objectProp("bossRoomLimitCols0"), o.objectProp("bossRoomLimitCols1")};
  // This runs after the function has returned, so o, the ids and the reference are captured by
  // value; b is captured by reference and must still be alive then. The reference is tested first,
  // as the boss may be gone by that time.
  b.afterBuild([&b, o, ref, elevator, secElevator, generator, walls] {
    if (!ref) return;
    // The elevator and its moving part are set together from one link, so a failed link leaves
    // both fields as they were.
    if (auto* e = linked<Boss3Elevator>(b, o, elevator, "elevator", "Boss3Elevator")) {
      ref->elevator = e;
      ref->elevatoTransf = e->elevatorTransf;
    }
    if (auto* e = linked<Boss3Elevator>(b, o, secElevator, "secElevator", "Boss3Elevator")) {
      ref->secElevator = e;
      ref->secElevatorTransf = e->elevatorTransf;
    }
    if (auto* g = linked<Boss3Generator>(b, o, generator, "generator", "Boss3Generator")) ref->generator = g;
    // The walls close the arena only once the fight has begun.
    for (int i = 0; i < 2; ++i)
      if (auto* wall = walls[i] ? b.objectFor(walls[i]) : nullptr) {
        // A wall may be an object of whatever class, so it is looked up directly and not through
        // linked; a side without a wall stays empty.
        ref->bossRoomLimitCols[i] = wall;
        wall->setActive(false);
      }
  });
  return &ai.gameObject();
}

eng::GameObject* buildGenerator(LevelBuild& b, const MapObject& o) {
  // The registered check keeps segments within 1 to 8; a map that does not give it gets 4.
  auto& gen = BuildBoss3Generator(b.world(), o.position, o.intProp("segments", 4));
  gen.cooldownTime = o.floatProp("cooldownTime", gen.cooldownTime);
  if (!o.name.empty()) gen.gameObject().setName(o.name);
  eng::Ref<Boss3Generator> ref(&gen);
  const int turell = o.objectProp("turell");
  b.afterBuild([&b, o, ref, turell] {
    if (!ref) return;
    if (auto* t = linked<Boss3Turell>(b, o, turell, "turell", "Boss3Turell")) {
      ref->turell = t;
      // The map states the link on the generator alone, so the way back from turret to generator
      // is set here. If two generators name one turret, its gen ends up as the one linked last.
      t->gen = ref.get();
    }
  });
  return &gen.gameObject();
}

eng::GameObject* buildTurell(LevelBuild& b, const MapObject& o) {
  auto& t = BuildBoss3Turell(b.world(), o.position, o.floatProp("allyDamage", boss3_parts::kAllyDamage));
  if (!o.name.empty()) t.gameObject().setName(o.name);
  // The gun may stand away from its panel, at a point of its own.
  const int at = o.objectProp("gun");
  eng::Ref<eng::GameObject> self(&t.gameObject());
  // Without a point, or without a child called "Gun", the gun stays where BuildBoss3Turell put it.
  // The child is found by name, so renaming it breaks the move.
  b.afterBuild([&b, self, at] {
    auto* point = at ? b.objectFor(at) : nullptr;
    auto* gun = self && point ? self->findChild("Gun") : nullptr;
    // The point's world position is taken over, so where the panel stands makes no difference to
    // the gun.
    if (gun) gun->transform().setPosition(point->transform().position());
  });
  return &t.gameObject();
}

// The rectangle is the platform at its bottom stop: its top is the deck.
eng::GameObject* buildElevator(LevelBuild& b, const MapObject& o) {
  // The position is the centre of the rectangle: at y 2 with a height of 1 the deck lies at 2.5.
  const eng::Vec2 deck{o.position.x, o.position.y + o.size.y * 0.5f};
  // The width is passed on as drawn; the height has served to find the deck and goes no further.
  auto& e = BuildBoss3Elevator(b.world(), deck, o.floatProp("rise", 6), o.floatProp("elevatorTime", 3), o.size.x);
  if (!o.name.empty()) e.gameObject().setName(o.name);
  return &e.gameObject();
}

eng::GameObject* buildPlayerLocation(LevelBuild& b, const MapObject& o) {
  auto& go = b.world().create(o.name.empty() ? "Boss3PlayerLocation" : o.name);
  go.transform().setPosition({o.position, 0});
  go.setLayer(eng::Layers::kIgnoreRaycast);
  // A trigger, so the area notices who enters without blocking the way.
  go.add<eng::BoxCollider2D>(o.size).setTrigger(true);
  go.add<Boss3PlayerLocation>().isGenerator = o.boolProp("isGenerator");
  return &go;
}

}  // namespace

nlohmann::json Boss3Json(const Boss3AI& ai) {
  nlohmann::json elevators = nlohmann::json::array();
  // An unset elevator is skipped, so the array holds none, one or two entries and an index does
  // not tell which elevator it is: with just secElevator linked, that one is at index 0.
  for (const Boss3Elevator* e : {ai.elevator.get(), ai.secElevator.get()}) {
    if (!e) continue;
    // An elevator without its moving part reports height 0 rather than being left out.
    const float y = e->elevatorTransf ? e->elevatorTransf->transform().position().y : 0;
    elevators.push_back({{"y", y}, {"lerp", e->lerpAmount}, {"working", e->isWorking},
                         {"carriesPlayer", e->carriesPlayer()}, {"carriesBoss", e->carriesBoss()}});
  }
  nlohmann::json j = {{"shots", ai.shotsFired()},
                      {"throws", ai.granadesThrown()},
                      {"headingForElevator", ai.HeadingForElevator()},
                      {"nearGenerator", ai.isPlayerNearGenerator},
                      {"onFirstPlatform", ai.isPlayerOnFirstPlatform},
                      {"elevators", elevators},
                      {"walls", {ai.bossRoomLimitCols[0] && ai.bossRoomLimitCols[0]->activeSelf(),
                                 ai.bossRoomLimitCols[1] && ai.bossRoomLimitCols[1]->activeSelf()}}};
  // The charge and generatorReady keys exist just when a generator is linked, and turret just when
  // that generator has one, so a reader must allow for missing keys.
  if (const Boss3Generator* g = ai.generator.get()) {
    j["charge"] = g->chargeIndex;
    j["generatorReady"] = g->IsGenActive();
    if (const Boss3Turell* t = g->turell.get()) j["turret"] = {{"panelLit", t->isPanelActive}, {"salvos", t->salvos()}};
  }
  return j;
}

// Called from registerBossPrefabs. A check returns its first complaint, so a map object with
// several errors shows them one at a time.
void registerBoss3Prefabs() {
  // The boss's death ends its level.
  registerLevelExit("Boss3AI");
  registerPrefab("Boss3AI",
                 {{"health", P::Float}, {"reward", P::Int}, {"bloodScale", P::Float}, {"meleeAtackDistance", P::Float},
                  {"faceLeft", P::Bool}, {"granadeDamage", P::Float}, {"granadeInterval", P::Float},
                  {"elevator", P::Object, true}, {"secElevator", P::Object, true}, {"generator", P::Object, true},
                  {"bossRoomLimitCols0", P::Object}, {"bossRoomLimitCols1", P::Object}},
                 buildBoss3, [](const MapObject& o) {
                   if (!o.isPoint()) return std::string("a \"Boss3AI\" is a point at its feet");
                   for (const char* key : {"health", "granadeDamage", "granadeInterval", "meleeAtackDistance"})
                     if (auto s = positive(o, key); !s.empty()) return s;
                   // A reward of 0 is allowed.
                   if (o.hasProp("reward") && o.intProp("reward") < 0) return std::string("property \"reward\" cannot be below 0");
                   // Catches one elevator linked twice, and also two links that are both 0.
                   if (o.objectProp("elevator") == o.objectProp("secElevator"))
                     return std::string("properties \"elevator\" and \"secElevator\" must link two elevators");
                   return std::string();
                 });
  registerPrefab("Boss3Generator", {{"turell", P::Object, true}, {"segments", P::Int}, {"cooldownTime", P::Float}},
                 buildGenerator, [](const MapObject& o) {
                   if (auto s = needRect(o, "the area where it is kicked"); !s.empty()) return s;
                   // The property's presence is asked first, so a map that says nothing passes and
                   // gets the builder's 4.
                   if (o.hasProp("segments") && (o.intProp("segments") < 1 || o.intProp("segments") > 8))
                     return std::string("property \"segments\" is 1 to 8");
                   // Unlike segments, 0 is accepted here.
                   if (o.hasProp("cooldownTime") && o.floatProp("cooldownTime") < 0)
                     return std::string("property \"cooldownTime\" cannot be below 0");
                   return std::string();
                 });
  registerPrefab("Boss3Turell", {{"allyDamage", P::Float}, {"gun", P::Object}}, buildTurell, [](const MapObject& o) {
    if (auto s = needRect(o, "the area where its panel is kicked"); !s.empty()) return s;
    return positive(o, "allyDamage");
  });
  registerPrefab("Boss3Elevator", {{"rise", P::Float, true}, {"elevatorTime", P::Float}}, buildElevator,
                 [](const MapObject& o) {
                   if (auto s = needRect(o, "the platform at its bottom stop"); !s.empty()) return s;
                   // The rectangle marks the bottom stop, so the rise has to lead upward from it.
                   if (auto s = positive(o, "rise"); !s.empty()) return s;
                   return positive(o, "elevatorTime");
                 });
  registerPrefab("Boss3PlayerLocation", {{"isGenerator", P::Bool}}, buildPlayerLocation,
                 [](const MapObject& o) { return needRect(o, "where the survivor stands"); });
}

}  // namespace holdout
