#pragma once
// Track 0 of a rig: the animation playing, the ones queued after it, and the mix from the one
// before. Times are in seconds of the track (frame time x time scale).
//
// Invariants:
// - setAnimation replaces the queue; the previous animation mixes out over the rig's mix
//   duration for the pair (or its default mix).
// - A queued animation starts when the one before it ends (a looping one: at the end of the
//   loop in progress when it was queued) plus its delay, carrying over the overshoot.
// - A non-looping animation holds its last pose once it ends, until something replaces it.
// - Events fire once as the play head passes them, also across a loop wrap; only the current
//   animation's events fire, not those of the one mixing out.
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/anim/rig_data.hpp"

namespace eng {

class RigInstance;

class RigTrack {
 public:
  RigTrack() = default;
  explicit RigTrack(std::shared_ptr<const RigData> data) : data_(std::move(data)) {}

  // False (with a warning once per rig and name) when the rig has no such animation.
  bool setAnimation(std::string_view name, bool loop);
  // After the last one set or queued; with nothing playing it is the same as setAnimation.
  bool addAnimation(std::string_view name, bool loop, float delay = 0);
  void clear();

  float timeScale = 1;

  bool playing() const { return cur_.has_value(); }
  std::string_view current() const;
  float time() const { return cur_ ? cur_->time : 0; }
  bool loop() const { return cur_ && cur_->loop; }
  // A non-looping current animation that has reached its end.
  bool complete() const;
  std::size_t queued() const { return queue_.size(); }
  float mixAlpha() const;

  // Advances by dt x timeScale and appends the events passed.
  void update(float dt, std::vector<const AnimEvent*>& events);
  void apply(RigInstance& pose) const;

 private:
  struct Entry {
    const RigAnimation* anim = nullptr;
    int index = -1;
    bool loop = false;
    bool fresh = true;  // not advanced yet: events at time 0 still to fire
    float time = 0;
    float startAt = 0;  // queued: when the entry before it reaches this time
  };
  const RigAnimation* find(std::string_view name, int& index) const;
  void start(Entry e, float time);
  static void emit(const Entry& e, float prev, float now, std::vector<const AnimEvent*>& out);

  std::shared_ptr<const RigData> data_;
  std::optional<Entry> cur_, from_;
  std::deque<Entry> queue_;
  float mixTime_ = 0, mixDuration_ = 0;
};

}  // namespace eng
