/*
 * Connects the game to the engine: registerScenes installs services and the scene builders, and
 * registerDriver gives the script driver its dump sections and commands. The dump functions turn
 * live game state into JSON and answer null when the manager they need is absent. The expectsaved
 * command compares the save on disk with a record built from the live managers, and
 * firstDifference words the mismatch.
 */
#include "game/game_setup.hpp"

#include <sstream>

#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/core/costs.hpp"
#include "game/core/save_file.hpp"
#include "game/core/save_json.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/item_stock.hpp"
#include "game/frontend/localization_manager.hpp"
#include "game/bosses/boss_builder.hpp"
#include "game/camp/camp_scenes.hpp"
#include "game/enemies/enemy_registry.hpp"
#include "game/frontend/menu_analytics.hpp"
#include "game/frontend/menu_scenes.hpp"
#include "game/player/interface_manager.hpp"
#include "game/level/level_scenes.hpp"
#include "game/player/player_registry.hpp"

namespace holdout {

void registerScenes(eng::Engine& engine) {
  InstallLocalizationServices();
  // The hook is assigned, not added to, so another assignment elsewhere would replace this
  // handler.
  InterfaceManager::LevelUpEvent = [](const std::string& hero, int level) { AnalyticsClient::LevelUp(hero, level); };
  registerMenuScenes(engine);
  registerCampScenes(engine);
  registerLevelScenes(engine);
  registerEnemyScenes(engine);
}

namespace {

// The first line where the saved and the live record part, for a failed expectsaved.
std::string firstDifference(const std::string& saved, const std::string& live) {
  // Expects two JSON texts broken into lines, so that the message can quote one short line from
  // each side.
  std::istringstream a(saved), b(live);
  std::string la, lb;
  while (true) {
    // Both streams advance in every pass, which keeps the lines paired even when one text ends
    // first.
    bool ha = bool(std::getline(a, la)), hb = bool(std::getline(b, lb));
    // Reached when the texts are equal line by line although SameRecord found a difference.
    if (!ha && !hb) return "the save differs from the game";
    if (!ha || !hb || la != lb) return "the save holds " + (ha ? la : "nothing") + " where the game holds " + (hb ? lb : "nothing");
  }
}

nlohmann::json accountJson() {
  if (!AccountManager::instance) return nullptr;
  auto& a = *AccountManager::instance;
  static const char* kNames[] = {"FENCE", "LIFEHOUSE", "WORKSHOP", "GUNSHOP", "WAREHOUSE", "TRAININGFIELD"};
  nlohmann::json b = nlohmann::json::object();
  // kNames is indexed by building number, so its order must match BuildingUpgrade and it needs at
  // least kBuildingCount names. A seventh building without a name would read past the array.
  for (int i = 0; i < kBuildingCount; ++i) b[kNames[i]] = AccountData::BuildingUpgrade[std::size_t(i)];
  return {{"money", a.CountMoney()}, {"day", a.CurrentDay}, {"level", a.level}, {"buildings", b},
          {"humans", AccountData::CurrentHumans}};
}

nlohmann::json stockJson() {
  if (!GM::s) return nullptr;
  nlohmann::json ids = nlohmann::json::array();
  for (auto& item : WHIDB::total)
    if (item) ids.push_back(item->RefreshID());
  return ids;
}

nlohmann::json survivorsJson() {
  if (!GM::s) return nullptr;
  nlohmann::json list = nlohmann::json::array();
  // Stays -1 when no hero in the list is the selected one.
  int selected = -1;
  for (std::size_t i = 0; i < GM::s->heroes.size(); ++i) {
    const Hero& h = GM::s->heroes[i];
    // Compares addresses, so selHero must point into GM::s->heroes itself; a pointer to a copy
    // would not match.
    if (Hero::selHero == &h) selected = int(i);
    nlohmann::json weapons = nlohmann::json::array();
    // An empty weapon slot is written as 0, so the array keeps one entry per slot. Both branches
    // are wrapped because the conditional needs a common type.
    for (auto& w : h.weapon) weapons.push_back(w ? nlohmann::json(w->RefreshID()) : nlohmann::json(0));
    list.push_back({{"index", h.index}, {"name", h.name[0]}, {"active", h.active}, {"health", h.health},
                    {"maxHealth", h.maxHealth}, {"heroLevel", h.heroLevel}, {"skill", h.skill},
                    {"defence", h.defence}, {"stamina", h.stamina}, {"hunting", h.hunting},
                    {"WeapID1", h.WeapID1}, {"WeapID2", h.WeapID2}, {"weapon", weapons}});
  }
  return {{"list", list}, {"selected", selected}};
}

}  // namespace

// Each command answers with an empty string on success and with the reason as text on failure.
void registerDriver(eng::ScriptDriver& driver) {
  driver.addDumpSection("account", accountJson);
  driver.addDumpSection("stock", stockJson);
  driver.addDumpSection("survivors", survivorsJson);
  driver.addDumpSection("mode", []() -> nlohmann::json {
    if (!GM::s) return nullptr;
    return GM::s->CurrentGameMode == GM::GameModes::Survival ? "Survival" : "Normal";
  });
  // The way the game itself switches scenes: through the game manager and the loading overlay.
  driver.addCommand("loadlevel", {1, 1, "loadlevel NAME", nullptr, [](const std::vector<std::string>& a) {
                                    if (!GM::s) return std::string("no game manager in this scene");
                                    GM::s->LoadLevel(a[0], false);
                                    return std::string();
                                  }});
  // What is on disk must be what the game holds: the save after every change, as a player would
  // find it on the next start.
  driver.addCommand("expectsaved", {0, 0, "expectsaved", nullptr, [](const std::vector<std::string>&) {
                                      // Both managers are needed, because the live record is built
                                      // from the account and the heroes together.
                                      if (!GM::s || !AccountManager::instance) return std::string("no game manager in this scene");
                                      Progress live;
                                      // The live record is built anew on each call, so it reflects
                                      // the game at this moment and not at the last save.
                                      live.Refresh(*AccountManager::instance, GM::s->heroes);
                                      SaveFile file(GM::DataFolder(), GM::s->SaveFileName);
                                      // A missing file and an unreadable one are reported
                                      // separately, so a failed script tells whether saving never
                                      // happened or went wrong.
                                      if (!file.Exists()) return std::string("no save in the data folder");
                                      LoadResult r = file.Load();
                                      if (!r.HasProgress()) return std::string("the save could not be read");
                                      // SameRecord alone decides the result; the JSON texts serve
                                      // only to describe a mismatch. The saved record is passed
                                      // first, as firstDifference expects.
                                      if (SameRecord(live, r.progress)) return std::string();
                                      return firstDifference(ProgressToJson(r.progress), ProgressToJson(live));
                                    }});
  registerMenuDriver(driver);
  registerCampDriver(driver);
  registerLevelDriver(driver);
  registerPlayerDriver(driver);
  registerHudDriver(driver);
  registerEnemyDriver(driver);
  registerBossDriver(driver);
}

const char* startScene() { return "Boot"; }

const char* demoScript() {
  // One command stands on each line, and lines are parted by the newline characters inside the
  // adjacent literals, which the language joins into one string.
  return "# The built-in demo: start, run a few seconds, show the state.\n"
         "frames 60\n"
         "seconds 2\n"
         "dump -\n";
}

}  // namespace holdout
