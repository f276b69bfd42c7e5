/*
 * Runs a level's interface state from the first frame to the load of the next scene. Button
 * messages, enemy hits and pick-ups come in as method calls; each checks the flags for death,
 * level end, held win, pause and leaving before it changes a value and redraws the matching label
 * or panel. Health changes pass through ChangeHealth, which leads to Die at zero. A win goes from
 * EndLevelFromTrigger through ApplyReward to LoadBase, which moves money, food and medkits into
 * the lasting account and stock. The flags are what keep death, victory and departure from
 * overlapping, so new entry points need the same checks.
 */
#include "game/player/interface_manager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/utf8.hpp"
#include "game/core/costs.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/hero.hpp"
#include "game/core/item_stock.hpp"
#include "game/frontend/localization_manager.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/health_bar.hpp"
#include "game/player/hud_links.hpp"
#include "game/player/player_control.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/task_panel.hpp"

namespace holdout {

namespace {

// Panels are optional: an unset reference is skipped, so a scene with only part of the interface
// still works.
void show(const eng::Ref<eng::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

float maxHealthOf(const Hero* h) { return h ? float(h->maxHealth) : 0.f; }

std::string localized(const std::string& key, const std::string& fallback) {
  auto& loc = LocalizationManager::Inst();
  return loc.IsKeyExist(key) ? loc.GetText(key) : fallback;
}

}  // namespace

// Copies the counters and the scene references only. Listener ids and the subscribed, leaving,
// paid-out and held-win flags keep their defaults, because a copy holding the source's ids would
// remove the source's listeners when destroyed. The health cell lists are rebuilt in start.
InterfaceManager::InterfaceManager(const InterfaceManager& o)
    : Behaviour(o),
      health(o.health),
      money(o.money),
      moneyPrev(o.moneyPrev),
      food(o.food),
      medkit(o.medkit),
      ArrowLeft(o.ArrowLeft),
      ArrowRight(o.ArrowRight),
      MedicalChestCountT(o.MedicalChestCountT),
      CashCountT(o.CashCountT),
      FoodCountT(o.FoodCountT),
      HealthBar(o.HealthBar),
      Pause_1(o.Pause_1),
      Pause_2(o.Pause_2),
      Pause_3(o.Pause_3),
      EndLevel(o.EndLevel),
      UpPanel(o.UpPanel),
      DownPanel(o.DownPanel),
      DiePanel(o.DiePanel),
      heroDeadLabel(o.heroDeadLabel),
      CashCountEndT(o.CashCountEndT),
      FoodCountEndT(o.FoodCountEndT),
      DualUpB(o.DualUpB),
      DualUpDesc(o.DualUpDesc),
      ContinueB(o.ContinueB),
      WeaponImage(o.WeaponImage),
      tAmmoCount(o.tAmmoCount) {}

std::string InterfaceManager::Pad(int value, int digits) {
  char buf[32];
  // The width is a minimum, so long values are not cut: Pad(25, 4) gives "0025" and Pad(12345, 4)
  // gives "12345".
  std::snprintf(buf, sizeof buf, "%0*d", digits, value);
  return buf;
}

int InterfaceManager::LevelIndexOf(const std::string& sceneName) {
  if (sceneName.size() < 7 || sceneName.compare(0, 5, "Level") != 0) return -1;
  const char a = sceneName[5], b = sceneName[6];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  // Scene names count from 1 and the index from 0: "Level12" gives 1 * 10 + 2 - 1 = 11. Characters
  // after the two digits are ignored.
  return (a - '0') * 10 + (b - '0') - 1;
}

float InterfaceManager::MusicVolumeFor(int level) {
  // A scene outside the story has index -1, which must be caught before the cast to an unsigned
  // index.
  if (level < 0 || level >= int(Costs::musicVolume.size())) return 1.0f;
  return Costs::musicVolume[std::size_t(level)];
}

// ---- Lifecycle ----

void InterfaceManager::awake() {
  s = this;
  isLevelEnded = false;
  // This listener is added here and not in subscribe, so onDestroy has to remove it separately.
  weaponListener_ = HeroLink::OnChangeWeapon([this](int n) { ChangeWeapon(n); });
}

void InterfaceManager::start() {
  sceneThis = eng::scenes().activeName();
  playLevel = LevelIndexOf(sceneThis);
  // The first seven characters name the track, so a variant such as "Level030" plays the music of
  // "Level03".
  if (playLevel >= 0) SoundManager::PlayMusic(sceneThis.substr(0, 7), MusicVolumeFor(playLevel));

  Paused = false;
  subscribe();
  Player = MainHeroManager::s;

  medkit = WHIDB::GetNumberOfProps(WareHouseItemType::MEDKIT);
  RefreshMedkits();
  moneyPrev = money;
  SetCounter(CashCountT, "x " + Pad(HeroLink::SessionCash(), 4));
  SetCounter(FoodCountT, std::to_string(food));

  eng::platform().keepScreenAwake(true);

  // Health carries over from the survivor's stored value; SaveProgress writes it back on leaving a
  // won level.
  health = Hero::selHero ? Hero::selHero->health : 0.f;

  LiveHealthBar.clear();
  LiveHealthCount.clear();
  int cells = 0;
  if (HealthBar) {
    for (std::size_t i = 0; i < HealthBar->childCount(); ++i) LiveHealthBar.emplace_back(HealthBar->child(i));
    // A cell needs both an object in the bar and a point of maximum health: 8 objects and a
    // maximum of 5 give 5 cells. The first child of a cell is the part that fills, and
    // RefreshHealthBar works on that list.
    cells = std::min(int(LiveHealthBar.size()), int(maxHealthOf(Hero::selHero)));
    for (int i = 0; i < cells; ++i) {
      LiveHealthBar[std::size_t(i)]->setActive(true);
      LiveHealthCount.emplace_back(LiveHealthBar[std::size_t(i)]->child(0));
    }
  }
  fitHealthFrame(HealthBar.get(), cells);
  RefreshHealthBar(health);
  effect = eng::Camera::main();
  show(DiePanel, false);
}

// The weapon panel shows nothing rather than a blank plate until the weapon manager gives it
// the icon of the weapon in hand; the icon dims while that weapon reloads.
void InterfaceManager::lateUpdate() {
  const bool reloading = PlayerControl::s && PlayerControl::s->IsReload;
  if (WeaponImage) WeaponImage->color.a = WeaponImage->sprite.valid() ? (reloading ? 0.45f : 1.f) : 0.f;
}

void InterfaceManager::onDestroy() {
  unsubscribe();
  if (weaponListener_) HeroLink::OffChangeWeapon(weaponListener_);
  weaponListener_ = 0;
  SoundManager::StopAllSounds();
  // Pause may have stopped time, and both the time scale and the static Paused flag outlive this
  // object, so they are reset here or the next scene would start frozen or deaf to input.
  if (eng::Engine::exists()) eng::time().setScale(1);
  Paused = false;
  // A newer instance may already have taken the shared pointer in its awake; it must not be
  // cleared then.
  if (s == this) s.reset();
}

void InterfaceManager::subscribe() {
  // The flag makes a repeated call harmless; a second registration would overwrite the first ids
  // and leave those listeners impossible to remove.
  if (subscribed_) return;
  subscribed_ = true;
  mediceListener_ = AccountData::EMedice.add([this](int c) { ChangeMedice(c); });
  ammoListener_ = HeroLink::OnShoot([this](int c) { ChangeAmmo(c); });
}

void InterfaceManager::unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  AccountData::EMedice.remove(mediceListener_);
  if (ammoListener_) HeroLink::OffShoot(ammoListener_);
  mediceListener_ = ammoListener_ = 0;
}

// ---- Health ----

void InterfaceManager::DamagePlayerFromEnemy(float healthDamage_) {
  if (HeroLink::IsKickToEnemy()) return;
  // After the end screen opened the level is won; a zombie still swinging cannot undo that.
  if (isLevelEnded) return;
  AddHealth(-healthDamage_);
  eng::log::info("IIIIIIIIIII--------------");
}

void InterfaceManager::AddHealth(float h_) { ChangeHealth(h_, true); }

void InterfaceManager::AddHealthUnscaled(float h_) { ChangeHealth(h_, false); }

// Common path of hits and heals; a negative amount is a hit. Only a scaled hit is multiplied by
// the defence value: at 2.5 health, a hit of 1 with multiplier 0.8 leaves 1.7. Heals are never
// scaled.
void InterfaceManager::ChangeHealth(float h_, bool scaled) {
  if (isPlayerDead) return;
  const bool damage = h_ < 0;
  if (damage && (isLevelEnded || winHeld_)) return;
  Hero* hero = Hero::selHero;
  if (damage && hero && scaled) h_ *= hero->GetDefenceMultiplier();
  health = std::clamp(health + h_, 0.f, maxHealthOf(hero));
  RefreshHealthBar(health);
  // The exact comparison works because clamp returns the bound 0 itself for any result at or below
  // it. The dead flag is set before Die so that nothing called from there can change health again.
  if (health == 0.f) {
    isPlayerDead = true;
    Die();
    if (hero) SoundManager::PlaySound(SoundContainer::GetHeroDeathSoundName(hero->index), false, 1);
  } else if (damage && hero) {
    SoundManager::PlaySound(SoundContainer::GetHeroHurtSound(hero->index, HeroLink::CountAttacks() + 1), false, 1);
  }
}

void InterfaceManager::RefreshHealthBar(float health_) {
  const int cells = std::min(int(LiveHealthCount.size()), int(maxHealthOf(Hero::selHero)));
  for (int i = 0; i < cells; ++i) {
    auto& cell = LiveHealthCount[std::size_t(i)];
    if (!cell) continue;
    // Cell i shows the part of health between i and i + 1: 2.4 health fills the cells with 1, 1,
    // 0.4 and then 0.
    if (auto* img = cell->get<eng::Image>()) img->fillAmount = std::clamp(health_ - float(i), 0.f, 1.f);
  }
}

void InterfaceManager::Die() {
  if (SoundManager::s) SoundManager::s->StopMusicImmediatly();
  SoundManager::PlaySound("GameSounds/GGDeath");
  // Dying with the pause pages open (a hit queued in the same frame) must not leave them over
  // the death screen, nor the game stopped under it.
  if (Paused) ClosePausePages();
  OnOffUserInterface(false);
  if (DiePanel) {
    if (heroDeadLabel && Hero::selHero) {
      // A whole sentence per language and gender: the verb agrees with the survivor.
      const std::string& key = Hero::selHero->name[0];
      std::string line = localized(Hero::selHero->female ? "Hud_HeroDeadF" : "Hud_HeroDead", "{0} IS DEAD");
      // A translation without the placeholder is shown as it stands. A survivor's name with no
      // translation falls back to the key itself.
      if (auto at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, localized(key, key));
      heroDeadLabel->setText(eng::utf8::toUpper(line));
    }
    DiePanel->setActive(true);
  }
  if (effect) effect->greyscale = true;
  // Health is zero here, so this stores the death on the survivor; on account level 0 the stored
  // health is left alone.
  if (AccountManager::instance && AccountManager::instance->level > 0) SaveProgress();
  if (TaskPanel::s) TaskPanel::s->gameObject().setActive(false);
}

void InterfaceManager::SaveProgress() {
  if (Hero::selHero) Hero::selHero->SetHealth(health);
}

void InterfaceManager::OnMedKitButton() {
  if (isPlayerDead || isLevelEnded || Paused || winHeld_) return;
  // A press at full health costs nothing. Near the top the heal is clamped but the kit is still
  // spent: 4 of 5 health becomes 5. Only the level's own count drops here; LoadBase hands the rest
  // back.
  if (medkit > 0 && Hero::selHero && health < maxHealthOf(Hero::selHero)) {
    AddHealth(3);
    medkit -= 1;
    RefreshMedkits();
    SoundManager::PlaySound("Interface/Med");
  }
}

// ---- Counters ----

void InterfaceManager::SetCounter(const eng::Ref<eng::Label>& label, const std::string& text) {
  if (label) label->setText(text);
}

void InterfaceManager::AddMoney(int money_) {
  money += money_;
  StartAnimationCash();
}

void InterfaceManager::StartAnimationCash() { startRoutine("AnimationCash", AnimationCash()); }

eng::Task InterfaceManager::AnimationCash() {
  float t = 0;
  while (t <= 0.5f) {
    const float f = std::clamp(2 * t, 0.f, 1.f);
    moneyPrev = int(float(moneyPrev + 1) + (float(money) - float(moneyPrev + 1)) * f);
    SetCounter(CashCountT, "x " + Pad(moneyPrev, 4));
    co_await eng::NextFrame{};
    t += eng::time().delta();
  }
  // The loop can end short of the target on uneven frames, so the exact sum is set last.
  moneyPrev = money;
  SetCounter(CashCountT, "x " + Pad(moneyPrev, 4));
}

void InterfaceManager::AddFood(int food_) {
  food += food_;
  SetCounter(FoodCountT, std::to_string(food));
}

void InterfaceManager::RefreshMedkits() { ShowMedkits(medkit); }

// Redraws with the count the event brings; the medkit field, which decides whether a kit can be
// used, stays as it is.
void InterfaceManager::ChangeMedice(int count) { ShowMedkits(count); }

// With none left the button looks as dead as it is: plate, icon and count greyed.
void InterfaceManager::ShowMedkits(int count) {
  SetCounter(MedicalChestCountT, "X" + std::to_string(count));
  if (!MedicalChestCountT) return;
  // The label is expected to sit directly under the button, with the plate image on the button and
  // the icon in a sibling named "Icon"; moving the label in the layout breaks the greying.
  auto* button = MedicalChestCountT->gameObject().parent();
  if (!button) return;
  const bool any = count > 0;
  // The button stays pressable (a press with none does nothing) so held keys keep their finger.
  const float alpha = any ? 1.0f : 0.4f;
  if (auto* plate = button->get<eng::Image>()) plate->color.a = alpha;
  MedicalChestCountT->color.a = alpha;
  if (auto* icon = button->findChild("Icon"))
    if (auto* img = icon->get<eng::Image>()) img->color.a = alpha;
}
void InterfaceManager::ChangeWeapon(int) {}
void InterfaceManager::ChangeAmmo(int) {}

// ---- Controls, pause ----

void InterfaceManager::OnOffUserInterface(bool isOn) {
  show(UpPanel, isOn);
  show(DownPanel, isOn);
}

// Leaves the controls hidden on purpose of its callers: only resuming shows them again, while
// death and victory keep them off.
void InterfaceManager::ClosePausePages() {
  Paused = false;
  show(Pause_1, false);
  show(Pause_2, false);
  eng::time().setScale(1);
}

void InterfaceManager::Pause() {
  // Over the death or end screen (or on the way out) the controls stay hidden and the game
  // keeps its time.
  if (isPlayerDead || isLevelEnded || leaving_ || winHeld_) return;
  if (!Paused) {
    Paused = true;
    show(Pause_1, true);
    eng::time().setScale(0);
    OnOffUserInterface(false);
  } else {
    ClosePausePages();
    OnOffUserInterface(true);
  }
}

void InterfaceManager::Pause_2Go() {
  if (!Paused) return;
  show(Pause_1, false);
  show(Pause_2, true);
}

void InterfaceManager::Pause_2No() {
  show(Pause_2, false);
  // The first page returns only while still paused, so a late tap cannot open it over a running
  // game.
  if (Paused) show(Pause_1, true);
}

void InterfaceManager::ExitToBaseFromPause() {
  if (leaving_ || isPlayerDead || isLevelEnded || winHeld_) return;
  // Paused stays true until onDestroy, so the survivor keeps ignoring input while time runs again
  // and the next scene loads. The earnings are not touched on this way out.
  leaving_ = true;
  eng::time().setScale(1);
  SoundManager::StopMusic();
  if (GM::s) GM::s->LoadLevel("Base", false);
}

void InterfaceManager::OnBack() {
  if (leaving_) return;
  // The order matters: death is tested before the end screens, and the confirmation page before
  // the exit, so back on that page returns to the first one instead of leaving.
  if (isPlayerDead) return OnMainMenuIfDead();
  // The end pages lead on only through their own buttons, which pay the level out.
  if (isLevelEnded || winHeld_) return;
  if (!Paused) return Pause();
  if (Pause_2 && Pause_2->activeSelf()) return Pause_2No();
  ExitToMenuFromPause();
}

void InterfaceManager::ExitToMenuFromPause() {
  if (leaving_ || isPlayerDead || isLevelEnded || winHeld_) return;
  leaving_ = true;
  eng::time().setScale(1);
  SoundManager::StopMusic();
  if (GM::s) GM::s->LoadLevel("MainMenu", false);
}

void InterfaceManager::OnMainMenuIfDead() {
  if (leaving_ || !isPlayerDead) return;
  leaving_ = true;
  if (GM::s) GM::s->LoadLevel("MainMenu", false);
}

// ---- End of the level ----

void InterfaceManager::EndLevelFromTrigger() {
  // A survivor who already died cannot win the level afterwards.
  if (isLevelEnded || isPlayerDead) return;
  if (Paused) ClosePausePages();
  OnOffUserInterface(false);
  SoundManager::StopAllSounds();
  if (SoundManager::s) SoundManager::s->StopMusicImmediatly();
  SoundManager::PlaySound("GameSounds/end");
  show(EndLevel, true);
  // These are the undoubled figures; ApplyReward below doubles the money, so it has to come after
  // them.
  SetCounter(CashCountEndT, "x " + Pad(money, 4));
  SetCounter(FoodCountEndT, std::to_string(food) + "x");
  isLevelEnded = true;
  ApplyReward();
}

void InterfaceManager::HoldWin() {
  if (isLevelEnded || isPlayerDead || winHeld_) return;
  if (Paused) ClosePausePages();
  // From here ChangeHealth drops hits and the pause and exit methods return early, until
  // EndLevelFromTrigger takes over.
  winHeld_ = true;
  OnOffUserInterface(false);
}

void InterfaceManager::ApplyReward() {
  prevMoneyEnd = money;
  // 30 picked up becomes 60, with 30 kept in prevMoneyEnd for the animation. Nothing here stops a
  // second doubling; the isLevelEnded check in EndLevelFromTrigger does.
  money = 2 * money;
  // The counter behind the end page shows what is paid out, not what was picked up.
  moneyPrev = money;
  SetCounter(CashCountT, "x " + Pad(money, 4));
  startRoutine("AnimationCashEnd", AnimationCashEnd());
  if (DualUpB) {
    DualUpB->setInteractable(false);
    // Twice nothing is no bonus: the line shows only when there was something to double.
    DualUpB->gameObject().setActive(prevMoneyEnd > 0);
  }
  if (DualUpDesc) DualUpDesc->gameObject().setActive(false);
}

// Holds the picked-up sum for two seconds, then counts evenly to the doubled one in one second:
// from 30 to 60, halfway shows "00045".
eng::Task InterfaceManager::AnimationCashEnd() {
  SetCounter(CashCountEndT, "x " + Pad(prevMoneyEnd, 5));
  co_await eng::Seconds{2};
  if (CashCountEndT && !CashCountEndT->bestFit) CashCountEndT->setBestFit(2, 40);
  float t = 0;
  while (t <= 1) {
    const float v = float(prevMoneyEnd) + (float(money) - float(prevMoneyEnd)) * t;
    SetCounter(CashCountEndT, "x " + Pad(int(std::lround(v)), 5));
    co_await eng::NextFrame{};
    t += eng::time().delta();
  }
  SetCounter(CashCountEndT, "x " + Pad(money, 5));
}

void InterfaceManager::Pause_3Go() {
  if (!isLevelEnded || leaving_) return;
  show(EndLevel, false);
  show(Pause_3, true);
}

void InterfaceManager::LoadBase() {
  // The continue button may be tapped again while the next scene loads; the earnings, the
  // day and the stock must move once.
  if (paidOut_ || leaving_ || !isLevelEnded || isPlayerDead) return;
  paidOut_ = leaving_ = true;
  if (ContinueB) ContinueB->setInteractable(false);

  auto* account = AccountManager::instance.get();
  // Only the level the account currently stands at moves the story on, so replaying an earlier one
  // pays out without advancing. Playing "Level03", index 2, with the account at 2 raises it to 3.
  if (account && playLevel == account->level && health > 0) {
    account->level += 1;
    if (GM::s && GM::s->CurrentGameMode == GM::GameModes::Normal) {
      try {
        const std::string who = Hero::selHero ? Hero::selHero->name[0] : std::string();
        if (LevelUpEvent) LevelUpEvent(who, account->level);
      } catch (const std::exception& e) {
        eng::log::error(e.what());
      }
    }
  }
  SoundManager::StopMusic();
  if (account) {
    account->CountMoney(account->CountMoney() + money);
    // Cleared once banked, so the level no longer holds money that the account already has.
    money = 0;
    if (health > 0) account->CurrentDay += 1;
  }
  WHIDB::Add(WareHouseItemType::PROVISION, food);
  WHIDB::ReturnResorcesOnBase(WareHouseItemType::MEDKIT, medkit);
  HeroLink::ReturnResorcesOnBase();
  SaveProgress();
  // Asked after the level was raised above, so the check runs against the new story position;
  // finishing the story in normal mode leads to the main menu.
  const bool allDone = GM::s && GM::s->IsAllLevelsComplete() && GM::s->CurrentGameMode == GM::GameModes::Normal;
  if (GM::s) GM::s->LoadLevel(allDone ? "MainMenu" : "Base", false);
}

// Maps message names, as sent by buttons and enemies, to methods. A true result means the name was
// known, even if the method's own checks made it do nothing; unknown names go to the base class.
bool InterfaceManager::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "DamagePlayerFromEnemy") {
    // Damage may arrive as a float or a whole number; another argument type is consumed without
    // effect.
    if (auto* f = std::get_if<float>(&arg)) DamagePlayerFromEnemy(*f);
    else if (auto* i = std::get_if<int>(&arg)) DamagePlayerFromEnemy(float(*i));
    return true;
  }
  if (name == "EndLevelFromTrigger") return EndLevelFromTrigger(), true;
  if (name == "OnMedKitButton") return OnMedKitButton(), true;
  if (name == "Pause") return Pause(), true;
  if (name == "Pause_2Go") return Pause_2Go(), true;
  if (name == "Pause_2No") return Pause_2No(), true;
  if (name == "ExitToBaseFromPause") return ExitToBaseFromPause(), true;
  if (name == "Pause_3Go") return Pause_3Go(), true;
  if (name == "LoadBase") return LoadBase(), true;
  if (name == "OnMainMenuIfDead") return OnMainMenuIfDead(), true;
  if (name == "OnBack") return OnBack(), true;
  if (name == "ExitToMenuFromPause") return ExitToMenuFromPause(), true;
  return Behaviour::handleMessage(name, arg);
}

}  // namespace holdout
