#pragma once
// An area that points the camera at something else when the survivor walks in: it raises a
// scene-wired event with the target and how long to look at it. Without listeners it does
// nothing, and a one-shot area stays armed until it has really been used.
#include <functional>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"

namespace holdout {

// What to look at, and for how many seconds.
using CameraTargetDataEv = eng::SceneEvent<eng::GameObject*, float>;

// Listeners other than the camera that a map may wire to the event (a boss starting its fight):
// an adapter gives the listener an object offers, or nothing.
using CameraTargetListener = std::function<void(eng::GameObject*, float)>;
void AddCameraListenerAdapter(std::function<CameraTargetListener(eng::GameObject&)> adapter);
CameraTargetListener CameraListenerFor(eng::GameObject& go);

class CameraTargetTrigger final : public eng::Behaviour {
  ENG_COMPONENT(CameraTargetTrigger)
 public:
  eng::Ref<eng::GameObject> cameraTarget;
  float backToDefaultTargetTimer = 2;
  CameraTargetDataEv targetChangeEv;
  bool isOneShot = false;

  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;

 private:
  // The survivor has several colliders (its body, its hit area); walking in is one entry, not
  // one per collider, so the area counts how many of them are inside.
  int inside_ = 0;
  // Enters of the survivor's other colliders can arrive in the same step, after a one-shot area
  // has already switched its collider off.
  bool used_ = false;
};

}  // namespace holdout
