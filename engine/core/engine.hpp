#pragma once
// The engine instance: time, the world, routines, scenes, input, settings and the systems
// (physics, animation, drawing, UI, audio) that plug into the frame loop.
//
// Frame order (runFrame): input; pending scene activation; creation, enable and first-frame
// calls; physics steps (step hooks, world step, contact events, step waits); UI pointers;
// per-frame hooks; routines; delayed calls; animation; after-frame hooks; visibility; drawing;
// deferred destroys and direct scene loads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"

namespace eng {

class Input;
class Prefs;
class Platform;
class Resources;

class Time {
 public:
  // Scaled frame time; equals the step length inside physics steps and their contact events.
  float delta() const { return inStep_ ? fixedDelta_ : delta_; }
  float unscaledDelta() const { return unscaledDelta_; }
  float fixedDelta() const { return fixedDelta_; }
  void setFixedDelta(float s) { fixedDelta_ = s > 0 ? s : 0.02f; }
  float scale() const { return scale_; }
  void setScale(float s) { scale_ = s < 0 ? 0 : s; }
  double time() const { return time_; }          // game clock, scaled seconds
  double realtime() const { return realtime_; }  // unscaled seconds since start
  std::uint64_t frame() const { return frame_; }
  bool inStep() const { return inStep_; }

 private:
  friend class Engine;
  float delta_ = 0, unscaledDelta_ = 0, fixedDelta_ = 0.02f, scale_ = 1;
  double time_ = 0, realtime_ = 0, accumulator_ = 0;
  std::uint64_t frame_ = 0;
  bool inStep_ = false;
};

// A part of the engine that joins the frame loop. Every hook is optional.
class System {
 public:
  virtual ~System() = default;
  virtual const char* name() const = 0;
  virtual void beginFrame() {}              // after input
  virtual void physicsStep(float /*dt*/) {}  // world step and contact events
  virtual void uiPointers() {}
  virtual void animate(float /*dt*/) {}
  virtual void visibility() {}
  virtual void render() {}
  virtual void endFrame() {}
  virtual void sceneUnloading() {}  // before the old scene's objects go
  virtual void sceneLoaded() {}     // after the new scene was built
};

struct EngineConfig {
  bool headless = true;
  float fixedFrameTime = 1.0f / 60.0f;  // headless frame time
  int maxStepsPerFrame = 8;             // a stall cannot snowball into more steps than this
  std::string dataDir;                  // empty: the platform's own folder
  std::string contentDir;               // empty: the default content root
};

class Engine {
 public:
  explicit Engine(EngineConfig cfg = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (one at a time). Game code reaches services through it.
  static Engine& current();
  static bool exists();

  const EngineConfig& config() const { return cfg_; }
  World& world() { return *world_; }
  Time& time() { return time_; }
  Scheduler& scheduler() { return *scheduler_; }
  Scenes& scenes() { return *scenes_; }
  Input& input() { return *input_; }
  Prefs& prefs() { return *prefs_; }
  Platform& platform() { return *platform_; }
  Resources& resources() { return *resources_; }

  // Points saves and settings at a folder (created if missing) and opens the preferences there.
  void useDataDir(const std::string& dir);

  // Replaces the platform (window, OS services, device facts); default is the headless one.
  void setPlatform(std::unique_ptr<Platform> p);

  template <class T, class... A>
  T& addSystem(A&&... args) {
    auto s = std::make_unique<T>(std::forward<A>(args)...);
    T& r = *s;
    systemIndex_[std::type_index(typeid(T))] = s.get();
    systems_.push_back(std::move(s));
    return r;
  }
  template <class T>
  T* system() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }
  const std::vector<std::unique_ptr<System>>& systems() const { return systems_; }

  // One frame with the given unscaled frame time.
  void runFrame(float dt);
  // The windowed loop: runs until quit, paced by the display; headless it runs frames of the
  // fixed frame time as fast as it can until quit or maxFrames.
  void run(std::uint64_t maxFrames = 0);
  void quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // Objects and hooks that want to know when the app gains focus or memory runs low.
  void notifyFocus(bool focused);
  void notifyLowMemory();

 private:
  friend class Scenes;
  void switchScene(const std::string& name);
  EngineConfig cfg_;
  Time time_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Scenes> scenes_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Resources> resources_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemIndex_;
  bool quit_ = false;
  Engine* previous_ = nullptr;
};

// Shorthands for the current engine's services.
inline World& world() { return Engine::current().world(); }
inline Time& time() { return Engine::current().time(); }
inline Scenes& scenes() { return Engine::current().scenes(); }
Input& input();
Prefs& prefs();
Platform& platform();
Resources& resources();

}  // namespace eng
