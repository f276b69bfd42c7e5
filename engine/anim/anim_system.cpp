/*
 * Holds the process-wide lists of animators, rigs and clip players and steps them once per animate
 * call. The lists are function statics made on first use and outlive the system object, whose own
 * lifetime only bounds the shared asset cache.
 */
#include "engine/anim/anim_system.hpp"

#include "engine/anim/anim_assets.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/anim/skeleton_renderer.hpp"

namespace eng {

LiveList<Animator>& liveAnimators() {
  static LiveList<Animator> l;
  return l;
}
LiveList<SkeletonRenderer>& liveRigs() {
  static LiveList<SkeletonRenderer> l;
  return l;
}
LiveList<ClipPlayer>& liveClipPlayers() {
  static LiveList<ClipPlayer> l;
  return l;
}

// A new engine reads content afresh: the cache and the once-only log keys start empty.
AnimationSystem::AnimationSystem() { animAssets().clear(); }
AnimationSystem::~AnimationSystem() { animAssets().clear(); }

int takeFarPhase(int frames) {
  AnimationSystem* s = Engine::exists() ? Engine::current().system<AnimationSystem>() : nullptr;
  return s ? s->takeFarPhase(frames) : 0;
}

void AnimationSystem::animate(float dt) {
  const float unscaled = time().unscaledDelta();
  // Animators go before rigs because an animator applies its animation to the rig it drives, and
  // the rig's own update has to follow that in the same frame.
  liveAnimators().forEach([&](Animator& a) { a.update(a.useUnscaledTime ? unscaled : dt); });
  liveRigs().forEach([&](SkeletonRenderer& r) { r.update(r.useUnscaledTime ? unscaled : dt); });
  liveClipPlayers().forEach([&](ClipPlayer& c) { c.update(c.useUnscaledTime ? unscaled : dt); });
}

}  // namespace eng
