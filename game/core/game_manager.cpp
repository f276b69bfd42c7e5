#include "game/core/game_manager.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/input.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/core/core_services.hpp"
#include "game/core/costs.hpp"
#include "game/core/game_notice.hpp"
#include "game/core/save_file.hpp"
#include "game/core/scene_loader.hpp"

namespace holdout {

std::string LevelSceneName(int level) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "Level%02d", level);
  return buf;
}

// ---------------------------------------------------------------- AccountManager

void AccountManager::awake() {
  if (instance && instance.get() != this) {
    gameObject().world().destroy(&gameObject());
    return;
  }
  instance = this;
  CountMoney(0);
}

void AccountManager::onDestroy() {
  if (instance.get() == this) instance.reset();
}

// ---------------------------------------------------------------- GM

std::string GM::DataFolder() { return eng::platform().dataDir(); }

AccountData& GM::account() {
  if (AccountManager::instance) return *AccountManager::instance;
  return spareAccount_;
}

void GM::awake() {
  if (s && s.get() != this) {
    gameObject().world().destroy(&gameObject());
    return;
  }
  s = this;
  gameObject().world().dontDestroyOnLoad(gameObject());
  if (langIndex < 0) {
    const std::string lang = eng::platform().systemLanguage();
    if (lang == "English") langIndex = 1;
    if (lang == "Russian") langIndex = 2;
  }
  Costs::langIndex = langIndex;
  rand.seed(eng::seedFor("GM"));

  CoreServices::weapons = &DBWeapon;
  CoreServices::heroes = &heroes;
  CoreServices::saveProgress = [] {
    if (GM::s) GM::s->SaveProgress();
  };
  CoreServices::activeSceneName = [] { return eng::scenes().activeName(); };
  CoreServices::gameClock = [] { return float(eng::time().time()); };
}

void GM::start() {
  p.Init();
  if (!LoadProgress()) {
    FirstInit();
    SaveProgress();
  }
  if (!heroes.empty()) Hero::SelectHero(&heroes[0]);
  path = DataFolder();
  tDeb[1] = "Total=" + std::to_string(eng::platform().systemMemoryMB());
  tDeb[2] = "Graph=" + std::to_string(eng::platform().graphicsMemoryMB());
}

void GM::onDestroy() {
  if (s.get() != this) return;
  s.reset();
  if (CoreServices::heroes == &heroes) CoreServices::heroes = nullptr;
  if (CoreServices::weapons == &DBWeapon) CoreServices::weapons = nullptr;
  if (Hero::selHero && Hero::selHero >= heroes.data() && Hero::selHero < heroes.data() + heroes.size())
    Hero::selHero = nullptr;
}

void GM::update() {
  auto& in = eng::input();
  // The menu answers the back key itself (closing a panel, or leaving the app). Elsewhere the
  // scene's managers answer it first (a level pauses, the camp asks before leaving): a stray
  // key must never throw a run away. A scene that does not answer goes back to the menu.
  // The pad's B is the back key wherever it presses no button of its own (in a level it kicks).
  const auto* ui = eng::Engine::current().system<eng::UiSystem>();
  const bool padBack = in.padHeld(eng::PadButton::B) && !padBackHeld_ && !(ui && ui->padBound(eng::PadButton::B));
  padBackHeld_ = in.padHeld(eng::PadButton::B);
  if ((in.backPressed() || padBack) && eng::scenes().activeName() != "MainMenu") {
    auto* managers = gameObject().world().find("Managers");
    if (!managers || !managers->sendMessage("OnBack")) eng::scenes().load("MainMenu");
  }
  // Money and defibrillators for nothing are for testing the camp, not for players.
  if (!eng::platform().isDeveloperBuild()) return;
  if (in.keyDown(eng::Key::M)) account().CountMoney(account().CountMoney() + 10000);
  if (in.keyDown(eng::Key::N)) WHIDB::Add(WareHouseItemType::DEFEBLIRATOR, 1);
}

bool GM::SaveProgress() {
  p.Refresh(account(), heroes);
  SaveFile file(DataFolder(), SaveFileName);
  SaveResult r = file.Save(p);
  if (!r) {
    eng::log::error("Progress could not be saved: " + r.error);
    // Once per run of failures: every change tries again, and the player keeps playing.
    if (!saveFailing_) GameNotice::Post(kNoticeSaveFailed);
    saveFailing_ = true;
    return false;
  }
  if (saveFailing_) eng::log::info("Progress saved again");
  saveFailing_ = false;
  return true;
}

bool GM::LoadProgress() {
  SaveFile file(DataFolder(), SaveFileName);
  LoadResult r = file.Load();
  for (auto& why : r.problems) eng::log::error("Save file: " + why);
  for (auto& moved : r.movedAside) eng::log::error("Damaged save kept as \"" + moved.string() + "\"");
  if (!r.untouchable.empty()) {
    // The player's file may be fine; it only cannot be reached. It is never saved over, and the
    // player is told that nothing made now will be kept.
    GameNotice::Post(kNoticeSaveUnreadable);
    saveFailing_ = true;
  }
  if (!r.HasProgress()) return false;
  if (r.status == LoadStatus::LoadedBackup) eng::log::warn("Progress restored from \"save.dat.bak\"");
  p = r.progress;
  p.Restore(account(), heroes);
  return true;
}

void GM::FirstInit() { holdout::FirstInit(heroes); }

void GM::ResetProgress() {
  // Everything is done on live objects first; only then does this game manager go, and the
  // menu scene's own copy takes over from a clean slate.
  SaveFile file(DataFolder(), SaveFileName);
  if (!file.Delete()) eng::log::error("The save file could not be removed");
  eng::prefs().deleteAll();
  eng::prefs().save();
  p = Progress{};
  p.ResetToDefault(account(), heroes);
  isPrivacyPolicyAccepted = false;
  isAppFirstTimeOpened = true;
  p.Init();
  eng::scenes().load("MainMenu");
  gameObject().world().destroy(&gameObject());
}

void GM::LoadLevel(const std::string& level_, bool withChoise_) {
  const bool roomy = eng::platform().graphicsMemoryMB() > 500 && eng::platform().systemMemoryMB() > 1000;
  std::string target = level_;
  bool streamed = withChoise_ && !(roomy && !debugLowMemory);
  if (streamed && !eng::scenes().has(level_ + "0")) {
    // A level without a streamed variant still plays; waiting for one would never end.
    eng::log::warn("No streamed variant of \"" + level_ + "\"; loading it whole");
    streamed = false;
  }
  if (streamed) target = level_ + "0";
  DebText(0, streamed ? "Loading dynamic" : "Loading all static");
  if (sLoadLevel) {
    sLoadLevel->StartLoadLevel(target, streamed);
  } else {
    eng::scenes().load(target);
  }
}

bool GM::IsAllLevelsComplete() const {
  if (!AccountManager::instance) return false;
  return AccountManager::instance->level >= AccountManager::instance->LEVEL_COUNT;
}

int GM::GetRandomPlayableLevel() {
  const int count = AccountManager::instance ? AccountManager::instance->LEVEL_COUNT : AccountData::kLevelCount;
  std::vector<int> playable;
  for (int n = 2; n <= count; ++n)
    if (eng::scenes().has(LevelSceneName(n))) playable.push_back(n);
  if (playable.empty()) return 0;
  if (playable.size() == 1) return playable.front();
  // Draws over every story level after the first and draws again on one that is not drawn yet
  // (or was the last): a seeded run that lands on a level picks the same one whether or not
  // later levels have been added since, so a recorded Survival run stays what it was.
  const auto fits = [&](int n) {
    return n != prevRandomLoadedLevel && std::find(playable.begin(), playable.end(), n) != playable.end();
  };
  for (int tries = 0; tries < 1000; ++tries) {
    const int n = rand.range(2, count + 1);
    if (fits(n)) return n;
  }
  playable.erase(std::remove(playable.begin(), playable.end(), prevRandomLoadedLevel), playable.end());
  return playable.front();
}

bool GM::LoadRandomPlayableLevel() {
  const int n = GetRandomPlayableLevel();
  if (n == 0) return false;
  prevRandomLoadedLevel = n;
  LoadLevel(LevelSceneName(n), true);
  return true;
}

void GM::LevelLoadingComplete() {
  if (sLoadLevel) sLoadLevel->LoadingComplete();
}

void GM::CopyCurrentHeroDataToDefault() {
  defaultHeroes.clear();
  defaultHeroes.insert(defaultHeroes.end(), heroes.begin(), heroes.end());
}

void GM::DebText(int i_, const std::string& s_) {
  if (i_ >= 0 && i_ < int(tDeb.size())) tDeb[std::size_t(i_)] = s_;
}

void GM::d(const std::string& s_) {
  sDeb += s_ + ",";
  DebText(3, sDeb);
}

void GM::CheckMemory() {
  DebText(1, std::to_string(eng::platform().systemMemoryMB()));
  DebText(2, std::to_string(eng::platform().graphicsMemoryMB()));
}

}  // namespace holdout
