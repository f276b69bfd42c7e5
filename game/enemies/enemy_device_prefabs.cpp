// The enemies' devices a map places: the shield zombie's companion area, the jumping woman's
// jump areas, the generator the crying woman runs to, hazard areas, the sniper's area and the
// stand-in for a paid passage that the proving ground uses.
#include <string>

#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/enemies/deal_damage_trigger.hpp"
#include "game/enemies/fall_death.hpp"
#include "game/enemies/mission_state_source.hpp"
#include "game/enemies/shot_range_trigger.hpp"
#include "game/enemies/zombie_tank.hpp"
#include "game/scenes/prefabs.hpp"

namespace holdout {

namespace {

constexpr int kDeviceOrder = 25;  // behind the characters (30), in front of the street
constexpr const char* kBloodRig = "rigs/blood.json";

// The shared base of the area devices: the object stands at the rectangle's centre and its trigger
// box has the rectangle's size, so the builders can place parts from the centre. A map object
// without a name takes fallbackName.
eng::GameObject& areaObject(LevelBuild& b, const MapObject& o, const char* fallbackName) {
  auto& go = b.world().create(o.name.empty() ? fallbackName : o.name);
  go.transform().setPosition({o.position.x, o.position.y, 0});
  // Out of the sight lines' and the shield's sensor's way.
  go.setLayer(eng::Layers::kIgnoreRaycast);
  go.add<eng::BoxCollider2D>(o.size).setTrigger(true);
  return go;
}

// Hangs a picture on the device as a child object. The offset is local, so the picture keeps its
// place relative to the parent wherever that stands.
void spriteOn(eng::GameObject& parent, const char* name, const std::string& sprite, eng::Vec2 at, int order = kDeviceOrder) {
  auto& go = parent.world().create(name, &parent);
  go.transform().setLocalPosition({at.x, at.y, 0});
  auto& s = go.add<eng::SpriteRenderer>();
  s.setSprite(sprite);
  s.orderInLayer = order;
}

// An empty string means the shape is accepted. The checkers below return any other text as their
// own answer before they look at properties.
std::string needRect(const MapObject& o, const char* what) {
  if (!o.isRect()) return "a \"" + o.cls + "\" is a rectangle: " + what;
  return {};
}

// What a paid passage would say, for maps without the real mission (the proving ground).
class PassageStandIn final : public eng::Behaviour, public MissionStateSource {
  ENG_COMPONENT(PassageStandIn)
 public:
  // Set once by buildPassage from the map and handed out unchanged by MissionState.
  int state = 0;
  int MissionState() const override { return state; }
};

// The link to the shield zombie can't be followed while this object is being built, as the zombie
// may come later in the map. Only its id is kept here, and the callback looks it up once the build
// is done.
eng::GameObject* buildTankTrigger(LevelBuild& b, const MapObject& o) {
  auto& go = areaObject(b, o, "ZombieTankTrigger");
  eng::Ref<ZombieTankTrigger> t = &go.add<ZombieTankTrigger>();
  const int link = o.objectProp("zombieTank");
  const std::string map = o.name.empty() ? "ZombieTankTrigger" : o.name;
  // Runs after this function has returned, so the name and the id are copied in and the trigger is
  // held by a Ref that is tested before use. The LevelBuild is held by reference and must still
  // exist when the callback runs.
  b.afterBuild([&b, t, link, map] {
    auto* target = b.objectFor(link);
    // A link to no object and a link to an object without a ZombieTank both end as null here. Both
    // give the same error, and the trigger is then left with no tank.
    ZombieTank* tank = target ? target->get<ZombieTank>() : nullptr;
    if (!tank) eng::log::error(map + ": property \"zombieTank\" links to no shield zombie (\"ZombieTank\")");
    if (t) t->zombieTank = tank;
  });
  return &go;
}

eng::GameObject* buildHazard(LevelBuild& b, const MapObject& o) {
  auto& go = areaObject(b, o, "DealDamageTrigger");
  auto& h = go.add<DealDamageTrigger>();
  // With neither property set, the hazard takes 0.5 at each tick, with 1 second between ticks.
  h.repeatDelay = o.floatProp("repeatDelay", 1);
  h.damageAmountEachRepeat = o.floatProp("damage", 0.5f);
  h.audioClipName = o.stringProp("sound", "GameSounds/HazardBurn");
  // Opt-in: the zombie-killing part gets the same size as the hurting area, so both cover the same
  // ground.
  if (o.boolProp("killsZombies", false)) AddFallDeath(go, o.size);
  const std::string look = o.stringProp("look", "barrel");
  // The bottom edge of the box measured from its centre: a hazard 3 high gives -1.5, so the
  // pictures stand on the ground and not in the middle of the area.
  const float floor = -o.size.y * 0.5f;
  if (look == "barrel") {
    spriteOn(go, "Barrel", "fx/hazard_barrel", {0, floor});
    // One unit above the barrel's foot and one order higher (26 over 25), so the flames are drawn
    // over the barrel.
    spriteOn(go, "Flames", "fx/hazard_flames", {0, floor + 1.0f}, kDeviceOrder + 1);
  } else if (look == "puddle") {
    // The look "none" matches neither branch and leaves a hazard that hurts without a picture.
    spriteOn(go, "Puddle", "fx/hazard_puddle", {0, floor});
  }
  return &go;
}

// Builds the area together with what its shots need: a ready-made set of bullets and the blood
// rig, all children of the area. The mission and the place the shots start from are other map
// objects, so they are linked after the build.
eng::GameObject* buildSniper(LevelBuild& b, const MapObject& o) {
  auto& go = areaObject(b, o, "ShotRangeTrigger");
  auto& s = go.add<ShotRangeTrigger>();
  auto& bullets = b.world().create("SniperBullets", &go);
  // Without the property there are 8 bullets, SniperBullet0 to SniperBullet7. They are made up
  // front, and the trigger gets them as its list.
  for (int i = 0; i < o.intProp("bullets", 8); ++i) {
    auto& bullet = b.world().create("SniperBullet" + std::to_string(i), &bullets);
    auto& sprite = bullet.add<eng::SpriteRenderer>();
    sprite.setSprite("fx/sniper_tracer");
    // Tracers lie over the scope's glint (44) and under the blood (46), and all three lie over the
    // characters (30).
    sprite.orderInLayer = 45;
    bullet.setActive(false);
    s.bullets.emplace_back(&bullet);
  }
  // The blood on the survivor's side of the screen when a shot lands.
  auto& blood = b.world().create("SniperBlood", &go);
  auto& rig = blood.add<eng::SkeletonRenderer>();
  rig.setRig(kBloodRig);
  rig.orderInLayer = 46;
  s.bloodAnim = &rig;
  // The callback outlives this function's local references, so it carries Refs and tests them
  // before it touches the objects.
  eng::Ref<ShotRangeTrigger> ref = &s;
  eng::Ref<eng::GameObject> bloodGo = &blood;
  const int mission = o.objectProp("mission"), start = o.objectProp("bulletStart");
  b.afterBuild([&b, ref, bloodGo, mission, start] {
    if (!ref) return;
    ref->mission = b.objectFor(mission);
    ref->bulletStartPos = b.objectFor(start);
    // Without a start object there is nothing to hang the glint on, so it is left out.
    if (auto* from = ref->bulletStartPos.get()) {
      // The glint of the scope where the shots come from, off to the side of the street.
      spriteOn(*from, "Glint", "fx/sniper_glint", {0, 0}, 44);
    }
    if (bloodGo) {
      const eng::Vec3 p = ref->transform().position();
      bloodGo->transform().setPosition({p.x, p.y, 0});
    }
  });
  return &go;
}

eng::GameObject* buildJumpArea(LevelBuild& b, const MapObject& o) {
  auto& go = areaObject(b, o, "ZWJumpTrigger");
  // The tag stays the same whatever name the map gives the area.
  go.setTag("ZWJumpTrigger");
  return &go;
}

eng::GameObject* buildGenerator(LevelBuild& b, const MapObject& o) {
  // The crying woman knows it by name.
  auto& go = areaObject(b, o, "generator");
  // Replaces the name areaObject may have taken from the map, so a name set there does not reach
  // the object.
  go.setName("generator");
  spriteOn(go, "Machine", "fx/generator", {0, -o.size.y * 0.5f});
  return &go;
}

eng::GameObject* buildPassage(LevelBuild& b, const MapObject& o) {
  auto& go = b.world().create(o.name.empty() ? "Passage" : o.name);
  go.transform().setPosition({o.position.x, o.position.y, 0});
  go.add<PassageStandIn>().state = o.intProp("state", 0);
  return &go;
}

}  // namespace

// Ties each map class to its properties, its builder and, where it needs one, a check that returns
// an empty string for a good object or the message to show. Defaults are repeated in builder and
// check, so change them together: "look" falls back to "barrel" in both.
void registerEnemyDevicePrefabs() {
  using P = PropType;
  registerPrefab("ZombieTankTrigger", {{"zombieTank", P::Object, true}}, buildTankTrigger,
                 [](const MapObject& o) { return needRect(o, "the area whose left and right edges steer the shield zombie"); });
  registerPrefab("DealDamageTrigger",
                 {{"repeatDelay", P::Float}, {"damage", P::Float}, {"sound", P::String}, {"look", P::String},
                  {"killsZombies", P::Bool}},
                 buildHazard,
                 [](const MapObject& o) -> std::string {
                   if (auto why = needRect(o, "the area that hurts"); !why.empty()) return why;
                   // Written as "not above 0", so a value that is not a number is refused along
                   // with 0 and negatives.
                   if (o.hasProp("repeatDelay") && !(o.floatProp("repeatDelay") > 0))
                     return "property \"repeatDelay\" must be above 0 (seconds between two ticks)";
                   // 0 is allowed and makes a hazard whose ticks take nothing, which still makes
                   // sense with "killsZombies".
                   if (o.hasProp("damage") && o.floatProp("damage") < 0) return "property \"damage\" must be 0 or more";
                   const std::string look = o.stringProp("look", "barrel");
                   if (look != "barrel" && look != "puddle" && look != "none")
                     return "property \"look\" is \"" + look + "\"; hazard looks are barrel, puddle, none";
                   return {};
                 });
  registerPrefab("ShotRangeTrigger", {{"mission", P::Object, true}, {"bulletStart", P::Object, true}, {"bullets", P::Int}},
                 buildSniper, [](const MapObject& o) -> std::string {
                   if (auto why = needRect(o, "the stretch of street the sniper covers"); !why.empty()) return why;
                   // Only a given value is checked, as the builder's own default of 8 is fine.
                   // With 0 the trigger would get an empty bullet list.
                   if (o.hasProp("bullets") && o.intProp("bullets") < 1) return "property \"bullets\" must be 1 or more";
                   return {};
                 });
  registerPrefab("ZWJumpTrigger", {}, buildJumpArea,
                 [](const MapObject& o) { return needRect(o, "where a jumping woman leaps up"); });
  registerPrefab("Generator", {}, buildGenerator,
                 [](const MapObject& o) { return needRect(o, "the area the crying woman runs into"); });
  // Has no shape check: buildPassage uses only the position, so a point does as well as a
  // rectangle.
  registerPrefab("PassageStandIn", {{"state", P::Int}}, buildPassage);
}

}  // namespace holdout
