#include "engine/install.hpp"

namespace eng {

void installAudio(Engine&, const InstallOptions&) {}

}  // namespace eng
