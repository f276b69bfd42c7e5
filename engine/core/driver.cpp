/*
 * Runs a text script against the engine and reports the first line that fails. load() splits each
 * line with splitWords(), looks its command up in a table, checks the arguments and stores the
 * line; run() then executes the stored lines in order. The constructor fills the table with the
 * built-in commands, and addCommand() extends it, which must happen before load() for a script to
 * use the addition. Game time passes through runFrames(), while state() and dump() turn the game
 * into JSON for the dump and expect commands.
 */
#include "engine/core/driver.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/input.hpp"

namespace eng {

// Quotes switch blank-splitting off and on and are dropped, even inside a word: a"b c"d gives ab
// cd. An empty pair still yields an empty word, because have is set without adding a character. An
// unclosed quote runs to the end of the line. A carriage return counts as a blank, so scripts with
// Windows line ends work.
std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> out;
  std::string cur;
  bool inQuotes = false, have = false;
  for (char c : line) {
    if (c == '"') {
      inQuotes = !inQuotes;
      have = true;
    } else if (!inQuotes && (c == ' ' || c == '\t' || c == '\r')) {
      if (have) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (have) out.push_back(cur);
  return out;
}

namespace {

// One line runs at most ten minutes of game time: a typing slip must not run for hours.
constexpr double kMaxSecondsPerLine = 600;
constexpr long long kMaxFramesPerLine = 36000;  // ten minutes at 60 frames a second

bool parseCount(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole word must be used up, so 12x fails; a number too large for the type sets an error
  // code, and a negative one is turned down by the last test.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0;
}

bool parseSeconds(const std::string& s, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(s, &used);
    // std::stod stops at the first character it can't use, so the length test rejects 2.5s. It
    // also accepts inf and nan, which the finite test keeps out. A word with no number makes it
    // throw, which ends in the catch.
    return used == s.size() && std::isfinite(out) && out >= 0;
  } catch (...) {
    return false;
  }
}

const char* const kCompareOps[] = {"==", "!=", "<", "<=", ">", ">=", "contains"};

std::string checkExpect(const std::vector<std::string>& a) {
  // Reading the first two arguments needs no size test here: load() has already enforced the
  // command's minimum of three.
  if (a[0].empty() || a[0][0] != '/') return "expect wants a JSON pointer starting with /, not \"" + a[0] + "\"";
  try {
    nlohmann::json::json_pointer p(a[0]);
  } catch (const nlohmann::json::exception&) {
    return "\"" + a[0] + "\" is not a JSON pointer";
  }
  for (const char* op : kCompareOps)
    if (a[1] == op) return "";
  return "unknown comparison \"" + a[1] + "\"";
}

// The expected value: JSON when it reads as JSON (numbers, true, null, "quoted"), else the
// words joined as a string, so `expect /scene == Base` needs no quotes.
nlohmann::json expectedValue(const std::vector<std::string>& a) {
  std::string text;
  for (std::size_t i = 2; i < a.size(); ++i) text += (i > 2 ? " " : "") + a[i];
  // With exceptions turned off, text that isn't JSON gives a discarded value instead of throwing.
  // So 3500 becomes a number, while Base Camp fails to parse and stays a string.
  auto j = nlohmann::json::parse(text, nullptr, false);
  return j.is_discarded() ? nlohmann::json(text) : j;
}

// Equality works on any JSON types, and an integer equals a float of the same value. The ordering
// operators need numbers on both sides and are false otherwise. For contains, a string is searched
// for a substring and an array for an equal element; any other pairing is false.
bool compareValues(const nlohmann::json& found, const std::string& op, const nlohmann::json& want) {
  if (op == "contains") {
    if (found.is_string() && want.is_string()) return found.get<std::string>().find(want.get<std::string>()) != std::string::npos;
    if (found.is_array())
      for (const auto& e : found)
        if (e == want) return true;
    return false;
  }
  if (op == "==") return found == want;
  if (op == "!=") return found != want;
  if (!found.is_number() || !want.is_number()) return false;
  double f = found.get<double>(), w = want.get<double>();
  if (op == "<") return f < w;
  if (op == "<=") return f <= w;
  if (op == ">") return f > w;
  return f >= w;
}

std::string checkKey(const std::vector<std::string>& a) {
  return keyFromName(a[0]) ? "" : "unknown key \"" + a[0] + "\"";
}

}  // namespace

ScriptDriver::ScriptDriver(Engine& engine) : engine_(engine) {
  // Two marks start at the same place: dump() moves lastLogSeq_ forward as it reports lines, while
  // firstLogSeq_ stays, so expectlog still finds lines that a dump has already taken.
  lastLogSeq_ = log::lastSeq();
  firstLogSeq_ = lastLogSeq_;
  addCommand("scene", {1, 1, "scene NAME",
                       [this](const std::vector<std::string>& a) {
                         return engine_.scenes().has(a[0]) ? "" : "unknown scene \"" + a[0] + "\"";
                       },
                       [this](const std::vector<std::string>& a) {
                         engine_.scenes().load(a[0]);
                         runFrames(1);
                         return std::string();
                       }});
  addCommand("frames", {1, 1, "frames N",
                        [](const std::vector<std::string>& a) {
                          long long n;
                          if (!parseCount(a[0], n)) return "\"" + a[0] + "\" is not a frame count";
                          if (n > kMaxFramesPerLine)
                            return "frames " + a[0] + " is more than one line may run (at most " + std::to_string(kMaxFramesPerLine) + ")";
                          return std::string();
                        },
                        [this](const std::vector<std::string>& a) {
                          long long n = 0;
                          parseCount(a[0], n);
                          runFrames(n);
                          return std::string();
                        }});
  addCommand("seconds", {1, 1, "seconds S",
                         [](const std::vector<std::string>& a) {
                           double s;
                           if (!parseSeconds(a[0], s)) return "\"" + a[0] + "\" is not a number of seconds";
                           if (s > kMaxSecondsPerLine) return "seconds " + a[0] + " is more than one line may run (at most 600)";
                           return std::string();
                         },
                         [this](const std::vector<std::string>& a) {
                           double s = 0;
                           parseSeconds(a[0], s);
                           float ft = engine_.config().fixedFrameTime;
                           // Rounds up so that at least the requested time passes. The small
                           // subtraction absorbs floating-point error in the division: 150.0000004
                           // gives 150 frames rather than 151, while 150.5 still gives 151.
                           runFrames((long long)std::ceil(s / double(ft) - 1e-6));
                           return std::string();
                         }});
  addCommand("key", {1, 1, "key NAME", checkKey, [this](const std::vector<std::string>& a) {
                       // Dereferenced without a test because checkKey has refused unknown names at
                       // load time.
                       Key k = *keyFromName(a[0]);
                       // Both events are only queued, and no frame runs here; a later line that
                       // runs frames lets the game see them.
                       engine_.input().queueKey(k, true);
                       engine_.input().queueKey(k, false);
                       return std::string();
                     }});
  addCommand("hold", {1, 1, "hold NAME", checkKey, [this](const std::vector<std::string>& a) {
                        engine_.input().queueKey(*keyFromName(a[0]), true);
                        return std::string();
                      }});
  addCommand("release", {1, 1, "release NAME", checkKey, [this](const std::vector<std::string>& a) {
                           engine_.input().queueKey(*keyFromName(a[0]), false);
                           return std::string();
                         }});
  addCommand("dump", {1, 1, "dump FILE|-", nullptr, [this](const std::vector<std::string>& a) {
                        std::string text = dump().dump(2);
                        // Printing ends with a flush, so the text is out before the next command
                        // runs.
                        if (a[0] == "-") {
                          std::cout << text << std::endl;
                          return std::string();
                        }
                        std::ofstream out(a[0], std::ios::binary | std::ios::trunc);
                        out << text << '\n';
                        // Closed before the stream is tested, so a write that fails only when the
                        // buffer is flushed is reported too.
                        out.close();
                        return out ? std::string() : "could not write \"" + a[0] + "\"";
                      }});
  addCommand("expect", {3, 64, "expect /POINTER OP VALUE", checkExpect, [this](const std::vector<std::string>& a) {
                          // Uses state() rather than dump(), so an expectation doesn't use up log
                          // lines that the next dump should contain.
                          const auto st = state();
                          const nlohmann::json::json_pointer ptr(a[0]);
                          // Looked up only if present, since at() throws on a missing path. A
                          // missing value compares as null: != 3 holds for it, and so does ==
                          // null. The failure message tells the two apart by saying nothing
                          // instead of null.
                          const nlohmann::json found = st.contains(ptr) ? st.at(ptr) : nlohmann::json();
                          const nlohmann::json want = expectedValue(a);
                          if (compareValues(found, a[1], want)) return std::string();
                          return "expected " + a[0] + " " + a[1] + " " + want.dump() + ", found " +
                                 (st.contains(ptr) ? found.dump() : std::string("nothing"));
                        }});
  addCommand("expectlog", {1, 64, "expectlog TEXT", nullptr, [this](const std::vector<std::string>& a) {
                             std::string text;
                             // The words are joined by single spaces, so a longer run of blanks in
                             // the searched text has to be quoted in the script.
                             for (std::size_t i = 0; i < a.size(); ++i) text += (i ? " " : "") + a[i];
                             for (const auto& l : log::since(firstLogSeq_))
                               if (l.text.find(text) != std::string::npos) return std::string();
                             return "no log line contains \"" + text + "\"";
                           }});
}

// A name already in the table is replaced, built-in commands included.
void ScriptDriver::addCommand(std::string name, Command c) { commands_[std::move(name)] = std::move(c); }

// Adding a key again replaces its function in place, so one key never has two sections.
void ScriptDriver::addDumpSection(std::string key, std::function<nlohmann::json()> fn) {
  for (auto& s : sections_)
    if (s.first == key) {
      s.second = std::move(fn);
      return;
    }
  sections_.emplace_back(std::move(key), std::move(fn));
}

bool ScriptDriver::load(std::string_view text, std::string* error) {
  // Cleared first, so a script replaces the one before it. After a failure the lines accepted so
  // far remain, so run() should follow only a successful load.
  lines_.clear();
  int number = 0;
  std::size_t pos = 0;
  // The end position itself is allowed, so an empty text or one ending in a newline gets one last,
  // empty line, and the breaks below leave the loop there.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    auto words = splitWords(raw);
    if (words.empty() || words[0][0] == '#') {
      if (end == text.size()) break;
      continue;
    }
    auto it = commands_.find(words[0]);
    auto fail = [&](const std::string& msg) {
      if (error) *error = "line " + std::to_string(number) + ": " + msg;
      return false;
    };
    if (it == commands_.end()) return fail("unknown command \"" + words[0] + "\"");
    std::vector<std::string> args(words.begin() + 1, words.end());
    const Command& c = it->second;
    // The count is tested before the command's own check, because the checks index their arguments
    // directly.
    if (int(args.size()) < c.minArgs || int(args.size()) > c.maxArgs) return fail("expected \"" + c.usage + "\"");
    if (c.check)
      if (auto msg = c.check(args); !msg.empty()) return fail(msg);
    lines_.push_back({number, words[0], std::move(args)});
    if (end == text.size()) break;
  }
  return true;
}

int ScriptDriver::run(std::string* error) {
  for (auto& l : lines_) {
    auto& c = commands_[l.command];
    // A command without a run function counts as a success.
    std::string msg = c.run ? c.run(l.args) : std::string();
    if (!msg.empty()) {
      if (error) *error = "line " + std::to_string(l.number) + ": " + msg;
      return 2;
    }
    // A game that asks to quit ends the script early, and that still returns 0: the remaining
    // lines are skipped, not failed.
    if (engine_.quitRequested()) break;
  }
  return 0;
}

void ScriptDriver::runFrames(long long n) {
  // The quit request is tested before each frame, so a long run stops soon after the game asks to
  // end.
  for (long long i = 0; i < n && !engine_.quitRequested(); ++i) engine_.runFrame(engine_.config().fixedFrameTime);
}

nlohmann::json ScriptDriver::state() {
  nlohmann::json j;
  j["scene"] = engine_.scenes().activeName();
  j["frame"] = engine_.time().frame();
  j["time"] = engine_.time().time();
  j["objects"] = engine_.world().objectCount();
  // Sections are written after the built-in values, so one named scene or time would take that
  // value's place. Each function is called anew for every state, which means once per expect line
  // as well.
  for (auto& [key, fn] : sections_) j[key] = fn();
  return j;
}

nlohmann::json ScriptDriver::dump() {
  nlohmann::json j = state();
  nlohmann::json lines = nlohmann::json::array();
  for (auto& l : log::since(lastLogSeq_)) {
    lines.push_back({{"level", log::levelName(l.level)}, {"text", l.text}});
    // Moving the mark while reading puts each log line in one dump only; the next dump begins
    // after the last line reported here.
    lastLogSeq_ = l.seq;
  }
  j["log"] = lines;
  return j;
}

}  // namespace eng
