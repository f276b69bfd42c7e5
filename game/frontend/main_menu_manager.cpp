/*
 * Runs the main menu: its panels, the settings switches, the privacy policy dialog and the ways
 * into the game. start() brings sound, window and buttons in line with the preferences and GM, and
 * shows the policy on a first start. After that, button messages reach the methods through
 * handleMessage, while update() leads back and confirm presses to the same methods.
 * PlayNewHistory, OnSurvivalModeButton, OnLevelButton and ResetProgress do nothing while Busy()
 * reports a load.
 */
#include "game/frontend/main_menu_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/input.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/hero.hpp"
#include "game/core/scene_loader.hpp"
#include "game/frontend/advert_manager.hpp"
#include "game/frontend/localization_manager.hpp"
#include "game/frontend/menu_analytics.hpp"
#include "game/frontend/menu_style.hpp"
#include "game/frontend/sound_manager.hpp"

namespace holdout {

namespace {

std::string text(const std::string& key) { return LocalizationManager::Inst().GetText(key); }

// 0 and 1 are the only volumes the switches know; anything else leaves the switch alone.
void syncSwitch(const eng::Ref<eng::Toggle>& tog, float volume) {
  if (!tog) return;
  // The switches mute: on stands for volume 0, off for 1.
  if (volume == 0.0f) tog->setIsOn(true, false);
  if (volume == 1.0f) tog->setIsOn(false, false);
}

float storedVolume(const char* key) {
  return eng::prefs().has(key) ? eng::prefs().getFloat(key, 1.0f) : 1.0f;
}

}  // namespace

void MainMenuManager::onDestroy() {
  // Only the menu that s still points to clears it, so a newer menu whose start() has already run
  // stays registered.
  if (s.get() == this) s.reset();
}

bool MainMenuManager::Shown(const eng::Ref<eng::GameObject>& panel) { return panel && panel->activeSelf(); }

// Covers both ways a load can be under way: the engine's scene loading and GM's own loader, whose
// state counts as idle at 0.
bool MainMenuManager::Busy() const {
  if (eng::scenes().loading()) return true;
  return GM::s && GM::s->sLoadLevel && GM::s->sLoadLevel->state != 0;
}

void MainMenuManager::Click() { SoundManager::PlaySoundUI(kClickSound); }

void MainMenuManager::ShowPanel(const eng::Ref<eng::GameObject>& panel, bool on) {
  if (panel) panel->setActive(on);
  Click();
}

void MainMenuManager::start() {
  s = this;
  SoundManager::PlayMusic("Menu", 1);
  eng::platform().keepScreenAwake(true);

  const float music = storedVolume("MusicVolume");
  const float sound = storedVolume("SoundVolume");
  // Only a real change goes to the sound manager, which stores what it is given: a fresh
  // store stays empty until the player touches a switch.
  if (SoundManager::GetMusicVolume() != music) SoundManager::SetMusicVolume(music);
  if (SoundManager::GetSoundVolume() != sound) SoundManager::SetSoundVolume(sound);
  // The key's presence is what counts, not its value: OnPrivacyButtonClicked stores 0 under it on
  // acceptance, and that already ends the first time.
  const bool firstTime = !eng::prefs().has("isFirstTimeOpened");
  const bool accepted = eng::prefs().has("isPrivacyPolicyAccepted") && eng::prefs().getInt("isPrivacyPolicyAccepted", 0) == 1;
  if (GM::s) {
    GM::s->isAppFirstTimeOpened = firstTime;
    GM::s->isPrivacyPolicyAccepted = accepted;
  }
  syncSwitch(MusicTog, music);
  syncSwitch(SoundTog, sound);

  // Without a stored choice the window mode is left alone. The switch is then set from the
  // platform and not from the store, since the request may not have taken effect.
  if (eng::prefs().has(kFullscreenKey)) {
    const bool want = eng::prefs().getInt(kFullscreenKey, 0) == 1;
    if (eng::platform().fullscreen() != want) eng::platform().setFullscreen(want);
  }
  if (FullscreenTog) FullscreenTog->setIsOn(eng::platform().fullscreen(), false);

  // Story and survival shut each other out: until all levels are complete only the story button is
  // usable, afterwards only survival. Without GM the story counts as unfinished.
  const bool storyDone = GM::s && GM::s->IsAllLevelsComplete();
  if (surviveModeB) menu_ui::SetButtonUsable(*surviveModeB, storyDone);
  if (newGameB) menu_ui::SetButtonUsable(*newGameB, !storyDone);
  if (survivalLocked) survivalLocked->setActive(!storyDone);

  if (!AdvertManager::instance) AdvertManager::Inst().PrintStat();
  if (firstTime) ShowShortPrivacyPolicy();
  // Nothing is collected before the player has accepted the policy.
  AnalyticsClient::Initialize(accepted);
}

void MainMenuManager::update() {
  auto& in = eng::input();
  // Compared every frame, but the store is written only when switch and window differ.
  if (FullscreenTog && FullscreenTog->isOn() != eng::platform().fullscreen()) {
    // F11 switches the window behind the menu's back; the switch and the store follow it.
    FullscreenTog->setIsOn(eng::platform().fullscreen(), false);
    eng::prefs().setInt(kFullscreenKey, eng::platform().fullscreen() ? 1 : 0);
  }
  const bool back = in.backPressed() || in.padDown(eng::PadButton::B);
  // Once the arrows have shown a focus, Enter and A press the focused button instead.
  const auto* ui = eng::Engine::current().system<eng::UiSystem>();
  const bool focusTakesIt = ui && ui->focusShown();
  const bool confirm = (!focusTakesIt && (in.keyDown(eng::Key::Return) || in.padDown(eng::PadButton::A))) ||
                       in.padDown(eng::PadButton::Start);
  if (!back && !confirm) return;
  // A load already under way owns the screen; a second one (or leaving) would race it.
  if (Busy()) return;
  if (back) {
    // Back closes one panel per press, tested in a fixed order: credits, reset warning, settings,
    // play. With none of these up it leaves the game.
    if (Shown(creditsPanel)) {
      CloseCredits();
    } else if (Shown(ResetPanel)) {
      HideResetWarning();
    } else if (Shown(SettingsPanel)) {
      SettingsPanel->setActive(false);
    } else if (Shown(PlayPanel)) {
      BackToMenu();
    } else {
      Exit();
    }
    return;
  }
  // The privacy dialog comes first, so that confirm cannot start a game behind it; it acts as a
  // press of the dialog's first button.
  if (Shown(privacyPanel)) {
    if (privacyPositive) privacyPositive->onClick.raise();
  } else if (Shown(PlayPanel)) {
    // start() leaves one of the two buttons usable, so confirm takes whichever mode is open. With
    // settings, the reset warning or credits showing it does nothing.
    if (newGameB && newGameB->interactable()) PlayNewHistory();
    else if (surviveModeB && surviveModeB->interactable()) OnSurvivalModeButton();
  } else if (!Shown(SettingsPanel) && !Shown(ResetPanel) && !Shown(creditsPanel)) {
    OpenPlay();
  }
}

void MainMenuManager::OpenSettings() { ShowPanel(SettingsPanel, true); }

// The caption follows the account level: above 0 it uses the key "Continue", at 0 or without an
// account "NewHistory", matching where PlayNewHistory then leads.
void MainMenuManager::OpenPlay() {
  const int level = AccountManager::instance ? AccountManager::instance->level : 0;
  eng::log::info("current level: " + std::to_string(level));
  if (newHistory) {
    newHistory->setText(text(level > 0 ? "Continue" : "NewHistory"));
    const FontRef font = LocalizationManager::Inst().GetFont(newHistory->font);
    if (!font.empty()) newHistory->font = font;
  }
  if (PlayPanel) PlayPanel->setActive(true);
  Click();
}

void MainMenuManager::BackToMenu() {
  if (SettingsPanel) SettingsPanel->setActive(false);
  if (PlayPanel) PlayPanel->setActive(false);
  Click();
}

// Level 0 goes straight into "Level01"; from level 1 on the player starts at the base. The mode is
// set only after the Busy() check, so that a press during a load cannot change the mode under it.
void MainMenuManager::PlayNewHistory() {
  if (!GM::s || Busy()) return;
  GM::s->CurrentGameMode = GM::GameModes::Normal;
  Click();
  const int level = AccountManager::instance ? AccountManager::instance->level : 0;
  if (level <= 0)
    GM::s->LoadLevel("Level01", true);
  else
    OpenBase();
}

void MainMenuManager::OpenBase() {
  if (GM::s) GM::s->LoadLevel("Base", false);
}

// Checks the story itself instead of relying on the disabled button, as the call can also come by
// message.
void MainMenuManager::OnSurvivalModeButton() {
  if (!GM::s || !GM::s->IsAllLevelsComplete()) {
    eng::log::info("Survival mode stays locked until the story is done");
    return;
  }
  if (Busy()) return;
  GM::s->CurrentGameMode = GM::GameModes::Survival;
  OpenBase();
}

void MainMenuManager::OnLevelButton(const std::string& level_) {
  if (!GM::s || Busy()) return;
  // A survivor with no health left cannot play a level in any build; the base can heal them.
  if (Hero::selHero && Hero::selHero->health <= 0) {
    eng::log::info("The selected survivor has no health left; going to the base");
    GM::s->LoadLevel("Base", false);
    return;
  }
  GM::s->LoadLevel(level_, true);
}

void MainMenuManager::OpenTestLevel() { eng::scenes().load("Level02"); }

void MainMenuManager::SetVolumeMusic() {
  SoundManager::SetMusicVolume(MusicTog && MusicTog->isOn() ? 0.0f : 1.0f);
  // Read back from the sound manager, so the store holds the volume in force and not just the one
  // asked for.
  eng::prefs().setFloat("MusicVolume", SoundManager::GetMusicVolume());
}

void MainMenuManager::SetVolumeSound() {
  SoundManager::SetSoundVolume(SoundTog && SoundTog->isOn() ? 0.0f : 1.0f);
  eng::prefs().setFloat("SoundVolume", SoundManager::GetSoundVolume());
}

void MainMenuManager::SetFullscreen() {
  const bool on = FullscreenTog && FullscreenTog->isOn();
  eng::platform().setFullscreen(on);
  eng::prefs().setInt(kFullscreenKey, eng::platform().fullscreen() ? 1 : 0);
  // A platform without a window stays as it is; the switch must not claim otherwise.
  if (FullscreenTog) FullscreenTog->setIsOn(eng::platform().fullscreen(), false);
  Click();
}

void MainMenuManager::ShowResetWarning() { ShowPanel(ResetPanel, true); }

void MainMenuManager::HideResetWarning() { ShowPanel(ResetPanel, false); }

void MainMenuManager::ResetProgress() {
  if (!GM::s || Busy()) return;
  Click();
  GM::s->ResetProgress();
}

void MainMenuManager::OpenCredits() { ShowPanel(creditsPanel, true); }

void MainMenuManager::CloseCredits() { ShowPanel(creditsPanel, false); }

// "ReadMore" opens the long text, which offers "Accept" again, so reading on does not lose the
// question.
void MainMenuManager::ShowShortPrivacyPolicy() {
  ShowDialog(text("Privacy Policy"), text("PrivacyPolicyShort"),
             {{text("Accept"), [this] { OnPrivacyButtonClicked(true); }},
              {text("ReadMore"), [this] { ShowLongPrivacyPolicy(); }}});
}

// Without GM the stored answer decides. Once the policy is accepted, a single "Back" button with
// an empty action only closes the dialog.
void MainMenuManager::ShowLongPrivacyPolicy() {
  const bool accepted = GM::s ? GM::s->isPrivacyPolicyAccepted
                              : eng::prefs().getInt("isPrivacyPolicyAccepted", 0) == 1;
  if (accepted)
    ShowDialog(text("Privacy Policy"), text("PrivacyPolicyLong"), {{text("Back"), [] {}}});
  else
    ShowDialog(text("Privacy Policy"), text("PrivacyPolicyLong"),
               {{text("Accept"), [this] { OnPrivacyButtonClicked(true); }}});
}

// The flags and the store are written before the two services are called, so that acceptance is
// already on record when they start. Refusing stores no answer and goes to Exit().
void MainMenuManager::OnPrivacyButtonClicked(bool accept) {
  if (accept) {
    if (GM::s) {
      GM::s->isAppFirstTimeOpened = false;
      GM::s->isPrivacyPolicyAccepted = true;
    }
    eng::prefs().setInt("isFirstTimeOpened", 0);
    eng::prefs().setInt("isPrivacyPolicyAccepted", 1);
    // Only now may the advertising service ask for permissions and analytics start.
    AdvertManager::Inst().OnPrivacyAccepted();
    AnalyticsClient::Initialize(true);
  } else {
    Exit();
  }
  if (privacyPanel) privacyPanel->setActive(false);
}

// Uses the menu's own panel, or the platform's message box when useNativeDialogs is set or there
// is no panel. In the panel the first entry takes the positive slot and the second the negative
// one; further entries are not shown.
void MainMenuManager::ShowDialog(const std::string& title, const std::string& message, std::vector<DialogButton> buttons) {
  if (useNativeDialogs || !privacyPanel) {
    std::vector<std::string> names;
    for (auto& b : buttons) names.push_back(b.text);
    // Shared with the callback so that the actions outlive this call if the answer comes later. An
    // index outside the list does nothing.
    auto actions = std::make_shared<std::vector<DialogButton>>(std::move(buttons));
    eng::platform().messageBox(title, message, names, [actions](int i) {
      if (i >= 0 && i < int(actions->size()) && (*actions)[std::size_t(i)].action) (*actions)[std::size_t(i)].action();
    });
    return;
  }
  if (privacyTitle) privacyTitle->setText(title);
  if (privacyText) {
    privacyText->setText(message);
    // The short notice sits in a small sheet; the whole policy takes most of the screen.
    if (auto* sheet = privacyText->gameObject().parent()) {
      // size() counts UTF-8 bytes, not letters, so a Cyrillic text passes the 600 mark at about
      // 300 letters.
      if (auto* rect = sheet->get<eng::RectTransform>())
        rect->setSizeDelta(message.size() > 600 ? eng::Vec2{1120, 660} : eng::Vec2{900, 380});
    }
  }
  const eng::Ref<eng::Button> slots[] = {privacyPositive, privacyNegative};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& slot = slots[i];
    if (!slot) continue;
    // Both slots are set anew each time, so a one-button dialog after a two-button one leaves no
    // old button behind. A single button is centred at x 0, a pair sits at -170 and 170.
    const bool used = i < buttons.size();
    slot->gameObject().setActive(used);
    if (!used) continue;
    if (auto* rect = slot->gameObject().get<eng::RectTransform>()) {
      const float x = buttons.size() == 1 ? 0.0f : (i == 0 ? -170.0f : 170.0f);
      rect->setAnchoredPosition({x, rect->anchoredPosition().y});
    }
    if (auto* caption = slot->gameObject().findChild("Text")) {
      if (auto* l = caption->get<eng::Label>()) l->setText(buttons[i].text);
    }
    // The action is captured by value, since buttons is gone by the time of the press.
    slot->setOnClick([this, action = buttons[i].action] {
      Click();
      // Hidden first: the action may open the next dialog in the same panel.
      if (privacyPanel) privacyPanel->setActive(false);
      if (action) action();
    });
  }
  privacyPanel->setActive(true);
}

// On phones the game only goes to the background and nothing is saved here; elsewhere progress is
// saved before quit() is called.
void MainMenuManager::Exit() {
  SoundManager::PlaySoundUI(kClickSound);
  if (eng::platform().isPhone()) return eng::platform().moveToBackground();
  // A desktop window that only minimised would look like a quit that did not work.
  if (GM::s) GM::s->SaveProgress();
  eng::Engine::current().quit();
}

std::vector<std::string> MainMenuManager::ShownPanels() const {
  std::vector<std::string> out;
  if (Shown(SettingsPanel)) out.push_back("settings");
  if (Shown(PlayPanel)) out.push_back("play");
  if (Shown(ResetPanel)) out.push_back("reset");
  if (Shown(privacyPanel)) out.push_back("privacy");
  if (Shown(creditsPanel)) out.push_back("credits");
  return out;
}

// Looks the name up in a table of methods without arguments, then handles the two messages that
// carry one. A new button message without an argument needs a row in the table.
bool MainMenuManager::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  static const std::pair<std::string_view, void (MainMenuManager::*)()> kCalls[] = {
      {"OpenSettings", &MainMenuManager::OpenSettings},
      {"OpenPlay", &MainMenuManager::OpenPlay},
      {"BackToMenu", &MainMenuManager::BackToMenu},
      {"PlayNewHistory", &MainMenuManager::PlayNewHistory},
      {"OnSurvivalModeButton", &MainMenuManager::OnSurvivalModeButton},
      {"OpenBase", &MainMenuManager::OpenBase},
      {"SetVolumeMusic", &MainMenuManager::SetVolumeMusic},
      {"SetVolumeSound", &MainMenuManager::SetVolumeSound},
      {"SetFullscreen", &MainMenuManager::SetFullscreen},
      {"ShowResetWarning", &MainMenuManager::ShowResetWarning},
      {"HideResetWarning", &MainMenuManager::HideResetWarning},
      {"ResetProgress", &MainMenuManager::ResetProgress},
      {"ShowLongPrivacyPolicy", &MainMenuManager::ShowLongPrivacyPolicy},
      {"OpenCredits", &MainMenuManager::OpenCredits},
      {"CloseCredits", &MainMenuManager::CloseCredits},
      {"Exit", &MainMenuManager::Exit},
      {"OpenTestLevel", &MainMenuManager::OpenTestLevel},
  };
  for (const auto& [n, fn] : kCalls) {
    if (n == name) {
      (this->*fn)();
      return true;
    }
  }
  if (name == "OnLevelButton") {
    // Without a string argument no level is loaded, yet the message counts as handled.
    if (auto* level = std::get_if<std::string>(&arg)) OnLevelButton(*level);
    return true;
  }
  if (name == "OnPrivacyButtonClicked") {
    // A missing argument, or one that is not a bool, counts as a refusal and so leads to Exit().
    const bool* accept = std::get_if<bool>(&arg);
    OnPrivacyButtonClicked(accept && *accept);
    return true;
  }
  return Behaviour::handleMessage(name, arg);
}

}  // namespace holdout
