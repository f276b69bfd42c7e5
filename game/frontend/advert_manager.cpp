/*
 * Owns the advertising service and turns a completed rewarded video into money. Inst() creates the
 * manager and Init() sets the service up, or leaves it absent when the key is refused.
 * ShowRewardedVideo() raises showPending_, the completion callback trades that flag for
 * isRewardedFinished, and update() trades that one for a payment and a save. Each flag is taken
 * with an atomic exchange, so one request pays at most once.
 */
#include "game/frontend/advert_manager.hpp"

#include <cmath>

#include "engine/assets/json_fields.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/prefs.hpp"
#include "game/core/game_manager.hpp"
#include "game/frontend/advert_provider.hpp"

namespace holdout {

namespace {

constexpr const char* kSettingsPath = "data/services.json";

// Whole amounts print without decimals: 500.0 gives "500", while 2.5 gives "2.500000". The finite
// and 1e15 checks keep the cast within the range of long long.
std::string amountText(double amount) {
  if (std::isfinite(amount) && amount == std::floor(amount) && std::fabs(amount) < 1e15)
    return std::to_string(static_cast<long long>(amount));
  return std::to_string(amount);
}

}  // namespace

AdvertSettings LoadAdvertSettings() {
  AdvertSettings s;
  if (!eng::Engine::exists()) return s;
  auto text = eng::resources().readText(kSettingsPath);
  if (!text) {
    eng::log::error(std::string("Service settings missing: \"") + kSettingsPath + "\"");
    return s;
  }
  return ReadAdvertSettings(*text, kSettingsPath);
}

// Text that does not parse yields an empty key, which IsValidAppKey() refuses by its length, so
// Init() stops before creating a service.
AdvertSettings ReadAdvertSettings(std::string_view text, const std::string& file) {
  AdvertSettings s;
  eng::jsonf::Json j;
  if (!eng::jsonf::parseObject(text, file, j)) {
    eng::log::error("Service settings unreadable: \"" + file + "\"");
    return s;
  }
  const eng::jsonf::Fields f(j, file);
  s.appKey = f.string("advertAppKey");
  s.privacyPolicyUrl = f.string("advertPrivacyPolicyUrl");
  return s;
}

bool IsValidAppKey(const std::string& key) {
  if (key.size() != 48) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

AdvertManager::~AdvertManager() = default;

AdvertManager& AdvertManager::Inst() {
  if (instance) return *instance;
  auto& go = eng::world().create("AdvertManager");
  auto& m = go.add<AdvertManager>();
  // Set before Init(), so a nested Inst() call during set-up finds this object instead of creating
  // a second one.
  instance = &m;
  eng::world().dontDestroyOnLoad(go);
  m.Init();
  return m;
}

// The two hooks are cleared as well, so the next Inst() goes back to the settings file and the
// local provider.
void AdvertManager::ResetForTests() {
  instance.reset();
  makeSdk = nullptr;
  readSettings = nullptr;
}

void AdvertManager::Init() {
  appKey = (readSettings ? readSettings() : LoadAdvertSettings()).appKey;
  if (!IsValidAppKey(appKey)) {
    // The key itself stays out of the log, valid or not: logs travel with bug reports.
    eng::log::error("Adverts are off: the application key is not 48 lowercase hexadecimal characters");
    return;
  }
  sdk_ = makeSdk ? makeSdk() : std::make_unique<LocalAdvertProvider>();
  if (!sdk_) return;
  // Debug chatter from the service is for our own builds; players' logs stay quiet.
  sdk_->setLogLevel(eng::platform().isDeveloperBuild() ? AdLogLevel::Debug : AdLogLevel::None);
  if (eng::prefs().getInt("isPrivacyPolicyAccepted", 0) == 1) RequestPermissions();
  // No answer yet reads as no: consent is only what the player actually said.
  consent_ = eng::prefs().getInt("result_gdpr_sdk", 0) == 1;
  // The two type bits combine to 3, which registers both kinds in one call; automatic caching is
  // then switched on for rewarded videos alone.
  sdk_->initialize(appKey, AdType::Interstitial | AdType::RewardedVideo, consent_);
  sdk_->setAutoCache(AdType::RewardedVideo, true);
  sdk_->setAutoCache(AdType::Interstitial, false);
  sdk_->setInterstitialCallbacks(this);
  sdk_->setRewardedVideoCallbacks(this);
  initialised_ = true;
}

void AdvertManager::OnPrivacyAccepted() {
  if (sdk_ && !permissionsRequested_) RequestPermissions();
}

// Both callers check sdk_ first, as it is used here unchecked. The flag goes up before the
// request, so OnPrivacyAccepted() cannot ask a second time.
void AdvertManager::RequestPermissions() {
  permissionsRequested_ = true;
  sdk_->requestAndroidMPermissions(*this);
}

bool AdvertManager::CanShowRewarded(const std::string& placements) {
  return sdk_ && sdk_->canShow(AdType::RewardedVideo, placements);
}

void AdvertManager::ShowRewardedVideo(const std::string& placement) {
  if (placement != kBasePlacement) {
    eng::log::warn("Rewarded video refused: no reward for placement \"" + placement + "\"");
    return;
  }
  if (showPending_.load() || !CanShowRewarded(placement)) return;
  // Saved first: a phone may kill the game behind a full-screen video.
  if (GM::s) GM::s->SaveProgress();
  // Raised before show(), because a completion may arrive from another thread before show()
  // returns and would be ignored if the flag were still down. A refused show lowers it again.
  showPending_.store(true);
  if (!sdk_->show(AdType::RewardedVideo, placement)) showPending_.store(false);
}

void AdvertManager::PrintStat() { eng::log::info("Brevant initilized"); }

// The reported amount is only logged; the payment is REWARD_AMOUNT whatever the service says.
void AdvertManager::onRewardedVideoFinished(double amount, const std::string& name) {
  eng::log::info("rewarded shown: " + amountText(amount) + " / " + name);
  if (name != kBasePlacement) {
    eng::log::warn("Rewarded video completion ignored: placement \"" + name + "\" pays nothing");
    return;
  }
  // exchange makes a repeated or unasked completion, from whatever thread, pay nothing.
  if (!showPending_.exchange(false)) {
    eng::log::warn("Rewarded video completion ignored: no video was asked for");
    return;
  }
  isRewardedFinished.store(true);
}

void AdvertManager::onRewardedVideoClosed(bool finished) {
  // A close marked as finished leaves the pending flag alone, so it cannot cancel the reward if it
  // arrives ahead of the completion.
  if (!finished && showPending_.exchange(false)) eng::log::info("Rewarded video closed early: no reward");
}

void AdvertManager::writeExternalStorageResponse(int result) {
  eng::log::info("external write permission: " + std::to_string(result));
}

void AdvertManager::accessCoarseLocationResponse(int result) {
  eng::log::info("access coarse location permission: " + std::to_string(result));
}

void AdvertManager::update() {
  // The service ticks first, so a completion it delivers inside this call is paid in the same
  // frame. Unscaled time keeps its countdown independent of the game's time scale.
  if (sdk_) sdk_->update(eng::time().unscaledDelta());
  if (!isRewardedFinished.exchange(false)) return;
  if (!AccountManager::instance) {
    eng::log::error("Rewarded video finished with no account to pay");
    return;
  }
  auto& account = *AccountManager::instance;
  // Reads the balance and writes back the sum: 120 becomes 620. The save follows the change so
  // that it includes the reward.
  account.CountMoney(account.CountMoney() + REWARD_AMOUNT);
  ++rewardsPaid_;
  if (GM::s) GM::s->SaveProgress();
}

void AdvertManager::onAppFocus(bool focused) {
  if (focused && sdk_) sdk_->onResume(AdType::Interstitial | AdType::RewardedVideo);
}

void AdvertManager::onDestroy() {
  // A clone being destroyed must not clear the reference to the real singleton.
  if (instance.get() == this) instance.reset();
}

}  // namespace holdout
