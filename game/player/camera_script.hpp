#pragma once
// The level camera: follows a target (the survivor unless the scene names another), stays
// inside the level's horizontal extent and above the floor line drawn through the level, and
// can look at something else for a while before it comes back to the survivor.
//
// Following the default target the camera sits exactly where it should every frame; following
// another target it glides there (and back) by damped smoothing in the physics steps.
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace holdout {

class CameraScript final : public eng::Behaviour {
  ENG_COMPONENT(CameraScript)
 public:
  static constexpr float kSmoothTime = 0.1f;
  static constexpr float kZ = -10.f;
  // Following the survivor, the view leads him by this share of its half width in the
  // direction he faces, so the street ahead shows more than the street behind.
  static constexpr float kLookAheadShare = 0.15f;
  // How quickly the lead swings across when he turns (seconds to close about two thirds).
  static constexpr float kLookAheadTime = 0.35f;

  eng::Ref<eng::GameObject> defaultTarget;  // the survivor when left empty
  eng::Ref<eng::GameObject> currentTarget;
  float CameraXOffset = 0;
  float CameraYOffset = 0;
  std::vector<eng::Vec2> min;  // the floor line, by increasing x
  float minX = 0, maxX = 0;
  float minY = 0;
  float x = 0, y = 0;
  int part = 0;
  eng::Vec3 nextFrameCamPos{0, 0, kZ};
  eng::Vec3 camVel{};
  // The lead added to x while the survivor is followed: positive ahead to his right.
  float lookAhead = 0;

  void SetOffset(float x_, float y_);
  void ChangeTarget(eng::GameObject* newTarget, float backToDefaultTimer);
  void RollBackToDefaultTarget();
  bool followsDefault() const { return currentTarget == defaultTarget; }

  void start() override;
  void lateUpdate() override;
  void fixedUpdate() override;

 private:
  void aim();
  // Where the lead wants to be for the target followed now (0 for anything but the survivor).
  float lookAheadGoal() const;
  float halfWidth() const;
};

}  // namespace holdout
