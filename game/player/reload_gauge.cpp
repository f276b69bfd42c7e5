#include "game/player/reload_gauge.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

void ReloadGauge::update() {
  const PlayerControl* pc = PlayerControl::s.get();
  const bool reloading = pc && pc->IsReload;
  if (reloading && !running_) elapsed_ = 0;
  running_ = reloading;
  // The reload waits in scaled time, so the bar does too: it stands still over the pause page.
  if (reloading) elapsed_ += eng::time().delta();
  progress_ = reloading && pc->timeReload > 0 ? std::clamp(elapsed_ / pc->timeReload, 0.f, 1.f) : 0.f;
  if (auto* b = bar.get()) b->setActive(reloading);
  if (auto* f = fill.get()) f->fillAmount = progress_;
}

}  // namespace holdout
