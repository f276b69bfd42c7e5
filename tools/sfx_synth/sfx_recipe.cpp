/*
 * Builds a sound recipe's JSON from a chain of files and turns such JSON into range-checked
 * structures. loadRecipeJson follows "extends" from file to file and lays the documents over each
 * other with mergeRecipe; parseRecipe then walks the result, with one Reader per JSON object and a
 * helper per kind of block. Bad values raise RecipeError with a path such as layers[2].env.attack.
 * Curves end up as Param points, which Param::at evaluates for a given time.
 */
#include "tools/sfx_synth/sfx_recipe.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

namespace bake::sfx {
namespace {

using nlohmann::json;

// Reads one JSON object and remembers which keys were asked for, so leftovers can be refused.
class Reader {
 public:
  Reader(const json& j, std::string path) : j_(j), path_(std::move(path)) {
    if (!j_.is_object()) fail(path_.empty() ? "a recipe must be a JSON object" : "must be an object");
  }

  [[noreturn]] void fail(const std::string& what) const { throw RecipeError(where() + what); }
  std::string where() const { return path_.empty() ? "" : path_ + ": "; }
  std::string child(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

  // Asking marks the key as known even when it is absent, and a null value counts as absent.
  // finish() relies on this, so a supported key must be asked for before finish() runs.
  bool has(const std::string& key) {
    seen_.insert(key);
    return j_.contains(key) && !j_.at(key).is_null();
  }
  const json& at(const std::string& key) {
    seen_.insert(key);
    return j_.at(key);
  }

  // The default is returned without a range check, so a caller may pass one outside lo..hi as a
  // marker.
  float number(const std::string& key, float def, float lo = -1e9f, float hi = 1e9f) {
    if (!has(key)) return def;
    return checkNumber(at(key), child(key), lo, hi);
  }
  std::optional<float> optNumber(const std::string& key, float lo = -1e9f, float hi = 1e9f) {
    if (!has(key)) return std::nullopt;
    return checkNumber(at(key), child(key), lo, hi);
  }
  std::string text(const std::string& key, const std::string& def) {
    if (!has(key)) return def;
    const json& v = at(key);
    if (!v.is_string()) throw RecipeError(child(key) + ": must be a string");
    return v.get<std::string>();
  }

  // JSON has no comments, so any object may carry a "comment" for the next author.
  void finish() const {
    // Without this call a misspelt key such as "atack" would be silently ignored and its default
    // used.
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!seen_.count(it.key()) && it.key() != "comment") throw RecipeError(child(it.key()) + ": unknown key");
  }

  // Static, so bare values such as array elements can be checked without a Reader. The finite test
  // is separate because NaN compares false against both bounds.
  static float checkNumber(const json& v, const std::string& path, float lo, float hi) {
    if (!v.is_number()) throw RecipeError(path + ": must be a number");
    const float f = v.get<float>();
    if (!std::isfinite(f) || f < lo || f > hi)
      throw RecipeError(path + ": " + std::to_string(f) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return f;
  }

 private:
  // A reference, so the JSON must outlive the Reader.
  const json& j_;
  std::string path_;
  std::set<std::string> seen_;
};

// Maps a name to its value, first match wins. The names passed over are collected along the way,
// so by the time nothing has matched the error can list them all.
template <typename E>
E pick(const std::string& value, std::initializer_list<std::pair<const char*, E>> choices, const std::string& path) {
  std::string names;
  for (const auto& [name, e] : choices) {
    if (value == name) return e;
    names += names.empty() ? name : std::string(", ") + name;
  }
  throw RecipeError(path + ": unknown value \"" + value + "\" (one of " + names + ")");
}

// "freq": 440 | {"from": 800, "to": 100, "time": 0.2, "curve": "exp"} | {"points": [[0, 800], [0.1, 90]]}
Param readParam(const json& v, const std::string& path, bool geometricByDefault, float lo, float hi) {
  // A bare number is a constant and skips the curve checks below, so it may be 0 where lo allows
  // it.
  if (v.is_number()) return Param::of(Reader::checkNumber(v, path, lo, hi));
  Reader r(v, path);
  Param p;
  p.geometric = geometricByDefault;
  if (r.has("curve")) {
    const std::string c = r.text("curve", "");
    p.geometric = pick<bool>(c, {{"exp", true}, {"linear", false}}, r.child("curve"));
  }
  if (r.has("points")) {
    const json& pts = r.at("points");
    if (!pts.is_array() || pts.empty()) r.fail("points must be a non-empty array of [time, value]");
    // Starts below the lowest allowed time so a first point at 0 passes. Equal times are accepted
    // and make a step in the curve.
    float last = -1.0f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const std::string ip = r.child("points") + "[" + std::to_string(i) + "]";
      if (!pts[i].is_array() || pts[i].size() != 2) throw RecipeError(ip + ": must be [time, value]");
      const float t = Reader::checkNumber(pts[i][0], ip, 0.0f, 600.0f);
      const float val = Reader::checkNumber(pts[i][1], ip, lo, hi);
      if (t < last) throw RecipeError(ip + ": times must not go backwards");
      last = t;
      p.points.emplace_back(t, val);
    }
  } else {
    const float from = r.number("from", 0.0f, lo, hi);
    // "to" falls back to "from", so {"from": 440} holds one value.
    const float to = r.number("to", from, lo, hi);
    const float time = r.number("time", -1.0f, -1.0f, 600.0f);
    if (!r.has("from")) r.fail("needs \"from\" (and \"to\") or \"points\"");
    // A negative time means "over the owner's whole duration"; the owner fills it in.
    p.points = {{0.0f, from}, {time, to}};
  }
  // "from", "to" and "time" are not asked for when "points" is given, so mixing the two forms is
  // refused here as unknown keys.
  r.finish();
  // Param::at divides by one value and raises the ratio to a power, which needs values above zero.
  // The frequency ranges already rule zero out; the FM index range does not.
  if (p.geometric)
    for (auto& [t, val] : p.points)
      if (val <= 0) throw RecipeError(path + ": an \"exp\" curve needs values above 0");
  return p;
}

// Fills in the end time that readParam left negative: a sweep with no "time" in a 0.2 s layer ends
// at 0.2. Times listed under "points" cannot be negative, so those curves pass unchanged. The
// floor keeps the end after the start.
void fitToDuration(Param& p, float duration) {
  if (p.points.size() == 2 && p.points[1].first < 0) p.points[1].first = std::max(duration, 1e-4f);
}

Envelope readEnvelope(const json& v, const std::string& path) {
  Reader r(v, path);
  Envelope e;
  e.attack = r.number("attack", e.attack, 0.0f, 60.0f);
  e.hold = r.number("hold", e.hold, 0.0f, 60.0f);
  e.decay = r.number("decay", e.decay, 0.0f, 60.0f);
  // Depends on decay having been read: with a decay the level falls to 0 unless told otherwise,
  // without one it stays at 1.
  e.sustain = r.number("sustain", e.decay > 0 ? 0.0f : 1.0f, 0.0f, 1.0f);
  e.release = r.number("release", e.release, 0.0f, 60.0f);
  if (r.has("curve")) e.exponential = pick<bool>(r.text("curve", ""), {{"exp", true}, {"linear", false}}, r.child("curve"));
  r.finish();
  return e;
}

// duration is the owner's length, used for frequency sweeps that give no time of their own.
// Filters keep their order in the array.
std::vector<Filter> readFilters(const json& v, const std::string& path, float duration) {
  if (!v.is_array()) throw RecipeError(path + ": must be an array of filters");
  std::vector<Filter> out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    Reader r(v[i], path + "[" + std::to_string(i) + "]");
    Filter f;
    // A missing "type" becomes an empty string, which matches no choice, so pick reports it
    // together with the valid names.
    f.type = pick<FilterType>(r.text("type", ""),
                              {{"lowpass", FilterType::Lowpass}, {"highpass", FilterType::Highpass}, {"bandpass", FilterType::Bandpass}},
                              r.child("type"));
    if (!r.has("freq")) r.fail("a filter needs \"freq\"");
    f.freq = readParam(r.at("freq"), r.child("freq"), true, 10.0f, 22000.0f);
    fitToDuration(f.freq, duration);
    f.q = r.number("q", f.q, 0.1f, 40.0f);
    // Fractions are cut off, so 2.7 gives 2 stages.
    f.stages = static_cast<int>(r.number("stages", 1.0f, 1.0f, 8.0f));
    r.finish();
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<Formant> readFormants(const json& v, const std::string& path, float duration) {
  if (!v.is_array()) throw RecipeError(path + ": must be an array of formants");
  std::vector<Formant> out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    Reader r(v[i], path + "[" + std::to_string(i) + "]");
    Formant f;
    if (!r.has("freq")) r.fail("a formant needs \"freq\"");
    f.freq = readParam(r.at("freq"), r.child("freq"), true, 10.0f, 22000.0f);
    fitToDuration(f.freq, duration);
    f.q = r.number("q", f.q, 0.1f, 100.0f);
    f.gain = r.number("gain", f.gain, 0.0f, 100.0f);
    r.finish();
    out.push_back(std::move(f));
  }
  return out;
}

Distortion readDistortion(const json& v, const std::string& path) {
  Reader r(v, path);
  Distortion d;
  d.drive = r.number("drive", d.drive, 0.01f, 1000.0f);
  d.mix = r.number("mix", d.mix, 0.0f, 1.0f);
  if (r.has("type")) d.hard = pick<bool>(r.text("type", ""), {{"soft", false}, {"hard", true}}, r.child("type"));
  r.finish();
  return d;
}

// The caller sets the depth limit: 48 for vibrato and wobble, 1 for tremolo. A block without
// "depth" gets 0.
Modulation readModulation(const json& v, const std::string& path, float maxDepth) {
  Reader r(v, path);
  Modulation m;
  m.rate = r.number("rate", 5.0f, 0.0f, 5000.0f);
  m.depth = r.number("depth", 0.0f, 0.0f, maxDepth);
  r.finish();
  return m;
}

// Order matters here: the wave must be known before "color" and "freq" are judged, and the
// duration before any sweep is read, because fitToDuration stretches open-ended sweeps to it.
Layer readLayer(const json& v, const std::string& path) {
  Reader r(v, path);
  Layer l;
  if (!r.has("osc")) r.fail("a layer needs \"osc\"");
  l.wave = pick<Wave>(r.text("osc", ""),
                      {{"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw}, {"triangle", Wave::Triangle}, {"noise", Wave::Noise}},
                      r.child("osc"));
  if (r.has("color")) {
    if (l.wave != Wave::Noise) r.fail("\"color\" is for noise layers");
    l.colour = pick<NoiseColour>(r.text("color", ""),
                                 {{"white", NoiseColour::White}, {"pink", NoiseColour::Pink}, {"brown", NoiseColour::Brown}},
                                 r.child("color"));
  }
  if (!r.has("duration")) r.fail("a layer needs \"duration\" (seconds)");
  l.duration = r.number("duration", 0.1f, 0.0005f, 600.0f);
  l.start = r.number("start", 0.0f, 0.0f, 600.0f);
  l.gain = r.number("gain", 1.0f, 0.0f, 100.0f);
  if (r.has("freq")) {
    l.freq = readParam(r.at("freq"), r.child("freq"), true, 0.01f, 22000.0f);
    fitToDuration(l.freq, l.duration);
  } else if (l.wave != Wave::Noise) {
    r.fail("a tone layer needs \"freq\"");
  }
  l.duty = r.number("duty", 0.5f, 0.01f, 0.99f);
  if (r.has("env")) l.env = readEnvelope(r.at("env"), r.child("env"));
  if (r.has("formants")) l.formants = readFormants(r.at("formants"), r.child("formants"), l.duration);
  if (r.has("filters")) l.filters = readFilters(r.at("filters"), r.child("filters"), l.duration);
  if (r.has("seed")) {
    // Checked first because get would quietly cut 1.5 down to 1. Negative seeds are allowed and
    // wrap to large unsigned values.
    if (!r.at("seed").is_number_integer()) r.fail("seed: must be a whole number");
    l.seed = static_cast<std::uint64_t>(r.at("seed").get<std::int64_t>());
  }
  if (r.has("distortion")) l.distortion = readDistortion(r.at("distortion"), r.child("distortion"));
  if (r.has("vibrato")) l.vibrato = readModulation(r.at("vibrato"), r.child("vibrato"), 48.0f);
  if (r.has("wobble")) l.wobble = readModulation(r.at("wobble"), r.child("wobble"), 48.0f);
  if (r.has("tremolo")) l.tremolo = readModulation(r.at("tremolo"), r.child("tremolo"), 1.0f);
  if (r.has("fm")) {
    Reader f(r.at("fm"), r.child("fm"));
    Fm fm;
    fm.ratio = f.number("ratio", 1.0f, 0.001f, 100.0f);
    if (f.has("index")) {
      // Linear unless "curve" says otherwise, so the index can start from or fall to 0.
      fm.index = readParam(f.at("index"), f.child("index"), false, 0.0f, 100.0f);
      fitToDuration(fm.index, l.duration);
    }
    f.finish();
    l.fm = fm;
  }
  if (r.has("repeat")) {
    Reader p(r.at("repeat"), r.child("repeat"));
    l.repeat.times = static_cast<int>(p.number("times", 1.0f, 1.0f, 1000.0f));
    // By default repeats follow end to end: three times 0.2 s start at 0, 0.2 and 0.4 after the
    // layer's start.
    l.repeat.every = p.number("every", l.duration, 0.0f, 600.0f);
    l.repeat.gain = p.number("gain", 1.0f, 0.0f, 10.0f);
    l.repeat.pitch = p.number("pitch", 1.0f, 0.01f, 100.0f);
    p.finish();
  }
  r.finish();
  return l;
}

}  // namespace

// Needs at least one point. Before the first and after the last the end values hold. A geometric
// sweep from 800 to 100 over 0.2 s gives about 283 at 0.1 s, where a linear one gives 450.
float Param::at(float t) const {
  if (points.size() == 1 || t <= points.front().first) return points.front().second;
  if (t >= points.back().first) return points.back().second;
  // Finds the first point later than t; the early returns guarantee that it exists and has a
  // predecessor. Where two inner points share a time, the later one's value applies from that time
  // on.
  auto it = std::upper_bound(points.begin(), points.end(), t, [](float v, const auto& p) { return v < p.first; });
  const auto& [t1, v1] = *it;
  const auto& [t0, v0] = *(it - 1);
  const float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
  if (geometric) return v0 * std::pow(v1 / v0, u);
  return v0 + (v1 - v0) * u;
}

// Layers are read before the recipe's own filters, whose open-ended sweeps need the total length.
Recipe parseRecipe(const json& j) {
  Reader r(j, "");
  Recipe rc;
  if (r.has("seed")) {
    const json& s = r.at("seed");
    if (!s.is_number_integer()) throw RecipeError("seed: must be a whole number");
    rc.seed = static_cast<std::uint64_t>(s.get<std::int64_t>());
  }
  rc.length = r.optNumber("length", 0.001f, 600.0f);
  rc.tail = r.optNumber("tail", 0.0f, 60.0f);
  if (r.has("peak")) {
    const json& p = r.at("peak");
    // false turns the peak setting off, while leaving the key out keeps the default. true is no
    // number, so checkNumber refuses it.
    if (p.is_boolean() && !p.get<bool>()) rc.peak.reset();
    else rc.peak = Reader::checkNumber(p, "peak", -96.0f, 0.0f);
  }
  rc.gain = r.number("gain", 1.0f, 0.0f, 100.0f);
  rc.pitch = r.number("pitch", 1.0f, 0.01f, 100.0f);
  rc.fadeOut = r.number("fadeOut", rc.fadeOut, 0.0f, 60.0f);
  if (!r.has("layers")) r.fail("a recipe needs \"layers\"");
  const json& layers = r.at("layers");
  if (!layers.is_array() || layers.empty()) throw RecipeError("layers: must be a non-empty array");
  float end = 0.0f;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    rc.layers.push_back(readLayer(layers[i], "layers[" + std::to_string(i) + "]"));
    const Layer& l = rc.layers.back();
    // End of the layer's last repeat: start 0.1, three times every 0.2 and duration 0.5 give 0.1 +
    // 0.4 + 0.5 = 1.0.
    end = std::max(end, l.start + (l.repeat.times - 1) * l.repeat.every + l.duration);
  }
  // An explicit length wins over the layers' end; the tail is not counted.
  const float total = rc.length.value_or(end);
  if (r.has("filters")) rc.filters = readFilters(r.at("filters"), "filters", total);
  if (r.has("distortion")) rc.distortion = readDistortion(r.at("distortion"), "distortion");
  if (r.has("echo")) {
    // The block's presence is what sets rc.echo: an empty object gives an echo with default
    // values.
    Reader e(r.at("echo"), "echo");
    Echo echo;
    echo.delay = e.number("delay", echo.delay, 0.001f, 10.0f);
    echo.feedback = e.number("feedback", echo.feedback, 0.0f, 0.95f);
    echo.mix = e.number("mix", echo.mix, 0.0f, 2.0f);
    echo.damp = e.number("damp", echo.damp, 0.0f, 22000.0f);
    e.finish();
    rc.echo = echo;
  }
  if (r.has("reverb")) {
    Reader e(r.at("reverb"), "reverb");
    Reverb rv;
    rv.room = e.number("room", rv.room, 0.0f, 1.0f);
    rv.damp = e.number("damp", rv.damp, 0.0f, 1.0f);
    rv.mix = e.number("mix", rv.mix, 0.0f, 2.0f);
    rv.predelay = e.number("predelay", rv.predelay, 0.0f, 1.0f);
    e.finish();
    rc.reverb = rv;
  }
  r.finish();
  return rc;
}

// Changes base in place, much like a JSON merge patch: objects merge key by key, null removes a
// key, and other values replace what was there. Arrays differ: an object with index keys patches
// single elements, so {"layers": {"1": {"gain": 0.5}}} alters the second layer's gain alone.
void mergeRecipe(json& base, const json& patch) {
  if (!patch.is_object()) {
    base = patch;
    return;
  }
  if (base.is_array()) {
    for (auto it = patch.begin(); it != patch.end(); ++it) {
      const std::string& k = it.key();
      if (k.empty() || !std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw RecipeError("\"" + k + "\": only index keys can patch an array");
      const std::size_t i = std::stoul(k);
      if (i >= base.size()) throw RecipeError("\"" + k + "\": the array has only " + std::to_string(base.size()) + " elements");
      // A null does not remove an element here, it overwrites it, so the other indices stay put.
      mergeRecipe(base[i], it.value());
    }
    return;
  }
  // Covers keys that base lacks, which base[it.key()] creates as null, and plain values that an
  // object patch replaces.
  if (!base.is_object()) base = json::object();
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    if (it.value().is_null()) base.erase(it.key());
    else mergeRecipe(base[it.key()], it.value());
  }
}

// Walks from the given file to the root of its chain, then merges back. files, if given, receives
// each path before it is opened, starting with the requested file, so it also names one that
// failed to load.
json loadRecipeJson(const std::filesystem::path& file, std::vector<std::filesystem::path>* files) {
  std::vector<std::filesystem::path> chain;
  std::filesystem::path current = file;
  std::vector<json> docs;
  for (;;) {
    // Canonical paths let the circle check recognise one file reached by different spellings, such
    // as a/../x.json and x.json.
    const auto canonical = std::filesystem::weakly_canonical(current);
    if (std::find(chain.begin(), chain.end(), canonical) != chain.end())
      throw RecipeError(current.string() + ": \"extends\" goes round in a circle");
    chain.push_back(canonical);
    if (files) files->push_back(current);
    std::ifstream in(current, std::ios::binary);
    if (!in) throw RecipeError(current.string() + ": cannot open");
    json j;
    try {
      j = json::parse(in);
    } catch (const json::exception& ex) {
      throw RecipeError(current.string() + ": " + ex.what());
    }
    if (!j.is_object()) throw RecipeError(current.string() + ": a recipe must be a JSON object");
    std::optional<std::string> base;
    if (j.contains("extends")) {
      if (!j["extends"].is_string()) throw RecipeError(current.string() + ": extends: must be a path");
      base = j["extends"].get<std::string>();
      // Removed because parseRecipe would refuse it as an unknown key.
      j.erase("extends");
    }
    docs.push_back(std::move(j));
    if (!base) break;
    // A relative base is looked up from the folder of the file that names it, not from the working
    // directory.
    std::filesystem::path next = current.parent_path() / *base;
    // Appends rather than replaces, so "hit.v2" becomes "hit.v2.json".
    if (next.extension() != ".json") next += ".json";
    current = next;
  }
  json merged = json::object();
  // Root first, so each file overrides the one it extends.
  for (auto it = docs.rbegin(); it != docs.rend(); ++it) mergeRecipe(merged, *it);
  return merged;
}

}  // namespace bake::sfx
