/*
 * Serves the camp windows by passing their requests on to CoreServices hooks and the frontend
 * managers. Texts run from Phrase down through both Loc overloads, and SaveOnce batches saves by
 * swapping the global save hook, with its state shared between nested instances.
 */
#include "game/camp/camp_services.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "game/core/core_services.hpp"
#include "game/core/hero.hpp"
#include "game/frontend/advert_manager.hpp"
#include "game/frontend/localization_manager.hpp"
#include "game/frontend/sound_manager.hpp"

namespace holdout::camp {

std::string Loc(const std::string& key) {
  if (auto text = CoreServices::localize ? CoreServices::localize(key) : std::nullopt) return *text;
  if (LocalizationManager::Exists()) return LocalizationManager::Inst().GetText(key);
  return key;
}

std::string Loc(const std::string& key, const std::string& fallback) {
  std::string text = Loc(key);
  // Loc hands back an unknown key unchanged, so a table text equal to its own key also gives the
  // fallback.
  return text == key ? fallback : text;
}

std::string Phrase(const std::string& key, const std::string& fallback, const std::string& arg) {
  std::string text = Loc(key, fallback);
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, arg);
  return text;
}

namespace {
int depth = 0;
bool wanted = false;
std::function<void()> held;
}  // namespace

SaveOnce::SaveOnce() {
  // A nested instance must not swap again: it would store the flag-setting lambda in held and lose
  // the real function.
  if (depth++ > 0) return;
  wanted = false;
  held = CoreServices::saveProgress;
  CoreServices::saveProgress = [] { wanted = true; };
}

SaveOnce::~SaveOnce() {
  if (--depth > 0) return;
  // The real hook goes back before the save is requested; otherwise the request would only set the
  // flag again.
  CoreServices::saveProgress = held;
  held = nullptr;
  if (wanted) CoreServices::SaveProgress();
  wanted = false;
}

void SaveOnce::Save() { CoreServices::SaveProgress(); }

bool SaveOnce::holding() { return depth > 0; }

void PlayUiSound(const std::string& name) {
  if (SoundManager::s) SoundManager::PlaySoundUI(name);
}

std::string HealthFigure(const Hero& h) {
  // The small subtraction absorbs float noise: 6.00005 reads as 6, not 7, while max lifts 0.00005
  // to 1.
  const int now = h.health <= 0 ? 0 : std::max(1, int(std::ceil(h.health - 1e-4f)));
  return std::to_string(now) + "/" + std::to_string(h.maxHealth);
}

std::string RewardedCaption() {
  const float wait = AdvertManager::Inst().RewardedWaitSeconds();
  if (wait <= 0) return "+" + std::to_string(AdvertManager::REWARD_AMOUNT);
  // Rounded up: 61.2 seconds becomes 62 and shows as 1:02.
  const int secs = int(std::ceil(wait));
  char clock[16];
  std::snprintf(clock, sizeof clock, "%d:%02d", secs / 60, secs % 60);
  return Phrase("Camp_AdvertNext", "Next in {0}", clock);
}

bool RewardedReady() { return AdvertManager::Inst().CanShowRewarded(AdvertManager::kBasePlacement); }

void ShowRewardedVideo() { AdvertManager::Inst().ShowRewardedVideo(AdvertManager::kBasePlacement); }

std::string Times(int count) { return std::to_string(count) + "x"; }

}  // namespace holdout::camp
