/*
 * Adds the physics system unless the engine already has one; options are ignored.
 */
#include "engine/install.hpp"
#include "engine/physics/physics_system.hpp"

namespace eng {

void installPhysics(Engine& engine, const InstallOptions&) {
  if (!engine.system<PhysicsSystem>()) engine.addSystem<PhysicsSystem>(engine);
}

}  // namespace eng
