#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct RunOptions {
  bool headless = false;
  bool demo = false;
  bool dump = false;  // the demo prints each step's state as JSON
  bool fullscreen = false;
  std::optional<std::uint64_t> seed;
  std::string dataDir;
  std::string contentDir;
  std::string lang;  // "EN" or "RU"
  int ramMB = -1;
  int vramMB = -1;
  std::string script;  // file, "-" for standard input, empty for none
};
