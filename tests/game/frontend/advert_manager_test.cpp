// The rewarded video: what the advertising service is set up with (recorded consent, log level,
// key, permissions), which completions pay, and the whole watch-or-close flow on our own
// provider with the account and the save underneath.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/ui/ui.hpp"
#include "game/core/save_file.hpp"
#include "game/frontend/advert_manager.hpp"
#include "game/frontend/advert_provider.hpp"
#include "game/frontend/menu_test_util.hpp"

namespace {

namespace AdType = holdout::AdType;
using holdout::AdvertManager;

// 48 lowercase hexadecimal characters, the only form the manager accepts. The bad keys in the key
// test are made by changing this shape in one respect at a time.
constexpr const char* kGoodKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

// Records every call; readiness and shows are the test's to decide.
struct FakeSdk final : holdout::AdsSdk {
  // Kept outside the fake because the manager owns the fake itself. The test can then read the
  // record, and reach the listener, without holding a pointer into the manager.
  struct Log {
    holdout::AdLogLevel level = holdout::AdLogLevel::None;
    int initCalls = 0, permissionCalls = 0, shows = 0, resumes = 0;
    std::string key;
    int adTypes = 0, autoCacheOn = 0, autoCacheOff = 0;
    bool consent = true;  // starts true so a forgotten pass-through shows
    holdout::AdRewardedListener* rewarded = nullptr;
    bool ready = true;
    std::vector<std::string> shownPlacements;
  };
  explicit FakeSdk(Log& l) : log(l) {}
  void setLogLevel(holdout::AdLogLevel level) override { log.level = level; }
  // Both answers arrive inside the call, before it returns. The two different values let the log
  // test tell which answer went to which permission.
  void requestAndroidMPermissions(holdout::AdPermissionListener& l) override {
    ++log.permissionCalls;
    l.writeExternalStorageResponse(0);
    l.accessCoarseLocationResponse(-1);
  }
  void initialize(const std::string& key, int types, bool consent) override {
    ++log.initCalls;
    log.key = key;
    log.adTypes = types;
    log.consent = consent;
  }
  // Collects the types in two masks, one for on and one for off, so the order and number of calls
  // do not matter to the checks.
  void setAutoCache(int types, bool on) override { (on ? log.autoCacheOn : log.autoCacheOff) |= types; }
  void setRewardedVideoCallbacks(holdout::AdRewardedListener* l) override { log.rewarded = l; }
  void setInterstitialCallbacks(holdout::AdInterstitialListener*) override {}
  bool canShow(int type, const std::string&) const override { return log.ready && type == AdType::RewardedVideo; }
  // Reports success but never completes the video. The test plays the service's part and calls the
  // listener itself, which lets it send wrong, repeated or late completions.
  bool show(int, const std::string& placement) override {
    ++log.shows;
    log.shownPlacements.push_back(placement);
    return true;
  }
  void onResume(int) override { ++log.resumes; }
  Log& log;
};

class AdvertTest : public menu_testing::MenuSceneTest {
 protected:
  // Replaces the two static hooks the manager gets its settings and service from, so it has to run
  // before the first Inst() of a test or of a loop pass. The fake writes into this fixture's
  // record.
  void useFake(std::string key = kGoodKey) {
    AdvertManager::readSettings = [key] { return holdout::AdvertSettings{key, "https://holdout.example/ads"}; };
    AdvertManager::makeSdk = [this] { return std::make_unique<FakeSdk>(sdk); };
  }
  // The menu's persistent object gives the account and the save the reward goes through.
  void withAccount() {
    answeredBefore();
    open("MainMenu");
    ASSERT_TRUE(holdout::AccountManager::instance);
  }
  // CountMoney() without an argument reads the balance, and with one it sets it, as the save test
  // does.
  int money() { return holdout::AccountManager::instance->CountMoney(); }
  // Reads the save back from disk through a fresh SaveFile, so it shows what was really written
  // and not the balance in memory. The -1 for no progress cannot be mistaken for an amount.
  int savedMoney() {
    holdout::SaveFile file(dataDir);
    auto r = file.Load();
    return r.HasProgress() ? r.progress.money : -1;
  }
  bool logsContain(const std::string& part) { return logs->containsSubstring(part); }

  FakeSdk::Log sdk;
};

struct ConsentCase {
  const char* name;
  int resultGdpr;     // -1: key absent
  int resultGdprSdk;  // -1: key absent
  bool consent;
};

class AdvertConsentTest : public AdvertTest, public testing::WithParamInterface<ConsentCase> {};

TEST_P(AdvertConsentTest, TheServiceGetsOnlyTheConsentThePlayerGave) {
  const auto& c = GetParam();
  // A negative value means the key is not written at all, which is a different case from a stored
  // 0.
  if (c.resultGdpr >= 0) prefs().setInt("result_gdpr", c.resultGdpr);
  if (c.resultGdprSdk >= 0) prefs().setInt("result_gdpr_sdk", c.resultGdprSdk);
  useFake();
  auto& m = AdvertManager::Inst();
  EXPECT_EQ(sdk.initCalls, 1);
  // The record starts with consent set to true, so a false here proves that the manager passed the
  // answer on.
  EXPECT_EQ(sdk.consent, c.consent);
  EXPECT_EQ(m.consentGiven(), c.consent);
}

// Consent needs an explicit 1 in result_gdpr_sdk. A missing key, a 0 and an unexpected 2 all count
// as a refusal.
INSTANTIATE_TEST_SUITE_P(Answers, AdvertConsentTest,
                         testing::Values(ConsentCase{"NeverAsked", -1, -1, false},
                                         ConsentCase{"AnsweredYes", 1, 1, true},
                                         ConsentCase{"AnsweredNo", 1, 0, false},
                                         ConsentCase{"ClosedWithoutAnswer", 0, -1, false},
                                         ConsentCase{"StrangeValue", 1, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvertTest, InitialisationSetsUpTheRewardedVideoAsAServiceExpects) {
  for (bool developer : {false, true}) {
    SCOPED_TRACE(developer ? "developer build" : "player build");
    // Each pass needs a new manager: the statics are reset, the record emptied and the build type
    // set before Inst() creates it. The fake refers to the record, which is cleared in place.
    AdvertManager::ResetForTests();
    sdk = {};
    platform().setDeveloperBuild(developer);
    useFake();
    auto& m = AdvertManager::Inst();
    EXPECT_EQ(m.gameObject().name(), "AdvertManager");
    EXPECT_EQ(AdvertManager::instance.get(), &m);
    EXPECT_EQ(&AdvertManager::Inst(), &m) << "a second access makes no second manager";
    EXPECT_EQ(sdk.level, developer ? holdout::AdLogLevel::Debug : holdout::AdLogLevel::None);
    EXPECT_EQ(sdk.key, kGoodKey);
    // Both kinds of advert are initialised, but only the rewarded video is loaded ahead. Automatic
    // loading is switched off explicitly for the interstitial.
    EXPECT_EQ(sdk.adTypes, AdType::RewardedVideo | AdType::Interstitial);
    EXPECT_EQ(sdk.autoCacheOn, AdType::RewardedVideo);
    EXPECT_EQ(sdk.autoCacheOff, AdType::Interstitial);
    EXPECT_EQ(sdk.rewarded, &m);
    // Removes the manager at once, so the next pass does not meet the old object.
    world().destroyImmediate(&m.gameObject());
  }
}

TEST_F(AdvertTest, TheManagerSurvivesSceneLoads) {
  useFake();
  // Keeps the address from before the scene load, so a manager that was destroyed and made again
  // would be noticed.
  auto* go = &AdvertManager::Inst().gameObject();
  open("Base");
  EXPECT_TRUE(AdvertManager::instance);
  EXPECT_EQ(&AdvertManager::instance->gameObject(), go);
}

TEST_F(AdvertTest, TheApplicationKeyIsCheckedAndNeverLogged) {
  const std::string upper = "0123456789ABCDEF0123456789abcdef0123456789abcdef";
  // In turn: empty, one character short, one too long, capital letters, and a letter beyond f.
  const std::vector<std::string> bad = {"", std::string(kGoodKey).substr(1), std::string(kGoodKey) + "0", upper,
                                        "0123456789abcdeg0123456789abcdef0123456789abcdef"};
  for (const auto& key : bad) {
    SCOPED_TRACE("key \"" + key + "\"");
    AdvertManager::ResetForTests();
    sdk = {};
    logs->clear();
    useFake(key);
    auto& m = AdvertManager::Inst();
    EXPECT_FALSE(m.advertsOn());
    EXPECT_EQ(sdk.initCalls, 0);
    EXPECT_FALSE(m.CanShowRewarded("base"));
    // Asked for although CanShowRewarded() has just said no, because the show call must refuse by
    // itself too.
    m.ShowRewardedVideo("base");
    EXPECT_EQ(sdk.shows, 0);
    EXPECT_TRUE(logs->contains("Adverts are off: the application key is not 48 lowercase hexadecimal characters"));
    // An empty string is contained in any log line, so the search would say nothing about that
    // key.
    if (!key.empty()) {
      EXPECT_FALSE(logsContain(key));
    }
    world().destroyImmediate(&m.gameObject());
  }
  // The second half takes a good key through a whole paid video, since the start, the show and the
  // reward could each write a line with the key in it.
  AdvertManager::ResetForTests();
  logs->clear();
  useFake();
  withAccount();
  auto& m = AdvertManager::Inst();
  m.ShowRewardedVideo("base");
  sdk.rewarded->onRewardedVideoFinished(500, "base");
  frames(2);
  EXPECT_TRUE(m.advertsOn());
  EXPECT_FALSE(logsContain(kGoodKey));
}

TEST_F(AdvertTest, TheShippedSettingsCarryAUsableKey) {
  // Goes through the real loader instead of the replaced hook, so a broken key in the shipped data
  // fails here and does not silently turn adverts off in the game.
  EXPECT_TRUE(holdout::IsValidAppKey(holdout::LoadAdvertSettings().appKey));
  EXPECT_FALSE(holdout::LoadAdvertSettings().privacyPolicyUrl.empty());
}

TEST_F(AdvertTest, PermissionsWaitForThePrivacyPolicy) {
  useFake();
  auto& m = AdvertManager::Inst();
  EXPECT_EQ(sdk.permissionCalls, 0);
  EXPECT_FALSE(m.permissionsRequested());
  m.OnPrivacyAccepted();
  // Accepting twice must not ask the player twice.
  m.OnPrivacyAccepted();
  EXPECT_EQ(sdk.permissionCalls, 1);
  EXPECT_TRUE(logs->contains("external write permission: 0"));
  EXPECT_TRUE(logs->contains("access coarse location permission: -1"));

  // Plays the part of a second run: the manager is gone, but the accepted policy is still in the
  // preferences. The request then has to come from Inst() alone.
  AdvertManager::ResetForTests();
  world().destroyImmediate(&m.gameObject());
  sdk = {};
  prefs().setInt("isPrivacyPolicyAccepted", 1);
  useFake();
  AdvertManager::Inst();
  EXPECT_EQ(sdk.permissionCalls, 1) << "accepted in an earlier run: asked at start";
}

TEST_F(AdvertTest, OnlyAnAskedForBaseVideoPaysAndOnlyOnce) {
  useFake();
  withAccount();
  auto& m = AdvertManager::Inst();
  const int start = money();

  sdk.rewarded->onRewardedVideoFinished(500, "base");
  frames(2);
  EXPECT_EQ(money(), start) << "a completion nobody asked for";
  EXPECT_TRUE(logs->contains("Rewarded video completion ignored: no video was asked for"));

  m.ShowRewardedVideo("shop");
  EXPECT_EQ(sdk.shows, 0) << "no other placement carries a reward";

  m.ShowRewardedVideo("base");
  // The second request arrives while the first is still pending and is dropped, so one show is
  // recorded.
  m.ShowRewardedVideo("base");
  EXPECT_EQ(sdk.shows, 1) << "one video at a time";
  // A completion for the wrong placement pays nothing and must leave the pending request alone, or
  // the right one below could not be paid.
  sdk.rewarded->onRewardedVideoFinished(500, "menu");
  frames(2);
  EXPECT_EQ(money(), start) << "a completion for another placement";

  // Both completions arrive before any frame has run. The first uses up the request, so the second
  // finds nothing to pay for.
  sdk.rewarded->onRewardedVideoFinished(500, "base");
  sdk.rewarded->onRewardedVideoFinished(500, "base");
  EXPECT_EQ(money(), start) << "paid in the frame, not in the callback";
  frames(1);
  EXPECT_EQ(money(), start + AdvertManager::REWARD_AMOUNT);
  frames(3);
  EXPECT_EQ(money(), start + AdvertManager::REWARD_AMOUNT) << "a repeated completion pays nothing";
  EXPECT_EQ(savedMoney(), start + AdvertManager::REWARD_AMOUNT);
  EXPECT_TRUE(logs->contains("rewarded shown: 500 / base"));

  m.ShowRewardedVideo("base");
  // Clears the pending request without a reward. One show came before this and one on either side
  // of the failure, which makes the 3 counted below.
  sdk.rewarded->onRewardedVideoShowFailed();
  EXPECT_FALSE(m.showPending()) << "a failed show must not block the next one";
  m.ShowRewardedVideo("base");
  EXPECT_EQ(sdk.shows, 3);
}

TEST_F(AdvertTest, ACompletionFromAnotherThreadIsPaidOnceInTheFrame) {
  useFake();
  withAccount();
  auto& m = AdvertManager::Inst();
  const int start = money();
  m.ShowRewardedVideo("base");
  std::vector<std::thread> threads;
  // Four threads report the same completion at once. Only one may claim the pending request, and
  // none may touch the account, which is why the balance is still unchanged after the joins.
  for (int i = 0; i < 4; ++i) threads.emplace_back([&] { sdk.rewarded->onRewardedVideoFinished(500, "base"); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(money(), start);
  frames(2);
  EXPECT_EQ(money(), start + AdvertManager::REWARD_AMOUNT);
  EXPECT_EQ(m.rewardsPaid(), 1);
}

TEST_F(AdvertTest, TheGameIsSavedBeforeTheVideoShows) {
  useFake();
  withAccount();
  auto& m = AdvertManager::Inst();
  holdout::AccountManager::instance->CountMoney(1234);
  m.ShowRewardedVideo("base");
  // No frame has run and no video has completed, so the save can only have come from the show
  // request itself.
  EXPECT_EQ(savedMoney(), 1234);
  sdk.ready = false;
  // Memory now holds 999 while the file still holds 1234, so any save made by the refused request
  // would be visible.
  holdout::AccountManager::instance->CountMoney(999);
  m.ShowRewardedVideo("base");
  EXPECT_EQ(savedMoney(), 1234) << "no video ready: nothing happens, not even a save";
}

TEST_F(AdvertTest, ReturningToTheAppResumesTheService) {
  useFake();
  AdvertManager::Inst();
  engine().notifyFocus(false);
  // Only the return counts: losing the focus first must not add a resume of its own.
  engine().notifyFocus(true);
  EXPECT_EQ(sdk.resumes, 1);
}

// Our own provider end to end: ready after its warm-up, a countdown panel, a close button.
class LocalAdvertTest : public AdvertTest {
 protected:
  // The hooks are not replaced here, so the manager makes its normal service. The cast checks that
  // this is the local provider before the tests drive it.
  void SetUp() override {
    AdvertTest::SetUp();
    withAccount();
    adverts = &AdvertManager::Inst();
    local = dynamic_cast<holdout::LocalAdvertProvider*>(adverts->sdk());
    ASSERT_NE(local, nullptr);
  }
  // Adding a half before the cut rounds to the nearest frame, so 0.1 s is 6 frames.
  void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }
  AdvertManager* adverts = nullptr;
  holdout::LocalAdvertProvider* local = nullptr;
};

TEST_F(LocalAdvertTest, AVideoWatchedToTheEndPays500AndSaves) {
  const int start = money();
  EXPECT_FALSE(adverts->CanShowRewarded("base")) << "still loading right after start";
  seconds(holdout::LocalAdvertProvider::kWarmUpSeconds + 0.1f);
  ASSERT_TRUE(adverts->CanShowRewarded("base"));
  adverts->ShowRewardedVideo("base");
  ASSERT_TRUE(local->showing());
  EXPECT_TRUE(shown("Advert/Timer/Countdown"));
  EXPECT_FALSE(adverts->CanShowRewarded("base")) << "not while one runs";
  // Stops one second before the end to show that nothing is paid early. The 1.1 s that follow end
  // just past the countdown.
  seconds(holdout::LocalAdvertProvider::kAdvertSeconds - 1);
  EXPECT_EQ(money(), start);
  seconds(1.1f);
  EXPECT_FALSE(local->showing());
  EXPECT_EQ(money(), start + 500);
  EXPECT_EQ(savedMoney(), start + 500);
  EXPECT_FALSE(adverts->CanShowRewarded("base")) << "the next video loads again";
  // The next video comes after five minutes of play, and the wait can be shown meanwhile.
  EXPECT_NEAR(adverts->RewardedWaitSeconds(), 300.0f, 0.25f);
  seconds(holdout::LocalAdvertProvider::kWarmUpSeconds + 0.1f);
  EXPECT_FALSE(adverts->CanShowRewarded("base")) << "not after the short warm-up of the first video";
  // Added to the warm-up and 0.1 s already spent, this makes about 296 of the 300 seconds,
  // whatever the warm-up is set to. That leaves the 4 seconds checked below, and the last 4.3 s
  // step over the end.
  seconds(296.0f - holdout::LocalAdvertProvider::kWarmUpSeconds);
  EXPECT_FALSE(adverts->CanShowRewarded("base"));
  EXPECT_NEAR(adverts->RewardedWaitSeconds(), 4.0f, 0.25f);
  seconds(4.3f);
  EXPECT_TRUE(adverts->CanShowRewarded("base"));
  EXPECT_EQ(adverts->RewardedWaitSeconds(), 0.0f);
}

TEST_F(LocalAdvertTest, AVideoClosedEarlyPaysNothing) {
  const int start = money();
  seconds(holdout::LocalAdvertProvider::kWarmUpSeconds + 0.1f);
  adverts->ShowRewardedVideo("base");
  seconds(2);
  click("Advert/Close");
  EXPECT_FALSE(local->showing());
  // Waits a full advert length after closing, so a countdown that kept running in the background
  // would reach its end and pay.
  seconds(holdout::LocalAdvertProvider::kAdvertSeconds);
  EXPECT_EQ(money(), start);
  EXPECT_FALSE(adverts->showPending());
  EXPECT_TRUE(logs->contains("Rewarded video closed early: no reward"));
}

}  // namespace
