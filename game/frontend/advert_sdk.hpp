#pragma once
// The operations the game asks of an advertising service, in the shape such services take on
// phones: a log level, the run-time permission request, initialisation with the application
// key, ad types and the player's consent, automatic caching per type, readiness and show per
// placement, callbacks for completion and close, and a resume notice. AdvertManager is the only
// caller; the desktop build plugs in LocalAdvertProvider (advert_provider.hpp).
#include <string>

namespace holdout {

namespace AdType {
constexpr int Interstitial = 1;
constexpr int RewardedVideo = 2;
}  // namespace AdType

enum class AdLogLevel { None, Verbose, Debug };

// Answers of the permission request; may arrive on any thread.
class AdPermissionListener {
 public:
  virtual ~AdPermissionListener() = default;
  virtual void writeExternalStorageResponse(int result) = 0;
  virtual void accessCoarseLocationResponse(int result) = 0;
};

// Rewarded-video callbacks; a service may deliver them outside the frame loop.
class AdRewardedListener {
 public:
  virtual ~AdRewardedListener() = default;
  virtual void onRewardedVideoLoaded(bool /*precache*/) {}
  virtual void onRewardedVideoFailedToLoad() {}
  virtual void onRewardedVideoShowFailed() {}
  virtual void onRewardedVideoShown() {}
  // Watched to the end: the reward the placement carries and its name.
  virtual void onRewardedVideoFinished(double amount, const std::string& name) = 0;
  virtual void onRewardedVideoClosed(bool /*finished*/) {}
  virtual void onRewardedVideoExpired() {}
  virtual void onRewardedVideoClicked() {}
};

class AdInterstitialListener {
 public:
  virtual ~AdInterstitialListener() = default;
  virtual void onInterstitialLoaded(bool /*precache*/) {}
  virtual void onInterstitialFailedToLoad() {}
  virtual void onInterstitialShowFailed() {}
  virtual void onInterstitialShown() {}
  virtual void onInterstitialClosed() {}
  virtual void onInterstitialClicked() {}
  virtual void onInterstitialExpired() {}
};

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;
  virtual void setLogLevel(AdLogLevel level) = 0;
  virtual void requestAndroidMPermissions(AdPermissionListener& listener) = 0;
  // adTypes is a sum of AdType values; consent is the player's recorded answer.
  virtual void initialize(const std::string& appKey, int adTypes, bool consent) = 0;
  virtual void setAutoCache(int adTypes, bool on) = 0;
  virtual void setRewardedVideoCallbacks(AdRewardedListener* listener) = 0;
  virtual void setInterstitialCallbacks(AdInterstitialListener* listener) = 0;
  virtual bool canShow(int adType, const std::string& placement) const = 0;
  virtual bool show(int adType, const std::string& placement) = 0;
  // How long until a video of the type is ready; 0 when it is, below 0 when the service cannot tell.
  virtual float secondsUntilReady(int /*adType*/) const { return -1; }
  virtual void onResume(int adTypes) = 0;
  // Frame tick for services that run inside the game (the local provider's countdown).
  virtual void update(float /*unscaledDt*/) {}
};

}  // namespace holdout
