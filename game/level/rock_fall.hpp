#pragma once
// Rocks held up on a rope: shown when the rope is cut, they drop from where they hung and, as
// they land, crush every zombie beneath them and hurt the survivor if he stood there too. The
// heap then stays on the street as rubble.
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"

namespace eng {
class ParticleEmitter;
}

namespace holdout {

struct MapObject;
struct PropSpec;

class RockFall final : public eng::Behaviour {
  ENG_COMPONENT(RockFall)
 public:
  float dropHeight = 6;     // metres above the street where the rocks hung
  float fallTime = 0.55f;   // seconds to the ground
  float width = 6;          // of the street the rocks cover, centred on the object
  float reach = 3;          // metres above the street that are hit (a zombie on a ledge is safe)
  float zombieDamage = 100; // health taken from each zombie under them
  float playerDamage = 3;   // health taken from the survivor under them
  std::vector<eng::Ref<eng::GameObject>> rocks;  // drawn parts that fall, each to its own rest

  bool landed = false;
  int crushed = 0;  // zombies hit when the rocks landed
  bool hitSurvivor = false;

  void onEnable() override;

 private:
  eng::Task Fall();
  void land();
  std::vector<eng::Vec3> rest_;
  bool started_ = false;
};

// A rope of the map holding rocks: rocksX (metres right of the rope where they hang; the rope
// holds nothing without it), rocksHeight (how high), rocksWidth (the street they cover),
// zombieDamage, playerDamage. The hung rocks go with the rope's intact part, the falling ones
// come with its cut part.
// Puffs of dust that rise only when burst (a dust effect's puff, the rocks' landing).
eng::ParticleEmitter& AddDustPuffs(eng::GameObject& go);
std::vector<PropSpec> RockFallProps(std::vector<PropSpec> more);
void AddRockFall(const MapObject& o, eng::GameObject& intact, eng::GameObject& cut);
std::string CheckRockFall(const MapObject& o);

}  // namespace holdout
