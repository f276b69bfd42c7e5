#pragma once
// The camp scene as the game builds it, on a headless engine with a fresh save: the game
// manager comes with the scene, the first frames load (or create) the save, and every save is
// counted so a test can tell one save from several.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "engine/ui/ui.hpp"
#include "game/camp/base_control.hpp"
#include "game/camp/camp_services.hpp"
#include "game/camp/living_rooms.hpp"
#include "game/camp/select_hero.hpp"
#include "game/camp/training_field.hpp"
#include "game/core/core_services.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/hero.hpp"
#include "game/core/item_stock.hpp"
#include "game/core/scene_loader.hpp"
#include "game/frontend/advert_manager.hpp"
#include "game/frontend/localization_manager.hpp"
#include "game/camp/camp_scenes.hpp"
#include "support/engine_fixture.hpp"

namespace holdout::test {

class CampScene : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::installAll(engine(), {true});
    InstallLocalizationServices();
    registerCampScenes(engine());
    engine().scenes().load("Base");
    frames(3);
    ASSERT_TRUE(BaseControl::s);
    ASSERT_TRUE(GM::s);
    base = BaseControl::s.get();
    const auto save = CoreServices::saveProgress;
    CoreServices::saveProgress = [this, save] {
      ++saves;
      if (save) save();
    };
  }
  void TearDown() override {
    engine_.reset();
    WHIDB::Clear();
    AccountData::ResetStatics();
    GM::p = {};
    Hero::selHero = nullptr;
    CoreServices::Reset();
    AdvertManager::ResetForTests();
    LocalizationManager::Reset();
    Costs::langIndex = 2;  // the game manager copied its own in
    BaseControl::s.reset();
    EngineTest::TearDown();
  }

  AccountManager& account() { return *AccountManager::instance; }
  Hero& hero(int i) { return GM::s->heroes.at(std::size_t(i)); }
  void setMoney(int m) { account().CountMoney(m); }
  void setLevel(BUILDING_TYPE b, int level) { AccountData::BuildingUpgrade[std::size_t(idx(b))] = level; }
  eng::GameObject& window(BUILDING_TYPE b) { return *base->WindowsEnterHousesUI[std::size_t(idx(b))]; }
  LivingRoomsControl& rooms() { return *base->LivingRooms; }
  TrainingFieldControl& field() { return *window(BUILDING_TYPE::TRAININGFIELD).get<TrainingFieldControl>(); }
  WindowSelectHero& selection() { return *base->oWinSelectHero->get<WindowSelectHero>(); }
  WindowConfirmUpgrade& confirm() { return *base->confirm(); }
  static bool shown(const eng::Ref<eng::GameObject>& go) { return go && go->activeInHierarchy(); }
  static std::string text(const eng::Ref<eng::Label>& l) { return l ? l->text : std::string("<none>"); }
  // Sets a supply's count in the stock (0 removes it).
  static void stock(WareHouseItemType t, int count) { WHIDB::ReturnResorcesOnBase(t, count); }
  // Clicks a UI element the way a finger would, then lets the frame run.
  void click(const std::string& path) {
    auto* ui = engine().system<eng::UiSystem>();
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->scriptClick(path), "") << path;
    frames(1);
  }

  BaseControl* base = nullptr;
  int saves = 0;
};

}  // namespace holdout::test
