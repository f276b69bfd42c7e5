#pragma once
// What frames the street: the sky that travels with the camera, city layers that slide behind
// the street slower than it does, and a strip of foreground that slides faster, in front.
#include <vector>

#include "engine/core/object.hpp"

namespace holdout {

// A background layer that follows the camera's x by a fraction: 0 stays put with the street,
// 1 travels with the camera (infinitely far away).
class ParallaxScript final : public eng::Behaviour {
  ENG_COMPONENT(ParallaxScript)
 public:
  eng::Ref<eng::GameObject> CameraObject;  // the main camera when left empty
  float ParallaxValue = 0.5f;
  float startCameraPos = 0;
  float mainPos = 0;

  void start() override;
  void update() override;
};

// Four foreground tiles of kTileWidth that slide against the camera's motion by vel and wrap
// round, so four tiles make an endless strip.
class FrontPlane final : public eng::Behaviour {
  ENG_COMPONENT(FrontPlane)
 public:
  static constexpr float kTileWidth = 20.48f;
  static constexpr float kWrap = 40.96f;
  float vel = 1.3f;
  std::vector<eng::Ref<eng::GameObject>> tr;  // the four tiles, children of this object

  void lateUpdate() override;
};

// Keeps the sky behind the view: centred on the camera and stretched to cover it.
class SkyBackdrop final : public eng::Behaviour {
  ENG_COMPONENT(SkyBackdrop)
 public:
  void lateUpdate() override;
};

}  // namespace holdout
