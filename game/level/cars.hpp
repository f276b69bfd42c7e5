#pragma once
// Parked cars the survivor walks past or climbs: a car's body is passable until he steps onto
// it (his "CarTrigger" sensor meets it from above), then solid under his feet until he has been
// off it for a while; with the alarm and the sag of a car taking his weight.
//
// Invariants:
// - A passable car body is a trigger on "Ignore Raycast", so the ground probe never stands on
//   it; a solid one is on "Ground".
// - The sound of a car taking his weight plays once per activation.
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace eng {
class Animator;
class Collider2D;
class EdgeCollider2D;
class SkeletonRenderer;
}  // namespace eng

namespace holdout {

// The car body's collider becomes solid (on "Ground") or passable (a trigger on "Ignore Raycast").
void SetCarBodySolid(eng::Collider2D& col, bool solid);

// What both car bodies share: the activation's deadline, the once-per-activation sound and the
// draw order in front of the survivor while he is on the car.
class CarBody : public eng::Behaviour {
 public:
  bool active = false, sound = false;
  float tt0 = 0.5f;
  float tt = 0;
  bool changeOrder = false;
  int orderBack = 0, orderFront = 0;
  eng::Ref<eng::Collider2D> col;
  eng::Ref<eng::Animator> anim;

  void start() override;

 protected:
  void activate();
  // He landed on it: the sag and the alarm, once per activation.
  void weightTaken();
  // The deadline passed: passable again, behind him again.
  void timeOut();
  void setOrder(int order);
};

class CarCollision2 final : public CarBody {
  ENG_COMPONENT(CarCollision2)
 public:
  bool block = false, stayCol = false;

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerStay(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  void onCollisionEnter(const eng::Collision2D& c) override;
  void onCollisionExit(const eng::Collision2D& c) override;

 private:
  std::uint64_t blockFrame_ = 0;  // the frame a BlockTrigger set `block`
};

class CarCollision final : public CarBody {
  ENG_COMPONENT(CarCollision)
 public:
  bool inner = false;
  eng::Ref<eng::Collider2D> innerCol;
  eng::Ref<eng::Collider2D> CarTrigger;

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerStay(eng::Collider2D& other) override;
  void onCollisionEnter(const eng::Collision2D& c) override;
};

// The roof of a car: switched on while the survivor is near, off 13.5 s after he leaves.
class CarActive final : public eng::Behaviour {
  ENG_COMPONENT(CarActive)
 public:
  static constexpr float kOffDelay = 13.5f;
  eng::Ref<eng::Collider2D> surf;
  float t = 0;
  bool active = false;

  void Activate();
  void DisActivate();
  void update() override;
};

class CarActiveTrig final : public eng::Behaviour {
  ENG_COMPONENT(CarActiveTrig)
 public:
  eng::Ref<CarActive> carActive;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
};

class CarEffectController final : public eng::Behaviour {
  ENG_COMPONENT(CarEffectController)
 public:
  std::string Animation = "animation";
  std::string Animation_2 = "animation2";
  eng::Ref<eng::SkeletonRenderer> skeletonAnimation;

  void OffAnim();
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
};

class ThroughCarEffect final : public eng::Behaviour {
  ENG_COMPONENT(ThroughCarEffect)
 public:
  eng::Ref<eng::Collider2D> CarCollider, CarTrigger;
  eng::Ref<CarEffectController> MyCarEffect;
  std::vector<eng::Ref<eng::GameObject>> OnOffCols;

  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
};

class OnCarTrigger final : public eng::Behaviour {
  ENG_COMPONENT(OnCarTrigger)
 public:
  eng::Ref<eng::Collider2D> ThroughCarTrigger;
  void onTriggerEnter(eng::Collider2D& other) override;
};

class OffCarTrigger final : public eng::Behaviour {
  ENG_COMPONENT(OffCarTrigger)
 public:
  eng::Ref<eng::Collider2D> ThroughCarTrigger;
  void onTriggerStay(eng::Collider2D& other) override;
};

}  // namespace holdout
