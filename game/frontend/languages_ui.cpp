/*
 * Turns the button's message into a call to LocalizationManager, which loads the next pack's texts
 * and raises DoUpdateLang for the listening labels.
 */
#include "game/frontend/languages_ui.hpp"

#include "game/frontend/localization_manager.hpp"

namespace holdout {

void LanguagesUI::OnLangClicked() { LocalizationManager::Inst().LoadNextLanguage(); }

bool LanguagesUI::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "OnLangClicked") {
    OnLangClicked();
    return true;
  }
  return Behaviour::handleMessage(name, arg);
}

}  // namespace holdout
