#pragma once
// A level with nothing but the HUD: the persistent game manager, a main camera and "Managers",
// entered with a survivor and a stock chosen by the test. "Base" and "MainMenu" count how often
// they are built, so a test sees every load that really happened.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/item_stock.hpp"
#include "game/core/scene_loader.hpp"
#include "game/frontend/localization_manager.hpp"
#include "game/player/hud_layout.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/task_panel.hpp"
#include "game/scenes/persistent.hpp"
#include "support/engine_fixture.hpp"

namespace holdout::test {

struct HeroSetup {
  float health = 5;
  int maxHealth = 5;
  int defence = 0;
};

class HudLevelTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::installRender(engine(), {true});
    eng::installUi(engine(), {true});
    eng::installAudio(engine(), {true});
    auto level = [](eng::World& w) {
      buildGameManager(w);
      auto& cam = w.create("Main Camera");
      cam.setTag("MainCamera");
      cam.add<eng::Camera>();
      buildManagers(w);
    };
    for (const char* name : {"Level01", "Level02", "Level03", "Level11", "Arena"}) engine().scenes().add(name, level);
    engine().scenes().add("MainMenu", [this](eng::World& w) {
      ++menuBuilds;
      buildGameManager(w);
    });
    engine().scenes().add("Base", [this](eng::World& w) {
      ++baseBuilds;
      w.create("Camp");
    });
    engine().scenes().load("MainMenu");
    frames(2);
    menuBuilds = 0;
    ASSERT_TRUE(GM::s);
    ASSERT_TRUE(AccountManager::instance);
    ASSERT_FALSE(GM::s->heroes.empty());
  }

  void TearDown() override {
    engine_.reset();
    WHIDB::total.clear();
    WHIDB::stock.clear();
    AccountData::ResetStatics();
    GM::p = {};
    InterfaceManager::Paused = false;
    InterfaceManager::LevelUpEvent = nullptr;
    Costs::langIndex = 2;  // the game manager copies its language in; later suites expect the default
    LocalizationManager::Reset();
    EngineTest::TearDown();
  }

  // Selects the first survivor with these values and starts the level with that many medkits.
  InterfaceManager& enter(const std::string& scene, HeroSetup h = {}, int medkits = 0) {
    Hero& hero = GM::s->heroes[0];
    hero.maxHealth = h.maxHealth;
    hero.health = h.health;
    hero.defence = h.defence;
    Hero::SelectHero(0);
    if (medkits > 0) WHIDB::Add(WareHouseItemType::MEDKIT, medkits);
    engine().scenes().load(scene);
    frames(2);
    EXPECT_TRUE(InterfaceManager::s);
    return *InterfaceManager::s;
  }

  // Runs frames until the pending scene switch is done (or a bound is reached).
  void settle(int bound = 600) {
    for (int i = 0; i < bound && GM::s && GM::s->sLoadLevel && GM::s->sLoadLevel->state != 0; ++i) frames(1);
    frames(2);
  }

  eng::GameObject* ui(const std::string& path) { return eng::findUiPath(world(), std::string(kHudCanvasName) + "/" + path); }
  bool shown(const std::string& path) {
    auto* go = ui(path);
    return go && go->activeInHierarchy();
  }
  void click(const std::string& path) {
    ASSERT_EQ(engine().system<eng::UiSystem>()->scriptClick(std::string(kHudCanvasName) + "/" + path), "");
    frames(1);
  }
  static std::vector<float> fills(const InterfaceManager& im) {
    std::vector<float> out;
    for (auto& c : im.LiveHealthCount) out.push_back(c->get<eng::Image>()->fillAmount);
    return out;
  }

  int baseBuilds = 0;
  int menuBuilds = 0;
};

}  // namespace holdout::test
