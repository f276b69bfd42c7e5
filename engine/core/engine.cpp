#include "engine/core/engine.hpp"

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/input.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/prefs.hpp"

namespace eng {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig cfg) : cfg_(std::move(cfg)) {
  previous_ = g_current;
  g_current = this;
  scheduler_ = std::make_unique<Scheduler>();
  world_ = std::make_unique<World>(*this);
  scenes_ = std::make_unique<Scenes>(*this);
  input_ = std::make_unique<Input>();
  prefs_ = std::make_unique<Prefs>();
  platform_ = std::make_unique<HeadlessPlatform>();
  resources_ = std::make_unique<Resources>(cfg_.contentDir.empty() ? defaultContentDir() : cfg_.contentDir);
  // A headless run is driven by scripts that count frames: what it reads in the background
  // must arrive on the same frame on any machine. The windowed game never waits on a read.
  resources_->setFrameExact(cfg_.headless);
  if (!cfg_.dataDir.empty()) useDataDir(cfg_.dataDir);
}

void Engine::useDataDir(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) log::error("Data folder \"" + dir + "\" could not be created: " + ec.message());
  cfg_.dataDir = dir;
  platform_->setDataDir(dir);
  prefs_->open((std::filesystem::path(dir) / "prefs.json").string());
}

Engine::~Engine() {
  world_->clearAll();
  scheduler_->clear();
  systems_.clear();
  systemIndex_.clear();
  if (prefs_->dirty()) prefs_->save();
  g_current = previous_;
}

Engine& Engine::current() { return *g_current; }
bool Engine::exists() { return g_current != nullptr; }

void Engine::setPlatform(std::unique_ptr<Platform> p) {
  std::string dir = platform_ ? platform_->dataDir() : std::string();
  platform_ = std::move(p);
  if (platform_->dataDir().empty()) platform_->setDataDir(cfg_.dataDir.empty() ? dir : cfg_.dataDir);
}

void Engine::switchScene(const std::string& name) {
  for (auto& s : systems_) s->sceneUnloading();
  world_->clearScene();
  scenes_->active_ = name;
  auto it = scenes_->scenes_.find(name);
  if (it != scenes_->scenes_.end()) {
    Batch batch(*world_);
    it->second.builder(*world_);
  }
  // Copies that removed themselves while the scene was built (a second singleton) go before
  // anything of theirs can run.
  world_->flushDestroys();
  for (auto& s : systems_) s->sceneLoaded();
}

void Engine::runFrame(float dt) {
  if (dt < 0) dt = 0;
  Time& t = time_;
  ++t.frame_;
  t.unscaledDelta_ = dt;
  t.delta_ = dt * t.scale_;
  t.realtime_ += dt;
  t.time_ += double(t.delta_);
  scheduler_->setClock(t.frame_, t.time_, t.realtime_);
  resources_->beginFrame();

  // 1. Platform events and input.
  input_->beginFrame();
  if (!platform_->pumpEvents(*this)) quit_ = true;
  for (auto& s : systems_) s->beginFrame();

  // 2. Pending scene activation.
  scenes_->activatePending();
  scenes_->advance();

  // 3. Creation, enable and first-frame calls.
  world_->runStarts();

  // 4. Physics steps.
  if (t.scale_ > 0) {
    t.accumulator_ += double(t.delta_);
    int steps = 0;
    while (t.accumulator_ + 1e-9 >= t.fixedDelta_ && steps < cfg_.maxStepsPerFrame) {
      t.accumulator_ -= t.fixedDelta_;
      ++steps;
      t.inStep_ = true;
      world_->runFixedUpdates();
      for (auto& s : systems_) s->physicsStep(t.fixedDelta_);
      t.inStep_ = false;
      scheduler_->resumeStep();
    }
    if (steps == cfg_.maxStepsPerFrame && t.accumulator_ > t.fixedDelta_) t.accumulator_ = 0;
  }

  // 5. UI pointers.
  for (auto& s : systems_) s->uiPointers();
  // 6. Per-frame hooks.
  world_->runStarts();
  world_->runUpdates();
  // 7. Routines.
  scheduler_->resumeFrame(t.frame_, t.time_, t.realtime_);
  // 8. Delayed calls.
  scheduler_->runDelayed(t.time_);
  // 9. Animation.
  for (auto& s : systems_) s->animate(t.delta_);
  // 10. After-frame hooks.
  world_->runLateUpdates();
  // 11. Visibility, 12. drawing.
  for (auto& s : systems_) s->visibility();
  for (auto& s : systems_) s->render();
  // 13. Deferred destroys and direct scene loads.
  world_->flushDestroys();
  scenes_->runDirect();
  for (auto& s : systems_) s->endFrame();
  if (prefs_->dirty()) prefs_->save();
}

void Engine::run(std::uint64_t maxFrames) {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  std::uint64_t n = 0;
  while (!quit_ && (maxFrames == 0 || n < maxFrames)) {
    float dt = cfg_.fixedFrameTime;
    if (platform_->hasWindow()) {
      auto now = clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      // A long stall (a dragged window, a debugger) counts as one slow frame, not a jump.
      if (dt > 0.25f) dt = 0.25f;
    }
    runFrame(dt);
    platform_->present();
    ++n;
  }
}

void Engine::notifyFocus(bool focused) {
  world_->forEachLiveBehaviour([&](Behaviour& b) { b.onAppFocus(focused); });
}

void Engine::notifyLowMemory() {
  log::warn("Low memory reported by the system");
  world_->forEachLiveBehaviour([&](Behaviour& b) { b.onLowMemory(); });
}

Input& input() { return Engine::current().input(); }
Prefs& prefs() { return Engine::current().prefs(); }
Platform& platform() { return Engine::current().platform(); }
Resources& resources() { return Engine::current().resources(); }

}  // namespace eng
