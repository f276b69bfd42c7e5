/*
 * Keeps the state of buttons, toggles and sliders and tells the rest of the game when it changes.
 * Notifications go out in two ways: message bindings, which name a target object and a method and
 * are sent through MessageBinding::invoke, and then the control's own code events. The copy
 * constructors carry over settings and bindings but not the event handlers, and remapRefs then
 * passes the copied references through the clone map. One selection is shared by all Selectables.
 */
#include "engine/ui/controls.hpp"

#include "engine/core/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_path.hpp"

namespace eng {
namespace {

// A single reference for the whole program: selecting one control replaces the previous selection
// without calling it.
Ref<Selectable>& selectedRef() {
  static Ref<Selectable> s;
  return s;
}

// Text for log messages only. No argument gives an empty string, so a call reads "open()"; a float
// of 0.5 reads "0.500000".
std::string argText(const MessageArg& a) {
  struct V {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return std::to_string(f); }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
  };
  return std::visit(V{}, a);
}

void invokeAll(const std::vector<MessageBinding>& bindings, const GameObject& from) {
  auto copy = bindings;  // a handler may rebind the control it was called from
  for (auto& b : copy) b.invoke(&from);
}

}  // namespace

// A failed delivery is only logged, so the remaining bindings in a caller's loop still run. A
// warning can read: ui: <path>: nothing on "Door" handles open(3).
void MessageBinding::invoke(const GameObject* from) const {
  std::string call = method + "(" + argText(arg) + ")";
  std::string source = from ? uiPath(*from) + ": " : std::string();
  GameObject* t = target.get();
  if (!t) {
    log::warn("ui: " + source + "the object bound to " + call + " is gone");
    return;
  }
  if (!t->sendMessage(method, arg)) log::warn("ui: " + source + "nothing on \"" + t->name() + "\" handles " + call);
}

// ---- Selectable ----

Selectable::Selectable(const Selectable& o)
    : Component(o), enabled(o.enabled), colors(o.colors), targetGraphic(o.targetGraphic), interactable_(o.interactable_) {}

// Also asks for an active owner, which stateColor does not: a control in an inactive hierarchy is
// not interactive yet keeps its ordinary colour.
bool Selectable::isInteractive() const {
  return enabled && interactable_ && hasOwner() && gameObject().activeInHierarchy();
}

void Selectable::select() { selectedRef() = Ref<Selectable>(this); }
bool Selectable::isSelected() const { return selectedRef().get() == this; }
Selectable* Selectable::selected() { return selectedRef().get(); }
void Selectable::clearSelection() { selectedRef().reset(); }

// The order of the tests is the priority: disabled wins over pressed, and pressed over
// highlighted. Selection and hovering share one colour.
Color Selectable::stateColor(bool hovered) const {
  if (!enabled || !interactable_) return colors.disabled;
  if (isPressed()) return colors.pressed;
  if (hovered || isSelected()) return colors.highlighted;
  return colors.normal;
}

// An explicit targetGraphic wins; when it is unset or gone, the Graphic on the same object is
// used. Null if there is neither.
Graphic* Selectable::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return hasOwner() ? gameObject().get<Graphic>() : nullptr;
}

void Selectable::remapRefs(const CloneMap& map) { map.remap(targetGraphic); }

// ---- Button ----

Button::Button(const Button& o)
    : Selectable(o), clickBindings(o.clickBindings), pressBindings(o.pressBindings), releaseBindings(o.releaseBindings) {}

namespace {
// Copied bindings still hold the targets of the control they were copied from, hence this pass
// over each of them.
void remapBindings(std::vector<MessageBinding>& v, const CloneMap& map) {
  for (auto& b : v) map.remap(b.target);
}
}  // namespace

// Appends without looking for duplicates, so binding the same method twice sends it twice per
// click.
Button& Button::bindClick(GameObject& target, std::string method, MessageArg arg) {
  clickBindings.push_back({Ref<GameObject>(target), std::move(method), std::move(arg)});
  return *this;
}
Button& Button::bindPress(GameObject& target, std::string method, MessageArg arg) {
  pressBindings.push_back({Ref<GameObject>(target), std::move(method), std::move(arg)});
  return *this;
}
Button& Button::bindRelease(GameObject& target, std::string method, MessageArg arg) {
  releaseBindings.push_back({Ref<GameObject>(target), std::move(method), std::move(arg)});
  return *this;
}
// Replaces whatever onClick held, including handlers added elsewhere; clickBindings stay. An empty
// function just clears it.
Button& Button::setOnClick(std::function<void()> fn) {
  onClick.clear();
  if (fn) onClick.add(std::move(fn));
  return *this;
}

void Button::remapRefs(const CloneMap& map) {
  Selectable::remapRefs(map);
  remapBindings(clickBindings, map);
  remapBindings(pressBindings, map);
  remapBindings(releaseBindings, map);
}

void Button::pressed() {
  invokeAll(pressBindings, gameObject());
  onPress();
}
void Button::released() {
  invokeAll(releaseBindings, gameObject());
  onRelease();
}
void Button::clicked() {
  invokeAll(clickBindings, gameObject());
  onClick();
}

// ---- Toggle ----

Toggle::Toggle(const Toggle& o) : Selectable(o), checkmark(o.checkmark), changeBindings(o.changeBindings), on_(o.on_) {}

void Toggle::setIsOn(bool on, bool notify) {
  // Done before the equality test, so setting the current value again still brings the checkmark
  // in line.
  if (Graphic* g = checkmark.get()) g->enabled = on;
  if (on == on_) return;
  // Stored before anyone is told, so handlers read the new state, and one that sets the same value
  // again returns early instead of looping.
  on_ = on;
  if (!notify) return;
  for (auto b : changeBindings) {
    // A binding without an argument receives the new state, one with a fixed argument keeps it. b
    // is a copy, so the stored binding stays without an argument for the next change.
    if (std::holds_alternative<std::monostate>(b.arg)) b.arg = on;
    b.invoke(hasOwner() ? &gameObject() : nullptr);
  }
  onValueChanged(on);
}

void Toggle::remapRefs(const CloneMap& map) {
  Selectable::remapRefs(map);
  map.remap(checkmark);
  remapBindings(changeBindings, map);
}

// ---- Slider ----

Slider::Slider(const Slider& o)
    : Component(o), fillRect(o.fillRect), direction(o.direction), wholeNumbers(o.wholeNumbers), min_(o.min_),
      max_(o.max_), value_(o.value_) {}

// Accepts a range given backwards. With wholeNumbers and a range of 0 to 10, 3.6 becomes 4 and
// 12.3 becomes 10.
float Slider::clampValue(float v) const {
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

// An empty range answers 0 instead of dividing by zero. A reversed range works too: from 10 to 0,
// the value 7.5 gives -2.5 / -10 = 0.25.
float Slider::normalizedValue() const { return min_ == max_ ? 0.f : clamp01((value_ - min_) / (max_ - min_)); }

// Bounds are rounded only if wholeNumbers is already set. Going through setValue pulls the old
// value into the new range: 80 becomes 50 when the range shrinks to 0 to 50, and listeners hear of
// it.
void Slider::setRange(float min, float max) {
  min_ = wholeNumbers ? std::round(min) : min;
  max_ = wholeNumbers ? std::round(max) : max;
  setValue(value_);
}

void Slider::setValue(float v) {
  float nv = clampValue(v);
  bool changed = nv != value_;
  value_ = nv;
  // Runs even when the value stays the same, because setRange may have changed the fraction it
  // stands for.
  refresh();
  if (changed) onValueChanged(value_);
}

// The result still passes through clampValue: with whole numbers from 0 to 10, 0.26 gives 2.6 and
// ends up as 3.
void Slider::setNormalizedValue(float t) { setValue(lerp(min_, max_, t)); }

void Slider::refresh() {
  RectTransform* fill = fillRect.get();
  if (!fill) return;
  float t = normalizedValue();
  // The fill starts as the full parent area and one edge is moved in. At t = 0.25, LeftToRight
  // spans x from 0 to 0.25 and RightToLeft from 0.75 to 1.
  Vec2 lo{0, 0}, hi{1, 1};
  switch (direction) {
    case SliderDirection::LeftToRight: hi.x = t; break;
    case SliderDirection::RightToLeft: lo.x = 1 - t; break;
    case SliderDirection::BottomToTop: hi.y = t; break;
    case SliderDirection::TopToBottom: lo.y = 1 - t; break;
  }
  if (fill->anchorMin() != lo || fill->anchorMax() != hi) fill->setAnchors(lo, hi);
  // Size and offset are zeroed so that the anchors alone decide the fill's extent. Both tests skip
  // the setters when nothing differs.
  if (fill->sizeDelta() != Vec2{} || fill->anchoredPosition() != Vec2{}) {
    fill->setSizeDelta({});
    fill->setAnchoredPosition({});
  }
}

void Slider::remapRefs(const CloneMap& map) { map.remap(fillRect); }

}  // namespace eng
