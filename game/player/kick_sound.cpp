/*
 * Plays a random punch sound, alone or together with the player's kick gesture.
 */
#include "game/player/kick_sound.hpp"

#include "engine/core/random.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

std::string PunchSoundName() { return "GameSounds/punch" + std::to_string(eng::random().range(1, 3)); }

void PlayPunch() { SoundManager::PlaySound(PunchSoundName(), false, 1); }

void KickSwitch() {
  PlayPunch();
  // With no player present the sound still plays and the gesture is skipped.
  if (auto* pc = PlayerControl::s.get()) pc->KickAction();
}

}  // namespace holdout
