/*
 * Stores the player's answer to the consent question and swaps the question panel for the answered
 * one; button presses arrive by name through handleMessage.
 */
#include "game/frontend/gdpr.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/prefs.hpp"
#include "game/frontend/sound_manager.hpp"

namespace holdout {

void GDPR::start() {
  if (mainText) mainText->setText(std::string(kPrefix) + mainString);
}

void GDPR::answer(int consent) {
  // Two keys, so that a refusal still counts as an answer: after "No" the store holds 1 and 0, and
  // loading::NextScene looks only at the first.
  eng::prefs().setInt("result_gdpr", 1);
  eng::prefs().setInt("result_gdpr_sdk", consent);
  SoundManager::PlaySoundUI("Interface/click1");
  if (mainPanel) mainPanel->setActive(false);
  if (answeredPanel) answeredPanel->setActive(true);
}

void GDPR::onYesClick() { answer(1); }
void GDPR::onNoClick() { answer(0); }

void GDPR::onPLClick() {
  if (privacyPolicyUrl.empty()) {
    eng::log::warn("No address for the advertising privacy policy");
    return;
  }
  if (!eng::platform().openUrl(privacyPolicyUrl)) eng::log::warn("The privacy policy page could not be opened");
}

void GDPR::onCloseClick() {
  SoundManager::PlaySoundUI("Interface/click1");
  eng::scenes().load("BrevantDemo");
}

// Names that match no button go to the base class, whose result is passed back.
bool GDPR::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "onYesClick") onYesClick();
  else if (name == "onNoClick") onNoClick();
  else if (name == "onPLClick") onPLClick();
  else if (name == "onCloseClick") onCloseClick();
  else return Behaviour::handleMessage(name, arg);
  return true;
}

}  // namespace holdout
