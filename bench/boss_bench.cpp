// A frame of the first boss's fight: the Banshee following and striking, ten zombies in its
// hall, the survivor firing at it; logic, physics and the draw list (null backend), and the
// same rasterised offscreen. Reports the median and the 99th percentile of single frames.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/frame_times.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "engine/physics/body.hpp"
#include "engine/render/render_system.hpp"
#include "game/bosses/boss_ai.hpp"
#include "game/enemies/zombie_builder.hpp"
#include "game/game_setup.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/player_control.hpp"

namespace {

void runArena(benchmark::State& state, bool raster) {
  eng::log::setEcho(false);
  eng::EngineConfig cfg;
  cfg.headless = true;
  eng::Engine engine(cfg);
  engine.useDataDir((std::filesystem::temp_directory_path() / "holdout-boss-bench").string());
  eng::installAll(engine, {});
  holdout::registerScenes(engine);
  engine.scenes().load("Level03");
  for (int i = 0; i < 10; ++i) engine.runFrame(1.f / 60);
  auto* pc = holdout::PlayerControl::s.get();
  auto* boss = engine.world().findObjectOfType<holdout::BossAI>();
  if (!pc || !boss || !holdout::InterfaceManager::s) {
    state.SkipWithError("Level03 has no survivor, boss or HUD");
    return;
  }
  // The survivor in the hall facing the boss, ten zombies around them.
  pc->body->setPosition({109.5f, -0.9f});
  for (int i = 0; i < 10; ++i) {
    holdout::ZombieSetup z;
    z.faceLeft = i % 2 == 0;
    holdout::BuildZombie(engine.world(), {100.f + 3.f * float(i), -0.98f}, z);
  }
  boss->OnCameraChange(nullptr, 0);
  for (int i = 0; i < 60 * 5; ++i) engine.runFrame(1.f / 60);
  pc->ShootMobileDown();
  auto& hud = *holdout::InterfaceManager::s;
  eng::Bitmap frame;
  holdout_bench::FrameTimes times;
  for (auto _ : state) {
    // Keep both standing so every frame is one of the fight.
    hud.health = 10;
    if (boss->health->health < 300) boss->health->health = 1500;
    times.time([&] {
      engine.runFrame(1.f / 60);
      if (raster) eng::renderSystem()->capture(frame);
    });
  }
  times.report(state);
}

void BM_BossArenaFrame(benchmark::State& state) { runArena(state, false); }
void BM_BossArenaFrameRasterised(benchmark::State& state) { runArena(state, true); }

}  // namespace

BENCHMARK(BM_BossArenaFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_BossArenaFrameRasterised)->Unit(benchmark::kMicrosecond)->Iterations(600);
