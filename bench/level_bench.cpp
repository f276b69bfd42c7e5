// A frame of the first level with the survivor running right and firing: logic, physics and
// the draw list (null backend), and the same with the frame rasterised offscreen as a
// screenshot would. Reports the median and the 99th percentile of single frames.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/frame_times.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/install.hpp"
#include "engine/physics/body.hpp"
#include "engine/render/render_system.hpp"
#include "game/player/player_control.hpp"
#include "game/game_setup.hpp"

namespace {

void runLevel01(benchmark::State& state, bool raster) {
  eng::log::setEcho(false);
  eng::EngineConfig cfg;
  cfg.headless = true;
  eng::Engine engine(cfg);
  engine.useDataDir((std::filesystem::temp_directory_path() / "holdout-level-bench").string());
  eng::installAll(engine, {});
  holdout::registerScenes(engine);
  engine.scenes().load("Level01");
  for (int i = 0; i < 10; ++i) engine.runFrame(1.f / 60);
  auto* pc = holdout::PlayerControl::s.get();
  if (!pc) {
    state.SkipWithError("Level01 has no survivor");
    return;
  }
  pc->RightDownMobile();
  pc->ShootMobileDown();
  eng::Bitmap frame;
  holdout_bench::FrameTimes times;
  int sinceStart = 0;
  for (auto _ : state) {
    // Back to the start before the exit ends the level, so every frame is a playing one.
    if (++sinceStart == 2400) {
      sinceStart = 0;
      pc->body->setPosition({0, -0.9f});
    }
    times.time([&] {
      engine.runFrame(1.f / 60);
      if (raster) eng::renderSystem()->capture(frame);
    });
  }
  times.report(state);
}

void BM_Level01Frame(benchmark::State& state) { runLevel01(state, false); }
void BM_Level01FrameRasterised(benchmark::State& state) { runLevel01(state, true); }

}  // namespace

BENCHMARK(BM_Level01Frame)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_Level01FrameRasterised)->Unit(benchmark::kMicrosecond)->Iterations(600);
