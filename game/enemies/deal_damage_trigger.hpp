#pragma once
// A hazard area (a burning barrel, a sparking puddle): it takes health at once when the
// survivor steps in and every repeatDelay seconds while he stays; leaving stops the ticks.
// Nothing is taken from a dead survivor or once the level has ended.
#include <string>

#include "engine/core/object.hpp"

namespace holdout {

class DealDamageTrigger final : public eng::Behaviour {
  ENG_COMPONENT(DealDamageTrigger)
 public:
  float repeatDelay = 1;
  float damageAmountEachRepeat = 1;
  std::string audioClipName;  // played on each tick; empty for none

  void DealDamage();

  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  int ticks() const { return ticks_; }

 private:
  int ticks_ = 0;
};

}  // namespace holdout
