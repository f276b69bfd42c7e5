/*
 * Makes the zombies available to maps and to the script driver. For maps, a table pairs each kind
 * with a class name, and each pair is registered with its property list, its checker and a
 * builder. For scripts there is a dump section that reports every enemy found, a command that
 * moves the survivor and one that places a zombie. Both ways of placing a zombie start from the
 * kind's default ZombieSetup, change it and hand it to BuildZombie, so a new default reaches both.
 */
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/anim/animator.hpp"
#include "engine/physics/body.hpp"
#include "game/enemies/enemy.hpp"
#include "game/enemies/enemy_links.hpp"
#include "game/enemies/simple_zombie_enemy.hpp"
#include "game/enemies/zombie_builder.hpp"
#include "game/scenes/prefabs.hpp"
#include "game/enemies/enemy_registry.hpp"
#include "game/enemies/shooting_zombie.hpp"
#include "game/enemies/zombie_tank.hpp"
#include "game/enemies/zombie_kinds.hpp"

namespace holdout {

namespace {

// An empty name passes, so a map may leave the skin out. The standard zombie's three names are
// written out here and again in checkKind's message; for the other kinds the names come from
// ZombieLookFor.
bool knownSkin(ZombieKind kind, const std::string& s) {
  if (s.empty()) return true;
  if (kind == ZombieKind::Standard) return s == "zombie0" || s == "zombie1" || s == "zombie2";
  for (const char* k : ZombieLookFor(kind).skins)
    if (s == k) return true;
  return false;
}

// Joins the names for the error message with a comma between them and none before the first.
std::string skinList(ZombieKind kind) {
  std::string out;
  for (const char* k : ZombieLookFor(kind).skins) out += (out.empty() ? "" : ", ") + std::string(k);
  return out;
}

// The map class of each kind: the standard zombie keeps its short name.
struct KindClass {
  // This value picks the defaults, the property list and the checks for the class beside it.
  ZombieKind kind;
  const char* cls;
};
constexpr KindClass kClasses[] = {{ZombieKind::Standard, "Zombie"},          {ZombieKind::Tramp, "SimpleBomjEnemy"},
                                  {ZombieKind::Shooter, "ShootingZombie"},   {ZombieKind::Jumper, "ZombieWomanController"},
                                  {ZombieKind::Crier, "ZombiWoman"},         {ZombieKind::Shield, "ZombieTank"}};

// Starts from the kind's defaults and lets each property given in the map replace one. It reads
// the properties of all kinds, whichever kind is built; those a kind does not list in propsOf are
// expected to be absent and keep their default.
ZombieSetup setupFrom(const MapObject& o, ZombieKind kind) {
  ZombieSetup s = ZombieSetupFor(kind);
  s.health = o.floatProp("health", s.health);
  s.damage = o.floatProp("damage", s.damage);
  s.faceLeft = o.boolProp("faceLeft", s.faceLeft);
  s.isScaled = o.boolProp("isScaled", s.isScaled);
  s.kScale = o.floatProp("kScale", s.kScale);
  s.stepPoint = o.intProp("stepPoint", s.stepPoint);
  s.speedBoost = o.floatProp("speedBoost", s.speedBoost);
  s.canBeKicked = o.boolProp("canBeKicked", s.canBeKicked);
  // The skin, the home offset and the two sight distances differ from the rest: when absent they
  // become empty or 0, not the kind's own value.
  s.skin = o.stringProp("skin");
  s.homeOffset = o.floatProp("homeOffset", 0);
  s.sightAhead = o.floatProp("sightAhead", 0);
  s.sightBehind = o.floatProp("sightBehind", 0);
  s.appearanceSound = o.boolProp("appearanceSound", s.appearanceSound);
  s.bulletPool = o.intProp("bulletPool", s.bulletPool);
  s.bulletSpeed = o.floatProp("bulletSpeed", s.bulletSpeed);
  s.attackTimer = o.floatProp("attackTimer", s.attackTimer);
  s.muzzle = o.boolProp("muzzle", s.muzzle);
  s.jumpForce = o.floatProp("jumpForce", s.jumpForce);
  s.v0 = o.floatProp("v0", s.v0);
  s.released = o.boolProp("released", s.released);
  s.bulletsToRun = o.intProp("bulletsToRun", s.bulletsToRun);
  s.runSpeed = o.floatProp("runSpeed", s.runSpeed);
  s.timeBetweenAttack = o.floatProp("timeBetweenAttack", s.timeBetweenAttack);
  return s;
}

// An absent property passes, since the default then applies. The negated comparison also refuses a
// value that is not a number.
std::string above0(const MapObject& o, const char* prop) {
  if (o.hasProp(prop) && !(o.floatProp(prop) > 0)) return std::string("property \"") + prop + "\" must be above 0";
  return {};
}

// Returns the first problem found as a message, or an empty string when the object can be built.
// Properties are tested only when given, so the kinds' defaults are not checked here.
std::string checkKind(const MapObject& o, ZombieKind kind) {
  const std::string cls = "\"" + o.cls + "\"";
  // feetOf works from a position and a size alone, so a shape made of a list of points has no feet
  // to stand on.
  if (!o.points.empty()) return "a " + cls + " is a point or a rectangle standing on its feet";
  if (!knownSkin(kind, o.stringProp("skin")))
    return "property \"skin\" is \"" + o.stringProp("skin") + "\"; " + o.cls + " skins are " +
           (kind == ZombieKind::Standard ? std::string("zombie0, zombie1, zombie2") : skinList(kind));
  // A value of 3, for example, is refused with a message that names it and the three allowed
  // points.
  if (o.hasProp("stepPoint") && (o.intProp("stepPoint") < 0 || o.intProp("stepPoint") > 2))
    return "property \"stepPoint\" is " + std::to_string(o.intProp("stepPoint")) + "; patrol step points are 0, 1, 2";
  // The list covers properties of several kinds at once. This does no harm, as above0 passes
  // whatever the object does not have.
  for (const char* p : {"kScale", "health", "attackTimer", "bulletSpeed", "runSpeed", "timeBetweenAttack"})
    if (std::string why = above0(o, p); !why.empty()) return why;
  if (o.hasProp("sightAhead") && o.floatProp("sightAhead") < 0) return "property \"sightAhead\" is a distance (0 or more)";
  if (o.hasProp("sightBehind") && o.floatProp("sightBehind") < 0) return "property \"sightBehind\" is a distance (0 or more)";
  // These two rules hold for the shooter alone, as they concern its ability to fire.
  if (kind == ZombieKind::Shooter) {
    if (o.hasProp("bulletPool") && o.intProp("bulletPool") <= 0)
      return "property \"bulletPool\" is " + std::to_string(o.intProp("bulletPool")) +
             "; a shooting zombie without bullets could never fire (1 or more)";
    if (o.hasProp("muzzle") && !o.boolProp("muzzle"))
      return "property \"muzzle\" is false; a shooting zombie without a muzzle could never fire";
  }
  if (kind == ZombieKind::Shield && o.hasProp("bulletsToRun") && o.intProp("bulletsToRun") < 1)
    return "property \"bulletsToRun\" is " + std::to_string(o.intProp("bulletsToRun")) + "; a charge needs 1 bullet or more";
  // Only 0 is refused. A negative v0 is valid, because its sign is the direction of the run.
  if (kind == ZombieKind::Crier && o.hasProp("v0") && o.floatProp("v0") == 0)
    return "property \"v0\" is 0; the crying woman would never reach the generator";
  return {};
}

// The properties a kind offers to a map: a common set, then the kind's own. A new property needs
// an entry here and a line in setupFrom. The exception is "home", which the builder in
// registerEnemyPrefabs reads itself because it links to another object.
std::vector<PropSpec> propsOf(ZombieKind kind) {
  std::vector<PropSpec> p = {
      {"health", PropType::Float},     {"damage", PropType::Float},     {"faceLeft", PropType::Bool},
      {"isScaled", PropType::Bool},    {"kScale", PropType::Float},     {"stepPoint", PropType::Int},
      {"speedBoost", PropType::Float}, {"canBeKicked", PropType::Bool}, {"skin", PropType::String},
      {"home", PropType::Object},      {"homeOffset", PropType::Float}, {"sightAhead", PropType::Float},
      {"sightBehind", PropType::Float}, {"appearanceSound", PropType::Bool}};
  auto add = [&](std::initializer_list<PropSpec> more) { p.insert(p.end(), more); };
  switch (kind) {
    case ZombieKind::Shooter:
      add({{"bulletPool", PropType::Int}, {"bulletSpeed", PropType::Float}, {"attackTimer", PropType::Float},
           {"muzzle", PropType::Bool}});
      break;
    case ZombieKind::Jumper: add({{"jumpForce", PropType::Float}}); break;
    case ZombieKind::Crier: add({{"v0", PropType::Float}, {"released", PropType::Bool}}); break;
    case ZombieKind::Shield:
      add({{"bulletsToRun", PropType::Int}, {"runSpeed", PropType::Float}, {"timeBetweenAttack", PropType::Float}});
      break;
    // The standard zombie and the tramp add nothing to the common set.
    default: break;
  }
  return p;
}

// A rectangle stands on its bottom edge; a point is the soles.
eng::Vec2 feetOf(const MapObject& o) { return o.isRect() ? eng::Vec2{o.position.x, o.position.y - o.size.y * 0.5f} : o.position; }

// The text must be a number from start to end: "1.5" passes, while "1.5x" stops early and an empty
// string has nothing to read.
bool isNumber(const std::string& s) {
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end != s.c_str() && !*end;
}

// One enemy's entry in the dump: the fields common to all, with those of a shooter or a shield
// zombie merged in.
nlohmann::json describe(const Enemy& e) {
  const eng::Vec3 p = e.transform().position();
  // Begins as an empty object and not as null, because update accepts only an object, and the
  // other kinds add nothing to it.
  nlohmann::json extra = nlohmann::json::object();
  if (const auto* sh = dynamic_cast<const ShootingZombie*>(&e))
    extra = {{"shots", sh->shotsFired()}, {"seenByCamera", sh->isSeenByCamera}, {"sees", e.AnySight()}};
  if (const auto* t = dynamic_cast<const ZombieTank*>(&e))
    extra = {{"bulletEaten", e.bulletEaten}, {"running", t->isRunning}, {"retreating", t->isPlayerHitTrigger},
             {"shield", t->shieldCol && t->shieldCol->activeSelf()},
             {"chargeEnd", t->lastChargeEnd()}};
  nlohmann::json j = {{"name", e.gameObject().name()},
          {"kind", e.KindName()},
          {"x", p.x},
          {"y", p.y},
          {"health", e.Health},
          {"state", e.StateName()},
          {"dead", e.IsDie},
          {"facingLeft", e.MyFlip.IsFlipX},
          {"active", e.gameObject().activeInHierarchy()}};
  // Equal keys would overwrite the common fields, so a new extra field needs a name of its own.
  j.update(extra);
  return j;
}

}  // namespace

void registerEnemyPrefabs() {
  for (const KindClass& k : kClasses) {
    // Copied by value into the builder and the checker, which are called after this turn of the
    // loop is over.
    const ZombieKind kind = k.kind;
    registerPrefab(
        k.cls, propsOf(kind),
        [kind](LevelBuild& build, const MapObject& o) -> eng::GameObject* {
          // The checker's rules on shape matter here: feetOf turns a rectangle into its bottom
          // centre, so one at height 2 that is 4 high puts the feet at height 0.
          auto& zombie = BuildZombie(build.world(), feetOf(o), setupFrom(o, kind));
          if (!o.name.empty()) zombie.setName(o.name);
          // An id of 0 stands for no link, and the spawn point is then left as BuildZombie made
          // it.
          if (const int home = o.objectProp("home")) {
            eng::Ref<Enemy> z = zombie.get<Enemy>();
            // The home may come later in the map than the zombie, so it is looked up after the
            // build. If either of the two is gone by then, nothing is changed.
            build.afterBuild([&build, z, home] {
              if (auto* target = build.objectFor(home); target && z) z->SpawnPoint = target;
            });
          }
          return &zombie;
        },
        [kind](const MapObject& o) { return checkKind(o, kind); });
  }
}

void registerEnemyDriver(eng::ScriptDriver& driver) {
  driver.addDumpSection("enemies", []() -> nlohmann::json {
    const auto all = eng::world().findObjectsOfType<Enemy>(true);
    // A scene without enemies gives null instead of an empty list.
    if (all.empty()) return nullptr;
    nlohmann::json list = nlohmann::json::array();
    // Counts the dead among the enemies still found in the world, so one whose object has been
    // removed is no longer in it.
    int kills = 0;
    for (const Enemy* e : all) {
      kills += e->IsDie ? 1 : 0;
      list.push_back(describe(*e));
    }
    // The count includes the dead: five enemies of which two have died give a count of 5 and 2
    // kills.
    return {{"count", all.size()}, {"kills", kills}, {"list", list}};
  });

  // The survivor set down at a world point (onto a ledge, into an area), for trying a fight out
  // where walking there would take a script of its own.
  driver.addCommand("playerat", {2, 2, "playerat X Y",
                                 [](const std::vector<std::string>& a) -> std::string {
                                   // Both words are tested before the command turns them into
                                   // floats, so a typing error gives a message that quotes the
                                   // word.
                                   for (const auto& v : a)
                                     if (!isNumber(v)) return "playerat wants numbers, not \"" + v + "\"";
                                   return {};
                                 },
                                 [](const std::vector<std::string>& a) -> std::string {
                                   auto* player = enemylink::PlayerObject();
                                   if (!player) return "playerat: there is no survivor in this scene";
                                   const eng::Vec2 at{std::stof(a[0]), std::stof(a[1])};
                                   // Only x and y change; the survivor keeps his depth.
                                   player->transform().setPosition({at.x, at.y, player->transform().position().z});
                                   if (auto* body = player->get<eng::Body2D>()) {
                                     // The body is moved along with the transform so that physics
                                     // and picture agree on the place. Its velocity is cleared, or
                                     // the speed of a fall would carry on at the new spot.
                                     body->setPosition(at);
                                     body->setVelocity({0, 0});
                                   }
                                   return {};
                                 }});

  // A zombie of any kind placed at a world point, for trying a fight out without editing a
  // map; without a kind it is the standard zombie.
  driver.addCommand("zombie", {2, 4, "zombie [KIND] X Y [left|right]",
                               [](const std::vector<std::string>& a) -> std::string {
                                 // The kind is optional, so the first word decides: if it is not a
                                 // number it must name a kind, and the coordinates then begin one
                                 // word later.
                                 const bool kinded = !isNumber(a[0]);
                                 if (kinded && !ZombieKindFrom(a[0]))
                                   return "zombie kind \"" + a[0] + "\" is none of " + ZombieKindList();
                                 const std::size_t first = kinded ? 1 : 0;
                                 // The command's own limit of 2 to 4 words can't tell the two
                                 // forms apart. A kind with only X has 2 words but needs 3, and X
                                 // Y left with one more word has 4 but may have only 3.
                                 if (a.size() < first + 2) return "zombie wants X and Y";
                                 if (a.size() > first + 3) return "zombie takes [KIND] X Y [left|right]";
                                 for (std::size_t i = first; i < first + 2; ++i)
                                   if (!isNumber(a[i])) return "zombie wants numbers, not \"" + a[i] + "\"";
                                 // The side is the one word after Y and may be left out.
                                 if (a.size() == first + 3 && a[first + 2] != "left" && a[first + 2] != "right")
                                   return "zombie faces \"left\" or \"right\"";
                                 return {};
                               },
                               [](const std::vector<std::string>& a) -> std::string {
                                 const bool kinded = !isNumber(a[0]);
                                 const std::size_t first = kinded ? 1 : 0;
                                 // Taking the value out of the optional relies on the check above
                                 // having refused unknown kinds.
                                 ZombieSetup s = ZombieSetupFor(kinded ? *ZombieKindFrom(a[0]) : ZombieKind::Standard);
                                 // Without a side the zombie faces right, whatever the kind's
                                 // default is.
                                 s.faceLeft = a.size() == first + 3 && a[first + 2] == "left";
                                 // The crying woman runs the way she faces.
                                 if (s.faceLeft) s.v0 = -s.v0;
                                 // Placed by hand, the crying woman runs at once.
                                 s.released = true;
                                 // X and Y are where the feet go, as for a zombie placed by a map.
                                 // The zombie gets no home link, since that is made only for map
                                 // objects.
                                 BuildZombie(eng::world(), {std::stof(a[first]), std::stof(a[first + 1])}, s);
                                 return {};
                               }});
}

}  // namespace holdout
