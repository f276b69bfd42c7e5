#pragma once
// Level maps are drawn in Tiled and saved as JSON (.tmj). What the game reads of one:
//
// - An orthogonal map in pixels at 64 px per metre. Tiled's y runs down, the game's up: a point
//   (px, py) in the map is (px / 64, -py / 64) in the world, so the map's top edge is y = 0 and
//   everything above it has a negative Tiled y.
// - Object layers (in groups or not; layer offsets count). Every object names a registered
//   prefab by its class (Tiled's "class", or "type" in older files) and sets that prefab's fields
//   through custom properties, each checked against the prefab's PropSpecs: a known name, the
//   declared type, every required one present, and every object link ("object" property)
//   pointing at an object of the same map (0 means no link). Hidden objects are built too.
// - Rectangles and ellipses give their centre and size, points their point, polygons and
//   polylines their origin and points relative to it; Tiled's clockwise rotation about the
//   top-left corner becomes a counter-clockwise rotation about the position.
// - Tile layers, image layers, tile objects and object templates are refused: ground is drawn
//   as polygons and backgrounds are "ParallaxScript" objects, so everything is a checked object.
//
// Any problem refuses the whole map; problems read "<file>: object <id>: <problem>", or
// "<file>: <problem>" for the map itself, and are all reported, not just the first.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/scenes/prefabs.hpp"

namespace holdout {

inline constexpr float kMapPixelsPerMetre = 64.f;

struct TiledMap {
  std::string file;
  nlohmann::json properties = nlohmann::json::object();  // the map's own custom properties
  std::vector<MapObject> objects;                        // layer order, then order in the layer
  const MapObject* find(int id) const;
};

// Reads a map and checks every object against the registered prefabs.
std::optional<TiledMap> readTiledMap(std::string_view text, const std::string& file,
                                     std::vector<std::string>& problems);

// What a playable level holds besides well-formed objects: one camera, one survivor, one
// "Managers", and a way out.
void checkLevelObjects(const TiledMap& map, std::vector<std::string>& problems);

}  // namespace holdout
