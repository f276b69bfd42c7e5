#pragma once
// Footsteps raised by the run animation: a random step sound on the ground; in the air the
// last step is cut short so a jump does not carry its sound along.
#include <string>
#include <string_view>

#include "engine/core/object.hpp"

namespace holdout {

class PlayerControl;

class PlayerSteps final : public eng::Behaviour {
  ENG_COMPONENT(PlayerSteps)
 public:
  static constexpr const char* kStepSound = "GameSounds/footstep0";

  eng::Ref<PlayerControl> playerC;
  int prevIndex = -1;  // last footstep number played

  PlayerSteps() = default;
  PlayerSteps(const PlayerSteps& o);

  void PlayerStep();

  void start() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
  void remapRefs(const eng::CloneMap& map) override;
};

// Step sounds of other characters: soundName followed by a number in [min, max).
class StepManager final : public eng::Behaviour {
  ENG_COMPONENT(StepManager)
 public:
  std::string soundName = "GameSounds/footstep0";
  int minSoundIndex = 1;
  int maxSoundIndex = 6;

  // The name it would play for a drawn number, for the tests and the dump.
  std::string SoundFor(int index) const { return soundName + std::to_string(index); }
  void PlayRandomStepSound();

  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
};

}  // namespace holdout
