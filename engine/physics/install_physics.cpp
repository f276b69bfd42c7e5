#include "engine/install.hpp"

namespace eng {

void installPhysics(Engine&, const InstallOptions&) {}

}  // namespace eng
