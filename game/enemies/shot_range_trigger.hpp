#pragma once
// The sniper of the paid passage: while the survivor stands in this area and the passage is
// unpaid (mission state 0 or 1000), a shot from off screen reaches him a third of a second
// after it is fired, for 1 health, once a second, until its bullets are used up for good.
// Paying, leaving the area or dying stops a shot in flight without harm.
#include <functional>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace eng {
class SkeletonRenderer;
}

namespace holdout {

class ShotRangeTrigger final : public eng::Behaviour {
  ENG_COMPONENT(ShotRangeTrigger)
 public:
  static constexpr const char* kShotSound = "Weapon/Pistols/DesertEagle";
  static constexpr float kDamage = 1;

  eng::Ref<eng::GameObject> mission;  // carries the paid-passage mission
  eng::Ref<eng::GameObject> bulletStartPos;
  std::vector<eng::Ref<eng::GameObject>> bullets;
  eng::Ref<eng::SkeletonRenderer> bloodAnim;
  int currentBulletIndex = 0;
  bool isShotInvoked = false;

  // The mission's state; without a mission the passage counts as paid and nobody shoots.
  int MissionState() const;

  void onTriggerStay(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  void remapRefs(const eng::CloneMap& map) override;

  int hits() const { return hits_; }

 private:
  eng::Task Shot();
  bool Unpaid() const;
  bool Halted() const;
  eng::GameObject* CurrentBullet() const;
  void HideCurrent();
  void Stop();
  int hits_ = 0;
};

}  // namespace holdout
