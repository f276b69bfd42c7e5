// map_cut LEVEL.tmj OUT_DIR: writes OUT_DIR/<Level>0.tmj, the streamed variant of the level,
// and OUT_DIR/<Level>0/p0.tmj ... p<imax>.tmj, its pieces. Ground, platforms and props go into
// pieces 20.48 m wide (ground cut at the piece edges, the rest by where it stands); whatever
// another object links to stays in the scene, and so do the survivor, the HUD, the camera,
// missions, triggers, pick-ups and zombies. The scene gains the streaming manager (named after
// the folder) and "Ruvel", the point it streams around. Exits 0 on success, 1 on bad input.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Map pixels per metre: everything up to the piece files is worked out in map pixels, and only the
// x property of a piece is converted to metres.
constexpr double kPixelsPerMetre = 64;
constexpr double kPieceWidth = 20.48 * kPixelsPerMetre;  // in map pixels

struct P {
  double x, y;
};

// A "class" key wins even when it holds an empty string; "type" is read only when "class" is
// absent, and an object with neither gives an empty class, which is not cuttable.
std::string classOf(const json& o) { return o.value("class", o.value("type", std::string())); }

// Of these three only Ground has its shape cut; a Platform or Prop goes whole into one piece.
bool cuttable(const std::string& cls) { return cls == "Ground" || cls == "Platform" || cls == "Prop"; }

// The part of a polyline between two verticals, as runs of points.
std::vector<std::vector<P>> clipLine(const std::vector<P>& pts, double a, double b) {
  // Each segment is clipped on its own, then joined to the current run if it starts where that run
  // ended. A line that leaves the strip and comes back therefore gives two runs. For the strip
  // 40..60, the segment (0,0)-(100,50) becomes (40,20)-(60,30).
  std::vector<std::vector<P>> runs;
  std::vector<P> cur;
  auto lerp = [](P p, P q, double x) { return P{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    P p = pts[i], q = pts[i + 1];
    const double lo = std::min(p.x, q.x), hi = std::max(p.x, q.x);
    // Outside the strip the run ends here. A vertical segment has lo == hi and is tested on its
    // own x.
    if (hi < a || lo > b || (lo == hi && (lo < a || lo > b))) {
      if (cur.size() >= 2) runs.push_back(cur);
      cur.clear();
      continue;
    }
    P s = p, e = q;
    // A vertical segment skips the clipping, since lerp would divide by zero; the test above has
    // already shown that it lies within the strip.
    if (p.x != q.x) {
      if (s.x < a) s = lerp(p, q, a);
      if (s.x > b) s = lerp(p, q, b);
      if (e.x < a) e = lerp(p, q, a);
      if (e.x > b) e = lerp(p, q, b);
    }
    // The exact comparison works because an unclipped end is copied, not recomputed, so two
    // segments sharing a vertex inside the strip compare equal.
    if (cur.empty() || cur.back().x != s.x || cur.back().y != s.y) {
      if (cur.size() >= 2 && (cur.back().x != s.x || cur.back().y != s.y)) {
        runs.push_back(cur);
        cur.clear();
      }
      cur.push_back(s);
    }
    cur.push_back(e);
  }
  if (cur.size() >= 2) runs.push_back(cur);
  return runs;
}

// A polygon cut to a vertical strip (the strip is convex, so one pass per edge of it does).
std::vector<P> clipPolygon(std::vector<P> poly, double a, double b) {
  // Walks the closed outline and keeps the part on one side of the edge, adding a point wherever
  // the outline crosses it. A concave shape stays one outline, with its parts joined along the
  // cut.
  auto pass = [](const std::vector<P>& in, double edge, bool keepAbove) {
    std::vector<P> out;
    auto inside = [&](P p) { return keepAbove ? p.x >= edge : p.x <= edge; };
    for (std::size_t i = 0; i < in.size(); ++i) {
      P cur = in[i], prev = in[(i + in.size() - 1) % in.size()];
      // Called only when prev and cur are on opposite sides, so their x differ. The new point
      // takes the edge value itself as x, which the search for bareEdges relies on when it
      // compares with ==.
      auto cross = [&] { return P{edge, prev.y + (cur.y - prev.y) * (edge - prev.x) / (cur.x - prev.x)}; };
      if (inside(cur)) {
        if (!inside(prev)) out.push_back(cross());
        out.push_back(cur);
      } else if (inside(prev)) {
        out.push_back(cross());
      }
    }
    return out;
  };
  poly = pass(poly, a, true);
  if (poly.size() >= 3) poly = pass(poly, b, false);
  return poly.size() >= 3 ? poly : std::vector<P>{};
}

// Tiled stores the points of a shape relative to the x and y of its object.
json pointsJson(const std::vector<P>& pts, P origin) {
  json arr = json::array();
  for (P p : pts) arr.push_back({{"x", p.x - origin.x}, {"y", p.y - origin.y}});
  return arr;
}

// Gathers the ids that object properties point at; 0 means no target. The type is tested first
// because reading the value of a string property as a number would throw.
void collectLinks(const json& o, std::set<int>& linked) {
  for (const auto& p : o.value("properties", json::array()))
    if (p.value("type", "") == "object" && p.value("value", 0) != 0) linked.insert(p["value"].get<int>());
}

json property(const std::string& name, const std::string& type, json value) {
  return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: map_cut LEVEL.tmj OUT_DIR\n";
    return 2;
  }
  const fs::path in = argv[1], outDir = argv[2];
  std::ifstream f(in);
  // With exceptions off, a file that cannot be opened or parsed comes back as a discarded value
  // and is reported below.
  json doc = json::parse(f, nullptr, false);
  if (doc.is_discarded() || !doc.contains("layers")) {
    std::cerr << in << ": not a Tiled map\n";
    return 1;
  }
  const std::string folder = in.stem().string() + "0";

  // Objects of every object layer, groups included, with layer offsets baked in.
  std::vector<json*> all;
  // The pointers gathered in all point into doc, so no layer or object may be added to or removed
  // from doc while they are in use. The scene is stripped on a copy for this reason.
  std::function<void(json&, double, double)> walk = [&](json& layers, double ox, double oy) {
    for (auto& l : layers) {
      const double lx = ox + l.value("offsetx", 0.0), ly = oy + l.value("offsety", 0.0);
      if (l.value("type", "") == "group") walk(l["layers"], lx, ly);
      if (l.value("type", "") != "objectgroup") continue;
      for (auto& o : l["objects"]) {
        o["x"] = o.value("x", 0.0) + lx;
        o["y"] = o.value("y", 0.0) + ly;
        all.push_back(&o);
      }
      l["offsetx"] = 0;
      l["offsety"] = 0;
    }
  };
  walk(doc["layers"], 0, 0);
  std::set<int> linked;
  for (json* o : all) collectLinks(*o, linked);

  // Measuring, cutting and stripping all ask this one question, so an object lands either in the
  // pieces or in the scene, not both. Link targets stay in the scene because ids are kept there,
  // while pieces number theirs afresh.
  auto isCut = [&](const json& o) { return cuttable(classOf(o)) && !linked.count(o.value("id", 0)); };
  double minX = 0, maxX = 0;
  bool any = false;
  for (json* o : all) {
    if (!isCut(*o)) continue;
    double lo = (*o)["x"].get<double>(), hi = lo + o->value("width", 0.0);
    for (const char* key : {"polygon", "polyline"})
      if (o->contains(key))
        for (const auto& p : (*o)[key]) {
          lo = std::min(lo, (*o)["x"].get<double>() + p["x"].get<double>());
          hi = std::max(hi, (*o)["x"].get<double>() + p["x"].get<double>());
        }
    // The first object sets both ends; starting from 0 would stretch a level that begins at x =
    // 5000 back to the origin.
    minX = any ? std::min(minX, lo) : lo;
    maxX = any ? std::max(maxX, hi) : hi;
    any = true;
  }
  if (!any) {
    std::cerr << in << ": nothing to cut into pieces\n";
    return 1;
  }
  // Snaps the start down to a multiple of the piece width, also left of zero: minX = -100 gives x0
  // = -1310.72.
  const double x0 = std::floor(minX / kPieceWidth) * kPieceWidth;
  // The index of the last piece, not the count: a span of 3000 pixels is 2.29 widths, so imax is 2
  // and the pieces are p0 to p2.
  const int imax = std::max(0, int(std::ceil((maxX - x0) / kPieceWidth)) - 1);
  // The clamp puts an object standing exactly on the right end into the last piece.
  auto pieceOf = [&](double x) { return std::clamp(int(std::floor((x - x0) / kPieceWidth)), 0, imax); };

  std::map<int, json> pieces;
  // Ids run on through all pieces, so no two pieces share one.
  int nextId = 1;
  auto add = [&](int k, json o) {
    o["id"] = nextId++;
    pieces[k].push_back(std::move(o));
  };
  for (json* op : all) {
    json& o = *op;
    if (!isCut(o)) continue;
    const std::string cls = classOf(o);
    const P origin{o["x"].get<double>(), o["y"].get<double>()};
    const bool line = o.contains("polyline"), poly = o.contains("polygon");
    const bool rectGround = cls == "Ground" && !line && !poly && o.value("width", 0.0) > 0;
    // Anything without a ground shape to cut goes whole to the piece that holds its centre, even
    // if it reaches over the edge.
    if (cls != "Ground" || (!line && !poly && !rectGround)) {
      const double cx = origin.x + o.value("width", 0.0) * 0.5;
      add(pieceOf(cx), o);
      continue;
    }
    std::vector<P> pts;
    if (rectGround) {
      const double w = o["width"], h = o["height"];
      pts = {{origin.x, origin.y}, {origin.x + w, origin.y}, {origin.x + w, origin.y + h}, {origin.x, origin.y + h}};
    } else {
      for (const auto& p : o[line ? "polyline" : "polygon"])
        pts.push_back({origin.x + p["x"].get<double>(), origin.y + p["y"].get<double>()});
    }
    // Ground from 1000 to 3000 with x0 = 0 is split at 1310.72 and 2621.44 into three parts;
    // strips it does not reach give none.
    for (int k = 0; k <= imax; ++k) {
      const double a = x0 + k * kPieceWidth, b = a + kPieceWidth;
      std::vector<std::vector<P>> parts;
      if (line) parts = clipLine(pts, a, b);
      else if (auto c = clipPolygon(pts, a, b); !c.empty()) parts.push_back(c);
      for (auto& part : parts) {
        // The copy keeps the name, class and properties. Its old shape is dropped, and its
        // position moves to the first point of the part, so that point becomes 0,0.
        json piece = o;
        piece.erase("width");
        piece.erase("height");
        piece.erase("polyline");
        piece.erase("polygon");
        piece["x"] = part.front().x;
        piece["y"] = part.front().y;
        piece[line ? "polyline" : "polygon"] = pointsJson(part, part.front());
        if (!line) {
          // The edges the cut made, so the face is drawn without an outline down the seam.
          double lo = pts.front().x, hi = lo;
          // The extent of the whole shape, not of this part, tells a cut from a real end.
          for (const auto& q : pts) lo = std::min(lo, q.x), hi = std::max(hi, q.x);
          std::string bare;
          for (std::size_t e = 0; e < part.size(); ++e) {
            const P& u = part[e];
            const P& v = part[(e + 1) % part.size()];
            // Edge e runs from point e to the next one. It is a seam only if the shape goes on
            // beyond it, so a vertical side at the shape's own end keeps its outline. The middle
            // part of a rectangle from 1000 to 3000 has the seams "1,3".
            const bool cutAtA = a > lo && u.x == a && v.x == a, cutAtB = b < hi && u.x == b && v.x == b;
            if (cutAtA || cutAtB) bare += (bare.empty() ? "" : ",") + std::to_string(e);
          }
          if (!bare.empty()) {
            if (!piece.contains("properties")) piece["properties"] = json::array();
            piece["properties"].push_back(property("bareEdges", "string", bare));
          }
        }
        add(k, piece);
      }
    }
  }

  // The scene: everything else, the manager and Ruvel.
  json scene = doc;
  std::function<void(json&)> strip = [&](json& layers) {
    for (auto& l : layers) {
      if (l.value("type", "") == "group") strip(l["layers"]);
      if (l.value("type", "") != "objectgroup") continue;
      json kept = json::array();
      for (auto& o : l["objects"])
        if (!isCut(o)) kept.push_back(o);
      l["objects"] = kept;
    }
  };
  strip(scene["layers"]);
  // Takes the larger of the map's own counter and the highest id plus one, so the two objects
  // added below cannot clash with an existing id.
  int sceneNext = scene.value("nextobjectid", 1);
  for (json* o : all) sceneNext = std::max(sceneNext, o->value("id", 0) + 1);
  json streaming = {{"id", sceneNext}, {"name", folder}, {"type", "AsynLoadMngZ2"}, {"x", x0}, {"y", 0},
                    {"point", true}, {"width", 0}, {"height", 0}, {"rotation", 0}, {"visible", true},
                    {"properties", json::array({property("imax", "int", imax)})}};
  json ruvel = {{"id", sceneNext + 1}, {"name", "Ruvel"}, {"type", "Ruvel"}, {"x", 0}, {"y", 0},
                {"point", true}, {"width", 0}, {"height", 0}, {"rotation", 0}, {"visible", true}};
  int maxLayer = 0;
  for (auto& l : scene["layers"]) maxLayer = std::max(maxLayer, l.value("id", 0));
  scene["layers"].push_back({{"id", maxLayer + 1}, {"name", "Streaming"}, {"type", "objectgroup"},
                             {"draworder", "index"}, {"opacity", 1}, {"visible", true}, {"x", 0}, {"y", 0},
                             {"objects", json::array({streaming, ruvel})}});
  scene["nextobjectid"] = sceneNext + 2;
  scene["nextlayerid"] = maxLayer + 2;

  std::error_code ec;
  fs::create_directories(outDir / folder, ec);
  std::ofstream(outDir / (folder + ".tmj")) << scene.dump(1) << '\n';
  for (int k = 0; k <= imax; ++k) {
    // Starting from the whole map keeps its header, such as tile size and tilesets; only the
    // layers, properties and counters are replaced. A piece without objects is still written, so
    // the numbering has no gaps.
    json piece = doc;
    piece["layers"] = json::array({{{"id", 1}, {"name", "Piece"}, {"type", "objectgroup"}, {"draworder", "index"},
                                    {"opacity", 1}, {"visible", true}, {"x", 0}, {"y", 0},
                                    {"objects", pieces.count(k) ? pieces[k] : json::array()}}});
    // The left edge of the piece in metres: 20.48 for k = 1 when x0 is 0. The objects keep their
    // positions in level pixels and are not shifted by it.
    piece["properties"] = json::array({property("x", "float", (x0 + k * kPieceWidth) / kPixelsPerMetre)});
    piece["nextobjectid"] = nextId;
    piece["nextlayerid"] = 2;
    std::ofstream(outDir / folder / ("p" + std::to_string(k) + ".tmj")) << piece.dump(1) << '\n';
  }
  std::cout << folder << ": " << imax + 1 << " pieces\n";
  return 0;
}
