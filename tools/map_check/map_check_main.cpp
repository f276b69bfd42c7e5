// map_check [--level] PATH...: checks Tiled maps (files, or every .tmj in a folder) against the
// game's prefabs, the way the level loader does. --level also asks for what a playable level
// holds. Prints every problem; exits 0 when all maps are fine, 1 when one is not, 2 on misuse.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/level/tiled_map.hpp"
#include "game/scenes/prefabs.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  bool level = false;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--level") {
      level = true;
    } else if (a == "-h" || a == "--help") {
      std::cout << "usage: map_check [--level] MAP.tmj|FOLDER...\n";
      return 0;
    } else if (fs::is_directory(a)) {
      std::vector<fs::path> found;
      for (const auto& e : fs::directory_iterator(a))
        if (e.path().extension() == ".tmj") found.push_back(e.path());
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.emplace_back(a);
    }
  }
  if (files.empty()) {
    std::cerr << "usage: map_check [--level] MAP.tmj|FOLDER...\n";
    return 2;
  }
  eng::log::setEcho(false);
  holdout::registerAllPrefabs();
  int bad = 0;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::vector<std::string> problems;
    if (!in) {
      problems.push_back(f.string() + ": cannot be read");
    } else {
      std::ostringstream text;
      text << in.rdbuf();
      auto map = holdout::readTiledMap(text.str(), f.filename().string(), problems);
      if (map && level) holdout::checkLevelObjects(*map, problems);
      if (map && problems.empty()) std::cout << f.filename().string() << ": " << map->objects.size() << " objects, fine\n";
    }
    for (const auto& p : problems) std::cerr << p << "\n";
    bad += !problems.empty();
  }
  return bad ? 1 : 0;
}
