#include "game/frontend/menu_analytics.hpp"

#include "engine/core/log.hpp"

namespace holdout {

bool AnalyticsClient::Initialize(bool privacyAccepted) {
  if (!privacyAccepted) return false;
  if (!started_) eng::log::info("Analytics started");
  started_ = true;
  return true;
}

}  // namespace holdout
