#pragma once
// The standard zombie: the reference decision loop (see ZombieLoop) with the turn on a low
// survivor blocked for a second after each turn.
#include "game/enemies/zombie_loop.hpp"

namespace holdout {

class SimpleZombieEnemy final : public ZombieLoop {
  ENG_COMPONENT(SimpleZombieEnemy)
 public:
  static constexpr int kCash = 20;
  static constexpr float kSpeed = 1;

  SimpleZombieEnemy() = default;
  SimpleZombieEnemy(const SimpleZombieEnemy& o) = default;

  void GoToPlayer() override { Chase(true); }

  void start() override { StartAs(kCash, kSpeed); }
};

}  // namespace holdout
