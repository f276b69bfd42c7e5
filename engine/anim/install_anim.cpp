/*
 * Adds the animation system to an engine that has none yet.
 */
#include "engine/anim/anim_system.hpp"
#include "engine/install.hpp"

namespace eng {

void installAnimation(Engine& engine, const InstallOptions&) {
  if (!engine.system<AnimationSystem>()) engine.addSystem<AnimationSystem>();
}

}  // namespace eng
