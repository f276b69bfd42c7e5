// A horde on a flat street: 50, 100 and 200 standard zombies spread over 30 m around a
// stand-in survivor who walks back and forth, so that some zombies patrol, some chase and some
// strike, while those at the far ends sleep. One iteration is one 1/60 s frame of logic and
// physics (about one 0.02 s step). "Figures" adds the zombies' rigs and animators, when the
// rig content is built; without it that variant is skipped. "Mixed" places every kind in turn
// (standard, tramp, shooter, jumping and crying women, shield zombie) at the same counts.
//
// Run from a release build: holdout_bench --benchmark_filter=Horde
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "engine/physics/physics.hpp"
#include "game/enemies/simple_zombie_enemy.hpp"
#include "game/enemies/zombie_builder.hpp"
#include "game/enemies/zombie_skeleton.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpread = 15.0f;  // zombies stand within this of the survivor's start

// Walks the survivor 6 m each way at running speed.
class Shuttle final : public eng::Behaviour {
  ENG_COMPONENT(Shuttle)
 public:
  void fixedUpdate() override {
    auto* body = gameObject().get<eng::Body2D>();
    const float x = transform().position().x;
    if (x > 6) dir = -1;
    if (x < -6) dir = 1;
    body->setVelocity({3.f * dir, 0});
  }
  float dir = 1;
};

struct Horde {
  Horde(int count, bool figures, bool mixed) {
    eng::log::setEcho(false);
    eng::seedAll(7);
    eng::EngineConfig cfg;
    cfg.headless = true;
    engine = std::make_unique<eng::Engine>(cfg);
    eng::installPhysics(*engine, {});
    if (figures) eng::installAnimation(*engine, {});
    auto& w = engine->world();
    holdout::EnsureEnemyLayers();
    eng::Batch batch(w);
    auto& ground = w.create("Street");
    ground.setLayer(eng::layers().index("Ground"));
    ground.add<eng::BoxCollider2D>(eng::Vec2{200, 2}, eng::Vec2{0, -1});

    auto& player = w.create("Player");
    player.setTag("Player");
    player.setLayer(eng::layers().index("player"));
    player.add<eng::Body2D>(eng::BodyType::Kinematic);
    player.add<eng::BoxCollider2D>(eng::Vec2{0.5f, 1.75f}, eng::Vec2{0, 0.875f});
    player.add<Shuttle>();

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-kSpread, kSpread);
    for (int i = 0; i < count; ++i) {
      const auto kind = mixed ? holdout::kAllZombieKinds[std::size_t(i) % std::size(holdout::kAllZombieKinds)]
                              : holdout::ZombieKind::Standard;
      holdout::ZombieSetup s = holdout::ZombieSetupFor(kind);
      s.released = true;
      s.figure = figures;
      s.faceLeft = (i % 2) != 0;
      s.stepPoint = i % 3;
      holdout::BuildZombie(w, {x(rng), 0}, s);
    }
  }
  std::unique_ptr<eng::Engine> engine;
};

void runHorde(benchmark::State& state, bool figures, bool mixed = false) {
  if (figures) {
    eng::Engine probe;
    if (!probe.resources().exists(holdout::zombie_rig::kRig)) {
      state.SkipWithError("the zombie rig is not built");
      return;
    }
  }
  Horde h(int(state.range(0)), figures, mixed);
  for (int i = 0; i < 120; ++i) h.engine->runFrame(kFrame);  // past the wake-up hunts
  for (auto _ : state) h.engine->runFrame(kFrame);
  state.counters["zombies"] = double(state.range(0));
}

void BM_Horde(benchmark::State& s) { runHorde(s, false); }
void BM_HordeFigures(benchmark::State& s) { runHorde(s, true); }
void BM_HordeMixed(benchmark::State& s) { runHorde(s, false, true); }
void BM_HordeMixedFigures(benchmark::State& s) { runHorde(s, true, true); }

BENCHMARK(BM_Horde)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HordeFigures)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HordeMixed)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HordeMixedFigures)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
