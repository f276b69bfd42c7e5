#pragma once
// The valve of the first boss's arena: the survivor kicks it while it shows green, it lets out
// a burst of steam for emmitTimer seconds, then shows red until it is ready again. The burst's
// area carries whatever hurts (the boss-damage area); the valve only switches it.
#include "engine/core/object.hpp"

namespace eng {
class ParticleEmitter;
class Collider2D;
}  // namespace eng

namespace holdout {

class ArenaSteamValve final : public eng::Behaviour {
  ENG_COMPONENT(ArenaSteamValve)
 public:
  eng::Ref<eng::GameObject> redLight, greenLight;
  eng::Ref<eng::ParticleEmitter> steam;
  eng::Ref<eng::GameObject> steamTrigger;
  // Turns while the steam is let out.
  eng::Ref<eng::GameObject> wheel;
  float cooldownTimer = 10;
  float emmitTimer = 2;
  // True: ready to be kicked.
  bool state = false;
  bool emitting() const { return emitting_; }
  int kicks() const { return kicks_; }

  void start() override;
  void update() override;
  void onTriggerStay(eng::Collider2D& other) override;
  void Toggle();

 private:
  void ToggleEmission();
  bool emitting_ = false;
  int kicks_ = 0;
};

}  // namespace holdout
