/*
 * Gates a map behind one problem list: reading, parsing and the level checks all add to it, and a
 * single entry stops the build before the world is touched.
 */
#include "game/level/map_loader.hpp"

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/level/tiled_map.hpp"

namespace holdout {

void buildTiledMap(eng::World& world, const TiledMap& map) {
  eng::Batch batch(world);
  LevelBuild build(world);
  for (const MapObject& o : map.objects) {
    const PrefabSpec* spec = findPrefab(o.cls);
    // An object whose class has no prefab, or a prefab without a builder, is passed over and gets
    // no entry for links to find.
    if (!spec || !spec->build) continue;
    build.setObjectFor(o.id, spec->build(build, o));
  }
  build.runAfterBuild();
}

bool loadMapResource(eng::World& world, const std::string& path, std::vector<std::string>* problemsOut) {
  registerAllPrefabs();
  std::vector<std::string> problems;
  std::optional<TiledMap> map;
  if (auto text = world.engine().resources().readText(path)) {
    map = readTiledMap(*text, path, problems);
  } else {
    problems.push_back(path + ": cannot be read");
  }
  if (map) checkLevelObjects(*map, problems);
  for (const auto& p : problems) eng::log::error(p);
  if (problemsOut) *problemsOut = problems;
  if (!problems.empty()) return false;
  buildTiledMap(world, *map);
  return true;
}

}  // namespace holdout
