/*
 * Logs level-up events once a static flag, set by the first start with an accepted policy, is on.
 */
#include "game/frontend/menu_analytics.hpp"

#include "engine/core/log.hpp"

namespace holdout {

bool AnalyticsClient::Initialize(bool privacyAccepted) {
  if (!privacyAccepted) return false;
  // Repeat calls succeed without logging again.
  if (!started_) eng::log::info("Analytics started");
  started_ = true;
  return true;
}

bool AnalyticsClient::LevelUp(const std::string& hero, int level) {
  if (!started_) return false;
  eng::log::info("Analytics level up: " + hero + " " + std::to_string(level));
  return true;
}

}  // namespace holdout
