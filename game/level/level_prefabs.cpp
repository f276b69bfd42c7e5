/*
 * Turns the objects of a level map into game objects: ground, platforms, props, backdrops,
 * cameras, supply boxes and exits. registerLevelPrefabs ties each class name to its property list,
 * a builder and, for all but the marker, a check that returns a problem text or an empty string.
 * The builders use values such as looks and sprite lists without testing them, and rely on the
 * checks having turned bad ones away. References to other map objects are resolved in afterBuild
 * callbacks, since the object referred to may be built later.
 */
#include "game/level/level_prefabs.hpp"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/shapes.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/level/level_backdrop.hpp"
#include "game/level/level_exits.hpp"
#include "game/level/supply_box.hpp"
#include "game/player/camera_script.hpp"
#include "game/player/camera_target_trigger.hpp"
#include "game/scenes/prefabs.hpp"

namespace holdout {

bool isSurface(std::string_view tag) { return tag == "Rock" || tag == "Metall" || tag == "Wood"; }

// Splits at commas and trims spaces and tabs; names that are empty after trimming are dropped, so
// "a, ,b " gives "a" and "b".
std::vector<std::string> splitNames(const std::string& list) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    const auto a = cur.find_first_not_of(" \t"), b = cur.find_last_not_of(" \t");
    if (a != std::string::npos) out.push_back(cur.substr(a, b - a + 1));
    cur.clear();
  };
  for (char c : list) {
    if (c == ',') flush();
    else cur += c;
  }
  // The last name has no comma after it, so it needs its own flush.
  flush();
  return out;
}

// Finds the edges of a closed shape that face up, whichever way round its points run. The sign of
// the area tells which side is outside, and each edge is returned left to right. Fewer than three
// points give no edges.
std::vector<std::pair<eng::Vec2, eng::Vec2>> upperEdges(const std::vector<eng::Vec2>& poly) {
  std::vector<std::pair<eng::Vec2, eng::Vec2>> out;
  const std::size_t n = poly.size();
  if (n < 3) return out;
  float area2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const eng::Vec2 a = poly[i], b = poly[(i + 1) % n];
    // The sum is twice the signed area: positive for counter-clockwise points, negative for
    // clockwise ones.
    area2 += a.x * b.y - b.x * a.y;
  }
  const float outward = area2 >= 0 ? 1.f : -1.f;  // counter-clockwise: the outside is on the right
  for (std::size_t i = 0; i < n; ++i) {
    const eng::Vec2 a = poly[i], b = poly[(i + 1) % n];
    const eng::Vec2 d = b - a;
    const float len = d.length();
    if (len < 1e-4f) continue;
    // The top of a counter-clockwise square runs right to left, so d = (-1, 0) gives the normal
    // (0, 1). Clockwise, d = (1, 0) gives (0, -1), and outward = -1 turns it up again.
    const eng::Vec2 normal = eng::Vec2{d.y, -d.x} * (outward / len);
    // 0.5 is the cosine of 60 degrees: a steeper edge counts as a wall and gets no edge art.
    if (normal.y < 0.5f) continue;
    // With the left end first, the angle edgeStrip computes stays within 60 degrees of level and
    // the art is never upside down.
    out.push_back(a.x <= b.x ? std::pair{a, b} : std::pair{b, a});
  }
  return out;
}

namespace {

// The name is also the end of a sprite name, "edge_" + name, so a new look needs that sprite in
// each atlas it is used with. The surface is the tag a ground gets when the map sets none.
struct Look {
  const char* name;
  const char* fill;
  const char* outline;
  const char* surface;
};
// Ground colours from the dusk palette; outlines a darker shade of the fill.
constexpr Look kLooks[] = {
    {"asphalt", "#3a3836", "#262423", "Rock"},
    {"dirt", "#5b4a3a", "#3f3328", "Rock"},
    {"concrete", "#6d6a64", "#4c4a46", "Rock"},
    {"rubble", "#57514a", "#3c3833", "Rock"},
    {"pit", "#3f3328", "#2b231c", "Rock"},  // the far wall of a dip, behind its floor
};
const Look* findLook(const std::string& name) {
  for (const auto& l : kLooks)
    if (name == l.name) return &l;
  return nullptr;
}

int layerOf(const char* name) { return eng::layers().define(name); }

// An object without a name in the map takes the fallback name.
eng::GameObject& named(LevelBuild& b, const MapObject& o, const char* fallback) {
  return b.world().create(o.name.empty() ? fallback : o.name);
}

void place(eng::GameObject& go, const MapObject& o, float z = 0) {
  go.transform().setPosition({o.position, z});
  if (o.rotation != 0) go.transform().setLocalEulerAngles({0, 0, o.rotation});
}

eng::SpriteRenderer& sprite(eng::GameObject& go, const std::string& name, int layer, int order) {
  auto& sr = go.add<eng::SpriteRenderer>();
  sr.setSprite(name);
  sr.sortingLayer = layer;
  sr.orderInLayer = order;
  return sr;
}

// The outline of a map shape in its object's space: a rectangle's corners, or its points.
std::vector<eng::Vec2> outline(const MapObject& o) {
  if (!o.points.empty()) return o.points;
  const eng::Vec2 h = o.size * 0.5f;
  // The corners run counter-clockwise from the bottom left, which fixes the edge numbers
  // "bareEdges" uses for a rectangle: 0 bottom, 1 right, 2 top, 3 left.
  return {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
}

// A trigger area the size of a rectangle object. Triggers sit on "Ignore Raycast" so that no
// query (the survivor's ground probe, sight lines) mistakes them for something solid.
eng::BoxCollider2D& area(eng::GameObject& go, const MapObject& o) {
  go.setLayer(eng::Layers::kIgnoreRaycast);
  auto& box = go.add<eng::BoxCollider2D>(o.size);
  box.setTrigger(true);
  return box;
}

// An empty string means the object passed; callers return the text at once when it is not empty.
std::string needRect(const MapObject& o, const char* what) {
  return o.isRect() ? std::string() : std::string("a \"") + o.cls + "\" is a rectangle (" + what + ")";
}

std::string checkSurface(const MapObject& o, const char* key) {
  // A missing property passes, because the builder then falls back on its own default.
  if (o.hasProp(key) && !isSurface(o.stringProp(key)))
    return "property \"" + std::string(key) + "\" is \"" + o.stringProp(key) + "\"; surfaces are Rock, Metall, Wood";
  return {};
}

std::string checkSprites(const MapObject& o) {
  return splitNames(o.stringProp("sprites")).empty() ? "property \"sprites\" names no sprite" : "";
}

// Stretches of edge art along the walking surfaces; the last piece of a stretch overlaps its
// neighbour rather than hanging over the end.
// A walking line's top is the line itself, whichever way it runs: its segments that face up.
// (Closing it below into a polygon goes wrong where an end rises into a wall: the closing edge
// turns the outline round, and the edge art lands on the wall's top or across the sky.)
std::vector<std::pair<eng::Vec2, eng::Vec2>> chainTop(const std::vector<eng::Vec2>& line) {
  std::vector<std::pair<eng::Vec2, eng::Vec2>> out;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const eng::Vec2 a = line[i], b = line[i + 1];
    const float len = (b - a).length();
    if (len < 1e-4f || std::abs(b.x - a.x) / len < 0.5f) continue;  // steeper than 60 degrees: a wall
    out.push_back(a.x <= b.x ? std::pair{a, b} : std::pair{b, a});
  }
  return out;
}

// Lays 2 m pieces along each edge as children of the parent, in its local space, turned to the
// edge's slope. An edge shorter than a piece gets a single one, squeezed to fit: 1.5 m gives a
// piece centred at 0.75 m with an x scale of 0.75.
void edgeStrip(eng::GameObject& parent, const std::vector<std::pair<eng::Vec2, eng::Vec2>>& edges,
               const std::string& region) {
  constexpr float kPiece = 2.f;
  // The counter runs on across the edges, so the piece names stay unique under this parent.
  int n = 0;
  for (auto [a, b] : edges) {
    const eng::Vec2 d = b - a;
    const float len = d.length();
    const float angle = std::atan2(d.y, d.x) * eng::kRad2Deg;
    // The 0.01 keeps rounding noise from adding a piece: 4 m gives ceil(1.99) = 2, and 5 m gives
    // ceil(2.49) = 3.
    const int pieces = std::max(1, int(std::ceil(len / kPiece - 0.01f)));
    for (int i = 0; i < pieces; ++i) {
      // On a 5 m edge the centres fall at 1, 3 and 4 m: the third would be at 5 but is held 1 m
      // from the end, so it overlaps the second.
      const float along = len < kPiece ? len * 0.5f : std::min(kPiece * (float(i) + 0.5f), len - kPiece * 0.5f);
      auto& piece = parent.world().create("Edge" + std::to_string(n++), &parent);
      piece.transform().setLocalPosition({a + d * (along / len), 0});
      piece.transform().setLocalEulerAngles({0, 0, angle});
      if (len < kPiece) piece.transform().setLocalScale({len / kPiece, 1, 1});
      sprite(piece, region, level_draw::kGround, 2);
    }
  }
}

// Even-odd test: each edge crossed by a ray running right from p flips the answer, so an odd
// number of crossings means inside.
bool insidePolygon(const std::vector<eng::Vec2>& poly, eng::Vec2 p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const eng::Vec2 a = poly[i], b = poly[j];
    // The first condition holds only when the edge's ends lie on different sides of p's height, so
    // b.y - a.y is never 0 in the division.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Cracks and stones scattered over a ground face, the same every time the map is built.
void scatterDetails(eng::GameObject& parent, const std::vector<eng::Vec2>& poly, const std::string& atlas, int seed) {
  static const char* kDetails[] = {"detail_crack_0", "detail_crack_1", "detail_stones_0", "detail_stones_1",
                                   "detail_patch_0"};
  // Reads the first point without a test, so the shape must not be empty.
  eng::Vec2 lo = poly[0], hi = poly[0];
  for (auto p : poly) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // The sequence depends on the seed alone. buildGround passes the map object's id, so two faces
  // of the same shape still get different layouts.
  std::uint32_t state = 2166136261u ^ std::uint32_t(seed);
  // An xorshift step returning 0 to 0.9999. The layout hangs on the order of the calls: one more
  // call anywhere in the loop would move all the details after it.
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state % 10000) / 10000.f;
  };
  // One detail per 6 square metres of the bounding box, at most 400: a face 30 m by 4 m asks for
  // 20.
  const int count = std::min(400, int((hi.x - lo.x) * (hi.y - lo.y) / 6.f));
  // Three tries per wanted detail bound the loop, so a thin or slanted shape that rejects most
  // points ends up with fewer details instead of looping on.
  for (int i = 0, made = 0; i < count * 3 && made < count; ++i) {
    // Values in braces are evaluated left to right, so x always takes the first number and y the
    // second.
    const eng::Vec2 p{lo.x + next() * (hi.x - lo.x), lo.y + next() * (hi.y - lo.y)};
    // 0.9999 * 5 still truncates to 4, the last entry of kDetails.
    const int kind = int(next() * 5) % 5;
    // Keep clear of the surface so details never poke above the edge art.
    if (!insidePolygon(poly, p) || !insidePolygon(poly, p + eng::Vec2{0, 0.6f})) continue;
    auto& d = parent.world().create("Detail", &parent);
    d.transform().setLocalPosition({p, 0});
    sprite(d, atlas + "/" + kDetails[kind], level_draw::kGround, 1).flipX = next() < 0.5f;
    ++made;
  }
}

// "bareEdges": the edges of a face cut at a streamed piece's border, drawn with no outline
// ("0,3": edge i runs from point i to the next). Empty when the list does not fit the shape.
std::optional<std::vector<bool>> bareEdges(const MapObject& o, std::size_t points) {
  // For a shape of four points "0,3" gives true, false, false, true. An empty list, an edge number
  // outside the shape and any character other than a digit or a separating comma all give nullopt.
  const std::string list = o.stringProp("bareEdges", "");
  if (list.empty()) return std::nullopt;
  std::vector<bool> bare(points, false);
  const char* at = list.data();
  const char* const end = at + list.size();
  while (at < end) {
    std::size_t e = 0;
    // Parsing into an unsigned type refuses a minus sign, and from_chars skips no blanks, so "0,
    // 3" is refused too.
    const auto [next, ec] = std::from_chars(at, end, e);
    if (ec != std::errc() || e >= points || (next != end && *next != ',')) return std::nullopt;
    bare[e] = true;
    // Stepping past the comma may land on the end, so a trailing comma is accepted.
    at = next == end ? end : next + 1;
  }
  return bare;
}

// Builds one of two things. An open polyline becomes a walking line with a chain collider and no
// face; a polygon or rectangle becomes a filled face with a polygon collider, an outline and
// scattered details. Both can carry edge art along the parts that face up.
eng::GameObject* buildGround(LevelBuild& b, const MapObject& o) {
  auto& go = named(b, o, "Ground");
  place(go, o);
  // findLook gives null for an unknown name, and look is used below without a test; checkGround
  // keeps such names out.
  const Look* look = findLook(o.stringProp("look", "asphalt"));
  // The map's own surface wins over the one that belongs to the look.
  go.setTag(o.stringProp("surface", look->surface));
  go.setLayer(layerOf("Ground"));
  const auto shape = outline(o);
  const float friction = o.floatProp("friction", 0.4f);
  // Faces drawn beside each other can leave the walking surface to one long chain ("solid"
  // false on the faces): a chain has no seams for a running survivor to catch on.
  const bool solid = o.boolProp("solid", true);
  // A rectangle has no points at all, so it takes the other branch together with closed polygons.
  if (!o.points.empty() && !o.closed) {
    if (solid) go.add<eng::ChainCollider2D>(shape).setFriction(friction);
  } else {
    if (solid) go.add<eng::PolygonCollider2D>(shape).setFriction(friction);
    auto& fill = go.add<eng::PolygonRenderer>();
    fill.setPoints(shape);
    fill.fillColor = eng::Color::hex(look->fill);
    fill.outlineColor = eng::Color::hex(look->outline);
    fill.outlineWidth = 2.f / 64.f;
    // Without a usable list the renderer keeps its own default.
    if (auto bare = bareEdges(o, shape.size())) fill.bareEdges = std::move(*bare);
    fill.sortingLayer = level_draw::kGround;
    fill.orderInLayer = o.intProp("order", 0);
    if (o.boolProp("details", true)) scatterDetails(go, shape, o.stringProp("atlas", "level01"), o.id);
  }
  if (o.boolProp("edge", true)) {
    // An open line has no inside from which to tell an outward side, so its top is found from
    // slope alone.
    const bool chain = !o.closed && !o.points.empty();
    edgeStrip(go, chain ? chainTop(shape) : upperEdges(shape), o.stringProp("atlas", "level01") + "/edge_" + look->name);
  }
  return &go;
}

std::string checkGround(const MapObject& o) {
  if (o.isPoint()) return "a \"Ground\" is a polygon, a polyline or a rectangle";
  // The names in the message are written out by hand and must be extended together with kLooks.
  if (o.hasProp("look") && !findLook(o.stringProp("look")))
    return "property \"look\" is \"" + o.stringProp("look") + "\"; looks are asphalt, dirt, concrete, rubble, pit";
  // A property that is present but empty is reported as well, since bareEdges gives nullopt for
  // it; leaving the property out is the way to ask for none.
  if (o.hasProp("bareEdges") && !bareEdges(o, outline(o).size()))
    return "property \"bareEdges\" is \"" + o.stringProp("bareEdges") +
           "\"; it lists edges of the shape by number, as \"0,3\"";
  return checkSurface(o, "surface");
}

// One look of a platform: the art for its top and, optionally, a support sprite with the size of
// one stacked piece in metres.
struct PlatformLook {
  const char* name;
  const char* surface;
  const char* top;      // a 2 m piece along the top
  const char* support;  // what holds it up, stacked downwards, or null
  float supportWidth, supportHeight;
};
// The balcony's zero support size is never divided by, because its null support skips the
// stacking.
constexpr PlatformLook kPlatformLooks[] = {
    {"scaffold", "Metall", "plank_scaffold", "frame_scaffold", 2.f, 1.f},
    {"container", "Metall", "roof_container", "container_rust", 6.f, 2.6f},
    {"balcony", "Rock", "balcony", nullptr, 0, 0},
};
const PlatformLook* findPlatformLook(const std::string& name) {
  for (const auto& l : kPlatformLooks)
    if (name == l.name) return &l;
  return nullptr;
}

// Builds a one-way box whose top is the walking surface, then its top pieces, the supports below
// and the area for dropping through. The children are placed relative to the middle of the
// rectangle.
eng::GameObject* buildPlatform(LevelBuild& b, const MapObject& o) {
  auto& go = named(b, o, "Platform");
  place(go, o);
  const PlatformLook* look = findPlatformLook(o.stringProp("look", "scaffold"));
  const std::string atlas = o.stringProp("atlas", "level01");
  go.setTag(o.stringProp("surface", look->surface));
  go.setLayer(layerOf("Ground"));
  // Solid only from above: a survivor jumps up through it and lands on it.
  auto& col = go.add<eng::BoxCollider2D>(o.size);
  col.setOneWay(true);

  const float top = o.size.y * 0.5f, left = -o.size.x * 0.5f;
  const int pieces = std::max(1, int(std::ceil(o.size.x / 2.f - 0.01f)));
  for (int i = 0; i < pieces; ++i) {
    auto& piece = b.world().create("Top", &go);
    // For a width of 5 m, left is -2.5 and three pieces land at -1.5, 0.5 and 1.5: the last is
    // held back so that it ends flush with the platform and overlaps its neighbour.
    const float cx = std::min(left + 1.f + 2.f * float(i), -left - 1.f);
    piece.transform().setLocalPosition({cx, top, 0});
    sprite(piece, atlas + "/" + look->top, level_draw::kGround, 6);
  }
  // Supports need both a look that has them and a height above 0 in the map; without the property
  // the platform floats.
  if (look->support && o.floatProp("support", 0) > 0) {
    const float height = o.floatProp("support", 0);
    const float step = look->supportHeight;
    const float width = look->supportWidth;
    // Rounds to the nearest whole number of columns, at least one: a container platform 14 m wide
    // gives round(2.33) = 2.
    const int columns = std::max(1, int(std::round(o.size.x / width)));
    // Rows are whole pieces, so the stack may reach lower than asked: 5 m of containers takes two
    // rows of 2.6 m, 5.2 m in all.
    const int rows = std::max(1, int(std::ceil(height / step - 0.01f)));
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r) {
        auto& s = b.world().create("Support", &go);
        // Spreads the columns evenly over the width whatever their own size: two columns under 14
        // m stand at -3.5 and 3.5.
        const float cx = left + width * (float(c) + 0.5f) * (o.size.x / (width * float(columns)));
        s.transform().setLocalPosition({cx, top - step * float(r + 1), 0});
        // Each row has a lower order than the one above it, so upper pieces are drawn over lower
        // ones.
        sprite(s, atlas + "/" + look->support, level_draw::kScenery, 20 - r);
      }
  }
  // The area is 0.8 m high and centred 0.4 m above the top, so it starts right at the walking
  // surface, where the survivor's body is.
  if (o.boolProp("drop", true)) {
    auto& trig = b.world().create("DropArea", &go);
    trig.transform().setLocalPosition({0, top + 0.4f, 0});
    // A bare map object that only carries the size into area().
    MapObject a;
    a.size = {o.size.x, 0.8f};
    area(trig, a);
    trig.add<PlatformTriggers>();
  }
  return &go;
}

std::string checkPlatform(const MapObject& o) {
  if (auto s = needRect(o, "the walking surface is its top"); !s.empty()) return s;
  if (o.hasProp("look") && !findPlatformLook(o.stringProp("look")))
    return "property \"look\" is \"" + o.stringProp("look") + "\"; looks are scaffold, container, balcony";
  // The upper limit also bounds how many support rows a typing error in the map could create.
  if (const float s = o.floatProp("support", 0); s < 0 || s > 100) return "property \"support\" must be 0 to 100 m";
  return checkSurface(o, "surface");
}

// Props stand on their anchor: a point, or the middle of a rectangle's bottom edge.
eng::GameObject* buildProp(LevelBuild& b, const MapObject& o) {
  auto& go = named(b, o, "Prop");
  const eng::Vec2 anchor = o.isRect() ? o.position - eng::Vec2{0, o.size.y * 0.5f} : o.position;
  go.transform().setPosition({anchor, 0});
  const float s = o.floatProp("scale", 1);
  go.transform().setLocalScale({s, s, 1});
  const bool front = o.boolProp("front", false);
  auto& sr = sprite(go, o.stringProp("sprite"), front ? level_draw::kFront : level_draw::kScenery, o.intProp("order", 0));
  sr.flipX = o.boolProp("flipX", false);
  sr.color = o.colorProp("tint", eng::Color::white());
  if (o.hasProp("surface")) {
    // Something to stand on or shoot at: a box the size of the rectangle, with its surface.
    go.setTag(o.stringProp("surface"));
    go.setLayer(layerOf("Ground"));
    // The object's scale also applies to its collider, so size and offset are divided by it. For a
    // 4 by 2 m rectangle at scale 2, the local box is 2 by 1 m with its centre 0.5 m up, which is
    // 4 by 2 m and 1 m up in the world.
    go.add<eng::BoxCollider2D>(o.size * (1 / s), eng::Vec2{0, o.size.y * 0.5f / s});
  }
  return &go;
}

std::string checkProp(const MapObject& o) {
  if (o.stringProp("sprite").empty()) return "property \"sprite\" is empty";
  // Zero must be refused because buildProp divides by the scale.
  if (const float s = o.floatProp("scale", 1); s <= 0 || s > 100) return "property \"scale\" must be above 0, at most 100";
  if (o.hasProp("surface")) {
    // Only a solid prop needs a rectangle; one without a surface may be a point, as it gets no
    // collider.
    if (auto s = needRect(o, "a solid prop is as big as its rectangle"); !s.empty()) return s;
    return checkSurface(o, "surface");
  }
  return {};
}

// Background and foreground tiles: pivot on their bottom (left for layers, centre for the strip).
eng::GameObject* buildParallax(LevelBuild& b, const MapObject& o) {
  auto& go = named(b, o, "Parallax");
  const eng::Vec2 bottomLeft = o.position - o.size * 0.5f;
  go.transform().setPosition({bottomLeft, 0});
  auto& p = go.add<ParallaxScript>();
  p.ParallaxValue = o.floatProp("ParallaxValue", 0.5f);
  const auto names = splitNames(o.stringProp("sprites"));
  const float tile = o.floatProp("tileWidth", FrontPlane::kTileWidth);
  // Rounds up so that the width is covered: 50 m of 20.48 m tiles gives ceil(2.44) = 3.
  const int count = std::max(1, int(std::ceil(o.size.x / tile - 0.001f)));
  for (int i = 0; i < count; ++i) {
    auto& t = b.world().create("Tile" + std::to_string(i), &go);
    t.transform().setLocalPosition({tile * float(i), 0, 0});
    // The names repeat in turn: with two names, tile 2 shows the first again. checkSprites
    // guarantees at least one name, without which the modulo would divide by zero.
    sprite(t, names[std::size_t(i) % names.size()], level_draw::kBackdrop, o.intProp("order", 0));
  }
  // An id of 0 means no camera was named; ParallaxScript then takes the main camera when it
  // starts.
  if (int cam = o.objectProp("CameraObject"))
    b.afterBuild([&b, &p, cam] { p.CameraObject = b.objectFor(cam); });
  return &go;
}

std::string checkParallax(const MapObject& o) {
  if (auto s = needRect(o, "its width is what the tiles cover"); !s.empty()) return s;
  // The default of 1 only lets a missing property pass; the builder's own default is kTileWidth.
  if (o.floatProp("tileWidth", 1) < 1) return "property \"tileWidth\" must be 1 m or more";
  return checkSprites(o);
}

eng::GameObject* buildFrontPlane(LevelBuild& b, const MapObject& o) {
  auto& go = named(b, o, "FrontPlane");
  const float bottom = o.position.y - o.size.y * 0.5f;
  go.transform().setPosition({o.position.x, bottom, 0});
  auto& fp = go.add<FrontPlane>();
  fp.vel = o.floatProp("vel", fp.vel);
  const auto names = splitNames(o.stringProp("sprites"));
  for (int i = 0; i < 4; ++i) {
    auto& t = b.world().create("Tile" + std::to_string(i), &go);
    // The centres are -30.72, -10.24, 10.24 and 30.72, evenly spaced and inside the range of
    // -kWrap to kWrap that FrontPlane wraps at.
    t.transform().setLocalPosition({FrontPlane::kTileWidth * (float(i) - 1.5f), 0, 0});
    sprite(t, names[std::size_t(i) % names.size()], level_draw::kForeground, o.intProp("order", 0));
    // FrontPlane moves only the tiles listed in tr, so being a child is not enough.
    fp.tr.push_back(&t);
  }
  return &go;
}

eng::GameObject* buildSky(LevelBuild& b, const MapObject& o) {
  auto& go = named(b, o, "Sky");
  // The depth of 50 lasts, because SkyBackdrop rewrites only x and y and keeps z.
  place(go, o, 50);
  sprite(go, o.stringProp("sprite"), level_draw::kBackdrop, o.intProp("order", -100));
  go.add<SkyBackdrop>();
  return &go;
}

eng::GameObject* buildCamera(LevelBuild& b, const MapObject& o) {
  auto& go = named(b, o, "Main Camera");
  go.setTag("MainCamera");
  // The view begins at the first point of the floor line. front() needs a point to exist, and
  // checkCamera asks for at least two.
  go.transform().setPosition({o.position + o.points.front(), CameraScript::kZ});
  auto& cam = go.add<eng::Camera>();
  cam.orthographicSize = o.floatProp("orthographicSize", cam.orthographicSize);
  cam.background = o.colorProp("background", cam.background);
  auto& cs = go.add<CameraScript>();
  // The points are relative to the object, while the script gets them in world coordinates.
  for (auto p : o.points) cs.min.push_back(o.position + p);
  cs.CameraXOffset = o.floatProp("CameraXOffset", 0);
  cs.CameraYOffset = o.floatProp("CameraYOffset", 0);
  if (int t = o.objectProp("defaultTarget")) b.afterBuild([&b, &cs, t] { cs.defaultTarget = b.objectFor(t); });
  return &go;
}

std::string checkCamera(const MapObject& o) {
  if (o.points.size() < 2 || o.closed) return "a \"CameraScript\" is a polyline: the floor line of the view";
  // buildCamera adds the points to the position without turning them, so a rotation would be lost.
  if (o.rotation != 0) return "the floor line must not be rotated";
  // Two points with the same x are refused too: x has to grow at each step.
  for (std::size_t i = 1; i < o.points.size(); ++i)
    if (o.points[i].x <= o.points[i - 1].x) return "the floor line must run left to right";
  if (o.floatProp("orthographicSize", 1) <= 0) return "property \"orthographicSize\" must be above 0";
  return {};
}

// Builds the area and connects up to two listeners to its target change. A listener with a
// CameraScript is told to change its target; for other objects CameraListenerFor is asked for a
// callback.
eng::GameObject* buildCameraTrigger(LevelBuild& b, const MapObject& o) {
  auto& go = named(b, o, "CameraTargetTrigger");
  place(go, o);
  area(go, o);
  auto& t = go.add<CameraTargetTrigger>();
  t.backToDefaultTargetTimer = o.floatProp("backToDefaultTargetTimer", t.backToDefaultTargetTimer);
  t.isOneShot = o.boolProp("isOneShot", false);
  const int target = o.objectProp("cameraTarget");
  const int listeners[] = {o.objectProp("targetChangeEv"), o.objectProp("targetChangeEv2")};
  // The array is captured by value because the callback runs after this function has returned; b
  // and t are captured by reference and must still exist then.
  b.afterBuild([&b, &t, target, listeners] {
    t.cameraTarget = b.objectFor(target);
    for (int listener : listeners) {
      // An id of 0 means the slot is unused, and an id with no object behind it is skipped in the
      // same way.
      eng::GameObject* go = listener ? b.objectFor(listener) : nullptr;
      if (!go) continue;
      if (auto* cs = go->get<CameraScript>()) {
        // The callback may be called long after the build, so it holds a Ref and tests it before
        // each use.
        eng::Ref<CameraScript> camera(cs);
        t.targetChangeEv.add([camera](eng::GameObject* to, float time) {
          if (camera) camera->ChangeTarget(to, time);
        });
      } else if (auto fn = CameraListenerFor(*go)) {
        t.targetChangeEv.add(std::move(fn));
      }
    }
  });
  return &go;
}

std::string checkTrigger(const MapObject& o) { return needRect(o, "the area that is entered"); }

// A box on the ground, its area the rectangle; pop-ups rise from a point above it.
eng::GameObject* buildSupplyBox(LevelBuild& b, const MapObject& o) {
  auto& go = named(b, o, "SupplyBox");
  // The object stands at the middle of the rectangle's bottom edge, so the collider below is
  // raised by half the height to cover the rectangle again.
  go.transform().setPosition({o.position - eng::Vec2{0, o.size.y * 0.5f}, 0});
  go.setLayer(eng::Layers::kIgnoreRaycast);
  auto& pops = b.world().create("PopUps", &go);
  pops.transform().setLocalPosition({0, 1.0f, 0});
  auto& box = go.add<BoxController>();
  box.Type = o.intProp("Type", 0) == 1 ? BoxController::BoxType::PROVISION_BOX : BoxController::BoxType::AMMO_BOX;
  // Pairs each property name with the member it fills, so a new count needs a line here and an
  // entry in the registration. Passing *field as the default keeps the box's own value when the
  // map leaves the property out.
  for (auto [key, field] : {std::pair{"CountClipToPistol", &box.CountClipToPistol}, {"CountClipToOther", &box.CountClipToOther},
                            {"CountClipToShotgun", &box.CountClipToShotgun}, {"CountAmmoToPistol", &box.CountAmmoToPistol},
                            {"CountAmmoToOther", &box.CountAmmoToOther}, {"CountClipProvision", &box.CountClipProvision},
                            {"CountProvision", &box.CountProvision}, {"countClipMedkit", &box.countClipMedkit},
                            {"countMedkit", &box.countMedkit}})
    *field = o.intProp(key, *field);
  const bool food = box.Type == BoxController::BoxType::PROVISION_BOX;
  sprite(go, o.stringProp("atlas", "level01") + (food ? "/box_provision" : "/box_ammo"), level_draw::kGround, 8);
  auto& col = go.add<eng::BoxCollider2D>(o.size, eng::Vec2{0, o.size.y * 0.5f});
  col.setTrigger(true);
  return &go;
}

std::string checkSupplyBox(const MapObject& o) {
  if (auto s = needRect(o, "the area where the survivor kicks it open"); !s.empty()) return s;
  // The builder would take any number other than 1 for ammunition, so a wrong type has to be
  // caught here.
  if (const int t = o.intProp("Type", 0); t != 0 && t != 1) return "property \"Type\" is 0 (ammunition) or 1 (provision)";
  return {};
}

// The exits differ only in the component added, so the class is the template argument; the name is
// the fallback for an unnamed object.
template <class Exit>
eng::GameObject* buildExit(LevelBuild& b, const MapObject& o, const char* name) {
  auto& go = named(b, o, name);
  place(go, o);
  area(go, o);
  go.add<Exit>();
  return &go;
}

}  // namespace

// Called to make the classes known before a map that uses them is checked or built. The property
// names in a list have to match, letter for letter, the keys its builder and check read.
void registerLevelPrefabs() {
  using P = PropType;
  registerPrefab("Ground",
                 {{"surface", P::String}, {"look", P::String}, {"edge", P::Bool}, {"details", P::Bool},
                  {"solid", P::Bool}, {"friction", P::Float}, {"order", P::Int}, {"atlas", P::String}, {"bareEdges", P::String}},
                 buildGround, checkGround);
  registerPrefab("Platform",
                 {{"surface", P::String}, {"look", P::String}, {"support", P::Float}, {"drop", P::Bool},
                  {"atlas", P::String}},
                 buildPlatform, checkPlatform);
  registerPrefab("Prop",
                 {{"sprite", P::String, true}, {"order", P::Int}, {"flipX", P::Bool}, {"scale", P::Float},
                  {"front", P::Bool}, {"tint", P::Color}, {"surface", P::String}},
                 buildProp, checkProp);
  registerPrefab("Sky", {{"sprite", P::String, true}, {"order", P::Int}}, buildSky,
                 [](const MapObject& o) { return o.isPoint() ? "" : "a \"Sky\" is a point"; });
  registerPrefab("ParallaxScript",
                 {{"sprites", P::String, true}, {"ParallaxValue", P::Float}, {"tileWidth", P::Float},
                  {"order", P::Int}, {"CameraObject", P::Object}},
                 buildParallax, checkParallax);
  registerPrefab("FrontPlane", {{"sprites", P::String, true}, {"vel", P::Float}, {"order", P::Int}},
                 buildFrontPlane, [](const MapObject& o) {
                   // The shape is tested first, so a map with both mistakes reports the rectangle
                   // before the sprites.
                   if (auto s = needRect(o, "its bottom is the strip's bottom"); !s.empty()) return s;
                   return checkSprites(o);
                 });
  registerPrefab("CameraScript",
                 {{"CameraXOffset", P::Float}, {"CameraYOffset", P::Float}, {"defaultTarget", P::Object},
                  {"orthographicSize", P::Float}, {"background", P::Color}},
                 buildCamera, checkCamera);
  registerPrefab("CameraTargetTrigger",
                 {{"cameraTarget", P::Object, true}, {"backToDefaultTargetTimer", P::Float}, {"isOneShot", P::Bool},
                  {"targetChangeEv", P::Object}, {"targetChangeEv2", P::Object}},
                 buildCameraTrigger, checkTrigger);
  registerPrefab("BoxController",
                 {{"Type", P::Int}, {"CountClipToPistol", P::Int}, {"CountClipToOther", P::Int},
                  {"CountClipToShotgun", P::Int}, {"CountAmmoToPistol", P::Int}, {"CountAmmoToOther", P::Int},
                  {"CountClipProvision", P::Int}, {"CountProvision", P::Int}, {"countClipMedkit", P::Int},
                  {"countMedkit", P::Int}, {"atlas", P::String}},
                 buildSupplyBox, checkSupplyBox);
  // A bare named place with no component of its own, which other objects can refer to by id, for
  // instance as a camera target. It takes any shape, since it has no check.
  registerPrefab("Marker", {}, [](LevelBuild& b, const MapObject& o) {
    auto& go = named(b, o, "Marker");
    place(go, o);
    return &go;
  });
  // The lambda fixes the template argument and the fallback name, giving buildExit the
  // two-parameter form the other builders have.
  registerPrefab("EndLevelTrigger", {},
                 [](LevelBuild& b, const MapObject& o) { return buildExit<EndLevelTrigger>(b, o, "EndLevelTrigger"); },
                 checkTrigger);
  registerPrefab("Mission00", {},
                 [](LevelBuild& b, const MapObject& o) { return buildExit<Mission00>(b, o, "Mission00"); },
                 checkTrigger);
}

}  // namespace holdout
