// holdout: the game. With a window by default; --headless runs it on null backends, driven by
// a script, deterministic for a given --seed.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/options.hpp"
#include "app/systems.hpp"
#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/platform/platform.hpp"
#include "game/game_setup.hpp"
#include "game/headless_demo.hpp"

namespace {

const char* kUsage =
    "Usage: holdout [options]\n"
    "  --headless            run without a window or sound (for scripts and tests)\n"
    "  --script FILE|-       drive a headless run with a script (\"-\": standard input)\n"
    "  --demo                play the game headless from its first screen to the camp,\n"
    "                        one line and one screenshot per step\n"
    "  --dump                with --demo: print each step's state as JSON instead\n"
    "  --seed N              make the run repeatable\n"
    "  --data-dir DIR        where saves and settings live\n"
    "  --content DIR         where the baked content is\n"
    "  --lang EN|RU          the system language to report\n"
    "  --ram-mb N            the system memory to report, in MB\n"
    "  --vram-mb N           the graphics memory to report, in MB\n"
    "  --fullscreen          start in fullscreen (F11 toggles)\n"
    "  --help                this text\n";

bool parseInt(std::string_view s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// 0: fine; otherwise the exit status after printing why.
int parseArgs(int argc, char** argv, RunOptions& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "holdout: %s needs %s\n", a.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    auto number = [&](const char* what, long long lo, long long hi, long long& out) {
      const char* v = value(what);
      if (!v) return false;
      if (!parseInt(v, out) || out < lo || out > hi) {
        std::fprintf(stderr, "holdout: %s wants %s, not \"%s\"\n", a.c_str(), what, v);
        return false;
      }
      return true;
    };
    long long n = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--dump") {
      o.dump = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--seed") {
      if (!number("a whole number", 0, (1ll << 62), n)) return 2;
      o.seed = std::uint64_t(n);
    } else if (a == "--ram-mb") {
      if (!number("a size in MB", 0, 1 << 24, n)) return 2;
      o.ramMB = int(n);
    } else if (a == "--vram-mb") {
      if (!number("a size in MB", 0, 1 << 24, n)) return 2;
      o.vramMB = int(n);
    } else if (a == "--data-dir") {
      const char* v = value("a folder");
      if (!v) return 2;
      o.dataDir = v;
    } else if (a == "--content") {
      const char* v = value("a folder");
      if (!v) return 2;
      o.contentDir = v;
    } else if (a == "--script") {
      const char* v = value("a file or -");
      if (!v) return 2;
      o.script = v;
    } else if (a == "--lang") {
      const char* v = value("EN or RU");
      if (!v) return 2;
      std::string l = v;
      for (auto& c : l) c = char(std::toupper((unsigned char)c));
      if (l != "EN" && l != "RU") {
        std::fprintf(stderr, "holdout: --lang wants EN or RU, not \"%s\"\n", v);
        return 2;
      }
      o.lang = l;
    } else {
      std::fprintf(stderr, "holdout: unknown option \"%s\"\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if ((!o.script.empty() || o.demo) && !o.headless) o.headless = true;
  if (!o.script.empty() && o.demo) {
    std::fprintf(stderr, "holdout: --script and --demo cannot be used together\n");
    return 2;
  }
  if (o.dump && !o.demo) {
    std::fprintf(stderr, "holdout: --dump goes with --demo (a script prints its state with \"dump -\")\n");
    return 2;
  }
  return 0;
}

std::string makeTempDir(const char* prefix) {
  std::string templ = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(templ.data())) return {};
  return templ;
}

}  // namespace

int main(int argc, char** argv) {
  RunOptions opts;
  if (int rc = parseArgs(argc, argv, opts); rc != 0) return rc < 0 ? 0 : rc;
  // The demo's steps speak for themselves; only trouble is worth a line of the log.
  if (opts.demo) eng::log::setEchoLevel(eng::LogLevel::Warning);

  std::string script;
  if (opts.headless) {
    if (opts.script == "-") {
      std::stringstream ss;
      ss << std::cin.rdbuf();
      script = ss.str();
    } else if (!opts.script.empty()) {
      std::ifstream in(opts.script, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "holdout: cannot read the script \"%s\"\n", opts.script.c_str());
        return 2;
      }
      std::stringstream ss;
      ss << in.rdbuf();
      script = ss.str();
    }
  }

  // The demo plays the same game every time unless told otherwise.
  if (opts.demo && !opts.seed) opts.seed = 1;
  if (opts.seed) eng::seedAll(*opts.seed);

  eng::EngineConfig cfg;
  cfg.headless = opts.headless;
  cfg.contentDir = opts.contentDir;
  eng::Engine engine(cfg);

  eng::DeviceOverrides dev;
  if (opts.lang == "EN") dev.language = "English";
  if (opts.lang == "RU") dev.language = "Russian";
  dev.ramMB = opts.ramMB;
  dev.vramMB = opts.vramMB;
  if (opts.headless)
    engine.setPlatform(std::make_unique<eng::HeadlessPlatform>(dev));
  else
    engine.setPlatform(eng::makeSdlPlatform(dev, true, opts.fullscreen));

  std::string dataDir = opts.dataDir;
  // A headless run never touches the player's own saves unless told to.
  if (dataDir.empty()) dataDir = opts.headless ? makeTempDir("holdout") : eng::defaultDataDir();
  if (dataDir.empty()) {
    std::fprintf(stderr, "holdout: no folder for saves and settings could be found or made\n");
    return 1;
  }
  engine.useDataDir(dataDir);

  installSystems(engine, opts);
  holdout::registerScenes(engine);

  if (!opts.headless) {
    if (!engine.platform().hasWindow()) {
      std::fprintf(stderr, "holdout: no window could be opened; try --headless --demo\n");
      return 1;
    }
    engine.scenes().load(holdout::startScene());
    engine.run();
    return 0;
  }

  eng::ScriptDriver driver(engine);
  installDriverCommands(driver, opts);
  holdout::registerDriver(driver);
  if (opts.demo) {
    holdout::DemoOptions demo;
    demo.shotDir = makeTempDir("holdout-demo");
    demo.json = opts.dump;
    if (demo.shotDir.empty()) {
      std::fprintf(stderr, "holdout: no folder for the demo's screenshots could be made\n");
      return 1;
    }
    engine.scenes().load(holdout::startScene());
    driver.runFrames(1);
    return holdout::runDemo(driver, demo);
  }
  std::string error;
  if (!driver.load(script, &error)) {
    std::fprintf(stderr, "holdout: script %s\n", error.c_str());
    return 2;
  }
  engine.scenes().load(holdout::startScene());
  driver.runFrames(1);
  int rc = driver.run(&error);
  if (rc != 0) std::fprintf(stderr, "holdout: script %s\n", error.c_str());
  return rc;
}
