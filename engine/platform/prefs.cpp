#include "engine/platform/prefs.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/platform/atomic_file.hpp"

namespace eng {

namespace fs = std::filesystem;

namespace {

// One stored value as the writer writes it: {"i": n}, {"f": x} or {"s": "text"}, so its type
// survives. False for anything else, including numbers a float or an int cannot hold.
bool readValue(const nlohmann::json& v, std::variant<int, float, std::string>& out) {
  if (!v.is_object() || v.size() != 1) return false;
  const auto first = v.begin();
  const std::string tag = first.key();
  const nlohmann::json& x = first.value();
  if (tag == "i" && x.is_number_integer()) {
    const auto n = x.is_number_unsigned() ? (x.get<std::uint64_t>() > std::uint64_t(INT32_MAX) ? INT64_MAX : std::int64_t(x.get<std::uint64_t>()))
                                          : x.get<std::int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return false;
    out = int(n);
    return true;
  }
  if (tag == "f" && x.is_number()) {
    const double d = x.get<double>();
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) return false;
    out = float(d);
    return true;
  }
  if (tag == "s" && x.is_string()) {
    out = x.get<std::string>();
    return true;
  }
  return false;
}

}  // namespace

bool Prefs::open(const std::string& path) {
  path_ = path;
  values_.clear();
  dirty_ = false;
  failed_ = false;
  std::error_code ec;
  if (!fs::exists(path, ec)) return true;
  auto damaged = [&](const std::string& why) {
    values_.clear();
    std::string aside = keepAside(path);
    log::error("Preferences file \"" + path + "\" " + why + "; using defaults" +
               (aside.empty() ? std::string(" (it could not be moved aside)") : "; kept as \"" + aside + "\""));
    return false;
  };
  // The file only ever holds a dozen short values; anything large is not ours.
  const auto size = fs::file_size(path, ec);
  if (ec || !fs::is_regular_file(path, ec)) return damaged("is not a readable file");
  if (size > kMaxFileBytes) return damaged("is " + std::to_string(size) + " bytes, far more than settings take");
  std::ifstream in(path, std::ios::binary);
  std::string text(std::size_t(size), '\0');
  in.read(text.data(), std::streamsize(size));
  if (!in && !in.eof()) return damaged("cannot be read");
  text.resize(std::size_t(in.gcount()));
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return damaged("is damaged");
  // One bad entry costs only itself: the consent answers must not go with a broken volume.
  for (auto& [k, v] : j.items()) {
    Value value;
    if (readValue(v, value)) {
      values_[k] = std::move(value);
    } else {
      log::warn("Preferences file \"" + path + "\": the value of \"" + k + "\" is damaged; dropped");
      dirty_ = true;
    }
  }
  return true;
}

int Prefs::getInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

float Prefs::getFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return def;
}

std::string Prefs::getString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

void Prefs::setInt(const std::string& key, int v) {
  values_[key] = v;
  dirty_ = true;
}
void Prefs::setFloat(const std::string& key, float v) {
  // JSON has no infinity or NaN: such a value would not read back.
  if (!std::isfinite(v)) {
    log::warn("Preference \"" + key + "\" not stored: " + std::to_string(v) + " is not a finite number");
    return;
  }
  values_[key] = v;
  dirty_ = true;
}
void Prefs::setString(const std::string& key, const std::string& v) {
  values_[key] = v;
  dirty_ = true;
}
void Prefs::deleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}
void Prefs::deleteAll() {
  values_.clear();
  dirty_ = true;
}

bool Prefs::save() {
  if (path_.empty()) {
    dirty_ = false;
    return true;
  }
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) {
    if (auto* i = std::get_if<int>(&v)) j[k] = {{"i", *i}};
    else if (auto* f = std::get_if<float>(&v)) j[k] = {{"f", *f}};
    else j[k] = {{"s", std::get<std::string>(v)}};
  }
  // Text that is not UTF-8 is stored with replacement characters rather than not at all.
  std::string text = j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string err;
  // Whatever happens, the next try waits for the next change: a full disk is not fixed by
  // trying again every frame.
  dirty_ = false;
  if (!writeFileAtomic(path_, text.data(), text.size(), &err)) {
    log::error("Preferences could not be saved to \"" + path_ + "\": " + err);
    failed_ = true;
    return false;
  }
  failed_ = false;
  return true;
}

}  // namespace eng
