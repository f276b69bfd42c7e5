#pragma once
// Keyframe sampling and event windows shared by rig animations and property clips.
//
// Invariants:
// - Keys are sorted by time (loaders reject anything else).
// - Before the first key the first value holds; after the last key the last value holds.
// - An event fires when the play head moves past it: prev < t <= now, with a fresh start
//   counting from just before 0 so that events at time 0 fire too.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace eng {

enum class KeyCurve : std::uint8_t { Linear, Stepped };

template <class V>
struct Key {
  float time = 0;
  V value{};
  KeyCurve curve = KeyCurve::Linear;
};

// A named call with its optional argument, at a time in seconds from the start of its motion.
// Where a fresh play head starts, so that events at time 0 fire on the first advance.
inline constexpr float kBeforeStart = -1e-6f;

struct AnimEvent {
  float time = 0;
  std::string name;
  MessageArg arg;
};

inline float mixValue(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 mixValue(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Vec3 mixValue(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Color mixValue(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Names do not blend: the earlier key holds until the next.
inline std::string mixValue(const std::string& a, const std::string&, float) { return a; }

// The value of a non-empty key list at time t.
template <class V>
V sampleKeys(const std::vector<Key<V>>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key<V>& k) { return x < k.time; });
  const Key<V>& b = *it;
  const Key<V>& a = *(it - 1);
  if (a.curve == KeyCurve::Stepped || b.time <= a.time) return a.value;
  return mixValue(a.value, b.value, (t - a.time) / (b.time - a.time));
}

// Names never blend, so a name is always one of the keys': handed out without a copy, as the
// figures of a crowd ask for their slots' names every frame.
inline const std::string& sampleKeys(const std::vector<Key<std::string>>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key<std::string>& k) { return x < k.time; });
  return (it - 1)->value;
}

// Motions shorter than this count as this long, so normalised time stays finite.
constexpr float kMinMotionLength = 1.0f / 60.0f;

// Calls fn for every event passed while the normalised play head moved from prevN to nowN.
// A looping motion wraps each whole number; a big jump is capped at a few wraps so a long
// stall cannot flood the handlers.
template <class Fn>
void eventsPassed(const std::vector<AnimEvent>& events, float length, bool loop, float prevN, float nowN, Fn&& fn) {
  if (events.empty() || !(nowN > prevN)) return;
  const float len = std::max(length, kMinMotionLength);
  if (!loop) {
    for (const AnimEvent& e : events) {
      const float p = e.time / len;
      if (p > prevN && p <= nowN) fn(e);
    }
    return;
  }
  constexpr int kMaxWraps = 16;
  const double first = std::max(0.0, std::floor(double(prevN)));
  const double last = std::min(std::floor(double(nowN)), first + kMaxWraps);
  for (double k = first; k <= last; k += 1) {
    for (const AnimEvent& e : events) {
      const double p = double(e.time / len) + k;
      if (p > prevN && p <= nowN) fn(e);
    }
  }
}

}  // namespace eng
