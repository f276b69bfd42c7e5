#pragma once
// Reading the animation files: typed field access that records the first problem instead of
// throwing, so every loader rejects bad data with one line naming the file and the problem.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/anim/anim_keys.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace eng::animjson {

using Json = nlohmann::json;

// The longest time any animation file may name, in seconds.
inline constexpr float kMaxTime = 100000.0f;

class Reader {
 public:
  Reader(std::string_view kind, std::string_view name) : kind_(kind), name_(name) {}

  // Parses text into out; false (with the problem recorded) when it is not a JSON object.
  bool parse(std::string_view text, Json& out);

  bool ok() const { return error_.empty(); }
  // Keeps only the first problem: it is the one to fix, and later ones often follow from it.
  bool fail(std::string_view where, std::string_view problem);
  // Writes the error line: `<kind> "<name>": <where>: <problem>`.
  void report() const;
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }

  // Optional fields: missing gives the default; present with the wrong type fails.
  float number(const Json& obj, const char* key, float def, std::string_view where);
  int integer(const Json& obj, const char* key, int def, std::string_view where);
  bool boolean(const Json& obj, const char* key, bool def, std::string_view where);
  std::string string(const Json& obj, const char* key, std::string_view where, std::string def = {});
  Color color(const Json& obj, const char* key, Color def, std::string_view where);
  // A required non-empty string.
  std::string name(const Json& obj, const char* key, std::string_view where);
  // An optional array or object field; a null Json when missing, failing on the wrong type.
  const Json& array(const Json& obj, const char* key, std::string_view where);
  const Json& object(const Json& obj, const char* key, std::string_view where);
  // A number in [lo, hi].
  float ranged(const Json& obj, const char* key, float def, float lo, float hi, std::string_view where);
  // The event argument fields "int", "float" or "string" (at most one).
  MessageArg eventArg(const Json& obj, std::string_view where);
  // An event list ({"time", "name", argument}) in time order, each at most maxTime; appended to
  // out, with `end` raised to the last event's time. `where` prefixes each event's position.
  bool events(const Json& list, std::string_view where, float maxTime, std::vector<AnimEvent>& out, float& end);

 private:
  std::string kind_, name_, error_;
};

bool parseHexColor(std::string_view s, Color& out);
std::string quote(std::string_view s);

}  // namespace eng::animjson
