#pragma once
// Typed values out of a content JSON file. A value of the wrong type or out of range never stops
// the game: it is logged with the file, the key and the problem, and the default is used.
// nlohmann's own get<T>() throws on a wrong type and converts 1e20 to int without a check, so
// readers of outside data go through here instead.
#include <climits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng::jsonf {

using Json = nlohmann::json;

// The largest magnitude a float field may hold; beyond it arithmetic on it goes to infinity.
inline constexpr double kMaxNumber = 1e30;

// Parses text as one JSON object; logs `"<file>": <problem>` and returns false otherwise.
bool parseObject(std::string_view text, std::string_view file, Json& out);

// Every value of one object of one file. `where` prefixes the key in the log line
// ("regions/ui/back/" gives "regions/ui/back/x").
class Fields {
 public:
  Fields(const Json& obj, std::string_view file, std::string where = {});

  bool has(const char* key) const;
  bool boolean(const char* key, bool def) const;
  int integer(const char* key, int def, int lo = INT_MIN, int hi = INT_MAX) const;
  float number(const char* key, float def, float lo = float(-kMaxNumber), float hi = float(kMaxNumber)) const;
  std::string string(const char* key, std::string def = {}) const;
  // Present and of that kind, else null (logged when present with another type).
  const Json* array(const char* key) const;
  const Json* object(const char* key) const;
  // One element of an array as a number; def (logged) when it is not one.
  float element(const Json& array, std::size_t i, const char* key, float def) const;

  // How many values were refused so far.
  int problems() const { return problems_; }

 private:
  const Json* find(const char* key) const;
  void refuse(std::string_view key, std::string_view problem) const;

  const Json& obj_;
  std::string file_, where_;
  mutable int problems_ = 0;
};

}  // namespace eng::jsonf
