/*
 * Turns the player's entry into an area into one camera event, using inside_ to tell a new entry
 * from further colliders of the same visit. Separately, registered adapters are asked in order for
 * an object's listener, and the first non-empty answer wins.
 */
#include "game/player/camera_target_trigger.hpp"

#include <vector>

#include "engine/physics/collider.hpp"

namespace holdout {

namespace {
std::vector<std::function<CameraTargetListener(eng::GameObject&)>>& adapters() {
  static std::vector<std::function<CameraTargetListener(eng::GameObject&)>> a;
  return a;
}
}  // namespace

void AddCameraListenerAdapter(std::function<CameraTargetListener(eng::GameObject&)> adapter) {
  adapters().push_back(std::move(adapter));
}

CameraTargetListener CameraListenerFor(eng::GameObject& go) {
  for (auto& a : adapters())
    if (auto fn = a(go)) return fn;
  return {};
}

void CameraTargetTrigger::onTriggerEnter(eng::Collider2D& other) {
  if (!other.gameObject().root().compareTag("Player")) return;
  // Two colliders entering take inside_ from 0 to 2, and only the first gets past here; both must
  // leave before another entry counts.
  if (inside_++ > 0) return;
  if (used_ || !targetChangeEv.hasListeners()) return;
  targetChangeEv.raise(cameraTarget.get(), backToDefaultTargetTimer);
  if (!isOneShot) return;
  used_ = true;
  if (auto* col = gameObject().get<eng::Collider2D>()) col->setEnabled(false);
}

void CameraTargetTrigger::onTriggerExit(eng::Collider2D& other) {
  if (other.gameObject().root().compareTag("Player") && inside_ > 0) --inside_;
}

}  // namespace holdout
