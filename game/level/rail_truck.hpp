#pragma once
// The rail truck: the survivor climbs aboard, walks to its front and kicks it off; its animation
// drives it down the track with him aboard, and every zombie it meets on the way dies.
//
// Invariants:
// - The ride starts once.
// - Each zombie is killed once, however many of its colliders the truck touches: one death,
//   one reward.
// - The truck going away or being switched off mid-ride sets him down and gives him his kick back.
#include <vector>

#include "engine/core/object.hpp"

namespace eng {
class Animator;
class Collider2D;
}  // namespace eng

namespace holdout {

class Enemy;

class RailTruck final : public eng::Behaviour {
  ENG_COMPONENT(RailTruck)
 public:
  enum class AnimStateTypes { Started = 0, Ended = 1 };
  static constexpr float kStartReach = 3;         // local x past which his kick starts it
  static constexpr float kPowerOffDelay = 4.528f;

  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::GameObject> playerTransf;
  bool isRan = false;

  void ChangePlayerParent(AnimStateTypes animState);
  int Kills() const { return int(killed_.size()); }

  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerStay(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  void onDisable() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  void kill(Enemy& zombie);
  std::vector<eng::Ref<Enemy>> killed_;
};

}  // namespace holdout
