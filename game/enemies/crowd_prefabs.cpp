// The map prefabs of crowds and draw order:
//
//   DynamicZombyInstancing  rectangle: every zombie standing in it becomes one of its group.
//   SimpleZombieSpawn       rectangle entered by the survivor: template0..template3 (zombies
//                           of the map that become templates and never live in the level),
//                           enemiesCount, delay, spawnPosition (a Marker; the area's centre
//                           when unset).
//   ZombyStackTrigger       rectangle at a ledge: RightTrigger or LeftTrigger.
//   DynamicSoringLayerChanger  rectangle: defaultLayerOrder, targetLayerOrder, rend0..rend3
//                           (props whose order it governs).
//   StairsSortingLayer      rectangle over the stairs: the same orders and props, isDownDir,
//                           col (the Ground line that is the stairs' steps).
//   StairsSortingLayersTrigger  rectangle at one end of a stairs: isDownDir, stairs.
//   SpriteCullingStreaming  anything.
#include <string>

#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/draw_types.hpp"
#include "game/enemies/crowd.hpp"
#include "game/enemies/enemy.hpp"
#include "game/enemies/zombie_builder.hpp"
#include "game/level/draw_order.hpp"
#include "game/level/streaming.hpp"
#include "game/player/player_control.hpp"
#include "game/scenes/prefabs.hpp"

namespace holdout {

namespace {

using P = PropType;
// linkProps declares this many numbered links and links reads the same number, so both follow this
// value. The message in checkSpawner spells out template0..template3 and has to be kept in step by
// hand.
constexpr int kLinks = 4;
// PlaceBloodOrder in enemy.cpp puts the blood on sorting layer 0 too, so props and blood can be
// compared by their order number alone.
constexpr int kCharacterSortingLayer = 0;

// Makes the trigger box that the area builders share. The map position is the centre of the box,
// the same reading buildCuller uses for its rectangle. As a trigger it reports what enters without
// blocking it; fallback names the object when the map leaves the name empty.
eng::GameObject& areaObject(LevelBuild& b, const MapObject& o, const char* fallback, int layer) {
  auto& go = b.world().create(o.name.empty() ? fallback : o.name);
  go.transform().setPosition({o.position, 0});
  go.setLayer(layer);
  go.add<eng::BoxCollider2D>(o.size).setTrigger(true);
  return go;
}

// The index is looked up by name, so the layers are set up first; that lets whichever builder runs
// first call this.
int zombieAreaLayer() {
  EnsureEnemyLayers();
  return eng::layers().index(kZombieAreaLayer);
}

// An empty string means the object passes, and any other text is the complaint. The builders take
// their extent from o.size, which is why they insist on a rectangle.
std::string needRect(const MapObject& o, const char* what) {
  return o.isRect() ? std::string() : "a \"" + o.cls + "\" is a rectangle (" + what + ")";
}

// Takes the fixed properties by value and appends the numbered ones: the stem "rend" adds rend0,
// rend1, rend2 and rend3 as object links.
std::vector<PropSpec> linkProps(const char* stem, std::vector<PropSpec> more) {
  for (int i = 0; i < kLinks; ++i) more.push_back({stem + std::to_string(i), P::Object});
  return more;
}

// An id of 0 means the link is unset and is skipped, so gaps close up: with just template0 and
// template2 set, the result holds two ids in that order.
std::vector<int> links(const MapObject& o, const char* stem) {
  std::vector<int> ids;
  for (int i = 0; i < kLinks; ++i)
    if (const int id = o.objectProp(stem + std::to_string(i))) ids.push_back(id);
  return ids;
}

eng::GameObject* buildCuller(LevelBuild& b, const MapObject& o) {
  auto& go = b.world().create(o.name.empty() ? "ZombieGroup" : o.name);
  go.transform().setPosition({o.position, 0});
  go.add<DynamicZombyInstancing>();
  const eng::Rect area = eng::Rect::fromCenter(o.position, o.size);
  eng::Ref<eng::GameObject> self = &go;
  // Zombies placed later in the map do not exist yet, so the search waits until the level is
  // built. The callback holds a Ref and a copied rectangle, because the group may have been
  // destroyed by then.
  b.afterBuild([&b, self, area] {
    if (!self) return;
    for (Enemy* e : b.world().findObjectsOfType<Enemy>(true)) {
      eng::GameObject& z = e->gameObject();
      // Only zombies standing free in the street: a spawner's templates are held elsewhere.
      if (z.parent() || !area.contains(z.transform().position().xy())) continue;
      // Either order with buildSpawner's callback ends the same way: a template already moved to
      // its holder has a parent and is skipped above, and one adopted here first is taken away
      // when the spawner re-parents it.
      z.setParent(self.get(), true);
    }
  });
  return &go;
}

// One holder serves all spawners of a world. It is switched off as soon as it is made, so zombies
// parented under it do not run. When find returns nothing the roots are searched by name as well,
// so that an existing holder is reused instead of a second one being made.
eng::GameObject& templateHolder(eng::World& w) {
  if (auto* h = w.find("SpawnTemplates")) return *h;
  for (auto* r : w.roots())
    if (r->name() == "SpawnTemplates") return *r;
  auto& h = w.create("SpawnTemplates");
  h.setActive(false);
  return h;
}

eng::GameObject* buildSpawner(LevelBuild& b, const MapObject& o) {
  auto& go = areaObject(b, o, "ZombieSpawn", eng::Layers::kIgnoreRaycast);
  auto& spawn = go.add<SimpleZombieSpawn>();
  // The component's own value is the fallback, so its default is written in one place and a map
  // without this property leaves it untouched.
  spawn.delay = o.floatProp("delay", spawn.delay);
  spawn.enemiesCount = o.intProp("enemiesCount", spawn.enemiesCount);
  const std::vector<int> ids = links(o, "template");
  const int at = o.objectProp("spawnPosition");
  eng::Ref<SimpleZombieSpawn> ref = &spawn;
  b.afterBuild([&b, ref, ids, at] {
    if (!ref) return;
    // With spawnPosition unset, at is 0 and the spawner's own object marks the spot, which is the
    // centre of the area.
    ref->spawnPositionTransform = at ? b.objectFor(at) : &ref->gameObject();
    for (int id : ids) {
      eng::GameObject* t = b.objectFor(id);
      // The Enemy must be on the linked object itself. Links to anything else are passed over, so
      // templates can end up shorter than the list checkSpawner accepted.
      if (!t || !t->get<Enemy>()) continue;
      t->setParent(&templateHolder(b.world()), true);
      ref->templates.emplace_back(t);
    }
  });
  return &go;
}

// Returns the first complaint, or an empty string when the object can be built. The fallbacks 4
// and 1 just let unset properties pass; the values really used come from the component in
// buildSpawner.
std::string checkSpawner(const MapObject& o) {
  if (auto s = needRect(o, "the area the survivor enters"); !s.empty()) return s;
  if (o.intProp("enemiesCount", 4) < 0) return "property \"enemiesCount\" is a count (0 or more)";
  if (o.floatProp("delay", 1) < 0) return "property \"delay\" is seconds (0 or more)";
  if (links(o, "template").empty()) return "a \"SimpleZombieSpawn\" needs at least one zombie in template0..template3";
  return {};
}

eng::GameObject* buildBarrier(LevelBuild& b, const MapObject& o) {
  // Ledges and draw-order areas share the zombie area layer, while the spawner and stairs boxes go
  // on the layer that ray casts ignore.
  auto& go = areaObject(b, o, "ZombyStackTrigger", zombieAreaLayer());
  auto& t = go.add<ZombyStackTrigger>();
  t.RightTrigger = o.boolProp("RightTrigger");
  t.LeftTrigger = o.boolProp("LeftTrigger");
  return &go;
}

std::string checkBarrier(const MapObject& o) {
  if (auto s = needRect(o, "the ledge's edge"); !s.empty()) return s;
  if (!o.boolProp("RightTrigger") && !o.boolProp("LeftTrigger"))
    return "a \"ZombyStackTrigger\" guards one side: set RightTrigger or LeftTrigger";
  return {};
}

// Renderers of linked props, filled once every object exists. They move onto the characters'
// sorting layer, where order in layer alone decides who is drawn in front.
void linkRenderers(LevelBuild& b, const MapObject& o, std::vector<eng::Ref<eng::RendererComponent>>& out,
                   eng::Ref<eng::Behaviour> owner) {
  const std::vector<int> ids = links(o, "rend");
  b.afterBuild([&b, &out, owner, ids] {
    // out is a member of the component behind owner and is captured by reference, so this test has
    // to come before out is touched. Once the component is gone, the reference points at freed
    // memory.
    if (!owner) return;
    for (int id : ids)
      if (eng::GameObject* g = b.objectFor(id))
        for (auto* r : g->getAllInChildren<eng::RendererComponent>(true)) {
          r->sortingLayer = kCharacterSortingLayer;
          // Renderers of child objects count too, so a prop built from several sprites adds one
          // entry for each of them.
          out.emplace_back(r);
        }
  });
}

eng::GameObject* buildOrderArea(LevelBuild& b, const MapObject& o) {
  auto& go = areaObject(b, o, "DrawOrderArea", zombieAreaLayer());
  auto& c = go.add<DynamicSoringLayerChanger>();
  c.defaultLayerOrder = o.intProp("defaultLayerOrder");
  c.targetLayerOrder = o.intProp("targetLayerOrder");
  // The vector handed over must live inside the component passed as owner; a local one would be
  // gone before the callback fills it.
  linkRenderers(b, o, c.rends, &c);
  return &go;
}

eng::GameObject* buildStairs(LevelBuild& b, const MapObject& o) {
  auto& go = areaObject(b, o, "Stairs", eng::Layers::kIgnoreRaycast);
  auto& s = go.add<StairsSortingLayer>();
  s.defaultLayerOrder = o.intProp("defaultLayerOrder");
  s.targetLayerOrder = o.intProp("targetLayerOrder");
  s.isDownDir = o.boolProp("isDownDir");
  linkRenderers(b, o, s.rends, &s);
  const int col = o.objectProp("col");
  eng::Ref<StairsSortingLayer> ref = &s;
  b.afterBuild([&b, ref, col] {
    if (!ref) return;
    // The steps may come later in the map than the stairs, hence the late lookup. The collider may
    // sit on the linked object or on one of its children.
    if (eng::GameObject* g = b.objectFor(col)) ref->col = g->getInChildren<eng::Collider2D>(true);
  });
  return &go;
}

eng::GameObject* buildStairsEnd(LevelBuild& b, const MapObject& o) {
  auto& go = areaObject(b, o, "StairsEnd", eng::Layers::kIgnoreRaycast);
  auto& t = go.add<StairsSortingLayersTrigger>();
  t.isDownDir = o.boolProp("isDownDir");
  const int stairs = o.objectProp("stairs");
  eng::Ref<StairsSortingLayersTrigger> ref = &t;
  b.afterBuild([&b, ref, stairs] {
    if (!ref) return;
    // A stairs end may be built before its stairs, so the two are joined afterwards. get looks at
    // the linked object itself, which is where buildStairs puts the component.
    if (eng::GameObject* g = b.objectFor(stairs)) ref->stairs = g->get<StairsSortingLayer>();
  });
  return &go;
}

}  // namespace

// Ties each map class to its property list, its builder and, for the rectangle classes, a check
// that returns a complaint. Builders read properties by the same spelling they are declared with
// here, so a rename has to be made in both places.
void registerCrowdPrefabs() {
  registerPrefab("DynamicZombyInstancing", {}, buildCuller,
                 [](const MapObject& o) { return needRect(o, "the street section whose zombies it keeps"); });
  registerPrefab("SimpleZombieSpawn",
                 linkProps("template", {{"delay", P::Float}, {"enemiesCount", P::Int}, {"spawnPosition", P::Object}}),
                 buildSpawner, checkSpawner);
  registerPrefab("ZombyStackTrigger", {{"RightTrigger", P::Bool}, {"LeftTrigger", P::Bool}}, buildBarrier, checkBarrier);
  registerPrefab("DynamicSoringLayerChanger",
                 linkProps("rend", {{"defaultLayerOrder", P::Int}, {"targetLayerOrder", P::Int}}), buildOrderArea,
                 [](const MapObject& o) { return needRect(o, "where characters pass the scenery"); });
  registerPrefab("StairsSortingLayer",
                 linkProps("rend", {{"defaultLayerOrder", P::Int},
                                    {"targetLayerOrder", P::Int},
                                    {"isDownDir", P::Bool},
                                    {"col", P::Object, true}}),
                 buildStairs, [](const MapObject& o) { return needRect(o, "the stairs"); });
  registerPrefab("StairsSortingLayersTrigger", {{"isDownDir", P::Bool}, {"stairs", P::Object, true}}, buildStairsEnd,
                 [](const MapObject& o) { return needRect(o, "one end of the stairs"); });
  registerPrefab("AsynLoadMngZ2", {{"imax", P::Int, true}, {"Dmin", P::Float}, {"Dmax", P::Float}},
                 [](LevelBuild& b, const MapObject& o) -> eng::GameObject* {
                   // The object's name is the folder of its pieces.
                   auto& go = b.world().create(o.name.empty() ? "Streaming" : o.name);
                   auto& m = go.add<AsynLoadMngZ2>();
                   // Unlike Dmin and Dmax, which keep the component's own values when unset, imax
                   // is read without a fallback.
                   m.imax = o.intProp("imax");
                   m.Dmin = o.floatProp("Dmin", m.Dmin);
                   m.Dmax = o.floatProp("Dmax", m.Dmax);
                   return &go;
                 });
  // The point a streamed level streams around: it rides on the survivor.
  registerPrefab("Ruvel", {}, [](LevelBuild& b, const MapObject&) -> eng::GameObject* {
    // The map object's name and position are ignored: the name is fixed, and the place comes from
    // the survivor once he exists.
    auto& go = b.world().create("Ruvel");
    eng::Ref<eng::GameObject> self = &go;
    b.afterBuild([&b, self] {
      if (!self) return;
      // The first survivor found is enough, hence the break. Zeroing the local position after
      // parenting puts the point exactly on him; without a survivor it stays a root object.
      for (auto* pc : b.world().findObjectsOfType<PlayerControl>(true)) {
        self->setParent(&pc->gameObject(), false);
        self->transform().setLocalPosition({0, 0, 0});
        break;
      }
    });
    return &go;
  });
  registerPrefab("SpriteCullingStreaming", {}, [](LevelBuild& b, const MapObject& o) -> eng::GameObject* {
    auto& go = b.world().create(o.name.empty() ? "SpriteCullingStreaming" : o.name);
    go.add<SpriteCullingStreaming>();
    return &go;
  });
}

}  // namespace holdout
