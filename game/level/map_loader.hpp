#pragma once
// Turns a checked map into scene objects. Every object is built inside one build batch, so
// links between them (resolved once all exist) are in place before any of them wakes up.
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace holdout {

struct TiledMap;

// Builds every object of the map through its prefab.
void buildTiledMap(eng::World& world, const TiledMap& map);

// Reads a map from the packaged content ("maps/Level01.tmj"), checks it and builds it. Each
// problem is logged as an error and nothing is built when there is one; returns whether the map
// was built. Problems are also handed back when asked.
bool loadMapResource(eng::World& world, const std::string& path, std::vector<std::string>* problems = nullptr);

}  // namespace holdout
