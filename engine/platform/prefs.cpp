#include "engine/platform/prefs.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/platform/atomic_file.hpp"

namespace eng {

namespace fs = std::filesystem;

bool Prefs::open(const std::string& path) {
  path_ = path;
  values_.clear();
  dirty_ = false;
  std::error_code ec;
  if (!fs::exists(path, ec)) return true;
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  bool ok = in.good() || in.eof();
  nlohmann::json j;
  if (ok) {
    j = nlohmann::json::parse(ss.str(), nullptr, false);
    ok = !j.is_discarded() && j.is_object();
  }
  if (ok) {
    for (auto& [k, v] : j.items()) {
      // Each value is stored as {"i": n}, {"f": x} or {"s": "text"} so its type survives.
      if (!v.is_object() || v.size() != 1) { ok = false; break; }
      if (v.contains("i") && v["i"].is_number_integer()) values_[k] = int(v["i"].get<long long>());
      else if (v.contains("f") && v["f"].is_number()) values_[k] = v["f"].get<float>();
      else if (v.contains("s") && v["s"].is_string()) values_[k] = v["s"].get<std::string>();
      else { ok = false; break; }
    }
  }
  if (!ok) {
    values_.clear();
    std::string aside = keepAside(path);
    log::error("Preferences file \"" + path + "\" is damaged; using defaults" +
               (aside.empty() ? std::string(" (it could not be moved aside)") : "; kept as \"" + aside + "\""));
    return false;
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
  std::string text = j.dump(1);
  std::string err;
  if (!writeFileAtomic(path_, text.data(), text.size(), &err)) {
    log::error("Preferences could not be saved to \"" + path_ + "\": " + err);
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace eng
