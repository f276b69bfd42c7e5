#pragma once
// State hooks that make a bool parameter behave like a one-shot: the state that the bool
// started clears it when entered or left, so the pose plays once and the logic can set the
// bool again later. Attached to states by name in the animator files.
#include <string>

#include "engine/anim/animator.hpp"

namespace holdout {

// Registers every hook below under its class name; safe to call again.
void RegisterAnimationHooks();

class KickBehaviour final : public eng::StateHook {
 public:
  void onStateExit(eng::Animator& a) override;
};

class TakeDamageBehaviour final : public eng::StateHook {
 public:
  void onStateEnter(eng::Animator& a) override;
  void onStateExit(eng::Animator& a) override;
};

class TakeDamagePlaceBehaviour final : public eng::StateHook {
 public:
  void onStateEnter(eng::Animator& a) override;
  void onStateExit(eng::Animator& a) override;
};

class BloodFrontBehaviour final : public eng::StateHook {
 public:
  void onStateEnter(eng::Animator& a) override;
};

// Clears the bool named by AnimName (from the animator file) on entering.
class OffBulletBehaviour final : public eng::StateHook {
 public:
  std::string AnimName;
  void configure(const eng::HookFields& fields) override;
  void onStateEnter(eng::Animator& a) override;
};

class DamegeFromKickBehaviour final : public eng::StateHook {
 public:
  void onStateExit(eng::Animator& a) override;
};

// A dying zombie keeps "isNonCritical", so the hurt state cannot take over the death.
class NonDeadDamageBehaviour final : public eng::StateHook {
 public:
  void onStateEnter(eng::Animator& a) override;
};

class RushAttackBehaviour final : public eng::StateHook {
 public:
  void onStateEnter(eng::Animator& a) override;
};

}  // namespace holdout

namespace holdout {
// Everything the characters' figures need before the first one is built: the hooks above (the
// rigs' pictures come from the render system, which the engine's drawing install provides).
void InstallCharacterAnimation();
}  // namespace holdout
