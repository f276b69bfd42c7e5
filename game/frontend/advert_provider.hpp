#pragma once
// Our own advertising service for the desktop, where no phone SDK exists: it takes the same
// calls, becomes ready a few seconds after initialisation, and shows a full-screen advert with
// a countdown and a close button. Watching to the end reports completion; closing early does
// not. It remembers what it was set up with so the dump and the tests can check it.
#include <string>

#include "engine/core/object.hpp"
#include "game/frontend/advert_sdk.hpp"

namespace eng {
class GameObject;
class Label;
}  // namespace eng

namespace holdout {

class LocalAdvertProvider final : public AdsSdk {
 public:
  static constexpr float kWarmUpSeconds = 3.0f;
  static constexpr float kAdvertSeconds = 5.0f;
  // After a video the next one comes only after five minutes of play, so the reward stays a
  // bonus and not a money tap.
  static constexpr float kCoolDownSeconds = 300.0f;
  static constexpr double kRewardAmount = 500;

  void setLogLevel(AdLogLevel level) override { logLevel = level; }
  void requestAndroidMPermissions(AdPermissionListener& listener) override;
  void initialize(const std::string& appKey, int adTypes, bool consent) override;
  void setAutoCache(int adTypes, bool on) override;
  void setRewardedVideoCallbacks(AdRewardedListener* listener) override { rewarded_ = listener; }
  void setInterstitialCallbacks(AdInterstitialListener* listener) override { interstitial_ = listener; }
  bool canShow(int adType, const std::string& placement) const override;
  bool show(int adType, const std::string& placement) override;
  float secondsUntilReady(int adType) const override;
  void onResume(int /*adTypes*/) override { ++resumes; }
  void update(float unscaledDt) override;

  // The player's close button: before the end of the countdown no reward follows.
  void Close();
  bool showing() const { return bool(panel_); }
  float secondsLeft() const { return left_; }
  eng::GameObject* panel() const { return panel_.get(); }

  AdLogLevel logLevel = AdLogLevel::None;
  bool initialised = false;
  bool consent = false;
  int adTypes = 0;
  int autoCache = 0;
  int permissionRequests = 0;
  int resumes = 0;
  int shows = 0;

 private:
  void buildPanel(const std::string& placement);
  void finish(bool watched);

  AdRewardedListener* rewarded_ = nullptr;
  AdInterstitialListener* interstitial_ = nullptr;
  float cached_ = 0;  // seconds of warm-up done towards the next ready video
  float need_ = kWarmUpSeconds;  // the warm-up the next video needs: short at start, the cool-down after a show
  float left_ = 0;
  std::string placement_;
  eng::Ref<eng::GameObject> panel_;
  eng::Ref<eng::Label> countdown_;
};

}  // namespace holdout
