/*
 * Each frame, update() looks for a new touch, then pad use, then a held key, and passes the first
 * it finds to show(), so touch wins when several are used at once. With no input the current set
 * stays. show() turns every request into Touch on a phone and does nothing for a set already
 * applied; otherwise apply() switches the HUD. The touch count and held pad buttons from the last
 * frame tell new presses from old ones.
 */
#include "game/player/touch_controls.hpp"

#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/input.hpp"
#include "engine/platform/platform.hpp"
#include "engine/ui/ui.hpp"
#include "game/player/hud_layout.hpp"
#include "game/player/player_input.hpp"

namespace holdout {

namespace {

// The buttons that stand over the play area; the medkit and weapon panels stay, since they
// also show what is left.
constexpr const char* kTouchOnly[] = {"DownPanel/ArrowLeft", "DownPanel/ArrowRight", "DownPanel/Jump", "DownPanel/Fire",
                                      "DownPanel/Kick",      "UpPanel/Pause",        "UpPanel/Reload"};

bool anyKeyDown(const eng::Input& in) {
  for (int k = int(eng::Key::Unknown) + 1; k < int(eng::Key::Count); ++k)
    if (in.keyDown(eng::Key(k))) return true;
  return false;
}

// Pad presses are read from the held state against the last frame's, so a press is seen
// whenever in the frame the pad reported it.
bool anyPadUsed(const eng::Input& in, std::uint32_t& wasHeld) {
  std::uint32_t held = 0;
  for (int b = 0; b < int(eng::PadButton::Count); ++b)
    if (in.padHeld(eng::PadButton(b))) held |= 1u << b;
  // Only bits that were clear last frame count: wasHeld 01 and held 11 leave 10, a press, while 11
  // held again leaves 0.
  const bool pressed = (held & ~wasHeld) != 0;
  wasHeld = held;
  if (!in.padConnected()) return false;
  return pressed || std::abs(in.padAxis(eng::PadAxis::LeftX)) >= kStickThreshold ||
         std::abs(in.padAxis(eng::PadAxis::LeftY)) >= kStickThreshold;
}

bool anyPointerPressed(const eng::Input& in) {
  for (const auto& p : in.pointers())
    if (p.pressed) return true;
  return false;
}

}  // namespace

void TouchControls::start() {
  // Takes the current count as the baseline, so touches made before this start do not switch the
  // set.
  if (auto* ui = eng::Engine::current().system<eng::UiSystem>()) touchesSeen_ = ui->touchPresses();
  const auto& in = eng::input();
  show(in.padConnected() ? ControlsShown::Pad : ControlsShown::Keys);
}

void TouchControls::show(ControlsShown what) {
  if (eng::platform().isPhone()) what = ControlsShown::Touch;
  if (applied_ && what == shown_) return;
  shown_ = what;
  apply();
}

void TouchControls::update() {
  const auto& in = eng::input();
  bool touched = anyPointerPressed(in);
  if (auto* ui = eng::Engine::current().system<eng::UiSystem>()) {
    touched = touched || ui->touchPresses() != touchesSeen_;
    // Stored even when a pointer press was already seen, or the same touch would count again next
    // frame.
    touchesSeen_ = ui->touchPresses();
  }
  const bool pad = anyPadUsed(in, padHeld_);
  if (touched)
    show(ControlsShown::Touch);
  else if (pad)
    show(ControlsShown::Pad);
  else if (anyKeyDown(in))
    show(ControlsShown::Keys);
}

void TouchControls::apply() {
  auto& w = gameObject().world();
  auto* hud = w.find(kHudCanvasName);
  if (!hud) return;
  // Set only once the canvas is found. Until then show() does not skip a repeated request, so the
  // next input tries again.
  applied_ = true;
  const bool touch = shown_ == ControlsShown::Touch;
  for (const char* path : kTouchOnly) {
    auto* go = eng::findUiPath(w, std::string(kHudCanvasName) + "/" + path);
    if (!go) continue;
    go->walk([touch](eng::GameObject& o) {
      for (auto* g : o.getAll<eng::Graphic>()) g->drawn = touch;
    });
  }
  if (auto* strip = eng::findUiPath(w, std::string(kHudCanvasName) + "/" + kKeyStripPath)) {
    strip->setActive(!touch);
    if (auto* keys = strip->findChild("Keys")) keys->setActive(shown_ == ControlsShown::Keys);
    if (auto* pad = strip->findChild("Pad")) pad->setActive(shown_ == ControlsShown::Pad);
  }
}

}  // namespace holdout
