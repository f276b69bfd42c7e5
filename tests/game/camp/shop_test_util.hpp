/*
 * Gives the shop tests a camp small enough to build for every test. SetUp clears the global
 * services, item stock and account statics, points the services at the fixture's own data, creates
 * the account and base screen, and then builds the windows and registers them with the base. Tests
 * prepare levels, money and stock through the helpers, act on a window's control, and read the
 * outcome from the windows, the stock or the recorded saves. TearDown clears the same globals
 * again.
 */
#pragma once
// A camp for the shop windows: the account, the real weapon definitions and survivors, a
// base screen with its not-enough-money window and shared confirmation, and the three windows
// built into one canvas. Saves are counted, not written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/camp/base_control.hpp"
#include "game/camp/camp_style.hpp"
#include "game/camp/camp_windows.hpp"
#include "game/camp/gun_shop.hpp"
#include "game/camp/warehouse.hpp"
#include "game/camp/workshop.hpp"
#include "game/core/core_services.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/hero.hpp"
#include "game/core/item_stock.hpp"
#include "game/core/core_test_util.hpp"
#include "support/engine_fixture.hpp"

namespace shop_testing {

using namespace holdout;

// Builds the number under which a weapon is stored. By default it is not upgraded and nobody
// carries it.
constexpr int kWeapon(int index, int level = 0, int owner = 0) { return itemid::WeaponID(index, level, owner); }
constexpr int kSupply(WareHouseItemType kind, int count) { return itemid::SupplyID(kind, count); }

class ShopTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // These are statics and outlive a test, so leftovers of an earlier one would otherwise show up
    // here.
    CoreServices::Reset();
    WHIDB::Clear();
    AccountData::ResetStatics();
    Hero::selHero = nullptr;
    // A fresh set for each test, so changes to a survivor do not carry over. CoreServices keeps
    // the address of this member, not a copy.
    heroes = test::ContentHeroes();
    CoreServices::weapons = &test::ContentWeapons();
    CoreServices::heroes = &heroes;
    // Stands in for writing a save: it counts the call and records stock and money at that moment.
    // A test can thus tell a trade that was saved from one that merely changed the running state.
    // The lambda holds this, so it must not outlive the fixture.
    CoreServices::saveProgress = [this] {
      ++saves;
      savedStock = WHIDB::RefreshIDsForSave();
      savedMoney = account->CountMoney();
    };
    // Texts read as their keys, so composed texts can be checked word by word.
    CoreServices::localize = [](const std::string& key) -> std::optional<std::string> { return key; };

    account = &world().create("GM").add<AccountManager>();
    auto& canvasGo = world().create("Canvas");
    canvasGo.add<eng::Canvas>();
    canvas = &canvasGo;

    auto& managers = world().create("Managers");
    base = &managers.add<BaseControl>();
    noMoney = &world().create("WindowEnoughCash", canvas);
    // Hidden from the start, so finding it shown later means that the code under test opened it.
    noMoney->setActive(false);
    base->WindowEnoughCash = noMoney;
    auto& confirmGo = world().create("WindowConfirmUpgrade", canvas);
    confirm = &confirmGo.add<WindowConfirmUpgrade>();
    confirm->tDesc = &world().create("Desc", &confirmGo).add<eng::Label>();
    confirm->tPrice = &world().create("Price", &confirmGo).add<eng::Label>();
    confirmGo.setActive(false);
    base->WindowConfirmUpgradeGO = &confirmGo;

    shopWindow = &buildGunShopWindow(world(), *canvas);
    warehouseWindow = &buildWarehouseWindow(world(), *canvas);
    workshopWindow = &buildWorkshopWindow(world(), *canvas);
    // The slot is the building type's index, so each window has to be stored under its own type
    // for the base to find it.
    base->WindowsEnterHousesUI[std::size_t(idx(BUILDING_TYPE::GUNSHOP))] = shopWindow;
    base->WindowsEnterHousesUI[std::size_t(idx(BUILDING_TYPE::WAREHOUSE))] = warehouseWindow;
    base->WindowsEnterHousesUI[std::size_t(idx(BUILDING_TYPE::WORKSHOP))] = workshopWindow;
    frames(1);
  }

  void TearDown() override {
    // Done before the base class tears down and before the members go, because the services still
    // hold a lambda and a pointer into this fixture.
    CoreServices::Reset();
    WHIDB::Clear();
    AccountData::ResetStatics();
    Hero::selHero = nullptr;
    EngineTest::TearDown();
  }

  GunShopControl& shop() { return *shopWindow->get<GunShopControl>(); }
  WareHouseControl& warehouse() { return *warehouseWindow->get<WareHouseControl>(); }
  WorkShopControl& workshop() { return *workshopWindow->get<WorkShopControl>(); }

  // Sets the level before activating the window, so the window already sees it when it opens.
  GunShopControl& openShop(int level) {
    AccountData::BuildingUpgrade[std::size_t(idx(BUILDING_TYPE::GUNSHOP))] = level;
    shopWindow->setActive(true);
    return shop();
  }
  // Writes the level only; it neither opens nor refreshes a window.
  void setLevel(BUILDING_TYPE b, int level) { AccountData::BuildingUpgrade[std::size_t(idx(b))] = level; }
  // CountMoney with an argument sets the balance, without one it reads it.
  void setMoney(int m) { account->CountMoney(m); }
  int money() const { return account->CountMoney(); }
  // Adds entries without saving, as a loaded save would have them.
  void stock(const std::vector<int>& ids) {
    for (int id : ids) WHIDB::Add(id);
  }
  std::vector<int> stockIDs() const { return WHIDB::RefreshIDsForSave(); }
  // Looks at the whole chain of parents: an active object inside a hidden window does not count as
  // shown, and neither does an empty reference.
  bool shown(const eng::Ref<eng::GameObject>& go) const { return go && go->activeInHierarchy(); }
  // A missing label gives a text of its own, so it cannot be mistaken for an empty one.
  static std::string text(const eng::Ref<eng::Label>& l) { return l ? l->text : std::string("<none>"); }

  std::vector<Hero> heroes;
  int saves = 0;
  std::vector<int> savedStock;
  // Stays at -1 until the first save, which tells "never saved" from a saved balance of 0.
  int savedMoney = -1;
  AccountManager* account = nullptr;
  eng::GameObject* canvas = nullptr;
  BaseControl* base = nullptr;
  eng::GameObject* noMoney = nullptr;
  WindowConfirmUpgrade* confirm = nullptr;
  eng::GameObject* shopWindow = nullptr;
  eng::GameObject* warehouseWindow = nullptr;
  eng::GameObject* workshopWindow = nullptr;
};

}  // namespace shop_testing
