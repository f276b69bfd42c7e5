#include "game/player/player_input.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/player/hud_layout.hpp"
#include "game/player/hud_links.hpp"
#include "game/player/interface_manager.hpp"

namespace holdout {

using eng::Key;
using eng::PadButton;

const std::vector<KeyAction>& keyActions() {
  static const std::vector<KeyAction> table{
      {"DownPanel/ArrowLeft", {Key::Left, Key::A}, {PadButton::DpadLeft}},
      {"DownPanel/ArrowRight", {Key::Right, Key::D}, {PadButton::DpadRight}},
      {"DownPanel/Jump", {Key::Space, Key::W, Key::Up}, {PadButton::A}},
      {"DownPanel/Fire", {Key::J, Key::LCtrl, Key::RCtrl}, {PadButton::RightShoulder}},
      {"DownPanel/Kick", {Key::K}, {PadButton::B}},
      {"UpPanel/Weapon", {Key::Q}, {PadButton::Y}},
      {"UpPanel/Reload", {Key::R}, {PadButton::X}},
      {"UpPanel/Medkit", {Key::H}, {PadButton::LeftShoulder}},
  };
  return table;
}

namespace {

eng::UiSystem* ui() { return eng::Engine::current().system<eng::UiSystem>(); }

}  // namespace

void PlayerInput::start() {
#if defined(__ANDROID__)
  showHints = false;
#endif
  showKeyHints(gameObject().world(), showHints);
  bind();
}

void PlayerInput::bind() {
  auto* sys = ui();
  if (!sys || bound_) return;
  for (const auto& a : keyActions()) {
    auto* go = eng::findUiPath(gameObject().world(), std::string(kHudCanvasName) + "/" + a.path);
    auto* control = go ? eng::UiSystem::controlOf(*go) : nullptr;
    if (!control) continue;
    for (Key k : a.keys) sys->bindKey(k, *control);
    for (PadButton b : a.pads) sys->bindPad(b, *control);
  }
  bound_ = true;
}

void PlayerInput::unbind() {
  if (!bound_ || !eng::Engine::exists()) return;
  bound_ = false;
  auto* sys = ui();
  if (!sys) return;
  for (const auto& a : keyActions()) {
    for (Key k : a.keys) sys->unbindKey(k);
    for (PadButton b : a.pads) sys->unbindPad(b);
  }
}

void PlayerInput::releaseStick() {
  if (stick_[0]) HeroLink::LeftUp();
  if (stick_[1]) HeroLink::RightUp();
  stick_ = {};
}

void PlayerInput::update() {
  auto& in = eng::input();
  auto* im = InterfaceManager::s.get();
  // The pad's edge is taken from its held state, so a press is seen whenever in the frame the
  // pad reported it.
  const bool start = in.padHeld(kPausePad);
  const bool startPressed = start && !startHeld_;
  startHeld_ = start;
  if (im && (in.keyDown(kPauseKey) || startPressed)) im->Pause();

  // The stick leans like a held arrow button, and only while the arrows themselves are shown.
  const bool controls = im && im->DownPanel && im->DownPanel->activeInHierarchy();
  const float x = in.padConnected() && controls ? in.padAxis(eng::PadAxis::LeftX) : 0.f;
  const bool left = x <= -kStickThreshold, right = x >= kStickThreshold;
  if (!controls) {
    releaseStick();
    return;
  }
  if (left != stick_[0]) {
    stick_[0] = left;
    left ? HeroLink::LeftDown() : HeroLink::LeftUp();
  }
  if (right != stick_[1]) {
    stick_[1] = right;
    right ? HeroLink::RightDown() : HeroLink::RightUp();
  }
  // Dropping through a platform: hold down while standing on it (the platform does the rest).
  // The pad reports its stick with y growing downwards.
  const float y = in.padConnected() ? in.padAxis(eng::PadAxis::LeftY) : 0.f;
  if (in.keyHeld(Key::Down) || in.keyHeld(Key::S) || in.padHeld(PadButton::DpadDown) || y >= kStickThreshold)
    HeroLink::HoldDown(eng::time().delta());
}

void PlayerInput::onDisable() { releaseStick(); }

void PlayerInput::onDestroy() { unbind(); }

}  // namespace holdout
