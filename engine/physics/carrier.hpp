#pragma once
// A platform moved by code (a lift, a truck, a clip) that carries what rides it. A rider is made
// a child of the platform's object: its transform follows the platform, and its own body is
// placed there before every step, so it keeps its footing, its velocity and its jumps, and
// whatever follows its transform (a camera) follows the ride.
//
// Invariants:
// - Boarding and leaving keep the rider's world pose.
// - A rider is never taken along when the platform goes away: the platform being deactivated,
//   losing this component or being destroyed (scene unload included) sets its riders down
//   where they stand, as roots, first.
#include <vector>

#include "engine/core/object.hpp"

namespace eng {

class Carrier final : public Component {
  ENG_COMPONENT(Carrier)
 public:
  Carrier() = default;
  Carrier(const Carrier&) : Component() {}  // a copy of a platform starts empty

  // The carrier on this object, added when there is none.
  static Carrier& on(GameObject& platform);
  // The carrier whose object is the rider's parent, if it rides one.
  static Carrier* carrying(const GameObject& rider);

  void board(GameObject& rider);
  // Sets the rider down if it rides this platform; anything else is left alone.
  void release(GameObject& rider);
  void releaseAll();
  bool carries(const GameObject& rider) const;
  std::size_t riderCount() const;

  void onActiveChanged(bool activeInHierarchy) override;
  void onDetach() override;
  void onTreeDestroying() override;

 private:
  std::vector<Ref<GameObject>> riders_;
};

}  // namespace eng
