/*
 * Reads typed values out of JSON so that wrong content gives a logged warning and the caller's
 * default, not an exception. parseObject parses a text once; a Fields then wraps the object, and
 * its getters look the key up with find, check kind and range, and end in refuse when a check
 * fails. A missing key is no problem and gives the default silently. Refusals are counted per
 * Fields.
 */
#include "engine/assets/json_fields.hpp"

#include <cmath>

#include "engine/core/log.hpp"

namespace eng::jsonf {

bool parseObject(std::string_view text, std::string_view file, Json& out) {
  // With exceptions off, a syntax error gives a discarded value instead of a throw. Both failures
  // below reset out to null, which Fields reads as an object without keys.
  out = Json::parse(text.begin(), text.end(), nullptr, false);
  if (out.is_discarded()) {
    log::error("\"" + std::string(file) + "\": not valid JSON");
    out = Json();
    return false;
  }
  if (!out.is_object()) {
    log::error("\"" + std::string(file) + "\": the top level is not an object");
    out = Json();
    return false;
  }
  return true;
}

// Keeps a reference to obj, so the Json must outlive this reader; file and where are held as its
// own strings.
Fields::Fields(const Json& obj, std::string_view file, std::string where) : obj_(obj), file_(file), where_(std::move(where)) {}

const Json* Fields::find(const char* key) const {
  if (!obj_.is_object()) return nullptr;
  auto it = obj_.find(key);
  return it == obj_.end() ? nullptr : &*it;
}

bool Fields::has(const char* key) const { return find(key) != nullptr; }

void Fields::refuse(std::string_view key, std::string_view problem) const {
  ++problems_;
  log::warn("\"" + file_ + "\": \"" + where_ + std::string(key) + "\" " + std::string(problem) + "; using the default");
}

bool Fields::boolean(const char* key, bool def) const {
  const Json* v = find(key);
  if (!v) return def;
  if (!v->is_boolean()) {
    refuse(key, "is not true or false");
    return def;
  }
  return v->get<bool>();
}

int Fields::integer(const char* key, int def, int lo, int hi) const {
  const Json* v = find(key);
  if (!v) return def;
  // Whole numbers written as 12.0 are accepted; 12.5, "12" and 1e20 are not.
  double d = 0;
  if (v->is_number_integer()) {
    if (v->is_number_unsigned()) {
      const auto u = v->get<std::uint64_t>();
      // Anything above INT64_MAX becomes 1e30, which no int limit reaches, so the range check
      // refuses it.
      d = u > std::uint64_t(INT64_MAX) ? 1e30 : double(u);
    } else {
      d = double(v->get<std::int64_t>());
    }
  } else if (v->is_number_float()) {
    d = v->get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) {
      refuse(key, "is not a whole number");
      return def;
    }
  } else {
    refuse(key, "is not a number");
    return def;
  }
  // Compared as doubles before the cast, because converting an out-of-range double to int is
  // undefined: 1e20 is whole and gets this far, then is refused here.
  if (d < double(lo) || d > double(hi)) {
    refuse(key, "is out of range [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return def;
  }
  return int(d);
}

float Fields::number(const char* key, float def, float lo, float hi) const {
  const Json* v = find(key);
  if (!v) return def;
  if (!v->is_number()) {
    refuse(key, "is not a number");
    return def;
  }
  const double d = v->get<double>();
  // A negated test, so that NaN, for which both comparisons are false, is refused too.
  if (!(d >= double(lo) && d <= double(hi))) {
    refuse(key, "is out of range");
    return def;
  }
  return float(d);
}

std::string Fields::string(const char* key, std::string def) const {
  const Json* v = find(key);
  if (!v) return def;
  if (!v->is_string()) {
    refuse(key, "is not a string");
    return def;
  }
  return v->get<std::string>();
}

const Json* Fields::array(const char* key) const {
  const Json* v = find(key);
  if (v && !v->is_array()) {
    refuse(key, "is not a list");
    return nullptr;
  }
  return v;
}

const Json* Fields::object(const char* key) const {
  const Json* v = find(key);
  if (v && !v->is_object()) {
    refuse(key, "is not an object");
    return nullptr;
  }
  return v;
}

float Fields::element(const Json& array, std::size_t i, const char* key, float def) const {
  // The size is checked before the indexing. An index past the end is logged like a wrong type,
  // under a name such as size[2].
  if (!array.is_array() || i >= array.size() || !array[i].is_number() ||
      !(std::fabs(array[i].get<double>()) <= kMaxNumber)) {
    refuse(std::string(key) + "[" + std::to_string(i) + "]", "is not a number");
    return def;
  }
  return float(array[i].get<double>());
}

}  // namespace eng::jsonf
