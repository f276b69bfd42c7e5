// The physics wrapper against a bare Box2D world: 500 dynamic bodies, each with a solid box and
// a trigger circle, stepped for 10 s of game time (500 steps of 0.02 s).
//
// Two scenes: "crowd" (no gravity, bouncing inside walls, so bodies never sleep and triggers
// keep entering and leaving) and "pile" (bodies dropped into a bin, settling and sleeping).
// The wrapper variants add sync, contact bookkeeping and delivery; "+calls" puts a behaviour
// on every body that counts its trigger calls. PhysicsRatio runs both worlds on the same scene
// and reports wrapper time per step over bare time per step.
//
// Run from a release build: holdout_bench --benchmark_filter=Physics
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <random>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/install.hpp"
#include "engine/physics/physics.hpp"

namespace {

constexpr int kBodies = 500;
constexpr int kSteps = 500;
constexpr float kDt = 0.02f;
constexpr float kHalf = 0.25f;     // box half size
constexpr float kTrigger = 0.45f;  // trigger radius
constexpr float kArena = 16.0f;    // half width of the walled area

struct Spawn {
  float x, y, vx, vy;
};

std::vector<Spawn> spawns(bool crowd) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> v(-4.f, 4.f);
  std::vector<Spawn> out;
  const int cols = 25;
  for (int i = 0; i < kBodies; ++i) {
    float x = -12.f + 1.0f * float(i % cols);
    float y = crowd ? -10.f + 1.0f * float(i / cols) : -12.f + 1.2f * float(i / cols);
    out.push_back({x, y, crowd ? v(rng) : 0.f, crowd ? v(rng) : 0.f});
  }
  return out;
}

// The walls as four boxes: a closed square for the crowd, an open-topped bin for the pile.
struct Wall {
  float x, y, hw, hh;
};
const Wall kWalls[] = {{0, -kArena, kArena, 0.5f}, {-kArena, 0, 0.5f, kArena}, {kArena, 0, 0.5f, kArena}, {0, kArena, kArena, 0.5f}};

// ------------------------------------------------------------------ bare Box2D

struct BareWorld {
  explicit BareWorld(bool crowd) : world(b2Vec2(0, crowd ? 0.f : -9.81f)) {
    for (int w = 0; w < (crowd ? 4 : 3); ++w) {
      b2BodyDef bd;
      bd.position.Set(kWalls[w].x, kWalls[w].y);
      b2Body* b = world.CreateBody(&bd);
      b2PolygonShape s;
      s.SetAsBox(kWalls[w].hw, kWalls[w].hh);
      b2FixtureDef fd;
      fd.shape = &s;
      fd.friction = 0.4f;  // the engine's default
      b->CreateFixture(&fd);
    }
    for (auto& sp : spawns(crowd)) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.position.Set(sp.x, sp.y);
      bd.linearVelocity.Set(sp.vx, sp.vy);
      bd.fixedRotation = true;
      b2Body* b = world.CreateBody(&bd);
      b2PolygonShape box;
      box.SetAsBox(kHalf, kHalf);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.density = 1;
      fd.friction = crowd ? 0.f : 0.4f;
      fd.restitution = crowd ? 1.f : 0.f;
      b->CreateFixture(&fd);
      b2CircleShape trig;
      trig.m_radius = kTrigger;
      b2FixtureDef td;
      td.shape = &trig;
      td.isSensor = true;
      b->CreateFixture(&td);
    }
  }
  void step() { world.Step(kDt, 8, 3); }
  b2World world;
};

// ------------------------------------------------------------------ the wrapper

class CountCalls final : public eng::Behaviour {
  ENG_COMPONENT(CountCalls)
 public:
  void onTriggerEnter(eng::Collider2D&) override { ++calls; }
  void onTriggerStay(eng::Collider2D&) override { ++calls; }
  void onTriggerExit(eng::Collider2D&) override { ++calls; }
  long calls = 0;
};

struct EngineWorld {
  EngineWorld(bool crowd, bool behaviours) {
    eng::log::setEcho(false);
    eng::EngineConfig cfg;
    cfg.headless = true;
    engine = std::make_unique<eng::Engine>(cfg);
    eng::installPhysics(*engine, {});
    phys = engine->system<eng::PhysicsSystem>();
    phys->setGravity({0, crowd ? 0.f : -9.81f});
    auto& w = engine->world();
    for (int i = 0; i < (crowd ? 4 : 3); ++i) {
      auto& g = w.create("Wall");
      g.transform().setPosition({kWalls[i].x, kWalls[i].y, 0});
      g.add<eng::BoxCollider2D>(eng::Vec2{2 * kWalls[i].hw, 2 * kWalls[i].hh});
    }
    for (auto& sp : spawns(crowd)) {
      auto& g = w.create("Body");
      g.transform().setPosition({sp.x, sp.y, 0});
      auto& b = g.add<eng::Body2D>();
      b.setFreezeRotation(true);
      b.setAutoMass(true);
      b.setVelocity({sp.vx, sp.vy});
      auto& box = g.add<eng::BoxCollider2D>(eng::Vec2{2 * kHalf, 2 * kHalf});
      box.setFriction(crowd ? 0.f : 0.4f);
      box.setBounciness(crowd ? 1.f : 0.f);
      g.add<eng::CircleCollider2D>(kTrigger).setTrigger(true);
      if (behaviours) g.add<CountCalls>();
    }
    engine->world().runStarts();
  }
  void step() { phys->physicsStep(kDt); }
  std::unique_ptr<eng::Engine> engine;
  eng::PhysicsSystem* phys = nullptr;
};

template <class W>
void runSteps(benchmark::State& state, bool crowd, bool behaviours = false) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<W> w;
    if constexpr (std::is_same_v<W, BareWorld>)
      w = std::make_unique<W>(crowd);
    else
      w = std::make_unique<W>(crowd, behaviours);
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) w->step();
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["us_per_step"] =
      benchmark::Counter(double(kSteps) * double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
}

void BM_Bare_Crowd(benchmark::State& s) { runSteps<BareWorld>(s, true); }
void BM_Wrapper_Crowd(benchmark::State& s) { runSteps<EngineWorld>(s, true); }
void BM_WrapperCalls_Crowd(benchmark::State& s) { runSteps<EngineWorld>(s, true, true); }
void BM_Bare_Pile(benchmark::State& s) { runSteps<BareWorld>(s, false); }
void BM_Wrapper_Pile(benchmark::State& s) { runSteps<EngineWorld>(s, false); }
void BM_WrapperCalls_Pile(benchmark::State& s) { runSteps<EngineWorld>(s, false, true); }

BENCHMARK(BM_Bare_Crowd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wrapper_Crowd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapperCalls_Crowd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_Pile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wrapper_Pile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapperCalls_Pile)->Unit(benchmark::kMillisecond);

// Both worlds in one run, taking turns by whole runs of 500 steps. Each side keeps its fastest
// run in thread CPU time: on a shared machine the slower runs measure the neighbours.
double threadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_PhysicsRatio(benchmark::State& state) {
  const bool crowd = state.range(0) != 0;
  const bool behaviours = state.range(1) != 0;
  double bare = 1e30, ours = 1e30;
  for (auto _ : state) {
    {
      BareWorld b(crowd);
      double t0 = threadSeconds();
      for (int i = 0; i < kSteps; ++i) b.step();
      bare = std::min(bare, threadSeconds() - t0);
    }
    {
      EngineWorld e(crowd, behaviours);
      double t0 = threadSeconds();
      for (int i = 0; i < kSteps; ++i) e.step();
      ours = std::min(ours, threadSeconds() - t0);
    }
  }
  state.counters["bare_us_per_step"] = bare / kSteps * 1e6;
  state.counters["wrapper_us_per_step"] = ours / kSteps * 1e6;
  state.counters["ratio"] = ours / bare;
}
BENCHMARK(BM_PhysicsRatio)
    ->ArgNames({"crowd", "calls"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace
