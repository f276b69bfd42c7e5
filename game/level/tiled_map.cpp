/*
 * Parses a Tiled JSON map into world units and refuses it if a check fails. readTiledMap tests the
 * document's head, then a Reader walks the layers, recursing into groups, and collects the
 * well-formed objects. Only then is that list compared with the registered prefabs, because a link
 * may point at an object that comes later in the text. Failures go as text into the caller's
 * problems list, whose growth decides the result. checkLevelObjects is a separate pass over a
 * finished map.
 */
#include "game/level/tiled_map.hpp"

#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace holdout {

const MapObject* TiledMap::find(int id) const {
  for (const auto& o : objects)
    if (o.id == id) return &o;
  return nullptr;
}

namespace {

using nlohmann::json;

const char* typeName(PropType t) {
  switch (t) {
    case PropType::Bool: return "bool";
    case PropType::Int: return "int";
    case PropType::Float: return "float";
    case PropType::String: return "string";
    case PropType::Color: return "color";
    case PropType::Object: return "object";
  }
  return "?";
}

// Tiled writes an integer for a float that happens to be whole, and "file" is a string that
// names a path; everything else must match exactly.
bool typeFits(PropType want, const std::string& tiled) {
  switch (want) {
    case PropType::Bool: return tiled == "bool";
    case PropType::Int: return tiled == "int";
    case PropType::Float: return tiled == "float" || tiled == "int";
    case PropType::String: return tiled == "string" || tiled == "file";
    case PropType::Color: return tiled == "color";
    case PropType::Object: return tiled == "object";
  }
  return false;
}

bool isHex(std::string_view s) {
  // The cast matters: std::isxdigit is undefined for a negative char. An empty view passes, so the
  // callers check the length first.
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Tiled's "#AARRGGBB" or "#RRGGBB" into the engine's "#rrggbbaa"; "" stays unset.
std::optional<std::string> tiledColour(const std::string& v) {
  if (v.empty()) return v;
  if (v.size() == 7 && v[0] == '#' && isHex(v.substr(1))) return v + "ff";
  // Alpha moves from front to back: "#80ff0000" gives "ff0000" from index 3 and "80" from index 1,
  // so "#ff000080".
  if (v.size() == 9 && v[0] == '#' && isHex(v.substr(1))) return "#" + v.substr(3) + v.substr(1, 2);
  return std::nullopt;
}

// Far beyond any street (1.5 km); what lies further is a slip of the mouse or garbage, and
// would have the level kit lay out edge pieces and tiles by the million.
constexpr float kFarPx = 100000;
constexpr const char* kTooFar = "lies too far out (beyond 100000 px)";
bool tooFar(float v) { return std::fabs(v) > kFarPx; }

// Working state of one read. ids also keeps objects that are refused after their id was accepted,
// so a link to one of them adds no second problem. declared is keyed by object id, then property
// name, and is filled while the layers are read for checkAgainstPrefabs to use.
struct Reader {
  std::string file;
  std::vector<std::string>& problems;
  TiledMap map;
  std::set<int> ids;
  // Tiled's declared type of every property, for the check against the prefab.
  std::map<int, std::map<std::string, std::string>> declared;

  void mapProblem(const std::string& what) { problems.push_back(file + ": " + what); }
  void objectProblem(int id, const std::string& what) {
    problems.push_back(file + ": object " + std::to_string(id) + ": " + what);
  }

  static bool number(const json& j, const char* key, float& out, bool required) {
    auto it = j.find(key);
    // An absent optional key succeeds and leaves out at the caller's default.
    if (it == j.end()) return !required;
    if (!it->is_number()) return false;
    out = it->get<float>();
    // Refuses a number too large for a float, such as 1e39, which would turn infinite.
    return std::isfinite(out);
  }

  // Custom properties as {name: value} with their Tiled types; false on a malformed list.
  bool properties(const json& owner, json& out, std::map<std::string, std::string>& types,
                  const std::function<void(const std::string&)>& problem) {
    // Bad entries are reported and skipped while the rest are still read, so one call can report
    // several; the result is false if any failed.
    auto it = owner.find("properties");
    if (it == owner.end()) return true;
    if (!it->is_array()) {
      problem("\"properties\" is not a list");
      return false;
    }
    bool ok = true;
    for (const auto& p : *it) {
      if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value")) {
        problem("a property without a name or a value");
        ok = false;
        continue;
      }
      const std::string name = p["name"].get<std::string>();
      std::string type = "string";
      if (auto t = p.find("type"); t != p.end()) {
        if (!t->is_string()) {
          problem("property \"" + name + "\" has a type that is not a name");
          ok = false;
          continue;
        }
        type = t->get<std::string>();
      }
      // types doubles as the record of names already accepted; without this check a second value
      // would silently replace the first.
      if (types.count(name)) {
        problem("property \"" + name + "\" is set twice");
        ok = false;
        continue;
      }
      const json& v = p["value"];
      json value;
      if (type == "bool" && v.is_boolean()) {
        value = v;
      } else if (type == "int" && v.is_number_integer()) {
        // A value written 3.0 is a floating-point number to the JSON parser and does not pass as
        // an int.
        value = v;
      } else if (type == "float" && v.is_number()) {
        value = v.get<double>();
      } else if ((type == "string" || type == "file") && v.is_string()) {
        value = v;
      } else if (type == "object" && v.is_number_integer()) {
        value = v;
      } else if (type == "color" && v.is_string()) {
        auto c = tiledColour(v.get<std::string>());
        if (!c) {
          problem("property \"" + name + "\" holds a bad colour");
          ok = false;
          continue;
        }
        value = *c;
      } else if (type == "bool" || type == "int" || type == "float" || type == "string" || type == "file" ||
                 type == "object" || type == "color") {
        // A known type whose value has the wrong JSON kind, such as an int holding "5"; a type
        // outside the seven known names falls to the next branch.
        problem("property \"" + name + "\" is declared " + type + " but holds " + std::string(v.type_name()));
        ok = false;
        continue;
      } else {
        problem("property \"" + name + "\" has type \"" + type + "\", which maps cannot use");
        ok = false;
        continue;
      }
      types[name] = type;
      out[name] = std::move(value);
    }
    return ok;
  }

  // Reads one object, converts it to metres and appends it only if nothing in it was refused. A
  // problem ends the object at once, so it reports just its first one, save for properties(),
  // which goes through the whole list before giving up.
  void object(const json& o, const std::string& layer, eng::Vec2 offsetPx) {
    if (!o.is_object() || !o.contains("id") || !o["id"].is_number_integer()) {
      mapProblem("layer \"" + layer + "\": an object without an id");
      return;
    }
    const json& idj = o["id"];
    const long long rawId = idj.get<long long>();
    // Ids must lie in 1 to 2147483647: they are kept in an int, and 0 means no link. The message
    // prints the JSON's own number because a huge unsigned one can wrap in rawId;
    // 18446744073709551615 would read as -1.
    if (rawId <= 0 || rawId > 0x7fffffff) {
      mapProblem("layer \"" + layer + "\": object id " + idj.dump() + " is out of range");
      return;
    }
    MapObject m;
    m.id = int(rawId);
    m.layer = layer;
    auto problem = [&](const std::string& what) { objectProblem(m.id, what); };
    // A second object with the same id ends here, so declared[m.id] belongs to one object.
    if (!ids.insert(m.id).second) {
      problem("the id is used twice");
      return;
    }
    if (o.contains("gid")) return problem("tile objects are not read; use a \"Prop\" with a sprite");
    if (o.contains("template")) return problem("object templates are not read");

    if (auto n = o.find("name"); n != o.end()) {
      if (!n->is_string()) return problem("the name is not a text");
      m.name = n->get<std::string>();
    }
    std::string cls, type;
    if (auto c = o.find("class"); c != o.end() && c->is_string()) cls = c->get<std::string>();
    if (auto t = o.find("type"); t != o.end() && t->is_string()) type = t->get<std::string>();
    if (!cls.empty() && !type.empty() && cls != type) return problem("class \"" + cls + "\" and type \"" + type + "\" differ");
    // Either key may name the class; an empty result is left for checkAgainstPrefabs to report.
    m.cls = cls.empty() ? type : cls;

    float x = 0, y = 0, w = 0, h = 0, rot = 0;
    if (!number(o, "x", x, true) || !number(o, "y", y, true)) return problem("no position");
    if (!number(o, "width", w, false) || !number(o, "height", h, false) || w < 0 || h < 0)
      return problem("a bad size");
    if (!number(o, "rotation", rot, false)) return problem("a bad rotation");
    x += offsetPx.x;
    y += offsetPx.y;
    // Tested after the layer offset is added, so a near object in a far layer is caught as well.
    if (tooFar(x) || tooFar(y) || tooFar(w) || tooFar(h)) return problem(kTooFar);

    const auto pointFlag = o.find("point");
    const bool isPoint = pointFlag != o.end() && pointFlag->is_boolean() && pointFlag->get<bool>();
    const json* shape = nullptr;
    if (auto p = o.find("polygon"); p != o.end()) {
      shape = &*p;
      m.closed = true;
    } else if (auto l = o.find("polyline"); l != o.end()) {
      shape = &*l;
    }
    // Flipping the y axis reverses the sense of turning, so Tiled's 90 becomes -90.
    m.rotation = -rot;
    if (shape) {
      if (!shape->is_array()) return problem("its points are not a list");
      for (const auto& pt : *shape) {
        float px = 0, py = 0;
        if (!pt.is_object() || !number(pt, "x", px, true) || !number(pt, "y", py, true))
          return problem("a point without x and y");
        if (tooFar(px) || tooFar(py)) return problem(kTooFar);
        // Points stay relative to the origin and unturned; only the y axis flips, and m.rotation
        // carries the turn. At 64 pixels to the metre, (128, 64) becomes (2, -1).
        m.points.push_back({px / kMapPixelsPerMetre, -py / kMapPixelsPerMetre});
      }
      const std::size_t least = m.closed ? 3 : 2;
      if (m.points.size() < least)
        return problem(std::string(m.closed ? "a polygon" : "a polyline") + " needs at least " +
                       std::to_string(least) + " points");
      m.position = {x / kMapPixelsPerMetre, -y / kMapPixelsPerMetre};
    } else if (isPoint) {
      m.position = {x / kMapPixelsPerMetre, -y / kMapPixelsPerMetre};
    } else {
      // The centre of a rectangle turned clockwise (y down) about its top-left corner.
      const float r = rot * eng::kDeg2Rad;
      // For a box of 128 by 64 at (128, 64) turned 90 degrees, cx = 128 + 0 - 32 = 96 and cy = 64
      // + 64 + 0 = 128, giving position (1.5, -2) and size (2, 1). Ellipses have a width and
      // height too and come through here as well.
      const float cx = x + (w * 0.5f) * std::cos(r) - (h * 0.5f) * std::sin(r);
      const float cy = y + (w * 0.5f) * std::sin(r) + (h * 0.5f) * std::cos(r);
      m.position = {cx / kMapPixelsPerMetre, -cy / kMapPixelsPerMetre};
      m.size = {w / kMapPixelsPerMetre, h / kMapPixelsPerMetre};
    }

    if (!properties(o, m.props, declared[m.id], problem)) return;
    map.objects.push_back(std::move(m));
  }

  void layers(const json& list, eng::Vec2 offsetPx) {
    if (!list.is_array()) return mapProblem("\"layers\" is not a list");
    for (const auto& l : list) {
      if (!l.is_object()) {
        mapProblem("a layer that is not an object");
        continue;
      }
      const std::string name = l.contains("name") && l["name"].is_string() ? l["name"].get<std::string>() : "";
      const std::string type = l.contains("type") && l["type"].is_string() ? l["type"].get<std::string>() : "";
      eng::Vec2 off = offsetPx;
      float ox = 0, oy = 0;
      if (!number(l, "offsetx", ox, false) || !number(l, "offsety", oy, false)) {
        mapProblem("layer \"" + name + "\": a bad offset");
        continue;
      }
      // Offsets add up through nested groups: a group at 64 holding a layer at 32 shifts its
      // objects by 96 pixels.
      off += {ox, oy};
      if (type == "objectgroup") {
        auto objs = l.find("objects");
        if (objs == l.end() || !objs->is_array()) {
          mapProblem("layer \"" + name + "\": \"objects\" is not a list");
          continue;
        }
        for (const auto& o : *objs) object(o, name, off);
      } else if (type == "group") {
        if (!l.contains("layers")) {
          mapProblem("layer \"" + name + "\": a group without layers");
          continue;
        }
        layers(l["layers"], off);
      } else if (type == "tilelayer") {
        mapProblem("layer \"" + name + "\": tile layers are not read; draw ground as \"Ground\" polygons");
      } else if (type == "imagelayer") {
        mapProblem("layer \"" + name + "\": image layers are not read; place a \"ParallaxScript\" object");
      } else {
        mapProblem("layer \"" + name + "\": unknown layer type \"" + type + "\"");
      }
    }
  }

  void checkAgainstPrefabs() {
    for (const MapObject& m : map.objects) {
      auto problem = [&](const std::string& what) { objectProblem(m.id, what); };
      if (m.cls.empty()) {
        problem("no class; every object names a prefab");
        continue;
      }
      const PrefabSpec* spec = findPrefab(m.cls);
      if (!spec) {
        problem("unknown class \"" + m.cls + "\"");
        continue;
      }
      const auto& types = declared[m.id];
      bool ok = true;
      for (auto it = m.props.begin(); it != m.props.end(); ++it) {
        const std::string& name = it.key();
        const json& value = it.value();
        const PropSpec* ps = nullptr;
        for (const auto& s : spec->props)
          if (s.name == name) ps = &s;
        if (!ps) {
          problem("class \"" + m.cls + "\" has no property \"" + name + "\"");
          ok = false;
          continue;
        }
        // at() finds the name because properties() writes the value and its type together, and an
        // object with a refused property never reaches this list.
        const std::string& tiled = types.at(name);
        if (!typeFits(ps->type, tiled)) {
          problem("property \"" + name + "\" is " + tiled + ", \"" + m.cls + "\" wants " + typeName(ps->type));
          ok = false;
          continue;
        }
        if (ps->type == PropType::Object) {
          const int link = value.get<int>();
          // ids is complete by now, so links to later objects resolve; 0 is an unset link and
          // passes this test.
          if (link != 0 && !ids.count(link)) {
            problem("property \"" + name + "\" links to object " + std::to_string(link) + ", which is not in the map");
            ok = false;
          }
        }
      }
      for (const auto& s : spec->props) {
        if (!s.required) continue;
        auto it = m.props.find(s.name);
        if (it == m.props.end() || (s.type == PropType::Object && it->get<int>() == 0)) {
          problem("\"" + m.cls + "\" needs property \"" + s.name + "\"");
          ok = false;
        }
      }
      // The prefab's own check runs only when names, types, links and required properties have
      // passed, so it can rely on them.
      if (ok && spec->check) {
        if (std::string why = spec->check(m); !why.empty()) problem(why);
      }
    }
  }
};

}  // namespace

std::optional<TiledMap> readTiledMap(std::string_view text, const std::string& file,
                                     std::vector<std::string>& problems) {
  // problems may already hold entries from the caller, so success is judged by growth and not by
  // emptiness.
  const std::size_t before = problems.size();
  Reader r{file, problems, {}, {}, {}};
  r.map.file = file;
  // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    r.mapProblem("not a JSON map");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    r.mapProblem("not a Tiled map");
    return std::nullopt;
  }
  // A missing "type" is accepted, while a missing "orientation" below defaults to null, which
  // differs from "orthogonal" and refuses the map.
  if (auto t = doc.find("type"); t != doc.end() && *t != "map") {
    r.mapProblem("not a Tiled map");
    return std::nullopt;
  }
  if (doc.value("orientation", json()) != "orthogonal") {
    r.mapProblem("only orthogonal maps are read");
    return std::nullopt;
  }
  if (!doc.contains("layers")) {
    r.mapProblem("no layers");
    return std::nullopt;
  }
  std::map<std::string, std::string> mapTypes;
  r.properties(doc, r.map.properties, mapTypes, [&](const std::string& what) { r.mapProblem(what); });
  r.layers(doc["layers"], {});
  // Runs even when the layers had problems, so one read reports both kinds.
  r.checkAgainstPrefabs();
  if (problems.size() != before) return std::nullopt;
  // r.map is a member and not a local variable, so without std::move it would be copied.
  return std::move(r.map);
}

// Counts objects by class and appends what a playable level lacks. readTiledMap does not call
// this, so a caller that loads a level has to, and it learns of a failure only from the growth of
// problems. Two "Player" objects are as much a problem as none, while for the way out one or more
// objects of the four classes will do.
void checkLevelObjects(const TiledMap& map, std::vector<std::string>& problems) {
  auto count = [&](const char* cls) {
    int n = 0;
    for (const auto& o : map.objects) n += o.cls == cls;
    return n;
  };
  for (const char* cls : {"CameraScript", "Player", "Managers"}) {
    // A class the game does not register cannot be placed at all, so it is not asked for.
    if (!findPrefab(cls)) continue;
    if (int n = count(cls); n != 1)
      problems.push_back(map.file + ": a level needs exactly one \"" + cls + "\" object (found " + std::to_string(n) + ")");
  }
  // A boss's death ends its level.
  if (count("EndLevelTrigger") + count("Mission00") + count("BossAI") + count("Boss2AI") == 0)
    problems.push_back(map.file + ": a level needs a way out (an \"EndLevelTrigger\", a \"Mission00\" or a \"BossAI\")");
}

}  // namespace holdout
