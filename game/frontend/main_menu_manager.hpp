#pragma once
// The main menu: start or continue the story, Survival mode once the story is done, the music,
// sound and fullscreen switches, the language, the privacy policy, the credits, a progress
// reset behind a warning, and leaving the app. Buttons call the public operations.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/label.hpp"

namespace holdout {

class MainMenuManager final : public eng::Behaviour {
  ENG_COMPONENT(MainMenuManager)
 public:
  static constexpr const char* kClickSound = "Interface/click1";
  static constexpr const char* kFullscreenKey = "Fullscreen";

  eng::Ref<eng::GameObject> SettingsPanel, PlayPanel, privacyPanel, ResetPanel, creditsPanel;
  eng::Ref<eng::Toggle> MusicTog, SoundTog, FullscreenTog;
  eng::Ref<eng::Label> newHistory;
  eng::Ref<eng::Button> surviveModeB, newGameB;
  eng::Ref<eng::GameObject> survivalLocked;  // the line that says how to open Survival mode
  // The in-game dialog that stands in for the phone's native one (privacyPanel's parts).
  eng::Ref<eng::Label> privacyTitle, privacyText;
  eng::Ref<eng::Button> privacyPositive, privacyNegative;
  // Phones show the platform's own dialog; the desktop one cannot hold the long policy well.
  bool useNativeDialogs = false;

  void start() override;
  void update() override;

  void OpenSettings();
  void OpenPlay();
  void BackToMenu();
  void PlayNewHistory();
  void OnSurvivalModeButton();
  void OnLevelButton(const std::string& level_);
  void OpenBase();
  void SetVolumeMusic();
  void SetVolumeSound();
  void SetFullscreen();
  void ShowResetWarning();
  void HideResetWarning();
  void ResetProgress();
  void ShowLongPrivacyPolicy();
  void OnPrivacyButtonClicked(bool accept);
  void OpenCredits();
  void CloseCredits();
  void Exit();
  void OpenTestLevel();

  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

  // What the menu shows now, for the dump: "settings", "play", "reset", "privacy", "credits".
  std::vector<std::string> ShownPanels() const;
  static inline eng::Ref<MainMenuManager> s;
  void onDestroy() override;

 private:
  struct DialogButton {
    std::string text;
    std::function<void()> action;
  };
  void ShowDialog(const std::string& title, const std::string& text, std::vector<DialogButton> buttons);
  void ShowShortPrivacyPolicy();
  void Click();
  void ShowPanel(const eng::Ref<eng::GameObject>& panel, bool on);
  bool Busy() const;
  static bool Shown(const eng::Ref<eng::GameObject>& panel);
};

}  // namespace holdout
