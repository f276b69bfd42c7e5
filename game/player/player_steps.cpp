/*
 * Turns the messages PlayerStep and PlayRandomStepSound into footstep sounds. PlayerSteps also
 * checks CanJump and remembers the last number played, while StepManager just draws a number and
 * plays it.
 */
#include "game/player/player_steps.hpp"

#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

PlayerSteps::PlayerSteps(const PlayerSteps& o) : Behaviour(o), playerC(o.playerC), prevIndex(o.prevIndex) {}

void PlayerSteps::start() {
  if (eng::GameObject* p = gameObject().world().findWithTag("Player")) playerC = p->get<PlayerControl>();
}

void PlayerSteps::PlayerStep() {
  PlayerControl* pc = playerC.get();
  if (pc && pc->CanJump) {
    // The upper bound is exclusive, so n runs from 1 to 5; a draw of 3 plays
    // "GameSounds/footstep03".
    const int n = eng::random().range(1, 6);
    SoundManager::PlaySound(kStepSound + std::to_string(n), false, 1);
    prevIndex = n;
  } else if (prevIndex >= 0) {
    // prevIndex stays set, so further steps in the air stop the same sound again.
    SoundManager::StopSoundWithName(kStepSound + std::to_string(prevIndex));
  }
}

bool PlayerSteps::handleMessage(std::string_view name, const eng::MessageArg&) {
  if (name != "PlayerStep") return false;
  PlayerStep();
  return true;
}

void PlayerSteps::remapRefs(const eng::CloneMap& map) { map.remap(playerC); }

void StepManager::PlayRandomStepSound() {
  SoundManager::PlaySound(SoundFor(eng::random().range(minSoundIndex, maxSoundIndex)), false, 1);
}

bool StepManager::handleMessage(std::string_view name, const eng::MessageArg&) {
  if (name != "PlayRandomStepSound") return false;
  PlayRandomStepSound();
  return true;
}

}  // namespace holdout
