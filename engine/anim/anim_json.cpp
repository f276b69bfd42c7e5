/*
 * Turns JSON text into checked values for the animation loaders without throwing. A loader parses
 * into a Json, pulls fields out through the typed getters, then looks at ok() and calls report().
 * A getter that meets a bad value records the problem in error_ and still returns something
 * usable, normally the default, so a loader can read several fields in a row and test once at the
 * end.
 */
#include "engine/anim/anim_json.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"

namespace eng::animjson {

namespace {
const Json& nullJson() {
  static const Json n;
  return n;
}
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string quote(std::string_view s) {
  std::string out = "\"";
  out += s;
  out += '"';
  return out;
}

// Six digits leave alpha at 1; eight set it. "#ff800080" gives r = 255/255, g = 128/255, b = 0 and
// a = 128/255. On failure out is left untouched, because the result is built in c first.
bool parseHexColor(std::string_view s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float c[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    c[i] = float(hi * 16 + lo) / 255.0f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

bool Reader::parse(std::string_view text, Json& out) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // which is tested next.
  out = Json::parse(text.begin(), text.end(), nullptr, false);
  if (out.is_discarded()) return fail("file", "not valid JSON");
  if (!out.is_object()) return fail("file", "the top level must be an object");
  return true;
}

// Returns false whatever happens, so that a caller can record a problem and leave with one "return
// fail(...)".
bool Reader::fail(std::string_view where, std::string_view problem) {
  if (error_.empty()) {
    error_ = std::string(where);
    error_ += ": ";
    error_ += problem;
  }
  return false;
}

void Reader::report() const {
  if (error_.empty()) return;
  log::error(kind_ + " " + quote(name_) + ": " + error_);
}

float Reader::number(const Json& obj, const char* key, float def, std::string_view where) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_number()) {
    fail(where, quote(key) + " must be a number");
    return def;
  }
  double v = it->get<double>();
  // Checked while still a double, before the value is narrowed to float.
  if (!std::isfinite(v) || std::fabs(v) > 1e9) {
    fail(where, quote(key) + " is out of range");
    return def;
  }
  return float(v);
}

int Reader::integer(const Json& obj, const char* key, int def, std::string_view where) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  // A number written with a fraction part, such as 2.0, is stored as a float by the parser and is
  // refused here even though its value is whole.
  if (!it->is_number_integer()) {
    fail(where, quote(key) + " must be a whole number");
    return def;
  }
  auto v = it->get<long long>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    fail(where, quote(key) + " is out of range");
    return def;
  }
  return int(v);
}

bool Reader::boolean(const Json& obj, const char* key, bool def, std::string_view where) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_boolean()) {
    fail(where, quote(key) + " must be true or false");
    return def;
  }
  return it->get<bool>();
}

std::string Reader::string(const Json& obj, const char* key, std::string_view where, std::string def) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_string()) {
    fail(where, quote(key) + " must be a string");
    return def;
  }
  return it->get<std::string>();
}

std::string Reader::name(const Json& obj, const char* key, std::string_view where) {
  auto it = obj.find(key);
  // Unlike string(), a missing key is a failure here, and the empty result tells the caller
  // nothing by itself: ok() does.
  if (it == obj.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    fail(where, quote(key) + " must be a non-empty string");
    return {};
  }
  return it->get<std::string>();
}

Color Reader::color(const Json& obj, const char* key, Color def, std::string_view where) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  Color c;
  if (!it->is_string() || !parseHexColor(it->get_ref<const std::string&>(), c)) {
    fail(where, quote(key) + " must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return def;
  }
  return c;
}

const Json& Reader::array(const Json& obj, const char* key, std::string_view where) {
  auto it = obj.find(key);
  // The shared null has size 0, so a loop over a missing list simply runs no times. Otherwise the
  // reference points into obj and is valid only as long as obj is.
  if (it == obj.end()) return nullJson();
  if (!it->is_array()) {
    fail(where, quote(key) + " must be an array");
    return nullJson();
  }
  return *it;
}

const Json& Reader::object(const Json& obj, const char* key, std::string_view where) {
  auto it = obj.find(key);
  if (it == obj.end()) return nullJson();
  if (!it->is_object()) {
    fail(where, quote(key) + " must be an object");
    return nullJson();
  }
  return *it;
}

float Reader::ranged(const Json& obj, const char* key, float def, float lo, float hi, std::string_view where) {
  float v = number(obj, key, def, where);
  // The default goes through the same check, so a default outside [lo, hi] fails even when the key
  // is absent. If number() already failed, its message is the one kept.
  if (v < lo || v > hi) {
    fail(where, quote(key) + " is out of range");
    return def;
  }
  return v;
}

MessageArg Reader::eventArg(const Json& obj, std::string_view where) {
  MessageArg arg;
  int given = 0;
  if (obj.contains("int")) {
    arg = integer(obj, "int", 0, where);
    ++given;
  }
  if (obj.contains("float")) {
    arg = number(obj, "float", 0, where);
    ++given;
  }
  if (obj.contains("string")) {
    arg = string(obj, "string", where);
    ++given;
  }
  if (given > 1) fail(where, "an event takes at most one of \"int\", \"float\" and \"string\"");
  return arg;
}

bool Reader::events(const Json& list, std::string_view where, float maxTime, std::vector<AnimEvent>& out,
                    float& end) {
  // Starts below the lowest time allowed, so a first event at 0 passes the order check. Equal
  // times are accepted; only a step back fails.
  float last = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& e = list[i];
    std::string w = std::string(where) + "event " + std::to_string(i);
    if (!e.is_object()) return fail(w, "must be an object");
    AnimEvent ev;
    ev.time = ranged(e, "time", 0, 0, maxTime, w);
    ev.name = name(e, "name", w);
    ev.arg = eventArg(e, w);
    // Tested before the event is appended, so a bad one never reaches out. The events before it
    // stay there, so the caller must drop the list when this returns false.
    if (!ok()) return false;
    if (ev.time < last) return fail(w, "events must be in time order");
    last = ev.time;
    end = std::max(end, ev.time);
    out.push_back(std::move(ev));
  }
  return true;
}

}  // namespace eng::animjson
