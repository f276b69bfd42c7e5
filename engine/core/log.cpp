/*
 * Keeps one process-wide log state behind a mutex and passes a written line to a bounded history,
 * to stderr if the echo settings allow, and to the registered captures. Numbering, storing and
 * echoing share one lock, so sequence numbers and history order agree. A capture has its own list
 * and lock, so trimming the history or clearing one capture leaves the other lists alone.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace eng {
namespace {

struct LogState {
  std::mutex mutex;
  std::deque<LogLine> history;
  std::vector<LogCapture*> captures;
  std::uint64_t seq = 0;
  LogLevel echoLevel = HOLDOUT_DEVELOPER_BUILD ? LogLevel::Debug : LogLevel::Info;
  bool echo = true;
};

// Built on first use, so a line logged during another source file's static initialisation still
// finds a constructed state.
LogState& state() {
  static LogState s;
  return s;
}

constexpr std::size_t kHistory = 4096;

}  // namespace

namespace log {

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void write(LogLevel level, std::string_view text) {
  auto& s = state();
  std::vector<LogCapture*> captures;
  LogLine line;
  {
    std::lock_guard lock(s.mutex);
    line = LogLine{level, std::string(text), ++s.seq};
    s.history.push_back(line);
    // After 5000 lines the history holds numbers 905 to 5000, and since(0) returns just those
    // 4096.
    if (s.history.size() > kHistory) s.history.pop_front();
    captures = s.captures;
    // The level filters stderr only; history and captures get the line anyway. The explicit length
    // is needed because a string_view need not end in a null.
    if (s.echo && level >= s.echoLevel) std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(text.size()), text.data());
  }
  for (auto* c : captures) {
    std::lock_guard lock(c->mutex_);
    c->lines_.push_back(line);
  }
}

void setEchoLevel(LogLevel level) {
  std::lock_guard lock(state().mutex);
  state().echoLevel = level;
}

void setEcho(bool on) {
  std::lock_guard lock(state().mutex);
  state().echo = on;
}

std::vector<LogLine> since(std::uint64_t after) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::vector<LogLine> out;
  for (auto& l : s.history)
    if (l.seq > after) out.push_back(l);
  return out;
}

// 0 until the first line, which gets number 1. Passing this value to since() later returns what
// was written in between.
std::uint64_t lastSeq() {
  std::lock_guard lock(state().mutex);
  return state().seq;
}

}  // namespace log

LogCapture::LogCapture() {
  std::lock_guard lock(state().mutex);
  state().captures.push_back(this);
}

LogCapture::~LogCapture() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}

// Must not lock here: count() takes the same non-recursive mutex.
bool LogCapture::contains(std::string_view t) const { return count(t) > 0; }

bool LogCapture::containsSubstring(std::string_view part) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

std::size_t LogCapture::count(std::string_view t) const {
  std::lock_guard lock(mutex_);
  return std::size_t(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == t; }));
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace eng
