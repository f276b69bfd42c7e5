#pragma once
// The animation system: in the frame's animate phase it advances every active animator, then
// every active rig, then every active clip player, and delivers their events and state hooks.
//
// Invariants:
// - Components join their list when their object becomes active and leave it when it stops
//   being active or the component goes; only listed components are advanced.
// - A component that joins during the walk is first advanced in the next frame; one that
//   leaves during the walk is not called again.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/engine.hpp"

namespace eng {

class Animator;
class SkeletonRenderer;
class ClipPlayer;

template <class T>
class LiveList {
 public:
  void add(T* p) { items_.push_back(p); }
  void remove(T* p) {
    auto it = std::find(items_.begin(), items_.end(), p);
    if (it == items_.end()) return;
    if (walking_) {
      *it = nullptr;
      ++holes_;
    } else {
      items_.erase(it);
    }
  }
  template <class Fn>
  void forEach(Fn&& fn) {
    ++walking_;
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i)
      if (T* p = items_[i]) fn(*p);
    if (--walking_ == 0 && holes_) {
      items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
      holes_ = 0;
    }
  }
  std::size_t size() const { return items_.size() - holes_; }

 private:
  std::vector<T*> items_;
  std::size_t holes_ = 0;
  int walking_ = 0;
};

LiveList<Animator>& liveAnimators();
LiveList<SkeletonRenderer>& liveRigs();
LiveList<ClipPlayer>& liveClipPlayers();

class AnimationSystem final : public System {
 public:
  AnimationSystem();
  ~AnimationSystem() override;
  const char* name() const override { return "animation"; }
  void animate(float dt) override;

  // Where a figure far from the view starts counting the frames it takes at once, so that a
  // crowd's far updates spread over the frames. Handed out in the order the figures first go
  // far, so a run repeats exactly whatever the build or the memory layout.
  int takeFarPhase(int frames) { return farPhases_++ % frames; }

 private:
  int farPhases_ = 0;
};

// The current engine's far phase; 0 without an animation system.
int takeFarPhase(int frames);

}  // namespace eng
