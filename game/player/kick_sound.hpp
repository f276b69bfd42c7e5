#pragma once
// The thud of the survivor's kick: at a zombie, a switch, a valve, a prop he sets going.
#include <string>

namespace holdout {

// "GameSounds/punch1" or "GameSounds/punch2", at random.
std::string PunchSoundName();
void PlayPunch();
// The punch sound and the kick gesture, as props show the survivor kicking a switch.
void KickSwitch();

}  // namespace holdout
