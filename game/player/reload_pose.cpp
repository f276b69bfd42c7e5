#include "game/player/reload_pose.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/anim/anim_assets.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

void ReloadPose::stop(eng::SkeletonRenderer& rig) {
  showMagazine(false);
  rig.track().clear();
  rig.setTimeScale(1);
  playing_.clear();
}

void ReloadPose::showMagazine(bool on) {
  auto* rig = gameObject().get<eng::SkeletonRenderer>();
  if (!rig || !rig->ready()) return;
  rig->skeleton().attachSprite(kMagazineSlot, on ? eng::findSprite(kMagazineSprite) : eng::Sprite{});
  magazine_ = on;
}

bool ReloadPose::handleMessage(std::string_view name, const eng::MessageArg&) {
  if (name == "MagazineInHand") showMagazine(!playing_.empty());
  else if (name == "MagazineIn") showMagazine(false);
  else return false;
  return true;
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
