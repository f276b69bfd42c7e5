#pragma once
// Keyboard, pointers (the mouse and every touch finger, each its own id), gamepads and the
// back key. Backends feed it once per frame; the game asks it, or asks actions bound to it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

enum class Key : std::uint16_t {
  Unknown = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Escape, Return, Space, Tab, Backspace,
  Left, Right, Up, Down,
  LCtrl, RCtrl, LShift, RShift, LAlt, RAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  AndroidBack,
  Count
};

std::string_view keyName(Key k);
// Accepts the names keyName gives ("A", "Space", "Escape", "Left", "F11", "LCtrl", "0"...),
// case-insensitively, plus "Back" for the system back key.
std::optional<Key> keyFromName(std::string_view name);

enum class PadButton : std::uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

constexpr int kMousePointer = -1;

struct Pointer {
  int id = 0;          // kMousePointer for the mouse, the finger id for a touch
  Vec2 pos;            // window pixels, origin top-left
  bool down = false;   // held now
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
};

class Input {
 public:
  bool keyDown(Key k) const { return at(k).down; }  // went down this frame
  bool keyHeld(Key k) const { return at(k).held; }
  bool keyUp(Key k) const { return at(k).up; }
  // Escape or the system back key went down this frame.
  bool backPressed() const { return keyDown(Key::Escape) || keyDown(Key::AndroidBack); }

  const std::vector<Pointer>& pointers() const { return pointers_; }
  const Pointer* pointer(int id) const;

  bool padConnected() const { return padCount_ > 0; }
  bool padHeld(PadButton b) const { return pad_[std::size_t(b)].held; }
  bool padDown(PadButton b) const { return pad_[std::size_t(b)].down; }
  float padAxis(PadAxis a) const { return axes_[std::size_t(a)]; }

  Vec2 windowSize() const { return windowSize_; }
  std::string_view textInput() const { return text_; }

  // Backends.
  void beginFrame();  // clears the this-frame edges and drops released pointers
  void setKey(Key k, bool down);
  void pointerDown(int id, Vec2 pos);
  void pointerMove(int id, Vec2 pos);
  void pointerUp(int id, Vec2 pos);
  void setPad(PadButton b, bool down);
  void setAxis(PadAxis a, float v) { axes_[std::size_t(a)] = v; }
  void setPadCount(int n) { padCount_ = n; }
  void setWindowSize(Vec2 s) { windowSize_ = s; }
  void addText(std::string_view t) { text_ += t; }
  void releaseAll();
  // Events injected from outside (the script driver); applied at the start of the next frame,
  // in order, as if the platform had reported them.
  void queueKey(Key k, bool down) { queued_.push_back({k, down}); }


 private:
  struct State {
    bool held = false, down = false, up = false;
  };
  const State& at(Key k) const { return keys_[std::size_t(k)]; }
  std::array<State, std::size_t(Key::Count)> keys_{};
  std::array<State, std::size_t(PadButton::Count)> pad_{};
  std::array<float, std::size_t(PadAxis::Count)> axes_{};
  std::vector<Pointer> pointers_;
  int padCount_ = 0;
  Vec2 windowSize_{1280, 720};
  std::string text_;
  std::vector<std::pair<Key, bool>> queued_;
};

}  // namespace eng
