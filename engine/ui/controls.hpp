#pragma once
// Controls: buttons (click, press, release), toggles and display-only sliders, and the
// bindings content uses to wire a control to a behaviour's method by name.
//
// Invariants:
// - A control is pressed while any pointer (finger, mouse, bound key) that went down on it
//   is still down: onPress fires when the first one goes down, onRelease when the last one
//   lets go, and onClick after that only if this last pointer let go over the control.
// - A press on a control that is not interactable is taken (nothing behind it sees it) and
//   does nothing; a pressed control that stops being interactable still gets its release.
// - Copies (templates) keep their bindings, pointed at the copied tree; listeners added at
//   run time stay with the original.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/graphic.hpp"

namespace eng {

class RectTransform;

// A call by name: target.sendMessage(method, arg).
struct MessageBinding {
  Ref<GameObject> target;
  std::string method;
  MessageArg arg;
  // Logs a warning when the target is gone or no behaviour on it handles the method.
  void invoke(const GameObject* from = nullptr) const;
};

struct ColorBlock {
  Color normal = Color::white();
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component {
 public:
  Selectable() = default;
  Selectable(const Selectable& o);

  bool enabled = true;
  // Keyboard and pad focus: whether arrows may land on this control (touch-only controls
  // that keys already press through bindings opt out), and whether it is where the focus
  // starts in its window (the window's main action).
  bool navigable = true;
  bool preferredFocus = false;
  ColorBlock colors;
  // The graphic tinted by the state; the graphic on the same object when left empty.
  Ref<Graphic> targetGraphic;

  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  // Enabled, interactable and shown.
  bool isInteractive() const;
  bool isPressed() const { return !pressedBy_.empty(); }
  // One key per pointer holding it (its kind and id), for the UI's bookkeeping.
  const std::vector<std::int64_t>& pressedBy() const { return pressedBy_; }
  // Makes this the selected control (drawn in the highlighted colour); one at a time.
  void select();
  bool isSelected() const;
  static Selectable* selected();
  static void clearSelection();
  void setHighlightedColor(Color c) { colors.highlighted = c; }
  // The tint the current state asks for.
  Color stateColor(bool hovered) const;
  Graphic* graphic() const;

  void remapRefs(const CloneMap& map) override;

 protected:
  friend class UiSystem;
  // Called by the UI's routing, in order: down for each pointer, up for each, then the
  // edges (first down, last up, click).
  virtual void pressed() {}
  virtual void released() {}
  virtual void clicked() {}

 private:
  bool interactable_ = true;
  std::vector<std::int64_t> pressedBy_;
};

class Button final : public Selectable {
  ENG_COMPONENT(Button)
 public:
  Button() = default;
  Button(const Button& o);

  Event<> onClick, onPress, onRelease;
  std::vector<MessageBinding> clickBindings, pressBindings, releaseBindings;

  // Content bindings: button.bindClick(menu, "OnLevelButton", std::string("Level02")).
  Button& bindClick(GameObject& target, std::string method, MessageArg arg = {});
  Button& bindPress(GameObject& target, std::string method, MessageArg arg = {});
  Button& bindRelease(GameObject& target, std::string method, MessageArg arg = {});
  // Clears the run-time click listeners and adds this one (the bindings stay).
  Button& setOnClick(std::function<void()> fn);

  void remapRefs(const CloneMap& map) override;

 protected:
  void pressed() override;
  void released() override;
  void clicked() override;
};

class Toggle final : public Selectable {
  ENG_COMPONENT(Toggle)
 public:
  Toggle() = default;
  Toggle(const Toggle& o);

  // Shown while on, hidden while off.
  Ref<Graphic> checkmark;
  Event<bool> onValueChanged;
  // Called with the new state as the argument when theirs is empty.
  std::vector<MessageBinding> changeBindings;

  bool isOn() const { return on_; }
  void setIsOn(bool on, bool notify = true);
  void remapRefs(const CloneMap& map) override;

 protected:
  void clicked() override { setIsOn(!on_); }

 private:
  bool on_ = false;
};

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// Shows a value between min and max: its fill rectangle covers the value's share of the
// slider (anchors set, offsets zero). Takes no input.
class Slider final : public Component {
  ENG_COMPONENT(Slider)
 public:
  Slider() = default;
  Slider(const Slider& o);

  Ref<RectTransform> fillRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  float value() const { return value_; }
  float normalizedValue() const;
  void setRange(float min, float max);
  void setValue(float v);
  void setNormalizedValue(float t);
  void refresh();
  void remapRefs(const CloneMap& map) override;

 private:
  float clampValue(float v) const;
  float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace eng
