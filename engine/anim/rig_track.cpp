/*
 * Keeps the playing animation's clock with a queue behind it and turns elapsed time into events
 * and a pose. update advances the clocks, starts queued entries that fall due and collects events;
 * apply then writes the outgoing animation and mixes the current one over it. Entries point into
 * the rig data this track holds.
 */
#include "engine/anim/rig_track.hpp"

#include <cmath>

#include "engine/anim/anim_assets.hpp"
#include "engine/anim/rig_instance.hpp"
#include "engine/core/log.hpp"

namespace eng {

namespace {
// Just before 0, so that a fresh start passes events at time 0.

float effectiveLength(const RigAnimation& a) { return std::max(a.duration, kMinMotionLength); }
}  // namespace

const RigAnimation* RigTrack::find(std::string_view name, int& index) const {
  index = data_ ? data_->findAnimation(name) : -1;
  if (index >= 0) return &data_->animations[std::size_t(index)];
  std::string rig = data_ ? data_->name : std::string("(none)");
  if (animAssets().firstTime("rig-anim:" + rig + ":" + std::string(name)))
    log::warn("rig \"" + rig + "\": no animation \"" + std::string(name) + "\"");
  return nullptr;
}

std::string_view RigTrack::current() const { return cur_ ? std::string_view(cur_->anim->name) : std::string_view(); }

bool RigTrack::complete() const { return cur_ && !cur_->loop && cur_->time >= cur_->anim->duration; }

float RigTrack::mixAlpha() const {
  if (!from_ || mixDuration_ <= 0) return 1;
  return std::min(1.0f, mixTime_ / mixDuration_);
}

// The mix starts as far in as the new animation does. Only one outgoing animation is kept:
// starting another during a mix drops the older one.
void RigTrack::start(Entry e, float time) {
  from_.reset();
  mixTime_ = 0;
  mixDuration_ = 0;
  if (cur_) {
    mixDuration_ = data_->mix(cur_->index, e.index);
    if (mixDuration_ > 0) {
      from_ = cur_;
      mixTime_ = time;
      if (mixTime_ >= mixDuration_) from_.reset();
    }
  }
  e.time = time;
  cur_ = e;
}

bool RigTrack::setAnimation(std::string_view name, bool loop) {
  Entry e;
  e.anim = find(name, e.index);
  if (!e.anim) return false;
  e.loop = loop;
  queue_.clear();
  start(e, 0);
  return true;
}

bool RigTrack::addAnimation(std::string_view name, bool loop, float delay) {
  if (!cur_) return setAnimation(name, loop);
  Entry e;
  e.anim = find(name, e.index);
  if (!e.anim) return false;
  e.loop = loop;
  float end;
  if (!queue_.empty()) {
    end = queue_.back().anim->duration;
  } else if (cur_->loop) {
    const float len = effectiveLength(*cur_->anim);
    // End of the loop in progress: 5 seconds into a 2-second loop gives 6, and exactly 4 also
    // gives 6.
    end = len * (std::floor(std::max(cur_->time, 0.0f) / len) + 1);
  } else {
    end = cur_->anim->duration;
  }
  e.startAt = std::max(0.0f, end + delay);
  queue_.push_back(e);
  return true;
}

void RigTrack::clear() {
  cur_.reset();
  from_.reset();
  queue_.clear();
}

void RigTrack::emit(const Entry& e, float prev, float now, std::vector<const AnimEvent*>& out) {
  const float len = effectiveLength(*e.anim);
  // A looping entry's time keeps growing, so the range counts in passes: 3.8 to 4.2 at length 2 is
  // 1.9 to 2.1.
  eventsPassed(e.anim->events, e.anim->duration, e.loop, prev / len, now / len,
               [&](const AnimEvent& ev) { out.push_back(&ev); });
}

void RigTrack::update(float dt, std::vector<const AnimEvent*>& events) {
  if (!cur_) return;
  const float d = std::max(0.0f, dt * timeScale);
  // Advanced before the queue runs, since a mix begun below already starts with its share of this
  // step.
  if (from_) {
    from_->time += d;
    mixTime_ += d;
    if (mixTime_ >= mixDuration_) from_.reset();
  }
  float prev = cur_->fresh ? kBeforeStart : cur_->time;
  float now = cur_->time + d;
  cur_->fresh = false;
  // One step can cross several starts. With startAt 1 and a step from 0.9 to 1.2, the old
  // animation emits up to 1 and the next starts at 0.2, emitting from before 0.
  while (!queue_.empty() && now >= queue_.front().startAt) {
    const float end = queue_.front().startAt;
    emit(*cur_, prev, end, events);
    cur_->time = end;
    Entry next = queue_.front();
    queue_.pop_front();
    const float over = now - end;
    start(next, over);
    cur_->fresh = false;
    prev = kBeforeStart;
    now = over;
  }
  emit(*cur_, prev, now, events);
  cur_->time = now;
}

void RigTrack::apply(RigInstance& pose) const {
  if (!cur_) return;
  // The outgoing animation goes down at full weight first; the current one's attachment keys win
  // by coming last.
  if (from_) pose.apply(*from_->anim, from_->time, from_->loop, 1);
  pose.apply(*cur_->anim, cur_->time, cur_->loop, mixAlpha());
}

}  // namespace eng
