#pragma once
// The floor of a drop too deep to live through (the street under the rooftops): a zombie that
// falls in dies of the fall, and its kill pays as any kill does. The survivor's own fall is the
// hazard area's business; this one watches zombies only.
#include "engine/core/object.hpp"

namespace holdout {

class Enemy;

class FallDeath final : public eng::Behaviour {
  ENG_COMPONENT(FallDeath)
 public:
  void onTriggerEnter(eng::Collider2D& other) override;
  int kills() const { return kills_; }

 private:
  int kills_ = 0;
};

// The area for `FallDeath` along the bottom of a hazard's own box: a child on the layer that
// meets zombies' bodies.
void AddFallDeath(eng::GameObject& hazard, eng::Vec2 size);

}  // namespace holdout
