#pragma once
// Animation events of the survivor's skeleton that belong to the survivor rather than to a
// sound: closing the shooting pose, and telling the level a knock-back flight has ended.
#include <string_view>

#include "engine/core/object.hpp"

namespace eng {
class Animator;
}

namespace holdout {

class MainHeroManager;

class PlayerAnimationEvents final : public eng::Behaviour {
  ENG_COMPONENT(PlayerAnimationEvents)
 public:
  bool IsBase = false;  // the camp's display figure: there is no player to talk to
  eng::Ref<eng::Animator> anim;
  eng::Ref<MainHeroManager> Player;

  PlayerAnimationEvents() = default;
  PlayerAnimationEvents(const PlayerAnimationEvents& o);

  void ShootIdleFalse();
  void StopFlew();

  void start() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
  void remapRefs(const eng::CloneMap& map) override;
};

// Passes every animation event the skeleton's own behaviours do not take on to the parent
// object, where the character's logic (a zombie's Enemy, the PlayerControl) handles it.
class AnimEventRelay final : public eng::Behaviour {
  ENG_COMPONENT(AnimEventRelay)
 public:
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
};

}  // namespace holdout
