#include "engine/install.hpp"

namespace eng {

void installUi(Engine&, const InstallOptions&) {}

}  // namespace eng

namespace eng {
void addUiCommands(ScriptDriver&) {}
}  // namespace eng
