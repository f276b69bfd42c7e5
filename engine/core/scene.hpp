#pragma once
// Scenes by name. A direct load switches at the end of the frame; a background load reports
// progress 0..1 and switches by itself once its loading is done. An unknown name is refused
// with a log line and nothing else changes.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Engine;
class World;

struct SceneInfo {
  // Resource paths read ahead in the background before the switch (progress follows them).
  std::vector<std::string> preload;
  // A background load takes at least this many frames, so progress is visible even when there
  // is nothing to read ahead.
  int minLoadFrames = 3;
};

using SceneBuilder = std::function<void(World&)>;

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  const std::string& scene() const { return scene_; }

 private:
  friend class Scenes;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
  int frames_ = 0;
  std::vector<std::shared_ptr<struct AsyncRead>> reads_;
};

class Scenes {
 public:
  explicit Scenes(Engine& e) : engine_(e) {}
  void add(std::string name, SceneBuilder builder, SceneInfo info = {});
  bool has(const std::string& name) const { return scenes_.count(name) > 0; }
  // Takes a scene out of the registry (a test that needs fewer levels than the game has).
  bool remove(const std::string& name) { return scenes_.erase(name) > 0; }
  std::vector<std::string> names() const;

  // Direct load at the end of this frame; false (and a log line) for an unknown scene.
  bool load(const std::string& name);
  // Background load; null (and a log line) for an unknown scene.
  std::shared_ptr<AsyncOperation> loadAsync(const std::string& name);
  const std::string& activeName() const { return active_; }
  bool loading() const { return bool(async_) || !pending_.empty(); }

  // Frame-loop entry points.
  void activatePending();  // background load finished: switch now
  void advance();          // progress of a background load
  void runDirect();        // end of frame: a direct load switches

 private:
  friend class Engine;
  struct Entry {
    SceneBuilder builder;
    SceneInfo info;
  };
  Engine& engine_;
  std::unordered_map<std::string, Entry> scenes_;
  std::string active_;
  std::string pending_;
  std::shared_ptr<AsyncOperation> async_;
  bool asyncReady_ = false;
};

}  // namespace eng
