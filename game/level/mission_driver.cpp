/*
 * Adds a "missions" section to the script driver's dump, put together afresh at each dump from the
 * current mission, the task panel and the container.
 */
#include <nlohmann/json.hpp>

#include "engine/core/driver.hpp"
#include "game/level/level_scenes.hpp"
#include "game/level/mission_props.hpp"
#include "game/level/missions.hpp"
#include "engine/ui/controls.hpp"
#include "game/player/task_panel.hpp"

namespace holdout {

void registerMissionDriver(eng::ScriptDriver& driver) {
  driver.addDumpSection("missions", []() -> nlohmann::json {
    auto* m = currentMission();
    // Without a mission the whole section is null, the container included; "sniperActive" and
    // "tunnelOpen" appear only for Mission04 and Mission02.
    if (!m) return nullptr;
    nlohmann::json j{{"name", m->missionName()}, {"state", m->state}, {"reward", m->reward}, {"rewardPaid", m->rewardPaid()}};
    if (auto* m4 = dynamic_cast<Mission04*>(m)) j["sniperActive"] = m4->sniperActive();
    if (auto* tp = TaskPanel::s.get())
      if (auto* b = tp->oAcceptB ? tp->oAcceptB->get<eng::Button>() : nullptr) j["acceptEnabled"] = b->interactable();
    if (auto* m2 = dynamic_cast<Mission02*>(m)) j["tunnelOpen"] = m2->tonnelIsOpen;
    if (L02Container::s) j["containerOpen"] = L02Container::s->opened;
    return j;
  });
}

}  // namespace holdout
