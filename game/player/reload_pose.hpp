#pragma once
// The reload in the survivor's arms: while a reload runs, the figure plays the rig's reload for
// the weapon pose it holds ("reload_" and the pose code) over the rest of its pose, stretched to
// the weapon's reload time so the gun comes back up as the magazine is full. Only the arms are
// keyed: the legs keep running or standing as the animator has them, and nothing the level's
// logic reads (colliders, timings, bones) changes.
#include <string>

#include "engine/core/object.hpp"

namespace eng {
class SkeletonRenderer;
}

namespace holdout {

class ReloadPose final : public eng::Behaviour {
  ENG_COMPONENT(ReloadPose)
 public:
  static constexpr const char* kClipPrefix = "reload_";

  // The clip playing ("" when none).
  const std::string& playing() const { return playing_; }

  void lateUpdate() override;

 private:
  void stop(eng::SkeletonRenderer& rig);
  std::string playing_;
};

}  // namespace holdout
