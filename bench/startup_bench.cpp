// Start-up: from a new engine to the first drawn frame of the main menu, on a second start
// (the consent question already answered, a save on disk), headless and with a real window.
// The window case needs a display (Xvfb will do) and is skipped without one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/install.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/prefs.hpp"
#include "game/frontend/localization_manager.hpp"
#include "game/game_setup.hpp"

namespace {

std::string freshDataDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "holdout-startup-XXXXXX").string();
  if (!mkdtemp(templ.data())) return {};
  return templ;
}

// What a previous run leaves behind: the answers and a save.
void secondStart(const std::string& dir) {
  eng::Prefs prefs;
  prefs.open((std::filesystem::path(dir) / "prefs.json").string());
  prefs.setInt("result_gdpr", 1);
  prefs.setInt("result_gdpr_sdk", 1);
  prefs.setInt("isFirstTimeOpened", 0);
  prefs.setInt("isPrivacyPolicyAccepted", 1);
  prefs.save();
}

// The language manager outlives an engine; the next start must read its packs again.
void forget() { holdout::LocalizationManager::Reset(); }

void BM_StartupToMenuFirstFrame(benchmark::State& state) {
  const bool window = state.range(0) == 1;
  if (window && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run for the window figure)");
    return;
  }
  eng::log::setEcho(false);
  const std::string dir = freshDataDir();
  secondStart(dir);
  int frames = 0;
  for (auto _ : state) {
    eng::EngineConfig cfg;
    cfg.headless = !window;
    auto engine = std::make_unique<eng::Engine>(cfg);
    if (window)
      engine->setPlatform(eng::makeSdlPlatform({}, true, false));
    else
      engine->setPlatform(std::make_unique<eng::HeadlessPlatform>());
    engine->useDataDir(dir);
    eng::installAll(*engine, {!window});
    holdout::registerScenes(*engine);
    engine->scenes().load(holdout::startScene());
    frames = 0;
    // A menu reached by a background load is built at the start of a frame and drawn in it.
    while (engine->scenes().activeName() != "MainMenu" && frames < 1000) {
      engine->runFrame(1.0f / 60.0f);
      ++frames;
    }
    state.PauseTiming();
    engine.reset();
    forget();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StartupToMenuFirstFrame)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
