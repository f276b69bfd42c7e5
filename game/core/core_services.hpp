#pragma once
// What the engine-side owners provide to the plain classes of Parts 1.2 to 1.4. In the game the
// game manager (GM), the localisation manager and the scene system fill these at start-up;
// tests fill them with their own. Every hook is optional: an empty one means "nothing there".
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace holdout {

struct WeaponDataBase;
struct Hero;

struct CoreServices {
  // GM.s.DBWeapon: the weapon and item definitions.
  static inline const WeaponDataBase* weapons = nullptr;
  // GM.s.heroes: the survivors in index order (element i has index i).
  static inline std::vector<Hero>* heroes = nullptr;
  // GM.s.SaveProgress().
  static inline std::function<void()> saveProgress;
  // LocalizationManager: the text of a key when the current language has it.
  static inline std::function<std::optional<std::string>(const std::string& key)> localize;
  // Name of the active scene ("MainMenu", "Base", "Level03", ...).
  static inline std::function<std::string()> activeSceneName;
  // The game clock in seconds.
  static inline std::function<float()> gameClock;

  static void SaveProgress() {
    if (saveProgress) saveProgress();
  }
  static std::string ActiveSceneName() { return activeSceneName ? activeSceneName() : std::string(); }
  static float GameClock() { return gameClock ? gameClock() : 0.0f; }
  static void Reset() {
    weapons = nullptr;
    heroes = nullptr;
    saveProgress = nullptr;
    localize = nullptr;
    activeSceneName = nullptr;
    gameClock = nullptr;
  }
};

}  // namespace holdout
