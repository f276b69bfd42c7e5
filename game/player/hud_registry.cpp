/*
 * Registers the level interface with two engine services: the map's prefab table and the script
 * driver. The prefab reuses a "Managers" object already in the world, or has one built. The "hud"
 * command checks its words in one callback and acts in a second, which calls the same
 * InterfaceManager methods the game uses, so the usual rules on health and level end apply. The
 * "level" dump reads the state back from InterfaceManager and, when present, TaskPanel.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "game/player/hud_layout.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/task_panel.hpp"
#include "game/scenes/prefabs.hpp"
#include "game/player/player_registry.hpp"

namespace holdout {

void registerHudPrefabs() {
  // The level's interface has no place in the world; its object only says that the level
  // wants one. A map that places two gets one.
  registerPrefab("Managers", {}, [](LevelBuild& build, const MapObject&) -> eng::GameObject* {
    if (auto* existing = build.world().find("Managers")) return existing;
    return &buildManagers(build.world());
  });
}

namespace {

bool isNumber(const std::string& t) {
  // strtod leaves end at the first character it could not use, so the text counts as a number only
  // if something was read and nothing is left over: "12" passes, "12x" and the empty string do
  // not.
  char* end = nullptr;
  std::strtod(t.c_str(), &end);
  return end != t.c_str() && !*end;
}

}  // namespace

void registerHudDriver(eng::ScriptDriver& driver) {
  // What the level's enemies, pick-ups and exits would do to the HUD, so a death, a pay-out or
  // an end screen can be reproduced in a few lines without playing up to it.
  driver.addCommand("hud", {1, 2, "hud damage N | hud heal N | hud money N | hud food N | hud end",
                            [](const std::vector<std::string>& a) -> std::string {
                              const std::string& verb = a[0];
                              // An empty answer accepts the command; other text is the complaint.
                              if (verb == "end") return a.size() == 1 ? "" : "hud end takes nothing more";
                              if (verb != "damage" && verb != "heal" && verb != "money" && verb != "food")
                                return "hud does damage, heal, money, food or end, not \"" + verb + "\"";
                              if (a.size() != 2 || !isNumber(a[1])) return "hud " + verb + " wants a number";
                              return {};
                            },
                            [](const std::vector<std::string>& a) -> std::string {
                              auto* im = InterfaceManager::s.get();
                              if (!im) return "hud: this scene has no HUD";
                              const std::string& verb = a[0];
                              // Money and food cut the fraction off below: "hud money 2.7" adds 2.
                              // Damage and heal keep it.
                              const float v = a.size() == 2 ? std::stof(a[1]) : 0.f;
                              // Damage takes the enemy's route, so a kick in progress or an ended
                              // level swallows it.
                              if (verb == "damage") im->DamagePlayerFromEnemy(v);
                              if (verb == "heal") im->AddHealth(v);
                              if (verb == "money") im->AddMoney(int(v));
                              if (verb == "food") im->AddFood(int(v));
                              if (verb == "end") im->EndLevelFromTrigger();
                              return {};
                            }});

  driver.addDumpSection("level", []() -> nlohmann::json {
    auto* im = InterfaceManager::s.get();
    if (!im) return nullptr;
    // Ending the level doubles money in place, so the sum before doubling then has to come from
    // prevMoneyEnd; until then both earnings entries show the same number.
    nlohmann::json j{
        {"earnings", im->money},
        {"earningsBeforeDoubling", im->isLevelEnded ? im->prevMoneyEnd : im->money},
        {"doubled", im->isLevelEnded},
        {"shownMoney", im->moneyPrev},
        {"food", im->food},
        {"medkits", im->medkit},
        {"health", im->health},
        {"playLevel", im->playLevel},
        {"paused", InterfaceManager::Paused},
        {"dead", im->isPlayerDead},
        {"ended", im->isLevelEnded},
        {"paidOut", im->paidOut()},
    };
    // The mission entry exists only while a task panel does, so a reader must allow for the key
    // being absent.
    if (auto* tp = TaskPanel::s.get()) {
      j["mission"] = {
          {"taskShown", tp->taskShown()},
          {"radio", tp->radioShown()},
          {"place", tp->trig},
          {"status",
           nlohmann::json::array({{{"shown", tp->statusShown(0)}, {"ticked", tp->statusTicked(0)}, {"text", tp->statusLine(0)}},
                                  {{"shown", tp->statusShown(1)}, {"ticked", tp->statusTicked(1)}, {"text", tp->statusLine(1)}}})},
      };
    }
    return j;
  });
}

}  // namespace holdout
