#pragma once
// The survivor's pre-placed bullets: four pools under the guns and the flying root they leave
// for. Everything here is made when the player is built, never while shooting.
#include "engine/core/object.hpp"

namespace eng {
class World;
}

namespace holdout {

struct BulletPoolSizes {
  int pistol = 8;
  int autoPistol = 16;
  int automat = 16;
  int shotgunGroups = 4;
  int pelletsPerGroup = 6;  // at most BulletControl::kMaxPellets
};

// "PistolPool", "AutoPistolPool", "AutomatPool" and "ShoutgunPool" under holder, each bullet
// inactive at its rest pose; shotgun pellets rest fanned out, which is their spread.
void BuildBulletPools(eng::World& world, eng::GameObject& holder, const BulletPoolSizes& sizes = {});

// The scene's "Bullets" root that flying bullets and detached flashes live under; made at the
// scene root when missing.
eng::GameObject& EnsureBulletsRoot(eng::World& world);

}  // namespace holdout
