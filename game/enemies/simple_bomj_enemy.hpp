#pragma once
// The tramp zombie: the standard loop without the turn block, and a hold-still order that
// keeps its patrol direction and pending step but ends the step before any velocity is set.
#include "game/enemies/zombie_loop.hpp"

namespace holdout {

class SimpleBomjEnemy final : public ZombieLoop {
  ENG_COMPONENT(SimpleBomjEnemy)
 public:
  static constexpr int kCash = 20;
  static constexpr float kSpeed = 1;
  static constexpr float ATTACK_DISTANCE = 1.1f;  // kept with the kind; its strikes use the standard reach

  SimpleBomjEnemy() { rules = {.holdClearsWalk = false, .holdEndsPatrolStep = true}; }
  SimpleBomjEnemy(const SimpleBomjEnemy& o) = default;

  void GoToPlayer() override { Chase(false); }
  void start() override { StartAs(kCash, kSpeed); }
};

}  // namespace holdout
