#pragma once
// The preferences store: int, float and string values by key, kept as one JSON file in the
// data folder, written atomically (temporary file, flush, rename) at the end of a frame that
// changed something. A file that is not JSON (or is far too large) gives the defaults, is kept
// aside, and is logged; a damaged entry is dropped on its own (logged) and the others kept; a
// value of another type than asked reads as the default. Only values that read back are
// written: a float that is not finite is not stored. A failed write is tried again at the next
// change, not every frame.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace eng {

class Prefs {
 public:
  Prefs() = default;
  // Reads the file at path (missing: empty store). Returns false when the file was damaged.
  bool open(const std::string& path);
  const std::string& path() const { return path_; }

  int getInt(const std::string& key, int def = 0) const;
  float getFloat(const std::string& key, float def = 0) const;
  std::string getString(const std::string& key, const std::string& def = "") const;
  bool has(const std::string& key) const { return values_.count(key) > 0; }
  void setInt(const std::string& key, int v);
  void setFloat(const std::string& key, float v);
  void setString(const std::string& key, const std::string& v);
  void deleteKey(const std::string& key);
  void deleteAll();

  // Writes now if anything changed; false (and a log line) when the write failed.
  bool save();
  bool dirty() const { return dirty_; }
  // The last write failed (and nothing has changed since).
  bool failed() const { return failed_; }

  static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

 private:
  using Value = std::variant<int, float, std::string>;
  std::map<std::string, Value> values_;
  std::string path_;
  bool dirty_ = false;
  bool failed_ = false;
};

}  // namespace eng
