#pragma once
// The data and operations of the player account, without the behaviour shell: the
// AccountManager behaviour (one live instance, destroying a second copy) derives from this and
// adds the engine lifecycle. Static members are shared by every account.
#include <array>

#include "engine/core/event.hpp"
#include "game/core/costs.hpp"

namespace holdout {

class AccountData {
 public:
  // EventHUD (count) and EatHUD (curEat): multicast callbacks taking one int.
  using EventHUD = eng::Event<int>;
  using EatHUD = eng::Event<int>;

  static constexpr int kLevelCount = 11;
  int LEVEL_COUNT = kLevelCount;
  int level = 0;       // story levels completed; saved
  int CurrentDay = 0;  // saved

  // Money; the setter logs "Prev money: ..." and "Money: ..." and raises MoneyChange outside
  // the main menu.
  int CountMoney() const { return countMoney; }
  void CountMoney(int v);
  // Food count last reported to the base screen; raises EatChange outside the main menu.
  int CurrentEat() const { return currentEat; }
  void CurrentEat(int v);
  // Raises ChangeHealth outside the main menu and the base.
  int Health() const { return health; }
  void Health(int v);

  int MedecineChestCount() const { return medecineChestCount; }
  void MedecineChestCount(int v) { medecineChestCount = v; }
  int DefebliratorCount() const { return defebliratorCount; }
  void DefebliratorCount(int v) { defebliratorCount = v; }
  int MaxHealth() const { return maxHealth; }
  void MaxHealth(int v) { maxHealth = v; }
  int CurrentDefence() const { return currentDefence; }
  void CurrentDefence(int v) { currentDefence = v; }
  int CurrentStamina() const { return currentStamina; }
  void CurrentStamina(int v) { currentStamina = v; }
  int CurrentHunting() const { return currentHunting; }
  void CurrentHunting(int v) { currentHunting = v; }

  // CountMoney - 1000, then 0 by a second set when that went below 0.
  void RemoveMoney();

  // Indexed by BUILDING_TYPE; each 0 to 4; saved.
  static inline std::array<int, kBuildingCount> BuildingUpgrade{};
  static inline int CurrentHumans = 1;
  static inline int MaxDefence = 7;
  static inline int MaxStamina = 7;
  static inline int MaxHunting = 7;
  static inline EventHUD ChangeHealth;
  static inline EventHUD EMedice;
  static inline EatHUD EatChange;
  static inline EventHUD MoneyChange;

  static int Building(BUILDING_TYPE b) { return BuildingUpgrade[std::size_t(idx(b))]; }
  // Back to the values of class initialisation (tests; a progress reset clears only some).
  static void ResetStatics();

 protected:
  int countMoney = 0;
  int currentEat = 0;
  int medecineChestCount = 0;
  int defebliratorCount = 0;
  int health = 0;
  int maxHealth = 0;
  int currentDefence = 0;
  int currentStamina = 0;
  int currentHunting = 0;
};

}  // namespace holdout
