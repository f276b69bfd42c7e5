#include <cstdio>

#include "engine/assets/resources.hpp"
#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "game/bosses/boss_framework.hpp"
#include "game/level/map_loader.hpp"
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

}  // namespace

void registerLevelScenes(eng::Engine& engine) {
  for (int n = 1; n <= 11; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "Level%02d", n);
    const std::string scene = name;
    // A level is playable once its map is drawn; the first one always is.
    if (n > 1 && !engine.resources().exists(mapPath(scene))) continue;
    engine.scenes().add(scene, [scene](eng::World& w) { buildLevel(w, scene); }, {{mapPath(scene)}});
  }
}

void registerLevelDriver(eng::ScriptDriver& driver) {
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
