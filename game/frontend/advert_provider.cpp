/*
 * Simulates an advertising service with timers driven by update(). Whether the panel exists
 * decides the mode: without it cached_ climbs towards need_, and with it left_ runs down. show()
 * moves from waiting to showing, and finish() moves back and reports to the rewarded listener.
 */
#include "game/frontend/advert_provider.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/frontend/localization_manager.hpp"
#include "game/frontend/menu_style.hpp"

namespace holdout {

namespace {

// Above the loading overlay: an advert covers everything while it runs.
constexpr int kAdvertSortOrder = 1100;

// Rounds up, so 4.2 s left reads 5 and 0 appears only when the time is over. A translation without
// "{0}" gets the number appended.
std::string countdownText(float left) {
  std::string t = LocalizationManager::Inst().GetText("Advert_Countdown");
  const std::string n = std::to_string(int(std::ceil(std::max(0.0f, left))));
  if (auto at = t.find("{0}"); at != std::string::npos) return t.replace(at, 3, n);
  return t + " " + n;
}

}  // namespace

void LocalAdvertProvider::requestAndroidMPermissions(AdPermissionListener& listener) {
  ++permissionRequests;
  // A desktop grants both at once; 0 is the platform's "granted".
  listener.writeExternalStorageResponse(0);
  listener.accessCoarseLocationResponse(0);
}

// The key plays no part here. Calling this again restarts the 3 s warm-up but keeps the autoCache
// bits.
void LocalAdvertProvider::initialize(const std::string& /*appKey*/, int types, bool consent_) {
  initialised = true;
  adTypes = types;
  consent = consent_;
  cached_ = 0;
  need_ = kWarmUpSeconds;
}

void LocalAdvertProvider::setAutoCache(int types, bool on) {
  // Only the given bits change: with 3 set, switching off type 1 leaves 2.
  autoCache = on ? (autoCache | types) : (autoCache & ~types);
}

bool LocalAdvertProvider::canShow(int adType, const std::string& placement) const {
  if (!initialised || showing() || placement.empty()) return false;
  // The type must be both registered and cached automatically; with adTypes 3 and autoCache 2, a
  // rewarded video passes and an interstitial does not.
  if (!(adTypes & adType) || !(autoCache & adType)) return false;
  return cached_ >= need_;
}

float LocalAdvertProvider::secondsUntilReady(int adType) const {
  if (!initialised || !(adTypes & adType) || !(autoCache & adType)) return -1;
  // During an advert this stays at the full 300 s, since update() does not advance cached_ until
  // the panel is gone.
  return std::max(0.0f, need_ - cached_);
}

bool LocalAdvertProvider::show(int adType, const std::string& placement) {
  if (!canShow(adType, placement)) {
    if (rewarded_ && adType == AdType::RewardedVideo) rewarded_->onRewardedVideoShowFailed();
    return false;
  }
  ++shows;
  placement_ = placement;
  // Set before buildPanel(), which takes the first countdown text from it.
  left_ = kAdvertSeconds;
  cached_ = 0;  // the next video has to load again, and waits out the cool-down
  need_ = kCoolDownSeconds;
  buildPanel(placement);
  if (rewarded_) rewarded_->onRewardedVideoShown();
  return true;
}

void LocalAdvertProvider::update(float dt) {
  if (!initialised) return;
  if (!showing()) {
    const bool wasReady = cached_ >= need_;
    // Capping at need_ and comparing with the earlier state makes the loaded callback fire once
    // per warm-up, on the frame that crosses the limit.
    cached_ = std::min(need_, cached_ + dt);
    if (!wasReady && cached_ >= need_ && rewarded_) rewarded_->onRewardedVideoLoaded(false);
    return;
  }
  left_ -= dt;
  if (countdown_) countdown_->setText(countdownText(left_));
  if (left_ <= 0) finish(true);
}

void LocalAdvertProvider::Close() {
  // Closing with 1.5 s left counts as unwatched. With no panel up, a repeated call does nothing.
  if (showing()) finish(left_ <= 0);
}

// The panel goes first, so showing() is already false when the listener is called. Completion is
// reported before the close, and an unwatched advert reports only the close.
void LocalAdvertProvider::finish(bool watched) {
  if (panel_ && eng::Engine::exists()) eng::world().destroy(panel_.get());
  panel_.reset();
  countdown_.reset();
  left_ = 0;
  if (!rewarded_) return;
  if (watched) rewarded_->onRewardedVideoFinished(kRewardAmount, placement_);
  rewarded_->onRewardedVideoClosed(watched);
}

void LocalAdvertProvider::buildPanel(const std::string& /*placement*/) {
  if (!eng::Engine::exists()) return;
  namespace ui = menu_ui;
  auto& w = eng::world();
  auto& root = ui::CanvasRoot(w, "Advert", kAdvertSortOrder);
  w.dontDestroyOnLoad(root);
  ui::Shade(w, root, "Shade", 1.0f);
  // The advert is one for the game itself: the menu's dusk skyline and a line of pitch.
  ui::Picture(w, root, "Sky", "menu/sky", {0, 0}, {1280, 720});
  ui::Picture(w, root, "Skyline", "menu/skyline", {0, 0}, {1280, 420}, {0.5f, 0}, {0.5f, 0});
  ui::Picture(w, root, "Survivor", "menu/survivor", {330, 40}, {170, 300}, {0.5f, 0}, {0.5f, 0});
  auto& tag = ui::Caption(w, root, "Tag", {0, 0}, {160, 40}, "Advert_Tag", 24);
  tag.color = ui::AccentColor();
  tag.gameObject().get<eng::RectTransform>()->setAnchors({0, 1}, {0, 1}).setAnchoredPosition({100, -40});
  ui::Picture(w, root, "Title", "menu/title", {0, 190}, {760, 170});
  ui::Caption(w, root, "Pitch", {0, 70}, {900, 60}, "Advert_Pitch", 34);
  // The countdown sits on a sheet of its own so it reads over the busy street.
  auto& timer = ui::Sheet(w, root, "Timer", {0, -270}, {380, 64});
  auto& countdown = ui::Caption(w, timer, "Countdown", {0, 0}, {340, 50}, "", 30, countdownText(left_));
  countdown_ = &countdown;
  // The handler keeps a bare pointer to this provider, which must therefore outlive the button.
  auto& close = ui::MenuButton(w, root, "Close", {-90, -40}, {150, 56}, "Menu_Close", [this] { Close(); });
  close.gameObject().get<eng::RectTransform>()->setAnchors({1, 1}, {1, 1}).setAnchoredPosition({-90, -40});
  // From here on showing() is true and update() runs the countdown.
  panel_ = &root;
}

}  // namespace holdout
