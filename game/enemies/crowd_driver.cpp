// The driver's view of crowds and draw order, and a survivor moved at will to look at them.
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/enemies/crowd.hpp"
#include "game/enemies/enemy.hpp"
#include "game/level/draw_order.hpp"
#include "game/level/streaming.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

namespace {

// Gives 0 for an object without a skeleton figure, which reads the same as a figure whose order is
// 0.
int orderOf(eng::GameObject& go) {
  auto* rig = go.getInChildren<eng::SkeletonRenderer>(true);
  return rig ? rig->orderInLayer : 0;
}

// Callers must name T, since it cannot be deduced from a lambda. With no such component in the
// world the result is an empty array, not null.
template <class T>
nlohmann::json each(const std::function<nlohmann::json(const T&)>& fn) {
  nlohmann::json list = nlohmann::json::array();
  for (const T* t : eng::world().findObjectsOfType<T>(true)) list.push_back(fn(*t));
  return list;
}

nlohmann::json crowdState() {
  nlohmann::json j;
  j["cullers"] = each<DynamicZombyInstancing>([](const DynamicZombyInstancing& c) -> nlohmann::json {
    int live = 0;
    // Entries emptied by the culler stay in its list, so they are left out here: five entries with
    // two emptied report 3.
    for (const auto& e : c.enemyDatas) live += e.empty() ? 0 : 1;
    return {{"name", c.gameObject().name()}, {"ready", c.isInitilized}, {"entries", live}, {"off", c.switchedOff()}};
  });
  j["spawners"] = each<SimpleZombieSpawn>([](const SimpleZombieSpawn& s) -> nlohmann::json {
    nlohmann::json names = nlohmann::json::array();
    // A destroyed zombie is listed as an empty name, which keeps each position equal to the order
    // of release.
    for (const auto& z : s.released) names.push_back(z ? z->name() : "");
    return {{"name", s.gameObject().name()}, {"ran", s.isRan}, {"released", names}};
  });
  j["barriers"] = each<ZombyStackTrigger>([](const ZombyStackTrigger& b) -> nlohmann::json {
    return {{"name", b.gameObject().name()}, {"holding", b.holding()}};
  });
  j["stairs"] = each<StairsSortingLayer>([](const StairsSortingLayer& s) -> nlohmann::json {
    return {{"name", s.gameObject().name()}, {"isDownDir", s.isDownDir}, {"walkable", s.col && s.col->enabled()}};
  });
  nlohmann::json zombies = nlohmann::json::object();
  // Keyed by object name, so of several zombies with the same name only the last one visited
  // shows.
  for (Enemy* e : eng::world().findObjectsOfType<Enemy>()) zombies[e->gameObject().name()] = orderOf(e->gameObject());
  j["orders"] = {{"zombies", zombies}, {"player", PlayerControl::s ? orderOf(PlayerControl::s->gameObject()) : 0}};
  return j;
}

// The whole text must be used up: "1.5" passes, while "1.5x" and an empty string fail.
bool number(const std::string& s) {
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end != s.c_str() && !*end;
}

}  // namespace

void registerCrowdDriver(eng::ScriptDriver& driver) {
  driver.addDumpSection("crowds", []() -> nlohmann::json {
    // A null section sets a scene without zombies apart from one whose lists are merely empty.
    if (eng::world().findObjectsOfType<Enemy>(true).empty()) return nullptr;
    return crowdState();
  });
  driver.addDumpSection("streaming", []() -> nlohmann::json {
    auto* m = eng::world().findObjectOfType<AsynLoadMngZ2>();
    if (!m) return nullptr;
    nlohmann::json slots = nlohmann::json::array();
    // One flag per slot, true where its handle is set, so gaps keep their place.
    for (const auto& t : m->trObj) slots.push_back(bool(t));
    return {{"folder", m->dirName}, {"imax", m->imax}, {"i1", m->i1}, {"i2", m->i2}, {"slots", slots},
            {"loads", m->loads().size()}, {"ready", m->readyCalls()}, {"held", m->heldCount()}};
  });
  // The first function checks the arguments and returns an error text, or an empty string if they
  // will do; the second carries the command out and reports in the same way. The survivor is
  // looked up only in the second, when the command runs.
  driver.addCommand("warp", {2, 2, "warp X Y",
                             [](const std::vector<std::string>& a) -> std::string {
                               return number(a[0]) && number(a[1]) ? std::string() : "warp wants two numbers";
                             },
                             [](const std::vector<std::string>& a) -> std::string {
                               if (!PlayerControl::s) return "warp needs the survivor in the scene";
                               auto& go = PlayerControl::s->gameObject();
                               // Only x and y move; z is kept.
                               go.transform().setPosition({std::stof(a[0]), std::stof(a[1]), go.transform().position().z});
                               // Without this the survivor would carry the speed of the earlier
                               // run or fall into the new place.
                               if (auto* body = go.get<eng::Body2D>()) body->setVelocity({0, 0});
                               // Passes the new position to physics straight away, so that queries
                               // do not go on finding the survivor at the old place.
                               eng::physics().syncTransforms();
                               return {};
                             }});
}

}  // namespace holdout
