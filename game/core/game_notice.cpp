/*
 * Keeps at most one notice up: Post overwrites the registered instance's key and restarts its
 * countdown, and update hides the text once unscaled time has used it up.
 */
#include "game/core/game_notice.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace holdout {

void GameNotice::Post(const std::string& key) {
  eng::log::info("Notice shown: " + key);
  if (!s) return;
  s->key = key;
  s->left = kSeconds;
  if (s->show) s->show(key);
}

void GameNotice::awake() {
  if (s && s.get() != this) return;
  s = this;
}

void GameNotice::onDestroy() {
  if (s.get() == this) s.reset();
}

void GameNotice::update() {
  if (key.empty()) return;
  left -= eng::time().unscaledDelta();
  if (left > 0) return;
  key.clear();
  if (show) show("");
}

}  // namespace holdout
