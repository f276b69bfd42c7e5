// The full Level01 against its streamed variant Level010 over the same run: the survivor is
// carried along the street at 8 m/s to the far end and back (rasterised like a screen would),
// and every frame is timed. Reports the median and 99th-percentile frame and the peak resident
// memory of the process, with where the memory goes (resident memory before the level, once it
// is built, the most decoded texture held at once, the sound clips, the heap at the end); run
// each alone so that the peak is its own:
//   holdout_bench --benchmark_filter='BM_StreamRun/0'   (full)
//   holdout_bench --benchmark_filter='BM_StreamRun/1'   (streamed)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/audio/audio_engine.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/install.hpp"
#include "engine/physics/body.hpp"
#include "engine/render/render_system.hpp"
#include "game/game_setup.hpp"
#include "game/player/player_control.hpp"

namespace {

// A line of /proc/self/status in MB: "VmHWM:" the peak resident memory, "VmRSS:" the present.
double statusMb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
  return 0;
}

void BM_StreamRun(benchmark::State& state) {
  eng::log::setEcho(false);
  eng::EngineConfig cfg;
  cfg.headless = true;
  eng::Engine engine(cfg);
  // Timed as the windowed game runs: a piece's file read never holds a frame back. Headless
  // runs otherwise wait for it, to stay frame-exact for scripted tests.
  engine.resources().setFrameExact(false);
  engine.useDataDir((std::filesystem::temp_directory_path() / "holdout-stream-bench").string());
  eng::installAll(engine, {});
  holdout::registerScenes(engine);
  const double rssStart = statusMb("VmRSS:");
  const char* scene = state.range(0) ? "Level010" : "Level01";
  if (!engine.scenes().has(scene)) {
    state.SkipWithError("the scene is not built");
    return;
  }
  engine.scenes().load(scene);
  for (int i = 0; i < 10; ++i) engine.runFrame(1.f / 60);
  auto* pc = holdout::PlayerControl::s.get();
  if (!pc) {
    state.SkipWithError("no survivor");
    return;
  }
  const double rssBuilt = statusMb("VmRSS:");
  eng::Bitmap frame;
  std::vector<double> us;
  std::size_t texturesPeak = 0;
  for (auto _ : state) {
    float x = -10, dir = 1;
    while (true) {
      x += dir * 8.f / 60.f;
      if (x > 185) dir = -1;
      if (x < -10 && dir < 0) break;
      pc->body->setPosition({x, 1.0f});
      pc->body->setVelocity({0, 0});
      const auto t0 = std::chrono::steady_clock::now();
      engine.runFrame(1.f / 60);
      eng::renderSystem()->capture(frame);
      us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      texturesPeak = std::max(texturesPeak, eng::renderSystem()->residentTextureBytes());
    }
  }
  std::sort(us.begin(), us.end());
  if (!us.empty()) {
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  }
  state.counters["peak_rss_mb"] = statusMb("VmHWM:");
  state.counters["rss_mb"] = statusMb("VmRSS:");
  // The decoded pictures held at the end of the run, back at the start of the street.
  state.counters["textures_mb"] = double(eng::renderSystem()->residentTextureBytes()) / (1 << 20);
  state.counters["textures_peak_mb"] = double(texturesPeak) / (1 << 20);
  state.counters["rss_start_mb"] = rssStart;
  state.counters["rss_built_mb"] = rssBuilt;
  state.counters["audio_mb"] = double(eng::audio().cachedBytes()) / (1 << 20);
}

}  // namespace

BENCHMARK(BM_StreamRun)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
