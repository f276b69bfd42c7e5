#include "game/enemies/fall_death.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "game/enemies/crowd.hpp"
#include "game/enemies/enemy.hpp"
#include "game/enemies/zombie_builder.hpp"

namespace holdout {

void FallDeath::onTriggerEnter(eng::Collider2D& other) {
  auto& go = other.gameObject();
  Enemy* zombie = go.compareTag("ZombyStack") ? go.get<Enemy>() : nullptr;
  if (!zombie || zombie->IsDie) return;
  zombie->Health = 0;
  zombie->Die(false);
  ++kills_;
}

void AddFallDeath(eng::GameObject& hazard, eng::Vec2 size) {
  EnsureEnemyLayers();
  // A strip along the floor, so that the zombie dies as it lands, not in mid-air above it.
  constexpr float kStrip = 0.3f;
  auto& area = hazard.world().create("FallDeath", &hazard);
  area.transform().setLocalPosition({0, (kStrip - size.y) * 0.5f, 0});
  area.setLayer(eng::layers().index(kZombieAreaLayer));
  area.add<eng::BoxCollider2D>(eng::Vec2{size.x, kStrip}).setTrigger(true);
  area.add<FallDeath>();
}

}  // namespace holdout
