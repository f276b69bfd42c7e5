#include "game/player/reload_pose.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

void ReloadPose::stop(eng::SkeletonRenderer& rig) {
  rig.track().clear();
  rig.setTimeScale(1);
  playing_.clear();
}

// After the frame: a reload started by a button, a key or an empty magazine this frame shows
// from the next one, and the one that ended is let go before the figure is drawn again.
void ReloadPose::lateUpdate() {
  auto* rig = gameObject().get<eng::SkeletonRenderer>();
  if (!rig || !rig->ready()) return;
  PlayerControl* pc = gameObject().getInParent<PlayerControl>();
  const bool reloading = pc && pc->IsReload && !pc->DieB && pc->timeReload > 0;
  if (!reloading) {
    if (!playing_.empty()) stop(*rig);
    return;
  }
  if (!playing_.empty()) return;
  const auto* anim = gameObject().get<eng::Animator>();
  const int code = anim ? int(std::lround(anim->getFloat("Change"))) : 0;
  const std::string clip = kClipPrefix + std::to_string(code);
  const float length = rig->animationDuration(clip);
  if (length <= 0) return;
  rig->setTimeScale(length / pc->timeReload);
  if (rig->setAnimation(clip, false)) playing_ = clip;
}

}  // namespace holdout
