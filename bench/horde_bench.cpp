// The horde: standard zombies with their separation areas around a survivor stand-in who walks
// back and forth and fires, so that some zombies patrol, some chase, some strike and some hold
// still for a neighbour, while those at the far ends sleep. One iteration is one 1/60 s frame of
// logic and physics. "Figures" adds the zombies' rigs and animators (skipped when the rig
// content is not built) and what the game has with them: the render system (headless, so the
// frame is prepared but not drawn) and a camera on the survivor. "Undrawn" keeps the figures
// without either, as the horde was measured before the figures knew about the view.
//
// Every run also answers what the frame costs over the physics it needs: after the warm-up the
// game's Box2D world is copied into a bare one (every body and fixture, masses, the layer
// matrix as collision filters), the measured frames record the velocities and awake flags the
// game gives each body before each step, and the bare world then replays them through the same
// number of steps with no game code at all. "ratio" is ours over bare.
//
// Two layouts: "dense" puts every zombie within 15 m of the survivor's start (30 m across);
// "street" spreads them along a street 0.6 m per zombie long (at least 30 m).
//
// Run from a release build: holdout_bench --benchmark_filter='Horde|Culler' --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_internal.hpp"
#include "engine/render/camera.hpp"
#include "game/enemies/crowd.hpp"
#include "game/enemies/simple_zombie_enemy.hpp"
#include "game/enemies/zombie_builder.hpp"
#include "game/enemies/zombie_skeleton.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDenseSpread = 15.0f;
constexpr float kStreetPerZombie = 0.6f;
constexpr int kWarmUp = 120;  // past the wake-up hunts

enum class Layout { Dense, Street };

// Walks 6 m each way at running speed and fires a shot every 0.15 s at what stands ahead.
class Shooter final : public eng::Behaviour {
  ENG_COMPONENT(Shooter)
 public:
  void fixedUpdate() override {
    auto* body = gameObject().get<eng::Body2D>();
    const float x = transform().position().x;
    if (x > 6) dir = -1;
    if (x < -6) dir = 1;
    body->setVelocity({3.f * dir, 0});
  }
  void update() override {
    cooldown -= eng::time().delta();
    if (cooldown > 0) return;
    cooldown = 0.15f;
    const eng::Vec2 from = transform().position().xy() + eng::Vec2{0, 1.3f};
    const eng::Vec2 to = from + eng::Vec2{12.f * dir, 0};
    const int n = eng::physics().linecast(from, to, std::span(hits), bulletMask);
    for (int i = 0; i < n; ++i) {
      auto& go = hits[std::size_t(i)].collider->gameObject();
      if (!go.compareTag("BulletHit")) continue;
      if (auto* e = holdout::Enemy::Of(go)) e->DamageByBullet(from.y);
      break;
    }
  }
  float dir = 1;
  float cooldown = 0;
  eng::LayerMask bulletMask = 0;
  std::array<eng::RaycastHit2D, 4> hits{};
};

// The game's camera keeps the survivor in the middle of the view.
class FollowCamera final : public eng::Behaviour {
  ENG_COMPONENT(FollowCamera)
 public:
  void lateUpdate() override {
    if (!target) return;
    const eng::Vec3 p = target->transform().position();
    transform().setPosition({p.x, p.y + 2.f, eng::Camera::kDefaultZ});
  }
  eng::GameObject* target = nullptr;
};

// Created last, so its step call comes after every zombie's: what it sees is what the game
// hands the world step.
class StepRecorder final : public eng::Behaviour {
  ENG_COMPONENT(StepRecorder)
 public:
  struct State {
    b2Vec2 v;
    bool awake;
  };
  void fixedUpdate() override {
    if (!recording) return;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) steps.push_back({b->GetLinearVelocity(), b->IsAwake()});
    ++stepCount;
  }
  b2World* world = nullptr;
  bool recording = false;
  std::vector<State> steps;
  int stepCount = 0;
};

struct Horde {
  Horde(int count, bool figures, Layout layout, bool mixed = false, bool drawn = true) {
    eng::log::setEcho(false);
    eng::seedAll(7);
    eng::EngineConfig cfg;
    cfg.headless = true;
    engine = std::make_unique<eng::Engine>(cfg);
    eng::installPhysics(*engine, {});
    if (figures) eng::installAnimation(*engine, {});
    if (figures && drawn) eng::installRender(*engine, {});
    auto& w = engine->world();
    holdout::EnsureEnemyLayers();
    const float half = layout == Layout::Dense ? kDenseSpread : std::max(15.f, 0.5f * kStreetPerZombie * float(count));
    {
      eng::Batch batch(w);
      auto& ground = w.create("Street");
      ground.setLayer(eng::layers().index("Ground"));
      ground.add<eng::BoxCollider2D>(eng::Vec2{2 * half + 40, 2}, eng::Vec2{0, -1});

      auto& player = w.create("Player");
      player.setTag("Player");
      player.setLayer(eng::layers().index("player"));
      player.add<eng::Body2D>(eng::BodyType::Kinematic);
      player.add<eng::BoxCollider2D>(eng::Vec2{0.5f, 1.75f}, eng::Vec2{0, 0.875f});
      player.add<Shooter>().bulletMask = eng::Layers::bit(eng::layers().index("EnemyTrigger"));
      if (figures && drawn) {
        auto& cam = w.create("Camera");
        cam.setTag("MainCamera");
        cam.add<eng::Camera>();
        cam.add<FollowCamera>().target = &player;
      }

      std::mt19937 rng(11);
      std::uniform_real_distribution<float> x(-half, half);
      for (int i = 0; i < count; ++i) {
        // A mixed horde places every kind in turn at the same counts.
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
    recorder = &w.create("StepRecorder").add<StepRecorder>();
    recorder->world = &eng::physics().impl().world;
  }

  // The game's world as it stands, with no game attached.
  std::unique_ptr<b2World> bareCopy() const {
    auto& impl = eng::physics().impl();
    auto bare = std::make_unique<b2World>(impl.world.GetGravity());
    bare->SetAllowSleeping(impl.world.GetAllowSleeping());
    for (b2Body* b = impl.world.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
    // Box2D lists bodies newest first and adds new ones at the front: creating in reverse keeps
    // the two lists in the same order.
    for (std::size_t i = bodies.size(); i-- > 0;) {
      b2Body* src = bodies[i];
      b2BodyDef def;
      def.type = src->GetType();
      def.position = src->GetPosition();
      def.angle = src->GetAngle();
      def.linearVelocity = src->GetLinearVelocity();
      def.angularVelocity = src->GetAngularVelocity();
      def.linearDamping = src->GetLinearDamping();
      def.angularDamping = src->GetAngularDamping();
      def.allowSleep = src->IsSleepingAllowed();
      def.awake = src->IsAwake();
      def.fixedRotation = src->IsFixedRotation();
      def.bullet = src->IsBullet();
      def.enabled = src->IsEnabled();
      def.gravityScale = src->GetGravityScale();
      b2Body* dst = bare->CreateBody(&def);
      for (b2Fixture* f = src->GetFixtureList(); f; f = f->GetNext()) {
        const auto* rec = reinterpret_cast<const eng::detail::ColliderRec*>(f->GetUserData().pointer);
        const int layer = rec ? rec->layer : 0;
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.density = f->GetDensity();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.isSensor = f->IsSensor();
        fd.filter.categoryBits = 0;
        // Box2D's filter has 16 bits; the game's layers go up to 32. Pairs are compared the way
        // the layer matrix would, through a listener-free filter of our own below.
        fd.filter.groupIndex = 0;
        fd.userData.pointer = std::uintptr_t(layer);
        dst->CreateFixture(&fd);
      }
      b2MassData mass;
      src->GetMassData(&mass);
      if (def.type == b2_dynamicBody) dst->SetMassData(&mass);
    }
    filter.layers = &eng::layers();
    bare->SetContactFilter(&filter);
    return bare;
  }

  // The layer matrix, as plain data: the one thing of ours the bare world keeps.
  struct LayerFilter final : b2ContactFilter {
    const eng::Layers* layers = nullptr;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
      return layers->collides(int(a->GetUserData().pointer), int(b->GetUserData().pointer));
    }
  };

  std::unique_ptr<eng::Engine> engine;
  StepRecorder* recorder = nullptr;
  mutable std::vector<b2Body*> bodies;
  mutable LayerFilter filter;
};

bool figuresBuilt(benchmark::State& state) {
  eng::Engine probe;
  if (probe.resources().exists(holdout::zombie_rig::kRig)) return true;
  state.SkipWithError("the zombie rig is not built");
  return false;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Replays what the game handed each step to the bare copy; the time of the steps alone.
double replay(b2World& bare, const std::vector<b2Body*>& order, const StepRecorder& rec) {
  std::vector<b2Body*> mine;
  for (b2Body* b = bare.GetBodyList(); b; b = b->GetNext()) mine.push_back(b);
  const std::size_t n = mine.size();
  if (n != order.size()) return 0;
  double total = 0;
  for (int s = 0; s < rec.stepCount; ++s) {
    const auto* st = &rec.steps[std::size_t(s) * n];
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < n; ++i) {
      if (mine[i]->GetType() == b2_staticBody) continue;
      mine[i]->SetLinearVelocity(st[i].v);
      if (mine[i]->IsAwake() != st[i].awake) mine[i]->SetAwake(st[i].awake);
    }
    bare.Step(1.0f / 50.0f, 8, 3);
    total += seconds(std::chrono::steady_clock::now() - t0);
  }
  return total;
}

void runHorde(benchmark::State& state, bool figures, Layout layout, bool mixed = false, bool drawn = true) {
  if (figures && !figuresBuilt(state)) return;
  const int count = int(state.range(0));
  Horde h(count, figures, layout, mixed, drawn);
  for (int i = 0; i < kWarmUp; ++i) h.engine->runFrame(kFrame);
  auto bare = h.bareCopy();
  h.recorder->recording = true;
  double ours = 0;
  int frames = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    h.engine->runFrame(kFrame);
    ours += seconds(std::chrono::steady_clock::now() - t0);
    ++frames;
  }
  h.recorder->recording = false;
  const double bareTime = replay(*bare, h.bodies, *h.recorder);
  state.counters["zombies"] = double(count);
  state.counters["ours_us"] = 1e6 * ours / std::max(frames, 1);
  state.counters["bare_us"] = 1e6 * bareTime / std::max(frames, 1);
  state.counters["ratio"] = bareTime > 0 ? ours / bareTime : 0;
}

void BM_Horde(benchmark::State& s) { runHorde(s, false, Layout::Dense); }
void BM_HordeFigures(benchmark::State& s) { runHorde(s, true, Layout::Dense); }
void BM_HordeStreet(benchmark::State& s) { runHorde(s, false, Layout::Street); }
void BM_HordeStreetFigures(benchmark::State& s) { runHorde(s, true, Layout::Street); }
void BM_HordeFiguresUndrawn(benchmark::State& s) { runHorde(s, true, Layout::Dense, false, false); }
void BM_HordeStreetFiguresUndrawn(benchmark::State& s) { runHorde(s, true, Layout::Street, false, false); }
void BM_HordeMixed(benchmark::State& s) { runHorde(s, false, Layout::Dense, true); }
void BM_HordeMixedFigures(benchmark::State& s) { runHorde(s, true, Layout::Dense, true); }

#define HORDE_SIZES ->Arg(50)->Arg(200)->Arg(1000)->Arg(2000)->Iterations(300)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Horde) HORDE_SIZES;
BENCHMARK(BM_HordeFigures) HORDE_SIZES;
BENCHMARK(BM_HordeStreet) HORDE_SIZES;
BENCHMARK(BM_HordeStreetFigures) HORDE_SIZES;
BENCHMARK(BM_HordeFiguresUndrawn) HORDE_SIZES;
BENCHMARK(BM_HordeStreetFiguresUndrawn) HORDE_SIZES;
BENCHMARK(BM_HordeMixed) HORDE_SIZES;
BENCHMARK(BM_HordeMixedFigures) HORDE_SIZES;

// A minute of game time with figures: the mean frame in each 10 s, as the crowd closes in.
void BM_HordeMinute(benchmark::State& state) {
  if (!figuresBuilt(state)) return;
  const int count = int(state.range(0));
  for (auto _ : state) {
    Horde h(count, true, state.range(1) ? Layout::Street : Layout::Dense);
    for (int i = 0; i < kWarmUp; ++i) h.engine->runFrame(kFrame);
    auto bare = h.bareCopy();
    h.recorder->recording = true;
    double total = 0;
    for (int window = 0; window < 6; ++window) {
      const auto t0 = std::chrono::steady_clock::now();
      for (int f = 0; f < 600; ++f) h.engine->runFrame(kFrame);
      const double t = seconds(std::chrono::steady_clock::now() - t0);
      total += t;
      state.counters["ms_" + std::to_string(window * 10) + "s"] = 1e3 * t / 600;
    }
    h.recorder->recording = false;
    const double bareTime = replay(*bare, h.bodies, *h.recorder);
    state.counters["ratio"] = bareTime > 0 ? total / bareTime : 0;
  }
}
BENCHMARK(BM_HordeMinute)->Args({200, 0})->Args({1000, 0})->Args({1000, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

// 1,000 zombies of a culler group, all off screen and switched off: what remains is the culler's
// box test for each; the figure is its share of a 60 Hz frame.
void BM_CullerOff(benchmark::State& state) {
  eng::log::setEcho(false);
  eng::seedAll(7);
  eng::EngineConfig cfg;
  cfg.headless = true;
  eng::Engine engine(cfg);
  eng::installPhysics(engine, {});
  auto& w = engine.world();
  holdout::EnsureEnemyLayers();
  {
    eng::Batch batch(w);
    auto& cam = w.create("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({-500, 2, eng::Camera::kDefaultZ});
    cam.add<eng::Camera>();
    auto& ground = w.create("Street");
    ground.setLayer(eng::layers().index("Ground"));
    ground.add<eng::BoxCollider2D>(eng::Vec2{3000, 2}, eng::Vec2{0, -1});
    auto& player = w.create("Player");
    player.setTag("Player");
    player.setLayer(eng::layers().index("player"));
    player.transform().setPosition({-500, 0, 0});
    player.add<eng::Body2D>(eng::BodyType::Kinematic);
    player.add<eng::BoxCollider2D>(eng::Vec2{0.5f, 1.75f}, eng::Vec2{0, 0.875f});
    auto& group = w.create("Group");
    group.add<holdout::DynamicZombyInstancing>();
    holdout::ZombieSetup s;
    s.figure = false;
    for (int i = 0; i < int(state.range(0)); ++i) holdout::BuildZombie(w, {float(i), 0}, s, &group);
  }
  for (int i = 0; i < 60; ++i) engine.runFrame(kFrame);
  auto* culler = w.findObjectOfType<holdout::DynamicZombyInstancing>();
  for (auto _ : state) engine.runFrame(kFrame);
  state.counters["switched_off"] = culler ? culler->switchedOff() : -1;
}
BENCHMARK(BM_CullerOff)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
