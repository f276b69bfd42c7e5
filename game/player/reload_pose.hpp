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
  // The fresh magazine shown in the other hand between the clip's MagazineInHand and
  // MagazineIn events.
  static constexpr const char* kMagazineSlot = "magazine";
  static constexpr const char* kMagazineSprite = "fx/magazine";

  // The clip playing ("" when none).
  const std::string& playing() const { return playing_; }

  // Whether the fresh magazine is in the hand now.
  bool magazineShown() const { return magazine_; }

  void lateUpdate() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  void stop(eng::SkeletonRenderer& rig);
  void showMagazine(bool on);
  std::string playing_;
  bool magazine_ = false;
};

}  // namespace holdout
