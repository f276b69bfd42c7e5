#pragma once
// The headless driver: runs a script of commands against the real game, one per line.
//
//   scene Level01      load a scene directly (runs the frame that switches)
//   frames 120         run 120 frames
//   seconds 2.5        run frames for 2.5 s of game time
//   key Escape         a key pressed in the next frame (released in the one after)
//   hold Right         a key held from the next frame on; release Right lets go
//   dump FILE.json|-   the game's state as JSON
//   expect /account/money == 3500    a value of the state (a JSON pointer into the dump)
//                      compared with ==, !=, <, <=, >, >= or "contains"; a failed expectation
//                      stops the run (status 2) with the value found
//   expectlog TEXT     some log line since the run started contains TEXT
//
// Blank lines and lines starting with '#' are ignored. The whole script is checked before
// anything runs; a line that cannot be understood stops the run with its number (status 2).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class Engine;

class ScriptDriver {
 public:
  explicit ScriptDriver(Engine& engine);

  // check: returns an error text for bad arguments (empty when fine); run: the same at run time.
  struct Command {
    int minArgs = 0, maxArgs = 0;
    std::string usage;
    std::function<std::string(const std::vector<std::string>&)> check;
    std::function<std::string(const std::vector<std::string>&)> run;
  };
  void addCommand(std::string name, Command c);
  void addDumpSection(std::string key, std::function<nlohmann::json()> fn);

  bool load(std::string_view text, std::string* error);
  // 0 when every line ran; 2 with *error when one failed.
  int run(std::string* error);

  nlohmann::json dump();
  // The same state without taking the new log lines from the next dump.
  nlohmann::json state();
  void runFrames(long long n);
  Engine& engine() { return engine_; }

 private:
  struct Line {
    int number;
    std::string command;
    std::vector<std::string> args;
  };
  Engine& engine_;
  std::map<std::string, Command> commands_;
  std::vector<std::pair<std::string, std::function<nlohmann::json()>>> sections_;
  std::vector<Line> lines_;
  std::uint64_t lastLogSeq_ = 0;
  std::uint64_t firstLogSeq_ = 0;
};

// Splits a line into words; double quotes keep spaces ("Sound: 1").
std::vector<std::string> splitWords(std::string_view line);

}  // namespace eng
