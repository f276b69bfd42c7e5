#pragma once
// The game manager and the account: the persistent object of the main menu scene, which owns
// the save record, the survivors, the weapon definitions, the game mode and level choice.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "game/core/account.hpp"
#include "game/core/hero.hpp"
#include "game/core/item_catalogue.hpp"
#include "game/core/save_record.hpp"

namespace holdout {

class SceneLoader;

// The account on the game manager's object; one live instance.
class AccountManager final : public eng::Behaviour, public AccountData {
  ENG_COMPONENT(AccountManager)
 public:
  static inline eng::Ref<AccountManager> instance;
  void awake() override;
  void onDestroy() override;
};

class GM final : public eng::Behaviour {
  ENG_COMPONENT(GM)
 public:
  enum class GameModes { Normal = 0, Survival = 1 };

  static inline eng::Ref<GM> s;
  static inline Progress p;

  std::vector<Hero> heroes;
  std::vector<Hero> defaultHeroes;
  WeaponDataBase DBWeapon;
  eng::Ref<SceneLoader> sLoadLevel;
  std::array<std::string, 4> tDeb;  // the debug labels' texts
  std::string sDeb;
  bool debugLowMemory = false;
  int langIndex = -1;
  GameModes CurrentGameMode = GameModes::Normal;
  bool isAppFirstTimeOpened = true;
  bool isPrivacyPolicyAccepted = false;
  std::string SaveFileName = "save.dat";
  std::string path;
  int prevRandomLoadedLevel = 0;
  eng::Random rand;
  int debI0 = 0;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // False when the write failed: the old file stays, the state in memory is untouched, and the
  // next save tries again.
  bool SaveProgress();
  bool LoadProgress();
  void FirstInit();
  void ResetProgress();
  void LoadLevel(const std::string& level_, bool withChoise_);
  bool IsAllLevelsComplete() const;
  // A level after the first that is really there, never the last one again when there is a
  // choice; 0 when none is.
  int GetRandomPlayableLevel();
  // False, and nothing loads, when no level is there to pick.
  bool LoadRandomPlayableLevel();
  void LevelLoadingComplete();
  void CopyCurrentHeroDataToDefault();
  void DebText(int i_, const std::string& s_);
  void d(const std::string& s_);
  void d(int i_) { d(std::to_string(i_)); }
  void CheckMemory();

  // Where saves go: the engine's data folder.
  static std::string DataFolder();

  // The notices a failed save shows (text keys).
  static constexpr const char* kNoticeSaveFailed = "Notice_SaveFailed";
  static constexpr const char* kNoticeSaveUnreadable = "Notice_SaveUnreadable";
  // The last save did not reach the disk (the next change tries again).
  bool SaveFailing() const { return saveFailing_; }

 private:
  AccountData& account();
  AccountData spareAccount_;  // stands in when the scene has no account
  bool saveFailing_ = false;
  bool padBackHeld_ = false;
};

// "Level" + two digits, as scene names go.
std::string LevelSceneName(int level);

}  // namespace holdout
