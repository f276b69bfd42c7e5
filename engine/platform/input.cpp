/*
 * Keeps the input state that backends feed and the game reads, as held flags plus edges that last
 * one frame. beginFrame() clears the previous frame's edges, so it has to run before that frame's
 * events are fed in. Keys injected through the queue pass through the same setKey() as real ones.
 * The name table serves both directions of the key name lookup.
 */
#include "engine/platform/input.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace eng {
namespace {

struct KeyNameEntry {
  Key key;
  const char* name;
};

const KeyNameEntry kNames[] = {
    {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"}, {Key::G, "G"},
    {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"}, {Key::M, "M"}, {Key::N, "N"},
    {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"}, {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"},
    {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"}, {Key::Y, "Y"}, {Key::Z, "Z"},
    {Key::Num0, "0"}, {Key::Num1, "1"}, {Key::Num2, "2"}, {Key::Num3, "3"}, {Key::Num4, "4"},
    {Key::Num5, "5"}, {Key::Num6, "6"}, {Key::Num7, "7"}, {Key::Num8, "8"}, {Key::Num9, "9"},
    {Key::Escape, "Escape"}, {Key::Return, "Return"}, {Key::Space, "Space"}, {Key::Tab, "Tab"},
    {Key::Backspace, "Backspace"}, {Key::Left, "Left"}, {Key::Right, "Right"}, {Key::Up, "Up"},
    {Key::Down, "Down"}, {Key::LCtrl, "LCtrl"}, {Key::RCtrl, "RCtrl"}, {Key::LShift, "LShift"},
    {Key::RShift, "RShift"}, {Key::LAlt, "LAlt"}, {Key::RAlt, "RAlt"},
    {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"},
    {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
    {Key::AndroidBack, "Back"},
};

// The casts matter: std::tolower is undefined for negative char values, which bytes outside ASCII
// can be.
bool iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

}  // namespace

std::string_view keyName(Key k) {
  for (auto& e : kNames)
    if (e.key == k) return e.name;
  return "Unknown";
}

std::optional<Key> keyFromName(std::string_view name) {
  for (auto& e : kNames)
    if (iequal(e.name, name)) return e.key;
  // Aliases are accepted on input only; keyName() gives back the table's name, so "Ctrl" returns
  // as "LCtrl".
  if (iequal(name, "Enter")) return Key::Return;
  if (iequal(name, "Ctrl")) return Key::LCtrl;
  if (iequal(name, "Shift")) return Key::LShift;
  return std::nullopt;
}

const Pointer* Input::pointer(int id) const {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

void Input::beginFrame() {
  for (auto& k : keys_) k.down = k.up = false;
  for (auto& b : pad_) b.down = b.up = false;
  // A lifted finger stays listed for the frame that reports its release and goes here at the next
  // one. The mouse stays even when up, as it still has a position.
  pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.id != kMousePointer && (p.released || !p.down); }),
                  pointers_.end());
  for (auto& p : pointers_) p.pressed = p.released = false;
  text_.clear();
  auto q = std::move(queued_);
  queued_.clear();
  // Replayed after the clearing above, so these edges last the whole frame. A queued press and
  // release of one key both land in it: down and up are true, held is false.
  for (auto& [k, down] : q) setKey(k, down);
}

void Input::setKey(Key k, bool down) {
  auto& s = keys_[std::size_t(k)];
  // Edges come only from a change of held, so key repeat from the platform does not count as a new
  // press.
  if (down && !s.held) s.down = true;
  if (!down && s.held) s.up = true;
  s.held = down;
}

void Input::pointerDown(int id, Vec2 pos) {
  for (auto& p : pointers_)
    if (p.id == id) {
      p.pos = pos;
      // A repeated down for a pointer already held only moves it.
      if (!p.down) p.pressed = true;
      p.down = true;
      return;
    }
  pointers_.push_back(Pointer{id, pos, true, true, false});
}

void Input::pointerMove(int id, Vec2 pos) {
  for (auto& p : pointers_)
    if (p.id == id) {
      p.pos = pos;
      return;
    }
  // The mouse can hover before any click, so its first move adds it with no button down; moves of
  // unknown fingers are ignored.
  if (id == kMousePointer) pointers_.push_back(Pointer{id, pos, false, false, false});
}

void Input::pointerUp(int id, Vec2 pos) {
  for (auto& p : pointers_)
    if (p.id == id) {
      p.pos = pos;
      if (p.down) p.released = true;
      p.down = false;
      return;
    }
}

void Input::setPad(PadButton b, bool down) {
  auto& s = pad_[std::size_t(b)];
  if (down && !s.held) s.down = true;
  if (!down && s.held) s.up = true;
  s.held = down;
}

// Goes through setKey() and setPad() so that the game sees ordinary up edges. Pointers keep their
// last position, while axes and queued keys are left alone.
void Input::releaseAll() {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].held) setKey(Key(i), false);
  for (std::size_t i = 0; i < pad_.size(); ++i)
    if (pad_[i].held) setPad(PadButton(i), false);
  for (auto& p : pointers_)
    if (p.down) {
      p.down = false;
      p.released = true;
    }
}

}  // namespace eng
