#pragma once
// Which controls the level shows: the touch buttons while the player touches the screen (and
// always on a phone), or, while a keyboard or a pad drives the survivor on a desktop, a thin
// strip of key hints along the bottom edge instead, so no button covers the street ahead.
// Hidden buttons are only not drawn: their keys still press them, and a finger that lands on
// one presses it and brings every button back into sight.
#include <cstdint>

#include "engine/core/object.hpp"

namespace holdout {

enum class ControlsShown : std::uint8_t { Touch, Keys, Pad };

class TouchControls final : public eng::Behaviour {
  ENG_COMPONENT(TouchControls)
 public:
  ControlsShown shown() const { return shown_; }
  // Shows that set at once (a phone stays on Touch whatever is asked).
  void show(ControlsShown what);

  void start() override;
  void update() override;

 private:
  void apply();
  ControlsShown shown_ = ControlsShown::Keys;
  std::uint64_t touchesSeen_ = 0;
  std::uint32_t padHeld_ = 0;
  bool applied_ = false;
};

}  // namespace holdout
