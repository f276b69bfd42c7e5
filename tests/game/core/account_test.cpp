/*
 * Checks how AccountData stores values and tells its listeners about them. Setters store the value
 * in whatever scene is active, but the scene name decides whether the event is raised, so the
 * tests change scene between calls. The events are static and shared by all accounts, which makes
 * the reset in CoreFixture part of each test.
 */
#include "game/core/account.hpp"

#include <gtest/gtest.h>

#include "game/core/core_test_util.hpp"

namespace holdout {
namespace {

class AccountTest : public test::CoreFixture {};

TEST_F(AccountTest, MoneyLogsBothLinesAndRaisesOutsideTheMenu) {
  // A fixed clock makes the logged lines predictable down to the character.
  CoreServices::gameClock = [] { return 12.5f; };
  AccountData a;
  std::vector<int> seen;
  AccountData::MoneyChange.add([&](int v) { seen.push_back(v); });
  scene = "MainMenu";
  eng::LogCapture log;
  a.CountMoney(300);
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"Prev money: 0 at 12.5", "Money: 300 at 12.5"}));
  EXPECT_TRUE(seen.empty());
  // The menu change to 300 was stored without an event. Listeners receive the new total, 400, and
  // not the difference.
  scene = "Base";
  a.CountMoney(400);
  EXPECT_EQ(seen, std::vector<int>{400});
}

TEST_F(AccountTest, RemoveMoneyRaisesTwiceWhenItGoesBelowZero) {
  AccountData a;
  a.CountMoney(600);
  std::vector<int> seen;
  AccountData::MoneyChange.add([&](int v) { seen.push_back(v); });
  a.RemoveMoney();
  EXPECT_EQ(a.CountMoney(), 0);
  // The method takes 1000: 600 - 1000 = -400 is raised first, then the balance is set to 0 and
  // raised again. Listeners must therefore cope with a negative value for a moment.
  EXPECT_EQ(seen, (std::vector<int>{-400, 0}));
  a.CountMoney(5000);
  seen.clear();
  a.RemoveMoney();
  EXPECT_EQ(seen, std::vector<int>{4000});
}

TEST_F(AccountTest, HealthAndFoodEvents) {
  AccountData a;
  // The -1 shows that a listener has not been called, as the tests never set that value.
  int health = -1, eat = -1;
  AccountData::ChangeHealth.add([&](int v) { health = v; });
  AccountData::EatChange.add([&](int v) { eat = v; });
  scene = "Base";
  a.Health(5);
  EXPECT_EQ(health, -1);
  a.CurrentEat(7);
  EXPECT_EQ(eat, 7);
  scene = "Level03";
  a.Health(6);
  EXPECT_EQ(health, 6);
  EXPECT_EQ(a.Health(), 6);
  scene = "MainMenu";
  a.CurrentEat(9);
  EXPECT_EQ(eat, 7);
  EXPECT_EQ(a.CurrentEat(), 9);
}

TEST_F(AccountTest, StartValuesAndNoListeners) {
  AccountData a;
  EXPECT_EQ(a.LEVEL_COUNT, 11);
  EXPECT_EQ(AccountData::CurrentHumans, 1);
  EXPECT_EQ(AccountData::MaxDefence, 7);
  EXPECT_EQ(AccountData::MaxStamina, 7);
  EXPECT_EQ(AccountData::MaxHunting, 7);
  EXPECT_EQ(AccountData::BuildingUpgrade, (std::array<int, 6>{}));
  a.CountMoney(10);  // no listener: nothing happens
  a.MedecineChestCount(3);
  EXPECT_EQ(a.MedecineChestCount(), 3);
}

TEST_F(AccountTest, SameListenerTwiceIsCalledTwice) {
  AccountData a;
  int calls = 0;
  auto fn = [&](int) { ++calls; };
  AccountData::MoneyChange.add(fn);
  auto id = AccountData::MoneyChange.add(fn);
  a.CountMoney(1);
  EXPECT_EQ(calls, 2);
  // Each add gets an id of its own even for the same function, so remove takes away one
  // registration and the other still counts: 2 + 1 = 3.
  AccountData::MoneyChange.remove(id);
  a.CountMoney(2);
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace holdout
