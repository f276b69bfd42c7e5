#pragma once
// What the props that carry the survivor share: who counts as the survivor, how he boards and
// leaves a moving prop, and the kick gesture with its punch sound.
#include <string>

#include "engine/core/object.hpp"

namespace eng {
class Collider2D;
}

namespace holdout {

class PlayerControl;

// A collider of the object tagged "Player" (the survivor's own body).
bool IsPlayerCollider(const eng::Collider2D& c);
// The survivor's controller, when he is in the level and alive as an object.
PlayerControl* Survivor();
// "GameSounds/punch1" or "GameSounds/punch2", at random.
std::string PunchSoundName();
void PlayPunch();
// The punch sound and the kick gesture, as props show the survivor kicking a switch.
void KickSwitch();

// The survivor's transform (MyPosition) becomes a child of the prop while he rides it; the
// prop's carrier sets him down first if it goes away mid-ride.
void BoardProp(eng::GameObject& prop, eng::Transform* player);
// Clears his parent if he rides this prop (a prop never takes him off another one).
void LeaveProp(eng::GameObject& prop, eng::Transform* player);
bool RidesProp(const eng::GameObject& prop, const eng::Transform* player);

// The argument of a ChangePlayerParent animation event: 1 or "Ended" ends the ride, anything
// else (0, "Started", none) starts it.
bool AnimStateArgIsEnded(const eng::MessageArg& arg);

}  // namespace holdout
