#include "game/frontend/loading_gate.hpp"

#include "engine/core/engine.hpp"
#include "engine/platform/prefs.hpp"

namespace holdout {

std::string loading::NextScene() {
  return eng::prefs().getInt("result_gdpr", 0) != 0 ? kAdvertStartScene : kConsentScene;
}

void loading::start() {
  // A scene asked for in the same frame (a script or a tool jumping straight to a level) wins;
  // the gate only decides where an ordinary start goes.
  if (eng::scenes().loading()) return;
  eng::scenes().load(NextScene());
}

}  // namespace holdout
