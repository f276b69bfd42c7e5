/*
 * Implements the account's setters, which store the value first and raise the event after it, so
 * that a listener reading the account back sees the new figure.
 */
#include "game/core/account.hpp"

#include <charconv>
#include <string>

#include "engine/core/log.hpp"
#include "game/core/core_services.hpp"

namespace holdout {
namespace {

std::string ClockText() {
  char buf[32];
  // to_chars writes no terminating zero, so the string ends at r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, CoreServices::GameClock());
  return std::string(buf, r.ptr);
}

}  // namespace

void AccountData::CountMoney(int v) {
  eng::log::info("Prev money: " + std::to_string(countMoney) + " at " + ClockText());
  countMoney = v;
  eng::log::info("Money: " + std::to_string(v) + " at " + ClockText());
  if (CoreServices::ActiveSceneName() != "MainMenu" && MoneyChange.hasListeners()) MoneyChange(v);
}

void AccountData::CurrentEat(int v) {
  currentEat = v;
  if (CoreServices::ActiveSceneName() != "MainMenu" && EatChange.hasListeners()) EatChange(v);
}

void AccountData::Health(int v) {
  health = v;
  const std::string scene = CoreServices::ActiveSceneName();
  if (scene != "MainMenu" && scene != "Base" && ChangeHealth.hasListeners()) ChangeHealth(v);
}

void AccountData::RemoveMoney() {
  // With 400 in hand, listeners hear -600 and then 0.
  CountMoney(CountMoney() - 1000);
  if (CountMoney() < 0) CountMoney(0);
}

void AccountData::ResetStatics() {
  BuildingUpgrade = {};
  CurrentHumans = 1;
  MaxDefence = MaxStamina = MaxHunting = 7;
  // Subscriptions are dropped as well, so whoever listened before has to subscribe again.
  ChangeHealth.clear();
  EMedice.clear();
  EatChange.clear();
  MoneyChange.clear();
}

}  // namespace holdout
