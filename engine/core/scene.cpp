/*
 * Keeps a registry of named scene builders and decides when the engine switches to one. A direct
 * load only records the name, and runDirect makes the switch. A background load starts its reads
 * at once; advance counts frames and finished reads until it is ready, and activatePending then
 * switches. Only one background load can be in progress at a time.
 */
#include "engine/core/scene.hpp"

#include <algorithm>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace eng {

void Scenes::add(std::string name, SceneBuilder builder, SceneInfo info) {
  scenes_[std::move(name)] = Entry{std::move(builder), std::move(info)};
}

std::vector<std::string> Scenes::names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : scenes_) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

bool Scenes::load(const std::string& name) {
  if (!has(name)) {
    log::error("Scene \"" + name + "\" couldn't be loaded because it is not registered");
    return false;
  }
  // A second direct load before runDirect replaces the first.
  pending_ = name;
  return true;
}

std::shared_ptr<AsyncOperation> Scenes::loadAsync(const std::string& name) {
  if (!has(name)) {
    log::error("Scene \"" + name + "\" couldn't be loaded because it is not registered");
    return nullptr;
  }
  if (async_) {
    log::warn("Scene \"" + name + "\" not loaded: \"" + async_->scene() + "\" is still loading");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = name;
  for (auto& path : scenes_[name].info.preload) op->reads_.push_back(engine_.resources().readAsync(path));
  async_ = op;
  asyncReady_ = false;
  return op;
}

void Scenes::advance() {
  if (!async_ || asyncReady_) return;
  auto& op = *async_;
  ++op.frames_;
  const int minFrames = std::max(1, scenes_[op.scene_].info.minLoadFrames);
  std::size_t done = 0;
  for (auto& r : op.reads_)
    if (r->done) ++done;
  float readPart = op.reads_.empty() ? 1.f : float(done) / float(op.reads_.size());
  float framePart = std::min(1.f, float(op.frames_) / float(minFrames));
  // The slower of reads and frames sets the value, and 0.9 is the ceiling until the switch: 2 of 4
  // reads on frame 3 of 3 gives 0.9 * min(0.5, 1) = 0.45.
  op.progress_ = 0.9f * std::min(readPart, framePart);
  if (done == op.reads_.size() && op.frames_ >= minFrames) asyncReady_ = true;
}

void Scenes::activatePending() {
  if (!async_ || !asyncReady_) return;
  auto op = async_;
  // Cleared before the switch, so a loadAsync made during it is not refused as still loading.
  async_.reset();
  asyncReady_ = false;
  engine_.switchScene(op->scene_);
  op->progress_ = 1.f;
  op->done_ = true;
}

void Scenes::runDirect() {
  if (pending_.empty()) return;
  std::string name = std::move(pending_);
  pending_.clear();
  if (async_) {
    // A direct load overrides a background one that has not switched yet.
    async_->progress_ = 1.f;
    // isDone turns true although this scene was never entered, so code polling the operation stops
    // waiting.
    async_->done_ = true;
    async_.reset();
    asyncReady_ = false;
  }
  engine_.switchScene(name);
}

}  // namespace eng
