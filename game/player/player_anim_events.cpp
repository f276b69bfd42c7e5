#include "game/player/player_anim_events.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/world.hpp"
#include "game/player/main_hero_manager.hpp"

namespace holdout {

PlayerAnimationEvents::PlayerAnimationEvents(const PlayerAnimationEvents& o)
    : Behaviour(o), IsBase(o.IsBase), anim(o.anim), Player(o.Player) {}

void PlayerAnimationEvents::start() {
  anim = gameObject().get<eng::Animator>();
  if (IsBase) return;
  if (eng::GameObject* p = gameObject().world().findWithTag("Player")) Player = p->get<MainHeroManager>();
}

void PlayerAnimationEvents::ShootIdleFalse() {
  if (!anim) return;
  anim->setBool("ShootIdleB", false);
  anim->setBool("IdleB", true);
}

void PlayerAnimationEvents::StopFlew() {
  if (Player) Player->StopFlew = true;
}

bool PlayerAnimationEvents::handleMessage(std::string_view name, const eng::MessageArg&) {
  if (name == "ShootIdleFalse") {
    ShootIdleFalse();
    return true;
  }
  if (name == "StopFlew") {
    StopFlew();
    return true;
  }
  return false;
}

void PlayerAnimationEvents::remapRefs(const eng::CloneMap& map) {
  map.remap(anim);
  map.remap(Player);
}

bool AnimEventRelay::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  eng::GameObject* p = gameObject().parent();
  if (p && p->sendMessage(name, arg)) return true;
  // Only some kinds end their life when the death clip ends; the others clear up on their own
  // timer, so an unanswered "OnKill" is no fault worth a log line.
  return name == "OnKill";
}

}  // namespace holdout
