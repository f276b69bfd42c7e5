#pragma once
// The keyboard and the gamepad as a second pair of hands on the HUD's touch buttons: every
// key or pad button is bound to the button it stands for and presses it as its own finger
// would, so held directions, held fire and one-shot actions behave exactly as on the phone.
// The pause key and the stick are read here, because the pause button hides with the
// controls and a stick is not a button. Escape stays the back key.
#include <array>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/platform/input.hpp"

namespace holdout {

struct KeyAction {
  const char* path;  // below the HUD canvas ("DownPanel/ArrowLeft")
  std::vector<eng::Key> keys;
  std::vector<eng::PadButton> pads;
};

// The table the bindings are made from.
const std::vector<KeyAction>& keyActions();
inline constexpr eng::Key kPauseKey = eng::Key::P;
inline constexpr eng::PadButton kPausePad = eng::PadButton::Start;
// How far the stick must lean before it counts as a held direction.
inline constexpr float kStickThreshold = 0.5f;

class PlayerInput final : public eng::Behaviour {
  ENG_COMPONENT(PlayerInput)
 public:
  // Shows the key hints on the buttons; true on desktop builds.
  bool showHints = true;

  void start() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;

  bool stickLeft() const { return stick_[0]; }
  bool stickRight() const { return stick_[1]; }

 private:
  void bind();
  void unbind();
  void releaseStick();
  bool bound_ = false;
  bool startHeld_ = false;
  std::array<bool, 2> stick_{};
};

}  // namespace holdout
