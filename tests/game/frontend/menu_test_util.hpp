#pragma once
// The start-up chain and the menu as the game builds them, on a headless engine with drawing,
// interface and sound installed, stub scenes for where the menu leads, and every static the
// menu touches put back afterwards.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/ui/ui.hpp"
#include "game/core/account.hpp"
#include "game/core/core_services.hpp"
#include "game/core/costs.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/item_stock.hpp"
#include "game/core/scene_loader.hpp"
#include "game/frontend/advert_manager.hpp"
#include "game/frontend/localization_manager.hpp"
#include "game/frontend/main_menu_manager.hpp"
#include "game/frontend/menu_analytics.hpp"
#include "game/frontend/menu_scenes.hpp"
#include "support/engine_fixture.hpp"

namespace menu_testing {

class MenuSceneTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    langIndex_ = holdout::Costs::langIndex;
    holdout::LocalizationManager::Reset();
    holdout::AdvertManager::ResetForTests();
    holdout::AnalyticsClient::ResetForTests();
    eng::installRender(engine(), {true});
    eng::installUi(engine(), {true});
    eng::installAudio(engine(), {true});
    holdout::registerMenuScenes(engine());
    for (const char* name : {"Base", "Level01", "Level02"})
      engine().scenes().add(name, [](eng::World& w) { w.create("Stub"); });
  }
  void TearDown() override {
    engine_.reset();
    holdout::WHIDB::total.clear();
    holdout::WHIDB::stock.clear();
    holdout::AccountData::ResetStatics();
    holdout::GM::p = {};
    holdout::LocalizationManager::Reset();
    holdout::AdvertManager::ResetForTests();
    holdout::AnalyticsClient::ResetForTests();
    holdout::CoreServices::Reset();
    holdout::Costs::langIndex = langIndex_;
    EngineTest::TearDown();
  }

  eng::HeadlessPlatform& platform() { return dynamic_cast<eng::HeadlessPlatform&>(engine().platform()); }
  eng::Prefs& prefs() { return engine().prefs(); }
  std::string text(const std::string& key) { return holdout::LocalizationManager::Inst().GetText(key); }

  // Loads a scene directly and runs until its first frames are done.
  void open(const std::string& scene, int settle = 3) {
    ASSERT_TRUE(engine().scenes().load(scene));
    frames(settle);
  }
  // Runs frames until the named scene is active and the loading overlay has gone (or gives up
  // after a while).
  bool reach(const std::string& scene, int maxFrames = 900) {
    for (int i = 0; i < maxFrames; ++i) {
      const bool overlay = holdout::GM::s && holdout::GM::s->sLoadLevel && holdout::GM::s->sLoadLevel->state != 0;
      if (engine().scenes().activeName() == scene && !engine().scenes().loading() && !overlay) return true;
      frames(1);
    }
    return false;
  }
  // A finger's click on the element at the path, as the player would make it.
  void click(const std::string& path) {
    const std::string err = engine().system<eng::UiSystem>()->scriptClick(path);
    ASSERT_TRUE(err.empty()) << err;
    frames(2);
  }
  void key(eng::Key k) {
    engine().input().queueKey(k, true);
    frames(1);
    engine().input().queueKey(k, false);
    frames(1);
  }
  bool shown(const std::string& path) {
    auto* go = eng::findUiPath(world(), path);
    return go && go->activeInHierarchy();
  }
  holdout::MainMenuManager& menu() { return *holdout::MainMenuManager::s; }
  // Stored answers of an earlier run, as the consent scene and the menu write them.
  void answeredBefore(int consent = 1, bool privacyAccepted = true) {
    prefs().setInt("result_gdpr", 1);
    prefs().setInt("result_gdpr_sdk", consent);
    if (privacyAccepted) {
      prefs().setInt("isFirstTimeOpened", 0);
      prefs().setInt("isPrivacyPolicyAccepted", 1);
    }
  }

 private:
  int langIndex_ = 0;
};

}  // namespace menu_testing
