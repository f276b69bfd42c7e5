#include <map>
#include <set>

#include "game/level/level_exits.hpp"
#include "game/level/tiled_map.hpp"

namespace holdout {

namespace {

struct LinkRule {
  const char* mission;
  const char* key;
  const char* cls;  // the class the linked object must have
};
constexpr LinkRule kLinks[] = {
    {"Mission01", "generator", "TurnOnGeneratorTrigger"},
    {"Mission02", "container", "L02Container"},
    {"Mission02", "oWinkie", "Marker"},
};

struct PlaceRule {
  const char* mission;
  std::set<int> places;  // the radio place, the steps and the exit
};
const PlaceRule kPlaces[] = {
    {"Mission01", {0, 1}},
    {"Mission02", {1, 2, 3, 5, 6}},
    {"Mission04", {0, 2}},
    {"Mission05", {0, 6}},
};

}  // namespace

void checkMissionLinks(const TiledMap& map, std::vector<std::string>& problems) {
  std::map<int, const MapObject*> byId;
  std::set<int> places;
  bool otherExit = false;  // a way out of the level that is not the generator job's own place
  for (const auto& o : map.objects) {
    byId[o.id] = &o;
    if (o.cls == "MTPlayer") places.insert(o.intProp("trigNumber"));
    if (o.cls != "Mission01" && isLevelExit(o.cls)) otherExit = true;
  }
  auto problem = [&](const MapObject& o, const std::string& what) {
    problems.push_back(map.file + ": object " + std::to_string(o.id) + " (\"" + o.cls + "\"): " + what);
  };
  for (const auto& o : map.objects) {
    for (const auto& r : kLinks) {
      if (o.cls != r.mission) continue;
      const int id = o.objectProp(r.key);
      auto it = byId.find(id);
      if (it == byId.end())
        problem(o, std::string("its \"") + r.key + "\" is missing (a \"" + r.cls + "\")");
      else if (it->second->cls != r.cls)
        problem(o, std::string("its \"") + r.key + "\" links to a \"" + it->second->cls + "\", not a \"" + r.cls + "\"");
    }
    for (const auto& r : kPlaces) {
      if (o.cls != r.mission) continue;
      std::set<int> need = r.places;
      // The generator job ends the level at its place 2 only where nothing else does.
      if (o.cls == std::string("Mission01") && !otherExit) need.insert(2);
      for (int n : need)
        if (!places.count(n)) problem(o, "needs the place " + std::to_string(n) + " (an \"MTPlayer\" with that \"trigNumber\")");
    }
  }
}

}  // namespace holdout
