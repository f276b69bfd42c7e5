#pragma once
// The engine log: every diagnostic line of the game goes through here, with its level.
// Tests capture lines with LogCapture and assert on exact texts.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  std::uint64_t seq;  // increasing; lets the driver's dump report only new lines
};

namespace log {
void write(LogLevel level, std::string_view text);
inline void debug(std::string_view t) { write(LogLevel::Debug, t); }
inline void info(std::string_view t) { write(LogLevel::Info, t); }
inline void warn(std::string_view t) { write(LogLevel::Warning, t); }
inline void error(std::string_view t) { write(LogLevel::Error, t); }

// Lines at or above this level are echoed to stderr (default Info; Debug in developer builds).
void setEchoLevel(LogLevel level);
void setEcho(bool on);

// The most recent lines (a bounded history), oldest first, with seq > after.
std::vector<LogLine> since(std::uint64_t after);
std::uint64_t lastSeq();

const char* levelName(LogLevel level);
}  // namespace log

// Collects every line written while it lives. Nestable; thread-safe.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  std::vector<std::string> texts() const;
  bool contains(std::string_view exactText) const;
  bool containsSubstring(std::string_view part) const;
  std::size_t count(std::string_view exactText) const;
  void clear();

 private:
  friend void log::write(LogLevel, std::string_view);
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace eng
