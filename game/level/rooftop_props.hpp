#pragma once
// The rooftops' own moving props: a builders' trolley on a wire that carries the survivor across
// a street (its ride is a SimpleAnimationTrigger's, parented between the motion's start and
// end), and an old water tower that topples across a gap when kicked, its tank becoming the
// way over while its legs and ladder fade.
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace holdout {

class SimpleAnimationTrigger;

// Tells the trolley's trigger when its motion starts and ends, as an animation's
// ChangePlayerParent events would.
class RideMotionEvents final : public eng::Behaviour {
  ENG_COMPONENT(RideMotionEvents)
 public:
  std::string motion = "Go";
  eng::Ref<SimpleAnimationTrigger> trigger;
  // The cradle's gates, shut while it runs so he cannot walk off it over the street.
  std::vector<eng::Ref<eng::GameObject>> gates;
  bool started = false, ended = false;

  void update() override;

 private:
  void shut(bool on);
};

// Once the tower's fall has run to its end the tank bridges the gap: the bridge's floor is
// switched on and the wall that kept him from walking off the edge goes away.
class FallenTowerBridge final : public eng::Behaviour {
  ENG_COMPONENT(FallenTowerBridge)
 public:
  std::string motion = "fall";
  eng::Ref<eng::GameObject> bridge;  // solid once fallen
  eng::Ref<eng::GameObject> edge;    // solid until then
  eng::Ref<eng::GameObject> dust;    // bursts as the tank lands
  bool fallen = false;

  void update() override;
};

}  // namespace holdout
