#pragma once
// The appearance sound: each time its object (or the figure it hears) comes into view.
#include "engine/core/object.hpp"

namespace holdout {

class ZombieVisibleEffect final : public eng::Behaviour {
  ENG_COMPONENT(ZombieVisibleEffect)
 public:
  static constexpr const char* kSound = "GameSounds/ZombiePoyavlenie";
  void onBecameVisible() override;
};

}  // namespace holdout
