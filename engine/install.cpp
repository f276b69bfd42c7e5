/*
 * Runs the system installers on one engine in sequence, passing the same options.
 */
#include "engine/install.hpp"

namespace eng {

void installAll(Engine& engine, const InstallOptions& o) {
  installPhysics(engine, o);
  installAnimation(engine, o);
  installUi(engine, o);
  installRender(engine, o);
  installAudio(engine, o);
}

}  // namespace eng
