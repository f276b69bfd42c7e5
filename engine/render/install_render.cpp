#include "engine/install.hpp"

namespace eng {

void installRender(Engine&, const InstallOptions&) {}

}  // namespace eng

namespace eng {
void addRenderCommands(ScriptDriver&) {}
}  // namespace eng
