#pragma once
// The game's single door to the advertising service: the rewarded video on the base screen
// that pays REWARD_AMOUNT money (placement "base"). The service may call back from another
// thread, so a completion only flips atomics; money and the save change in the frame update.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.hpp"
#include "game/frontend/advert_sdk.hpp"

namespace holdout {

// Where the application key and the provider's privacy page come from: "data/services.json".
struct AdvertSettings {
  std::string appKey;
  std::string privacyPolicyUrl;
};
// Reads the settings file; missing or damaged values stay empty (adverts then stay off).
AdvertSettings LoadAdvertSettings();
AdvertSettings ReadAdvertSettings(std::string_view text, const std::string& file);
// 48 lowercase hexadecimal characters.
bool IsValidAppKey(const std::string& key);

class AdvertManager final : public eng::Behaviour, public AdRewardedListener, public AdInterstitialListener,
                            public AdPermissionListener {
  ENG_COMPONENT(AdvertManager)
 public:
  static constexpr int REWARD_AMOUNT = 500;
  static constexpr const char* kBasePlacement = "base";

  static inline eng::Ref<AdvertManager> instance;
  // The service the manager talks to; tests put a recording one here before the first Inst().
  static inline std::function<std::unique_ptr<AdsSdk>()> makeSdk;
  // Where Init() gets its settings; the settings file when empty.
  static inline std::function<AdvertSettings()> readSettings;

  AdvertManager() = default;
  // A copy (a cloned scene object) starts without a service of its own.
  AdvertManager(const AdvertManager& o) : eng::Behaviour(o), appKey(o.appKey) {}
  ~AdvertManager() override;

  // The singleton; the first call makes the scene object "AdvertManager" and runs Init().
  static AdvertManager& Inst();

  std::string appKey;  // from the settings file, never written to the log
  // A rewarded video was watched to the end and its reward waits for the next frame update.
  std::atomic<bool> isRewardedFinished{false};

  bool CanShowRewarded(const std::string& placements);
  void ShowRewardedVideo(const std::string& placement);
  // Seconds until the next rewarded video; 0 when one is ready, below 0 when unknown.
  float RewardedWaitSeconds() const { return sdk_ ? sdk_->secondsUntilReady(AdType::RewardedVideo) : -1; }
  void CacheRewardedAd() {}
  void PrintStat();
  // Called once the privacy policy is accepted: the permission request waits for that.
  void OnPrivacyAccepted();

  // What the service was set up with, for the dump and the tests.
  bool advertsOn() const { return sdk_ != nullptr; }
  bool initialised() const { return initialised_; }
  bool consentGiven() const { return consent_; }
  bool permissionsRequested() const { return permissionsRequested_; }
  bool showPending() const { return showPending_.load(); }
  int rewardsPaid() const { return rewardsPaid_; }
  AdsSdk* sdk() const { return sdk_.get(); }

  // AdRewardedListener: a completion pays; a close or a failed show only ends the wait.
  void onRewardedVideoFinished(double amount, const std::string& name) override;
  void onRewardedVideoClosed(bool finished) override;
  // A video that never started leaves nothing pending, or the button would stay dead.
  void onRewardedVideoShowFailed() override { showPending_.store(false); }
  // AdPermissionListener
  void writeExternalStorageResponse(int result) override;
  void accessCoarseLocationResponse(int result) override;

  void update() override;
  void onAppFocus(bool focused) override;
  void onDestroy() override;

  // Drops the singleton and its service (tests).
  static void ResetForTests();

 private:
  void Init();
  void RequestPermissions();

  std::unique_ptr<AdsSdk> sdk_;
  bool initialised_ = false;
  bool consent_ = false;
  bool permissionsRequested_ = false;
  int rewardsPaid_ = 0;
  // A show for "base" was asked for and has not paid yet; a completion without it is ignored.
  std::atomic<bool> showPending_{false};
};

}  // namespace holdout
