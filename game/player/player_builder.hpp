#pragma once
// The survivor's object in a level, as the map's "Player" places it: body, feet probe, hit
// area, skeleton of the selected survivor, guns with their bullet pools, and the sensors that
// cars and blockers look for. The origin is at the feet.
#include "engine/core/math.hpp"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace holdout {

struct PlayerSetup {
  float maxSpeedX = 3;
  float jumpPower = 6;
  // Just past the 1.6 m from which a standard zombie starts striking: a zombie that comes to
  // strike is kicked, and one kicked back a little further can be shot while it comes again.
  float attackMinimumDistance = 1.7f;
  bool faceLeft = false;
  int heroIndex = -1;  // -1: the selected survivor (Hero::selHero), else that skin
  bool skeleton = true;  // false: no figure (a bare test), with the kick line and flash holders kept
};

namespace player_shape {
inline constexpr eng::Vec2 kBodySize{0.5f, 1.75f};
inline constexpr float kFeetProbeHeight = 0.3f;  // the probe's centre above the soles
inline constexpr eng::Vec2 kGunHolder{0.3f, 1.3f};
inline constexpr eng::Vec2 kWatchStart{0.1f, 1.0f};
inline constexpr eng::Vec2 kWatchEnd{2.4f, 1.0f};  // past the kick reach, so a target there is seen
}  // namespace player_shape

eng::GameObject& BuildPlayer(eng::World& world, eng::Vec2 feet, const PlayerSetup& setup = {});

}  // namespace holdout
