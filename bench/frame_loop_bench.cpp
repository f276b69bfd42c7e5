// The frame loop's own cost: 10,000 idle behaviours and 1,000 running routines.
#include <benchmark/benchmark.h>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace {

class Idle final : public eng::Behaviour {
  ENG_COMPONENT(Idle)
 public:
  void update() override { ++ticks; }
  int ticks = 0;
};

// Overrides nothing, so its half of the 10,000 shows what a behaviour costs just by being there.
class Quiet final : public eng::Behaviour {
  ENG_COMPONENT(Quiet)
};

eng::Task waitForever() {
  // Never finishes, so the number of routines holds steady. At 60 frames a second the wait of 0.25
  // s lasts about 15 frames, so in most frames a routine is only waiting.
  for (;;) co_await eng::Seconds{0.25f};
}

class Runner final : public eng::Behaviour {
  ENG_COMPONENT(Runner)
 public:
  void start() override { startRoutine("loop", waitForever()); }
};

void BM_FrameLoop(benchmark::State& state) {
  eng::log::setEcho(false);
  eng::Engine engine;
  auto& w = engine.world();
  {
    eng::Batch b(w);
    for (int i = 0; i < 10000; ++i) {
      auto& g = w.create("idle" + std::to_string(i));
      if (i % 2)
        g.add<Idle>();
      else
        g.add<Quiet>();
    }
    for (int i = 0; i < 1000; ++i) w.create("runner" + std::to_string(i)).add<Runner>();
  }
  // An untimed first frame keeps one-off work, such as start() launching the routines, out of the
  // measurement.
  engine.runFrame(1.f / 60);
  for (auto _ : state) engine.runFrame(1.f / 60);
  state.counters["behaviours"] = double(w.liveBehaviourCount());
  state.counters["routines"] = double(engine.scheduler().count());
}
BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
