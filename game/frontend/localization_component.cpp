/*
 * Keeps one label in step with the current language: enabling it applies text and font at once and
 * subscribes to DoUpdateLang, disabling or destroying it unsubscribes.
 */
#include "game/frontend/localization_component.hpp"

#include "engine/core/object.hpp"
#include "game/frontend/localization_manager.hpp"

namespace holdout {

void LocalizationComponent::awake() { text = eng::Ref<eng::Label>(gameObject().get<eng::Label>()); }

void LocalizationComponent::onEnable() {
  UpdateLocalization();
  // Drops any earlier subscription first, so that repeated enabling never leaves two listeners.
  unsubscribe();
  listener_ = LocalizationManager::Inst().DoUpdateLang.add([ref = eng::Ref<LocalizationComponent>(this)] {
    if (ref) ref->UpdateLocalization();
  });
}

void LocalizationComponent::onDisable() { unsubscribe(); }
void LocalizationComponent::onDestroy() { unsubscribe(); }

// Zero stands for no subscription, which lets onDisable and onDestroy both call this.
void LocalizationComponent::unsubscribe() {
  // The manager may already be gone (reset between runs); then there is nothing to undo.
  if (listener_ != 0 && LocalizationManager::Exists()) LocalizationManager::Inst().DoUpdateLang.remove(listener_);
  listener_ = 0;
}

void LocalizationComponent::UpdateLocalization() {
  if (!text) return;
  auto& lm = LocalizationManager::Inst();
  if (defaultFontName.empty()) defaultFontName = text->font;
  if (!ID.empty() && ID != kOnlyFont) text->setText(lm.GetText(ID));
  text->font = lm.GetFont(defaultFontName);
}

}  // namespace holdout
