#pragma once
// The standard zombie: the reference decision loop. It looks for the survivor every frame
// within 15 units, and every physics step it flies back when kicked, holds still when told,
// strikes, chases, walks home after a hunt or patrols, then sets its walking velocity.
#include "game/enemies/enemy.hpp"

namespace holdout {

class SimpleZombieEnemy final : public Enemy {
  ENG_COMPONENT(SimpleZombieEnemy)
 public:
  static constexpr int kCash = 20;
  static constexpr float kSpeed = 1;

  float blockFlip = 0;  // seconds a turn caused by a low player stays blocked
  float sqrDistanceToPlayer = 0;

  SimpleZombieEnemy() = default;
  SimpleZombieEnemy(const SimpleZombieEnemy& o) = default;

  void GoToPlayer() override;

  void start() override;
  void update() override;
  void fixedUpdate() override;

 private:
  bool asleep_ = false;
};

}  // namespace holdout
