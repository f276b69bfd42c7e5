#include <cstdio>
#include <set>

#include "engine/assets/resources.hpp"
#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/camera.hpp"
#include "game/core/scene_loader.hpp"
#include "game/bosses/boss_framework.hpp"
#include "game/level/map_loader.hpp"
#include "game/level/tiled_map.hpp"
#include "game/player/camera_script.hpp"
#include "game/scenes/persistent.hpp"
#include "game/scenes/prefabs.hpp"
#include "game/level/level_scenes.hpp"

namespace holdout {

namespace {

struct LoadedMap {
  std::string path;
  bool built = false;
  std::size_t problems = 0;
};
LoadedMap& lastMap() {
  static LoadedMap m;
  return m;
}

std::string mapPath(const std::string& scene) { return "maps/" + scene + ".tmj"; }

void buildLevel(eng::World& w, const std::string& scene) {
  // Started straight from the driver or a test, the level still needs the game manager; from
  // the menu it is there already and the second copy removes itself.
  buildGameManager(w);
  // A jump cut short in an earlier level must not leave the survivor walking through bosses.
  boss_layers::ResetPlayerPair();
  std::vector<std::string> problems;
  LoadedMap& m = lastMap();
  m.path = mapPath(scene);
  m.built = loadMapResource(w, m.path, &problems);
  m.problems = problems.size();
}

// The first problem that keeps a level's map from being built, read and checked as the level
// would build it (nothing is built).
std::string mapProblem(const std::string& scene) {
  static const std::set<std::string> levels = [] {
    std::set<std::string> s;
    for (int n = 1; n <= 11; ++n) {
      char name[8];
      std::snprintf(name, sizeof name, "Level%02d", n);
      s.insert(name);
    }
    return s;
  }();
  if (!levels.count(scene)) return {};
  registerAllPrefabs();
  const std::string path = mapPath(scene);
  std::vector<std::string> problems;
  auto text = eng::resources().readText(path);
  if (!text) return path + ": cannot be read";
  auto map = readTiledMap(*text, path, problems);
  if (map) checkLevelObjects(*map, problems);
  return problems.empty() ? std::string() : problems.front();
}

}  // namespace

void registerLevelScenes(eng::Engine& engine) {
  SceneLoader::checkScene = mapProblem;
  for (int n = 1; n <= 11; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "Level%02d", n);
    const std::string scene = name;
    // A level is playable once its map is drawn; the first one always is.
    if (n > 1 && !engine.resources().exists(mapPath(scene))) continue;
    engine.scenes().add(scene, [scene](eng::World& w) { buildLevel(w, scene); }, {{mapPath(scene)}});
    // The streamed variant, cut from the same map when the content was built.
    const std::string streamed = scene + "0";
    if (engine.resources().exists(mapPath(streamed)))
      engine.scenes().add(streamed, [streamed](eng::World& w) { buildLevel(w, streamed); }, {{mapPath(streamed)}});
  }
}

void registerLevelDriver(eng::ScriptDriver& driver) {
  registerMissionDriver(driver);
  registerPropsDriver(driver);
  // A run that needs a game with fewer levels drawn than this one has (what the camp does with
  // nowhere to go), whatever levels are drawn by now. Developer builds only.
  if (eng::platform().isDeveloperBuild())
    driver.addCommand("withdraw", {1, 1, "withdraw SCENE",
                                   [](const std::vector<std::string>& a) {
                                     return eng::scenes().has(a[0]) ? std::string() : "unknown scene \"" + a[0] + "\"";
                                   },
                                   [](const std::vector<std::string>& a) {
                                     eng::scenes().remove(a[0]);
                                     return std::string();
                                   }});
  driver.addDumpSection("map", []() -> nlohmann::json {
    const LoadedMap& m = lastMap();
    if (m.path.empty()) return nullptr;
    nlohmann::json j = {{"file", m.path}, {"built", m.built}, {"problems", m.problems}};
    if (auto* cam = eng::Camera::main()) {
      const eng::Vec2 p = cam->position();
      j["camera"] = {{"x", p.x}, {"y", p.y}};
      if (auto* cs = cam->gameObject().get<CameraScript>())
        j["camera"].update({{"floor", cs->minY}, {"followsDefault", cs->followsDefault()}});
    }
    return j;
  });
}

}  // namespace holdout
