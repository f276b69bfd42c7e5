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
#include "engine/assets/resources.hpp"
#include "engine/platform/data_lock.hpp"
#include "engine/platform/platform.hpp"
#include "game/frontend/localization_manager.hpp"
#include "game/game_setup.hpp"
#include "game/headless_demo.hpp"

namespace {

// Goes to standard output for --help and to standard error after an unknown option. A new option
// needs both a branch in parseArgs and a line here.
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

// Accepts s only when the whole of it is one decimal number: from_chars must stop exactly at the
// end, so "12x", "+5" and an empty string all fail. A number too large for long long fails through
// r.ec.
bool parseInt(std::string_view s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// 0: fine; otherwise the exit status after printing why.
int parseArgs(int argc, char** argv, RunOptions& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the value and moves i past it, so the loop does not read it as an
    // option. A leading dash is not refused, which is what lets "--script -" through.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "holdout: %s needs %s\n", a.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    // Both ends of the range are allowed. parseInt may have written out even when the range check
    // then fails, so callers must not use it after false.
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
      // Negative makes run() stop with status 0: asking for help is a success, unlike the 2 of a
      // bad command line.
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
      // The bound of 2^62 keeps the value inside long long, and no negative number reaches the
      // unsigned cast. A seed of 0 still counts as given, because o.seed is an optional.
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
      // toupper is only defined for unsigned char values, hence the cast. "ru" is stored as "RU",
      // the form run() compares with.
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
  // Done after the loop so that the order of the options does not matter: "--demo" alone acts as
  // "--headless --demo".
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
  // mkdtemp needs the six X's at the end; it replaces them in place and makes the folder, so templ
  // then holds the real path. An empty result means failure.
  std::string templ = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(templ.data())) return {};
  return templ;
}

// Removes the headless run's own temporary data folder however main returns; it is declared
// before the engine, so the engine (which writes the settings on the way out) goes first.
struct TempFolder {
  std::string path;
  ~TempFolder() {
    std::error_code ec;
    // An empty path means the run made no folder of its own. The error_code form keeps a failed
    // removal from throwing out of a destructor, which would end the program.
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// Empty when dir can hold saves (made if missing), else why not.
std::string checkDataDir(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The phrases returned here are worded to follow the folder's name in run()'s message, as in:
  // --data-dir "x" is not a folder.
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return "is not a folder";
  // A folder that already exists is no error here, so ec is set only when one is missing and
  // cannot be made.
  fs::create_directories(dir, ec);
  if (ec) return "cannot be made: " + ec.message();
  // A folder can exist and still refuse new files, so the test is to write one. The probe is
  // removed again, and a failure to remove it is ignored.
  const std::string probe = (fs::path(dir) / ".holdout-write-test").string();
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) return "cannot be written to";
  std::fclose(f);
  fs::remove(probe, ec);
  return {};
}

// Baked content has the data tables and the language packs; a folder without them is not it.
bool looksLikeContent(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  return fs::is_regular_file(fs::path(dir) / "data" / "heroes.json", ec) &&
         fs::is_directory(fs::path(dir) / "Localization" / "LocalizationPacks", ec);
}

// The already-running message in the language the game would pick; English when the texts
// cannot be read.
std::string alreadyRunningText(eng::Engine& engine) {
  std::string text = "Holdout is already running with this data folder.";
  const std::string code = holdout::LanguageCodeFromSystemLanguage(engine.platform().systemLanguage());
  auto& res = engine.resources();
  auto file = res.findWithExtension(std::string(holdout::LocalizationManager::kTextsFolder) + "/" + code, {"", ".json"});
  if (!file) return text;
  auto bytes = res.readBytes(*file);
  if (!bytes) return text;
  auto table = holdout::ParseLocalizationTexts(holdout::DecodeUtf8(*bytes), *file);
  auto it = table.find("AlreadyRunning");
  // An empty entry counts as a missing one, so the message box is not left blank.
  return it == table.end() || it->second.empty() ? text : it->second;
}

// Checks the options, script file, content and data folder before building the engine, so a
// mistake in them ends with status 2 and no window. After that, 1 stands for trouble with the
// display, the data folder or the demo's screenshot folder, while a script that does not load
// gives 2 and one that runs gives its own status.
int run(int argc, char** argv) {
  RunOptions opts;
  if (int rc = parseArgs(argc, argv, opts); rc != 0) return rc < 0 ? 0 : rc;
  // The demo's steps speak for themselves; only trouble is worth a line of the log.
  if (opts.demo) eng::log::setEchoLevel(eng::LogLevel::Warning);

  std::string script;
  if (opts.headless) {
    if (opts.script == "-") {
      std::stringstream ss;
      // Reads to the end of input, so a script typed or piped in starts only once standard input
      // is closed.
      ss << std::cin.rdbuf();
      script = ss.str();
    } else if (!opts.script.empty()) {
      std::error_code ec;
      // Opening a folder as a stream can succeed on some systems and then read nothing, which
      // would pass for an empty script; hence the check before opening.
      if (!std::filesystem::is_regular_file(opts.script, ec)) {
        std::fprintf(stderr, "holdout: the script \"%s\" is not a file\n", opts.script.c_str());
        return 2;
      }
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
  const std::string contentDir = opts.contentDir.empty() ? eng::defaultContentDir() : opts.contentDir;
  if (!looksLikeContent(contentDir)) {
    std::fprintf(stderr, "holdout: \"%s\" is not the game's baked content (no data/heroes.json or language packs)%s\n",
                 contentDir.c_str(), opts.contentDir.empty() ? "; build the game first, or give --content" : "");
    return 2;
  }
  if (!opts.dataDir.empty()) {
    if (std::string why = checkDataDir(opts.dataDir); !why.empty()) {
      std::fprintf(stderr, "holdout: --data-dir \"%s\" %s\n", opts.dataDir.c_str(), why.c_str());
      return 2;
    }
  }

  // Comes before the engine and the scenes are built, so that random draws made while setting them
  // up are repeatable too.
  if (opts.seed) eng::seedAll(*opts.seed);

  TempFolder tempData;
  // Locals are destroyed in reverse order: the engine, then the lock, then the temporary folder.
  // The lock is therefore still held while the engine shuts down; moving it below the engine would
  // release it too early.
  std::unique_ptr<eng::DataLock> lock;
  eng::EngineConfig cfg;
  cfg.headless = opts.headless;
  cfg.contentDir = contentDir;
  eng::Engine engine(cfg);

  eng::DeviceOverrides dev;
  // With no --lang neither line applies and dev.language keeps its default.
  if (opts.lang == "EN") dev.language = "English";
  if (opts.lang == "RU") dev.language = "Russian";
  dev.ramMB = opts.ramMB;
  dev.vramMB = opts.vramMB;
  if (opts.headless)
    engine.setPlatform(std::make_unique<eng::HeadlessPlatform>(dev));
  else
    engine.setPlatform(eng::makeSdlPlatform(dev, true, opts.fullscreen));
  if (!opts.headless && !engine.platform().hasWindow()) {
    std::fprintf(stderr, "holdout: no display to open a window on; run it with --headless (e.g. --headless --demo)\n");
    return 1;
  }

  std::string dataDir = opts.dataDir;
  // A headless run never touches the player's own saves unless told to.
  if (dataDir.empty() && opts.headless) tempData.path = dataDir = makeTempDir("holdout");
  if (dataDir.empty()) dataDir = eng::defaultDataDir();
  if (dataDir.empty()) {
    std::fprintf(stderr, "holdout: no folder for saves and settings could be found or made\n");
    return 1;
  }
  std::string lockError;
  // Taken before useDataDir, so a second copy stops before its engine is given the folder. Only a
  // lock known to be held elsewhere ends the run; if locking itself fails, the game goes on with a
  // warning.
  switch (eng::DataLock::take(dataDir, lock, &lockError)) {
    case eng::DataLock::Result::Taken: break;
    case eng::DataLock::Result::HeldElsewhere: {
      std::fprintf(stderr, "holdout: the game is already running with the data folder \"%s\"\n", dataDir.c_str());
      if (engine.platform().hasWindow()) engine.platform().messageBox("Holdout", alreadyRunningText(engine), {"OK"}, nullptr);
      return 1;
    }
    case eng::DataLock::Result::Failed:
      eng::log::warn("The data folder could not be locked (" + lockError + "); two copies of the game must not share it");
      break;
  }
  engine.useDataDir(dataDir);

  installSystems(engine, opts);
  holdout::registerScenes(engine);

  if (!opts.headless) {
    engine.scenes().load(holdout::startScene());
    engine.run();
    return 0;
  }

  eng::ScriptDriver driver(engine);
  installDriverCommands(driver, opts);
  holdout::registerDriver(driver);
  if (opts.demo) {
    holdout::DemoOptions demo;
    // This folder is not handed to tempData, so the cleanup at the end of run() leaves the
    // screenshots in place.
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
  // Loaded before the scene, so a script that is refused ends the run before any frame is played.
  if (!driver.load(script, &error)) {
    std::fprintf(stderr, "holdout: script %s\n", error.c_str());
    return 2;
  }
  engine.scenes().load(holdout::startScene());
  // One frame passes before the script's first command, so that command meets a scene that has
  // already had a frame, as in the demo above.
  driver.runFrames(1);
  int rc = driver.run(&error);
  if (rc != 0) std::fprintf(stderr, "holdout: script %s\n", error.c_str());
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  // The readers of outside data refuse bad input themselves; this is the last line, so that
  // even a fault of ours ends with a message rather than an abort.
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "holdout: stopped by an unexpected failure: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "holdout: stopped by an unexpected failure\n");
  }
  // Reached only after a caught exception. Unwinding has destroyed run()'s locals by then, so
  // TempFolder has already done its cleanup.
  return 1;
}
