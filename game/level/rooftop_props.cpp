/*
 * Watches a PropAnim's progress each frame and acts once at its milestones, guarded by flags that
 * nothing here resets. Both behaviours look for the PropAnim on their own object and wait while
 * another motion is current.
 */
#include "game/level/rooftop_props.hpp"

#include "engine/render/particles.hpp"
#include "game/level/anim_triggers.hpp"
#include "game/level/mission_props.hpp"

namespace holdout {

void RideMotionEvents::update() {
  const auto* pa = gameObject().get<PropAnim>();
  if (!pa || pa->current() != motion || !trigger) return;
  const float p = pa->progress();
  if (!started && p > 0) {
    started = true;
    shut(true);
    trigger->ChangePlayerParent(SimpleAnimationTrigger::AnimStateTypes::Started);
  }
  // Tested after the start and not instead of it, so a motion that jumps from 0 to 1 in one frame
  // still sends Started, then Ended.
  if (started && !ended && p >= 1) {
    ended = true;
    shut(false);
    trigger->ChangePlayerParent(SimpleAnimationTrigger::AnimStateTypes::Ended);
  }
}

void RideMotionEvents::shut(bool on) {
  for (auto& g : gates)
    if (g) g->setActive(on);
}

void FallenTowerBridge::update() {
  if (fallen) return;
  const auto* pa = gameObject().get<PropAnim>();
  if (!pa || pa->current() != motion || pa->progress() < 1) return;
  fallen = true;
  if (bridge) bridge->setActive(true);
  if (edge) edge->setActive(false);
  if (auto* pe = dust ? dust->get<eng::ParticleEmitter>() : nullptr) pe->burst(24);
}

}  // namespace holdout
