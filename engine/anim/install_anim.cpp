#include "engine/install.hpp"

namespace eng {

void installAnimation(Engine&, const InstallOptions&) {}

}  // namespace eng
