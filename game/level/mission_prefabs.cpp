// The map prefabs of the missions, their places and exits' partners, the props and the scripted
// triggers: what each takes from the map and the scene objects it builds.
#include <cctype>
#include <sstream>

#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/level/anim_triggers.hpp"
#include "game/level/level_exits.hpp"
#include "game/level/level_prefabs.hpp"
#include "game/level/mission_props.hpp"
#include "game/level/missions.hpp"
#include "game/level/props.hpp"
#include "game/level/rock_fall.hpp"
#include "game/player/camera_script.hpp"
#include "game/scenes/prefabs.hpp"

namespace holdout {

namespace {

using P = PropType;

// The name given in the map wins; the fallback is used only when the map object has none.
eng::GameObject& make(LevelBuild& b, const MapObject& o, const char* fallback, eng::GameObject* parent = nullptr) {
  return b.world().create(o.name.empty() ? fallback : o.name, parent);
}

// A rectangle's bottom middle: where props stand.
eng::Vec2 foot(const MapObject& o) { return o.position - eng::Vec2{0, o.size.y * 0.5f}; }

// Adds a child at a place relative to its parent. With an empty region it gets no sprite, and
// layer and order are ignored: such bare nodes serve as hinges, trigger areas and walls. Moves
// look parts up by the name given here, so renaming a part means changing the paths that mention
// it.
eng::GameObject& part(eng::GameObject& parent, const char* name, eng::Vec2 at, const std::string& region, int layer, int order) {
  auto& go = parent.world().create(name, &parent);
  go.transform().setLocalPosition({at, 0});
  if (!region.empty()) {
    auto& sr = go.add<eng::SpriteRenderer>();
    // A level's own drawing is named with its atlas ("level09/rope_post"); the shared ones are props.
    sr.setSprite(region.find('/') == std::string::npos ? "props/" + region : region);
    sr.sortingLayer = layer;
    sr.orderInLayer = order;
  }
  return go;
}

// A trigger area the survivor walks into; on "Ignore Raycast" so no query takes it for a wall.
eng::BoxCollider2D& trigger(eng::GameObject& go, eng::Vec2 size, eng::Vec2 offset = {}) {
  // The layer belongs to the whole object, not just to this collider. That is why solid pieces of
  // a prop sit on child objects of their own, as the warehouse door's "Block" and the bridge's
  // decks do.
  go.setLayer(eng::Layers::kIgnoreRaycast);
  auto& c = go.add<eng::BoxCollider2D>(size, offset);
  c.setTrigger(true);
  return c;
}

// Makes the object itself ground: the layer goes on it as a whole, and its tag carries the surface
// name. A caller that needs another tag has to set it after this call, as buildShootable does.
eng::BoxCollider2D& solid(eng::GameObject& go, eng::Vec2 size, eng::Vec2 offset, const char* surface) {
  go.setLayer(eng::layers().define("Ground"));
  go.setTag(surface);
  return go.add<eng::BoxCollider2D>(size, offset);
}

// The emitter plays from the start whether the cloud is on or not; "on" decides just the emission.
// A cloud built with false is therefore running but gives off nothing until its emission is
// switched on.
eng::ParticleEmitter& steamCloud(eng::GameObject& parent, eng::Vec2 at, float direction, bool on) {
  auto& go = parent.world().create("Steam", &parent);
  go.transform().setLocalPosition({at, 0});
  auto s = eng::particle_presets::steam();
  s.direction = direction;
  s.playOnAwake = true;
  auto& pe = go.add<eng::ParticleEmitter>(s);
  pe.sortingLayer = level_draw::kFront;
  pe.orderInLayer = 20;
  pe.setEmission(on);
  return pe;
}

// Reads a list of numbers and keeps its length: an entry that can't be read, or is out of a
// float's range, becomes -1 rather than being dropped. "1.5,x" gives 1.5 and -1, so later entries
// keep their index and checkVent can refuse the -1. std::stof stops at the first character that
// doesn't fit, so "2s" reads as 2.
std::vector<float> floats(const std::string& list) {
  std::vector<float> out;
  for (const auto& s : splitNames(list)) {
    try {
      out.push_back(std::stof(s));
    } catch (...) {
      out.push_back(-1);
    }
  }
  return out;
}

// A mission's own lines are a level's two-digit number, the one its radio texts are keyed by.
std::string checkLines(const MapObject& o) {
  const std::string l = o.stringProp("lines", "");
  // An absent or empty value passes. The cast to unsigned char is needed because std::isdigit is
  // undefined for negative values, which a plain char can hold for non-ASCII text.
  const bool ok = l.empty() || (l.size() == 2 && std::isdigit(static_cast<unsigned char>(l[0])) &&
                                std::isdigit(static_cast<unsigned char>(l[1])));
  return ok ? std::string() : "\"lines\" is a level's two-digit number, as in \"09\"";
}

// Like the other checks here, it returns the problem as text, and an empty string means there is
// none; callers test for that and go on to their own rules.
std::string needRect(const MapObject& o) {
  return o.isRect() ? std::string() : "a \"" + o.cls + "\" is a rectangle: the area the survivor enters";
}

// Links resolved once every object of the map exists.
template <class F>
void link(LevelBuild& b, const MapObject& o, const char* key, F&& set) {
  // A missing property reads as id 0 and queues nothing, so the field keeps its default. Otherwise
  // the id is copied and looked up later, since the target may come after this object in the map.
  // The LevelBuild is captured by reference, so it has to live until runAfterBuild, as it does in
  // buildTiledMap.
  if (int id = o.objectProp(key)) b.afterBuild([&b, id, set] { set(b.objectFor(id)); });
}

// ---- Missions and places ----

eng::GameObject* buildPlace(LevelBuild& b, const MapObject& o) {
  // A place is centred on its rectangle, so the trigger needs no offset. The number set below is
  // what checkMissionLinks looks for when a mission needs its places.
  auto& go = make(b, o, "MTPlayer");
  go.transform().setPosition({o.position, 0});
  trigger(go, o.size);
  auto& m = go.add<MTPlayer>();
  m.trigNumber = o.intProp("trigNumber");
  m.isContinues = o.boolProp("isContinues");
  return &go;
}

// Creates what the missions share. M needs a "reward" and a "lines" field; a reward missing from
// the map leaves the component's own default. Being invisible here, the mission object gets
// neither sprite nor trigger, and its places are separate MTPlayer objects.
template <class M>
M& mission(LevelBuild& b, const MapObject& o, const char* name) {
  auto& go = make(b, o, name);
  go.transform().setPosition({o.position, 0});
  auto& m = go.add<M>();
  m.reward = o.intProp("reward", m.reward);
  m.lines = o.stringProp("lines", "");
  return m;
}

eng::GameObject* buildMission01(LevelBuild& b, const MapObject& o) {
  auto& m = mission<Mission01>(b, o, "Mission01");
  m.barPositionX = o.floatProp("barPositionX");
  m.cranX0 = o.floatProp("cranX0");
  m.cranX1 = o.floatProp("cranX1");
  m.cranY = o.floatProp("cranY");
  m.cranVY = o.floatProp("cranVY", m.cranVY);
  // The link runs after this function has returned, so it holds a Ref and tests it instead of
  // keeping the bare reference. The same pattern is used for the other links in these builders.
  eng::Ref<Mission01> r(&m);
  link(b, o, "generator", [r](eng::GameObject* go) {
    // The target is tested too, because get is called on it here, while the other missions' links
    // just store the object.
    if (r && go) r->sTurnOnGeneratorTrigger = go->get<TurnOnGeneratorTrigger>();
  });
  return &m.gameObject();
}

eng::GameObject* buildMission02(LevelBuild& b, const MapObject& o) {
  auto& m = mission<Mission02>(b, o, "Mission02");
  m.campPositionX = o.floatProp("campPositionX");
  m.camOffset = {o.floatProp("camOffsetX"), o.floatProp("camOffsetY")};
  // "winkieX" alone decides whether the place is taken from the map. Without it "winkieY" has no
  // effect and the component keeps its own value.
  if (o.hasProp("winkieX")) m.winkieAtTunnel = {o.floatProp("winkieX"), o.floatProp("winkieY"), 0};
  eng::Ref<Mission02> r(&m);
  link(b, o, "oWinkie", [r](eng::GameObject* go) { if (r) r->oWinkie = go; });
  link(b, o, "oBlockTonnel", [r](eng::GameObject* go) { if (r) r->oBlockTonnel = go; });
  link(b, o, "animTonnel", [r](eng::GameObject* go) { if (r) r->animTonnel = go; });
  return &m.gameObject();
}

eng::GameObject* buildMission04(LevelBuild& b, const MapObject& o) {
  auto& m = mission<Mission04>(b, o, "Mission04");
  m.distance = o.floatProp("distance", m.distance);
  eng::Ref<Mission04> r(&m);
  link(b, o, "triggerTransf", [r](eng::GameObject* go) { if (r) r->triggerTransf = go; });
  return &m.gameObject();
}

eng::GameObject* buildMission05(LevelBuild& b, const MapObject& o) {
  auto& m = mission<Mission05>(b, o, "Mission05");
  m.campPositionX = o.floatProp("campPositionX");
  eng::Ref<Mission05> r(&m);
  link(b, o, "blockCol", [r](eng::GameObject* go) { if (r) r->blockCol = go; });
  link(b, o, "activationCol", [r](eng::GameObject* go) { if (r) r->activationCol = go; });
  link(b, o, "anim", [r](eng::GameObject* go) { if (r) r->anim = go; });
  link(b, o, "zombyTank", [r](eng::GameObject* go) { if (r) r->zombyTank = go; });
  link(b, o, "zombyRig", [r](eng::GameObject* go) { if (r) r->zombyRig = go; });
  // Queued behind the five links above, and held back like them until the objects of the map have
  // been built, because what the mission is linked to may come later in the map.
  b.afterBuild([r] {
    if (r) r->BoardLift();
  });
  return &m.gameObject();
}

// ---- Mission props ----

eng::GameObject* buildGenerator(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "generator");
  // The object stands at the rectangle's bottom middle, so its trigger is raised by half the
  // height to cover the rectangle again. With a centre at y 5 and a height of 4 the foot is at 3,
  // and the offset of 2 brings the area back to 5. Other props placed by foot() do the same.
  go.transform().setPosition({foot(o), 0});
  // The crying woman stops and wails inside this area.
  trigger(go, o.size, {0, o.size.y * 0.5f});
  auto& g = go.add<TurnOnGeneratorTrigger>();
  auto& machine = part(go, "Machine", {0, 0}, "generator", level_draw::kScenery, 30);
  machine.add<PropAnim>().moves = {{"IsWork", "", 0.08f, {0.03f, 0.02f}, 0, 1, true}};
  g.GeneratorAnimator = &machine;
  // The lit and the dark sign share one spot, with the lit one an order higher. Hiding the lit one
  // is enough to show the dark one, so the component is given just the lit sign.
  auto& neon = part(go, "BardelNeon", {o.floatProp("neonX", 0), o.floatProp("neonY", 3.2f)}, "neon_bar_on", level_draw::kScenery, 31);
  part(go, "NeonOff", {o.floatProp("neonX", 0), o.floatProp("neonY", 3.2f)}, "neon_bar_off", level_draw::kScenery, 30);
  g.BardelNeon = &neon;
  return &go;
}

eng::GameObject* buildContainer(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "L02Container");
  go.transform().setPosition({foot(o), 0});
  auto& c = go.add<L02Container>();
  part(go, "Body", {0, 0}, "container_body", level_draw::kScenery, 30);
  for (int i = 0; i < 2; ++i) {
    // The two doors mirror each other about the middle. The left hinge is at -1.3 and its door
    // 0.65 to the right of it, so that door is centred at -0.65; the right one ends up at +0.65.
    const float side = i == 0 ? -1.f : 1.f;
    auto& hinge = part(go, i == 0 ? "DoorLeft" : "DoorRight", {side * 1.3f, 0.1f}, "", 0, 0);
    part(hinge, "Door", {-side * 0.65f, 1.15f}, i == 0 ? "container_door_l" : "container_door_r", level_draw::kScenery, 32);
    // The empty path makes the move act on the hinge itself, and the door goes along as its child.
    // The signed offset sends each half outwards, away from the middle.
    hinge.add<PropAnim>().moves = {{"open", "", 0.6f, {side * 0.9f, 0}, 0, 0.35f, false}};
    c.anim.push_back(&hinge);
  }
  // Order 33 draws the lock over the doors, which are at 32.
  c.oCenter = &part(go, "Center", {0, 1.2f}, "container_lock", level_draw::kScenery, 33);
  return &go;
}

// ---- Props ----

eng::GameObject* buildValve(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "SteamValve");
  go.transform().setPosition({foot(o), 0});
  trigger(go, o.size, {0, o.size.y * 0.5f});
  part(go, "Pipe", {0, 0}, "valve_pipe", level_draw::kScenery, 28);
  auto& wheel = part(go, "Wheel", {0, 1.3f}, "valve_wheel", level_draw::kScenery, 30);
  (void)wheel;
  // The moves sit on the root and name their parts by path, so "Wheel/Shine" depends on the part
  // names and on Shine being a child of Wheel. Shine is added just below, after this list; here
  // the path is still plain text.
  go.add<PropAnim>().moves = {{"idle", "Wheel", 0.2f, {}, 0, 1, false},
                              {"roll", "Wheel", 1.2f, {}, -540, 1, false},
                              {"shine", "Wheel/Shine", 0.6f, {}, 0, 0, false}};
  part(wheel, "Shine", {0, 0}, "valve_shine", level_draw::kScenery, 31);
  auto& v = go.add<SteamValveBehaviour>();
  v.greenLight = &part(go, "GreenLight", {0.45f, 2.0f}, "light_green", level_draw::kScenery, 31);
  v.redLight = &part(go, "RedLight", {0.45f, 2.0f}, "light_red", level_draw::kScenery, 31);
  v.cooldownTimer = o.floatProp("cooldownTimer", v.cooldownTimer);
  v.emmitTimer = o.floatProp("emmitTimer", v.emmitTimer);
  const eng::Vec2 at{o.floatProp("steamX", 1.6f), o.floatProp("steamY", 0.6f)};
  // Built with emission off, so no steam shows when the level starts.
  v.steam = &steamCloud(go, at, o.floatProp("steamDirection", 90), false).gameObject();
  // The area's centre is 1.2 above the point where the steam comes out, and it is 2.6 high, so it
  // reaches from 0.1 below that point to 2.5 above it. With the default place at a height of 0.6
  // that is 0.5 to 3.1 above the valve's foot.
  auto& area = part(go, "SteamTrigger", at + eng::Vec2{0, 1.2f}, "", 0, 0);
  // The collider is off at first while its object stays active, so there is no area to walk into
  // until the collider is enabled.
  trigger(area, {1.6f, 2.6f}).setEnabled(false);
  v.steamTrigger = &area;
  return &go;
}

eng::GameObject* buildVent(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "SteamVent");
  go.transform().setPosition({foot(o), 0});
  auto& sr = go.add<eng::SpriteRenderer>();
  sr.setSprite("props/vent_grate");
  sr.sortingLayer = level_draw::kGround;
  sr.orderInLayer = 9;
  auto& v = go.add<SteamPlayerDamage>();
  v.damageAmount = o.floatProp("damageAmount", v.damageAmount);
  // A list from the map replaces the component's whole list. checkVent lets a map give both lists
  // or neither, and of equal length, so a burst and its pause can be paired by index.
  if (o.hasProp("emissionTime")) v.emissionTime = floats(o.stringProp("emissionTime"));
  if (o.hasProp("cooldown")) v.cooldown = floats(o.stringProp("cooldown"));
  v.steamParticleS = &steamCloud(go, {0, 0.1f}, 90, false).gameObject();
  // The burst's area is the vent's own collider, so its entries reach the vent itself.
  trigger(go, o.size, {0, o.size.y * 0.5f}).setEnabled(false);
  v.damageCol = &go;
  return &go;
}

std::string checkVent(const MapObject& o) {
  if (auto s = needRect(o); !s.empty()) return s;
  // The fallback "1" stands for an absent list, so a vent that gives neither passes the rules
  // below with one valid entry in both; the builder then keeps the component's own lists.
  const auto e = floats(o.stringProp("emissionTime", "1")), c = floats(o.stringProp("cooldown", "1"));
  // Comparing the lengths alone isn't enough: an "emissionTime" of "2" without a "cooldown" would
  // match the fallback's single entry. Comparing the presence of the two properties refuses it.
  if (o.hasProp("emissionTime") != o.hasProp("cooldown") || e.size() != c.size() || e.empty())
    return "\"emissionTime\" and \"cooldown\" are comma lists of the same length";
  // This also catches entries that couldn't be read, as floats() turns them into -1. A pause of 0
  // is allowed, a burst of 0 is not.
  for (float t : e) if (t <= 0) return "every \"emissionTime\" is above 0 s";
  for (float t : c) if (t < 0) return "no \"cooldown\" is below 0 s";
  return {};
}

eng::GameObject* buildSimpleSteam(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "SimpleSteam");
  go.transform().setPosition({o.position, 0});
  auto& sr = go.add<eng::SpriteRenderer>();
  sr.setSprite("props/pipe_leak");
  sr.sortingLayer = level_draw::kScenery;
  sr.orderInLayer = 29;
  // This cloud emits from the start, unlike those of the valve and the vent. It begins 0.3 to the
  // right of the leak's middle.
  steamCloud(go, {0.3f, 0}, o.floatProp("direction", 60), true);
  go.add<SimpleSteam>();
  return &go;
}

eng::GameObject* buildWarehouseDoor(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "WarehouseDoor");
  go.transform().setPosition({foot(o), 0});
  trigger(go, o.size, {0, o.size.y * 0.5f});
  auto& d = go.add<WarehouseDoor>();
  // 1 means red; any other number, and a missing property, gives green.
  d.color = o.intProp("color", 0) == 1 ? WarehouseDoor::LightColor::Red : WarehouseDoor::LightColor::Green;
  d.isKick = o.boolProp("isKick", true);
  d.isSound = o.boolProp("isSound", true);
  d.backToDefaultTargetTimer = o.floatProp("backToDefaultTargetTimer", d.backToDefaultTargetTimer);
  // The trigger and the switch box stand at the map object, and the door stands "doorX" to the
  // side of it, 3 to the right by default. A negative value puts the door on the left.
  const float dx = o.floatProp("doorX", 3);
  auto& frame = part(go, "Frame", {dx, 0}, "warehouse_frame", level_draw::kScenery, 27);
  auto& door = part(frame, "Door", {0, 0}, "warehouse_door", level_draw::kScenery, 28);
  // Moves the door up by 3.1, and with it the wall, which is its child. The wall is 3.4 high, so
  // once open it spans 3.1 to 6.5 above the floor and leaves the way below free. The frame and its
  // lights are not children of the door and stay where they are.
  door.add<PropAnim>().moves = {{"Open", "", 1.6f, {0, 3.1f}, 0, 1, false}};
  auto& wall = part(door, "Block", {0, 0}, "", 0, 0);
  solid(wall, {3.2f, 3.4f}, {0, 1.7f}, "Metall");
  d.anim = &door;
  d.greenLight = &part(frame, "GreenLight", {1.9f, 3.6f}, "light_green", level_draw::kScenery, 31);
  d.redLight = &part(frame, "RedLight", {1.9f, 3.6f}, "light_red", level_draw::kScenery, 31);
  auto& panel = part(go, "Generator", {0, 0}, "switch_box", level_draw::kScenery, 29);
  d.greenLightGenerator = &part(panel, "GreenLight", {0, 1.75f}, "light_green", level_draw::kScenery, 31);
  d.redLightGenerator = &part(panel, "RedLight", {0, 1.75f}, "light_red", level_draw::kScenery, 31);
  // Both green lights are hidden and both red ones left showing, whatever "color" says, so the
  // door starts as red at the frame and at the switch box.
  for (auto* l : {d.greenLight.get(), d.greenLightGenerator.get()}) l->setActive(false);
  eng::Ref<WarehouseDoor> r(&d);
  link(b, o, "cameraTarget", [r](eng::GameObject* t) { if (r) r->cameraTarget = t; });
  // The property links to the object that carries the CameraScript. If that object has none, no
  // listener is added and the event changes nothing on the camera.
  link(b, o, "targetChangeEv", [r](eng::GameObject* cam) {
    auto* cs = cam ? cam->get<CameraScript>() : nullptr;
    if (!r || !cs) return;
    eng::Ref<CameraScript> camera(cs);
    // The listener stays with the event for as long as the door keeps it, so it holds its own Ref
    // to the camera and tests it at each call.
    r->targetChangeEv.add([camera](eng::GameObject* t, float time) {
      if (camera) camera->ChangeTarget(t, time);
    });
  });
  return &go;
}

eng::GameObject* buildBalka(LevelBuild& b, const MapObject& o) {
  // The object's origin is the point the chain hangs from, not the beam. The beam is a child
  // "length" below it, so turning the object swings chain and beam together about that point.
  auto& go = make(b, o, "Balka");
  go.transform().setPosition({o.position, 0});
  auto& body = go.add<eng::Body2D>(eng::BodyType::Kinematic);
  (void)body;
  part(go, "Chain", {0, 0}, "crane_chain", level_draw::kScenery, 26);
  part(go, "Beam", {0, -o.floatProp("length", 3)}, "crane_beam", level_draw::kScenery, 27);
  auto& k = go.add<Balka>();
  k.u0 = o.floatProp("u0", k.u0);
  k.k = o.floatProp("k", k.k);
  return &go;
}

eng::GameObject* buildBalkon(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "BalkonTrigger");
  go.transform().setPosition({foot(o), 0});
  trigger(go, o.size, {0, o.size.y * 0.5f});
  auto& c = go.add<BalkonEffectControl>();
  // The balcony is a separate object in the world and not a child of the trigger, so its place is
  // worked out from the trigger's foot.
  auto& balcony = b.world().create("Balkon");
  balcony.transform().setPosition({foot(o) + eng::Vec2{o.floatProp("balconyX", 0), o.floatProp("balconyY", 4.5f)}, 0});
  part(balcony, "Slab", {0, 0}, "balkon", level_draw::kScenery, 35);
  // The slab comes to rest 0.3 above the trigger's foot at any height: from the default 4.5 it
  // falls 4.2. This holds as long as the balcony's place above and this line use the same
  // fallback.
  const float fall = o.floatProp("balconyY", 4.5f) - 0.3f;
  balcony.add<PropAnim>().moves = {{"animation", "Slab", 0.7f, {0.4f, -fall}, -14, 1, false}};
  c.skeletonAnimation = &balcony;
  return &go;
}

eng::GameObject* buildBridge(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "Brigde04");
  go.transform().setPosition({foot(o), 0});
  // The extra 0.4 lifts the area off the deck: the deck's top is level with the foot, and the area
  // starts 0.4 above it.
  trigger(go, o.size, {0, o.size.y * 0.5f + 0.4f});
  auto& br = go.add<Brigde04>();
  br.soundLocation = o.stringProp("soundLocation", br.soundLocation);
  br.pitch = o.floatProp("pitch", br.pitch);
  const float half = o.size.x * 0.5f;
  // Builds the halves as mirror images, hinged at the outer ends. For a bridge 8 wide, half is 4:
  // the hinges are at -4 and 4, the decks are centred at -2 and 2, and with a width of 4 they meet
  // in the middle.
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    auto& hinge = part(go, i == 0 ? "Left" : "Right", {side * half, 0}, "", 0, 0);
    auto& deck = part(hinge, "Deck", {-side * half * 0.5f, 0}, i == 0 ? "bridge_half_l" : "bridge_half_r", level_draw::kGround, 7);
    // The collider is 0.3 thick and lowered by half of that, which puts its upper face level with
    // the hinge and the foot of the map object.
    auto& col = solid(deck, {half, 0.3f}, {0, -0.15f}, "Wood");
    col.setOneWay(true);
    // The turn has opposite signs on the two sides, -70 and 70 degrees, so both inner ends swing
    // down while the outer ends act as hinges. Both halves also sink by 0.6.
    hinge.add<PropAnim>().moves = {{"collapse", "", 1.1f, {0, -0.6f}, side * 70, 1, false}};
    (i == 0 ? br.anim1 : br.anim2) = &hinge;
  }
  // Stands right behind the bridge's right end. For a bridge 8 wide it covers 4 to 4.4 across and
  // 0 to 3 above the deck.
  auto& wall = part(go, "InvisibleWall", {half + 0.2f, 1.5f}, "", 0, 0);
  solid(wall, {0.4f, 3}, {}, "Rock");
  br.invisibleWall = &wall;
  return &go;
}

eng::GameObject* buildBrokenPipe(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "BrokenPipe");
  go.transform().setPosition({foot(o), 0});
  trigger(go, o.size, {0, o.size.y * 0.5f});
  auto& p = go.add<BrokenPipe>();
  const float y = o.floatProp("pipeY", 3);
  // The whole and the broken pipe share one spot, and neither is hidden here; the component gets
  // both, to show one or the other.
  auto& whole = part(go, "Default", {0, y}, "pipe_whole", level_draw::kScenery, 30);
  auto& broken = part(go, "Broken", {0, y}, "pipe_broken", level_draw::kScenery, 30);
  auto& gush = part(broken, "Gush", {0, -0.2f}, "", 0, 0);
  // The steam is a descendant of the broken pipe and emits from the start, so it shows and hides
  // with that part and needs no switch of its own. At 270 it points down, into the damage area
  // below.
  auto& steam = steamCloud(gush, {}, 270, true);
  steam.settings.speedMin = 3, steam.settings.speedMax = 4;
  auto& hazard = part(go, "Damage", {0, 0}, "", 0, 0);
  // The area fills the space from the foot up to the pipe: with the default height of 3 it is 3
  // high and centred at 1.5.
  trigger(hazard, {1.6f, y}, {0, y * 0.5f});
  auto& burn = hazard.add<ScaldArea>();
  burn.damage = o.floatProp("damage", burn.damage);
  p.defaultCols = &whole;
  p.brokenCols = &broken;
  p.damageTrigger = &hazard;
  go.add<PropAnim>().moves = {{"burst", "Broken", 0.5f, {0, -0.25f}, 8, 1, false}};
  return &go;
}

// Shared by the obstacles that break when shot. T needs the fields "oldCol", "newCol" and
// "animName". The caller supplies the tag a shot finds on the block and the two default drawings,
// which the map can replace through "sprite" and "broken".
template <class T>
eng::GameObject* buildShootable(LevelBuild& b, const MapObject& o, const char* name, const char* tag, const char* intact,
                                const char* broken) {
  auto& go = make(b, o, name);
  go.transform().setPosition({foot(o), 0});
  auto& t = go.add<T>();
  auto& block = part(go, "Intact", {0, 0}, o.stringProp("sprite", intact), level_draw::kScenery, 32);
  // The shot lands on the block; it passes the news to the obstacle that owns it.
  solid(block, o.size, {0, o.size.y * 0.5f}, "Wood").gameObject().setTag(tag);
  block.add<ShotRelay>();
  auto& debris = part(go, "Broken", {0, 0}, o.stringProp("broken", broken), level_draw::kScenery, 32);
  // The debris shares the block's place and stays hidden while the block is whole.
  debris.setActive(false);
  t.oldCol = &block;
  t.newCol = &debris;
  // The move takes its name from the component's own field, so the name it is listed under can't
  // drift from the one the component holds. "Broken" is the debris part created above.
  go.add<PropAnim>().moves = {{t.animName, "Broken", 0.5f, {0, -0.1f}, 6, 1, false}};
  return &go;
}

eng::GameObject* buildAnimTrigger(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "SimpleAnimationTrigger");
  go.transform().setPosition({o.position, 0});
  trigger(go, o.size);
  auto& t = go.add<SimpleAnimationTrigger>();
  // The fallback of 1 gives Trigger when the map says nothing. The check at registration limits
  // the property to 0 and 1, so Trigger never stands in for a mistyped number.
  t.paramType = o.intProp("paramType", 1) == 0 ? SimpleAnimationTrigger::ParameterType::Boolean
                                               : SimpleAnimationTrigger::ParameterType::Trigger;
  t.paramName = o.stringProp("paramName");
  t.isOnetime = o.boolProp("isOnetime");
  t.isKick = o.boolProp("isKick");
  t.isSound = o.boolProp("isSound");
  t.soundName = o.stringProp("soundName", t.soundName);
  t.isLoop = o.boolProp("isLoop");
  t.soundPitch = o.floatProp("soundPitch", t.soundPitch);
  eng::Ref<SimpleAnimationTrigger> r(&t);
  link(b, o, "animator", [r](eng::GameObject* go) { if (r) r->animator = go; });
  return &go;
}

eng::GameObject* buildSkeletalTrigger(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "SkeletalAnimationTrigger");
  go.transform().setPosition({o.position, 0});
  trigger(go, o.size);
  auto& t = go.add<SkeletalAnimationTriggerComponent>();
  t.animationName = o.stringProp("animationName");
  t.loop = o.boolProp("loop");
  // Here a missing "isKick" means true, as for the warehouse door; SimpleAnimationTrigger leaves
  // it to boolProp's own fallback.
  t.isKick = o.boolProp("isKick", true);
  t.soundPath = o.stringProp("soundPath");
  t.soundPitch = o.floatProp("soundPitch", 1);
  t.isDontWaitBeforeHitGround = o.boolProp("isDontWaitBeforeHitGround");
  // One text property holds several slot names, which splitNames takes apart.
  t.slots = splitNames(o.stringProp("slots"));
  eng::Ref<SkeletalAnimationTriggerComponent> r(&t);
  link(b, o, "anim", [r](eng::GameObject* go) { if (r) r->anim = go; });
  return &go;
}

eng::GameObject* buildSoundTrigger(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "SoundTrigger");
  go.transform().setPosition({o.position, 0});
  trigger(go, o.size);
  auto& t = go.add<SoundTrigger>();
  t.activationTag = o.stringProp("activationTag", t.activationTag);
  t.isOneshot = o.boolProp("isOneshot");
  t.isLoop = o.boolProp("isLoop");
  t.audioClipLocation = o.stringProp("audioClipLocation");
  t.cutoutWhenExitTrigger = o.boolProp("cutoutWhenExitTrigger");
  return &go;
}

eng::GameObject* buildDust(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "Dust");
  go.transform().setPosition({o.position, 0});
  AddDustPuffs(go);
  auto& d = go.add<DustEffectControl>();
  eng::Ref<DustEffectControl> r(&d);
  // The link is optional: without "FloorTrans" in the map nothing is queued and the reference
  // stays as the component made it.
  link(b, o, "FloorTrans", [r](eng::GameObject* f) { if (r) r->FloorTrans = f; });
  return &go;
}

constexpr float kPaperGust = 3.5f;  // seconds between two gusts of one flurry

eng::GameObject* buildPaper(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "Paper");
  go.transform().setPosition({o.position, 0});
  auto& p = go.add<PaperParticleEffect>();
  for (int i = 0; i < 3; ++i) {
    auto& child = b.world().create("Flurry" + std::to_string(i), &go);
    // Spreads the three flurries over 3 units, at -1.5, 0 and 1.5, with each one 0.2 higher than
    // the last.
    child.transform().setLocalPosition({float(i) * 1.5f - 1.5f, 0.2f * float(i), 0});
    auto s = eng::particle_presets::paper();
    // Nothing blows at the start. The emitters wait to be played, and the component gets their
    // objects through its "Particles" list.
    s.playOnAwake = false;
    // Gusts that keep coming: a flurry blown once at the level's start would be over long
    // before he got there.
    s.looping = true;
    // For a looping emitter the duration is the length of one round, so this sets the time between
    // gusts.
    s.duration = kPaperGust;
    auto& pe = child.add<eng::ParticleEmitter>(s);
    pe.sortingLayer = level_draw::kFront;
    pe.orderInLayer = 16;
    p.Particles.push_back(&child);
  }
  return &go;
}

// A steel gate that rolls up when its animator bool "open" is set.
eng::GameObject* buildGate(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "TunnelGate");
  go.transform().setPosition({foot(o), 0});
  part(go, "Mouth", {0, 0}, "tunnel_mouth", level_draw::kScenery, 20);
  auto& gate = part(go, "Gate", {0, 0}, "tunnel_gate", level_draw::kScenery, 34);
  gate.add<PropAnim>();
  // The move sits on the root, which a mission can link to as its animator, and lifts just the
  // part named "Gate". The mouth stays in place behind it and comes into view. This prefab adds no
  // collider: what bars the way is a separate object, such as a Blocker.
  go.add<PropAnim>().moves = {{"open", "Gate", 2.5f, {0, o.floatProp("lift", 3.6f)}, 0, 1, false}};
  return &go;
}

// An invisible wall across the way (a closed tunnel, the end of a street).
eng::GameObject* buildBlocker(LevelBuild& b, const MapObject& o) {
  auto& go = make(b, o, "Blocker");
  go.transform().setPosition({o.position, 0});
  // Centred on the rectangle, without an offset, and given no sprite, so it is felt but not seen.
  solid(go, o.size, {}, "Rock");
  return &go;
}

}  // namespace

// Ties each map class to the properties it takes, its builder and, where there are rules, a check
// that returns a problem or an empty string. A builder can then rely on those rules, since
// loadMapResource builds nothing from a map with problems.
void registerMissionPrefabs() {
  registerPrefab("TunnelGate", {{"lift", P::Float}}, buildGate, [](const MapObject& o) { return needRect(o); });
  registerPrefab("Blocker", {}, buildBlocker, [](const MapObject& o) { return needRect(o); });
  // A mission counts as a way out of its level. checkMissionLinks leaves Mission01 itself out of
  // that count: a map whose sole exit is Mission01 also needs the place numbered 2.
  for (const char* cls : {"Mission01", "Mission02", "Mission04", "Mission05"}) registerLevelExit(cls);
  registerPrefab("MTPlayer", {{"trigNumber", P::Int, true}, {"isContinues", P::Bool}}, buildPlace,
                 [](const MapObject& o) {
                   if (auto s = needRect(o); !s.empty()) return s;
                   // 0 is a valid place: three of the missions need one with that number.
                   return o.intProp("trigNumber") < 0 ? std::string("\"trigNumber\" is a place number, 0 or more") : std::string();
                 });
  registerPrefab("Mission01",
                 {{"barPositionX", P::Float, true}, {"cranX0", P::Float}, {"cranX1", P::Float}, {"cranY", P::Float},
                  {"cranVY", P::Float}, {"reward", P::Int}, {"generator", P::Object, true}, {"lines", P::String}},
                 buildMission01, [](const MapObject& o) {
                   if (auto s = checkLines(o); !s.empty()) return s;
                   // Equal ends are allowed, so a map that leaves both out passes, as both then
                   // read the same fallback.
                   return o.floatProp("cranX1") < o.floatProp("cranX0") ? std::string("\"cranX1\" is left of \"cranX0\"") : std::string();
                 });
  // "container" is listed although buildMission02 doesn't read it: checkMissionLinks does, and it
  // refuses a map where the link is missing or leads to something other than an L02Container.
  registerPrefab("Mission02",
                 {{"campPositionX", P::Float, true}, {"camOffsetX", P::Float}, {"camOffsetY", P::Float}, {"reward", P::Int},
                  {"winkieX", P::Float}, {"winkieY", P::Float}, {"oWinkie", P::Object, true},
                  {"oBlockTonnel", P::Object, true}, {"animTonnel", P::Object, true}, {"container", P::Object, true},
                  {"lines", P::String}},
                 buildMission02, checkLines);
  // The 6 in the check is used just when the map gives no distance, to let it pass; the value the
  // mission then runs with is the component's own default.
  registerPrefab("Mission04",
                 {{"triggerTransf", P::Object, true}, {"distance", P::Float}, {"reward", P::Int}}, buildMission04,
                 [](const MapObject& o) { return o.floatProp("distance", 6) <= 0 ? "\"distance\" must be above 0" : ""; });
  registerPrefab("Mission05",
                 {{"campPositionX", P::Float, true}, {"reward", P::Int}, {"blockCol", P::Object, true},
                  {"activationCol", P::Object, true}, {"anim", P::Object, true}, {"zombyTank", P::Object},
                  {"zombyRig", P::Object}, {"lines", P::String}},
                 buildMission05, checkLines);
  registerPrefab("TurnOnGeneratorTrigger", {{"neonX", P::Float}, {"neonY", P::Float}}, buildGenerator);
  registerPrefab("L02Container", {}, buildContainer, [](const MapObject& o) { return needRect(o); });
  registerPrefab("SteamValveBehaviour",
                 {{"cooldownTimer", P::Float}, {"emmitTimer", P::Float}, {"steamX", P::Float}, {"steamY", P::Float},
                  {"steamDirection", P::Float}},
                 buildValve, [](const MapObject& o) {
                   if (auto s = needRect(o); !s.empty()) return s;
                   // 2 and 10 stand in for times the map leaves out, so one given time is checked
                   // against the other's fallback. An "emmitTimer" of 12 on its own is refused
                   // because 10 is below 12, and a burst as long as the cooldown is allowed.
                   if (o.floatProp("emmitTimer", 2) <= 0 || o.floatProp("cooldownTimer", 10) < o.floatProp("emmitTimer", 2))
                     return std::string("the burst (\"emmitTimer\") is above 0 and within the \"cooldownTimer\"");
                   return std::string();
                 });
  registerPrefab("SteamPlayerDamage",
                 {{"damageAmount", P::Float}, {"emissionTime", P::String}, {"cooldown", P::String}}, buildVent, checkVent);
  registerPrefab("SimpleSteam", {{"direction", P::Float}}, buildSimpleSteam);
  registerPrefab("WarehouseDoor",
                 {{"color", P::Int}, {"isKick", P::Bool}, {"isSound", P::Bool}, {"doorX", P::Float},
                  {"cameraTarget", P::Object, true}, {"backToDefaultTargetTimer", P::Float}, {"targetChangeEv", P::Object, true}},
                 buildWarehouseDoor, [](const MapObject& o) { return needRect(o); });
  registerPrefab("Balka", {{"u0", P::Float}, {"k", P::Float}, {"length", P::Float}}, buildBalka, [](const MapObject& o) {
    // Both ends are excluded: 0 and 90 are refused. A missing "u0" reads as 20 here and passes.
    return o.floatProp("u0", 20) <= 0 || o.floatProp("u0", 20) >= 90 ? "\"u0\" is a swing of 0 to 90 degrees" : "";
  });
  registerPrefab("BalkonEffectControl", {{"balconyX", P::Float}, {"balconyY", P::Float}}, buildBalkon,
                 [](const MapObject& o) { return needRect(o); });
  registerPrefab("Brigde04", {{"soundLocation", P::String}, {"pitch", P::Float}}, buildBridge,
                 [](const MapObject& o) { return needRect(o); });
  registerPrefab("BrokenPipe", {{"pipeY", P::Float}, {"damage", P::Float}}, buildBrokenPipe,
                 [](const MapObject& o) { return needRect(o); });
  registerPrefab("BlockPathTrigger", {{"sprite", P::String}, {"broken", P::String}},
                 [](LevelBuild& b, const MapObject& o) {
                   // The tag matches the class name here, while RopeCutTrigger's block is tagged
                   // "Rope". The lambda is needed because buildShootable takes more arguments than
                   // a registered builder does.
                   return buildShootable<BlockPathTrigger>(b, o, "BlockPathTrigger", "BlockPathTrigger", "barricade_planks",
                                                           "barricade_broken");
                 },
                 [](const MapObject& o) { return needRect(o); });
  // RockFallProps receives this prefab's own properties, and AddRockFall and CheckRockFall read
  // the same map object, so the rock fall is set up on the rope's object and not on a separate
  // one.
  registerPrefab("RopeCutTrigger", RockFallProps({{"sprite", P::String}, {"broken", P::String}}),
                 [](LevelBuild& b, const MapObject& o) {
                   auto* go = buildShootable<RopeCutTrigger>(b, o, "RopeCutTrigger", "Rope", "rope_load", "rope_fallen");
                   auto& rope = *go->get<RopeCutTrigger>();
                   // Has to come after buildShootable, which creates the two parts and sets both
                   // references; dereferencing them earlier would have nothing to point to.
                   AddRockFall(o, *rope.oldCol, *rope.newCol);
                   return go;
                 },
                 [](const MapObject& o) {
                   // The rectangle is checked first, and its message is returned alone; the rock
                   // fall's rules are looked at once the shape is right.
                   if (auto s = needRect(o); !s.empty()) return s;
                   return CheckRockFall(o);
                 });
  registerPrefab("SimpleAnimationTrigger",
                 {{"animator", P::Object, true}, {"paramType", P::Int}, {"paramName", P::String, true},
                  {"isOnetime", P::Bool}, {"isKick", P::Bool}, {"isSound", P::Bool}, {"soundName", P::String},
                  {"isLoop", P::Bool}, {"soundPitch", P::Float}},
                 buildAnimTrigger, [](const MapObject& o) {
                   if (auto s = needRect(o); !s.empty()) return s;
                   // Uses the same fallback as buildAnimTrigger, so a missing "paramType" is
                   // judged as the Trigger it will become.
                   const int t = o.intProp("paramType", 1);
                   return t == 0 || t == 1 ? std::string() : std::string("\"paramType\" is 0 (Boolean) or 1 (Trigger)");
                 });
  registerPrefab("SkeletalAnimationTriggerComponent",
                 {{"animationName", P::String, true}, {"loop", P::Bool}, {"isKick", P::Bool}, {"anim", P::Object, true},
                  {"soundPath", P::String}, {"soundPitch", P::Float}, {"isDontWaitBeforeHitGround", P::Bool},
                  {"slots", P::String}},
                 buildSkeletalTrigger, [](const MapObject& o) { return needRect(o); });
  registerPrefab("SoundTrigger",
                 {{"activationTag", P::String}, {"isOneshot", P::Bool}, {"isLoop", P::Bool},
                  {"audioClipLocation", P::String, true}, {"cutoutWhenExitTrigger", P::Bool}},
                 buildSoundTrigger, [](const MapObject& o) { return needRect(o); });
  registerPrefab("DustEffectControl", {{"FloorTrans", P::Object}}, buildDust);
  registerPrefab("PaperParticleEffect", {}, buildPaper);
}

}  // namespace holdout
