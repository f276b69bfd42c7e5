// The dump's "props" section: what a run through a level changed on its way (ropes cut and
// what they dropped, obstacles shot apart, rope lifts ridden), so a scenario can check it.
#include <nlohmann/json.hpp>

#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "game/level/level_scenes.hpp"
#include "game/level/lifts.hpp"
#include "game/level/props.hpp"
#include "game/level/rock_fall.hpp"

namespace holdout {

void registerPropsDriver(eng::ScriptDriver& driver) {
  driver.addDumpSection("props", []() -> nlohmann::json {
    auto& w = eng::world();
    nlohmann::json j = nlohmann::json::object();
    for (const auto* r : w.findObjectsOfType<RopeCutTrigger>(true)) {
      nlohmann::json rope{{"cut", r->isRan}};
      if (const auto* f = r->newCol ? r->newCol->getInChildren<RockFall>(true) : nullptr)
        rope.update({{"rocksLanded", f->landed}, {"crushed", f->crushed}, {"hitSurvivor", f->hitSurvivor}});
      j["ropes"][r->gameObject().name()] = rope;
    }
    for (const auto* b : w.findObjectsOfType<BlockPathTrigger>(true)) j["obstacles"][b->gameObject().name()] = {{"broken", b->isRan}};
    for (const auto* l : w.findObjectsOfType<ElivatorActivated>(true)) {
      const eng::GameObject& root = l->gameObject().parent() ? *l->gameObject().parent() : l->gameObject();
      j["ropeLifts"][root.name()] = {{"state", l->state}, {"y", l->Elevator ? l->Elevator->transform().position().y : 0.f},
                                     {"top", l->UpPoint}};
    }
    return j.empty() ? nlohmann::json() : j;
  });
}

}  // namespace holdout
