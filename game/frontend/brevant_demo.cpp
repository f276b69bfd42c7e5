/*
 * Logs the stored consent value, then makes sure the advertising manager exists.
 */
#include "game/frontend/brevant_demo.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/prefs.hpp"
#include "game/frontend/advert_manager.hpp"

namespace holdout {

void BrevantDemo::start() {
  eng::log::info("result_gdpr_sdk: " + std::to_string(eng::prefs().getInt("result_gdpr_sdk", 0)));
  // Read before Inst(), which creates the manager and would make this true every time.
  const bool existed = bool(AdvertManager::instance);
  auto& adverts = AdvertManager::Inst();
  if (!existed) adverts.PrintStat();
}

}  // namespace holdout
