#pragma once
// The level's HUD brain on the "Managers" object: it owns the survivor's health in the level
// and applies every hit and heal, keeps the medkit, money and food counters, runs the pause
// pages, the death screen and the end-of-level screen, and pays the earnings out when a won
// level is left. Enemies, bosses, missions and props reach it through InterfaceManager::s.
//
// Invariants:
// - health stays in [0, maxHealth]; once isPlayerDead is set nothing changes it again.
// - A level ends once, never after the survivor died; damage after the end is ignored.
// - The pay-out of a won level and every way out of the level run once.
// - Pause does nothing over the death and end screens and never brings the controls back
//   over them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"

namespace eng {
class Camera;
}

namespace holdout {

class MainHeroManager;

class InterfaceManager final : public eng::Behaviour {
  ENG_COMPONENT(InterfaceManager)
 public:
  static inline eng::Ref<InterfaceManager> s;
  // True while the pause pages are open; the survivor's controller ignores input then.
  static inline bool Paused = false;
  // The analytics service's level-up event (survivor name, new story level); a failure it
  // throws is logged and the level is still left.
  static inline std::function<void(const std::string& hero, int level)> LevelUpEvent;

  // ---- Level values other parts read ----
  float health = 0;
  bool isPlayerDead = false;
  int money = 0;
  int moneyPrev = 0;
  int prevMoneyEnd = 0;
  int food = 0;
  int medkit = 0;
  // The story level's index: "Level01" gives 0; -1 for a scene that is not a story level.
  int playLevel = 0;
  std::string sceneThis;
  bool isLevelEnded = false;
  eng::Ref<MainHeroManager> Player;
  std::vector<eng::Ref<eng::GameObject>> LiveHealthBar;
  std::vector<eng::Ref<eng::GameObject>> LiveHealthCount;
  eng::Ref<eng::Camera> effect;

  // ---- Scene-provided interface ----
  eng::Ref<eng::Button> ArrowLeft, ArrowRight;
  eng::Ref<eng::Label> MedicalChestCountT, CashCountT, FoodCountT;
  eng::Ref<eng::GameObject> HealthBar;
  eng::Ref<eng::GameObject> Pause_1, Pause_2, Pause_3;
  eng::Ref<eng::GameObject> EndLevel;
  eng::Ref<eng::GameObject> UpPanel, DownPanel;
  eng::Ref<eng::GameObject> DiePanel;
  eng::Ref<eng::Label> heroDeadLabel;
  eng::Ref<eng::Label> CashCountEndT, FoodCountEndT;
  eng::Ref<eng::Button> DualUpB;
  eng::Ref<eng::Label> DualUpDesc;
  // The button on the last end page that leaves the level; locked after its first tap.
  eng::Ref<eng::Button> ContinueB;
  // The weapon panel MainHeroManager fills (SetWeaponPanel): the weapon in hand's icon and
  // "reserve/magazine"; it takes them from here when the scene did not give it its own.
  eng::Ref<eng::Image> WeaponImage;
  eng::Ref<eng::Label> tAmmoCount;

  InterfaceManager() = default;
  InterfaceManager(const InterfaceManager& o);

  // ---- Called by other parts ----
  void DamagePlayerFromEnemy(float healthDamage_);
  void AddHealth(float h_);
  // A change without the defence rule: the second boss's collapsing platform takes the whole
  // remaining health with it.
  void AddHealthUnscaled(float h_);
  void AddMoney(int money_);
  void AddFood(int food_);
  void RefreshMedkits();
  void EndLevelFromTrigger();
  // The level is won but its end page waits (a boss's fall playing out): the controls are
  // hidden, nothing hurts the survivor, and the pause cannot take him out unpaid.
  void HoldWin();
  bool winHeld() const { return winHeld_; }
  void ApplyReward();
  // The money counter's count-up; zombies start it themselves after adding their bounty.
  void StartAnimationCash();

  // ---- Bound to buttons ----
  void OnMedKitButton();
  void Pause();
  void Pause_2Go();  // the leave button on the first pause page: the confirmation page
  void Pause_2No();
  void ExitToBaseFromPause();
  // The back key: pauses; on the pause page it goes on to the main menu (nothing paid).
  void OnBack();
  void ExitToMenuFromPause();
  void Pause_3Go();
  void LoadBase();
  void OnMainMenuIfDead();
  void OnOffUserInterface(bool isOn);

  // ---- Event handlers ----
  void ChangeMedice(int count);
  void ChangeWeapon(int number);
  void ChangeAmmo(int count);

  void RefreshHealthBar(float health_);
  // True once the level has been left (pay-out, pause exit or death screen exit).
  bool leaving() const { return leaving_; }
  // True once LoadBase paid the earnings out.
  bool paidOut() const { return paidOut_; }

  // "0000" / "00000": zero-padded whole numbers of at least that many digits.
  static std::string Pad(int value, int digits);
  // The index of a story level from its scene name ("Level03" and "Level030" give 2), or -1.
  static int LevelIndexOf(const std::string& sceneName);
  // The level music's volume: 0.85 for Level01, 02 and 04, 1.0 for the others.
  static float MusicVolumeFor(int playLevel);

  void awake() override;
  void start() override;
  void lateUpdate() override;
  void onDestroy() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  void Die();
  void ChangeHealth(float h_, bool scaled);
  void SaveProgress();
  void ClosePausePages();
  void ShowMedkits(int count);
  void SetCounter(const eng::Ref<eng::Label>& label, const std::string& text);
  eng::Task AnimationCash();
  eng::Task AnimationCashEnd();
  void subscribe();
  void unsubscribe();

  eng::ListenerId mediceListener_ = 0;
  eng::ListenerId weaponListener_ = 0;
  eng::ListenerId ammoListener_ = 0;
  bool subscribed_ = false;
  bool leaving_ = false;
  bool paidOut_ = false;
  bool winHeld_ = false;
};

}  // namespace holdout
