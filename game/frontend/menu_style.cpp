/*
 * Creates the menu's widgets from a shared palette: boxes, sheets, captions, buttons, switches and
 * pictures, each placed under the parent the caller passes. The helpers build on one another, with
 * Box giving the rectangle and flatChild the inner plain surfaces, and they return references so
 * that callers can adjust the result. Child names are part of the contract: SetButtonUsable and
 * the scene builders find "Face" and "Text" by name.
 */
#include "game/frontend/menu_style.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui.hpp"
#include "game/frontend/localization_component.hpp"

namespace holdout::menu_ui {

eng::Color PanelColor() {
  auto c = eng::Color::hex("#101318");
  c.a = 0.85f;
  return c;
}
eng::Color BorderColor() { return eng::Color::hex("#2b313b"); }
eng::Color AccentColor() { return eng::Color::hex("#f29e38"); }
eng::Color TextColor() { return eng::Color::hex("#f4f1ea"); }
eng::Color DisabledColor() { return eng::Color::hex("#6c717a"); }

namespace {

constexpr const char* kFace = "Face";

// Fills the parent except for a margin of inset units on each side. It ignores raycasts, so input
// is left to the parent's own graphic.
eng::Image& flatChild(eng::World& w, eng::GameObject& parent, const char* name, eng::Color c, float inset) {
  auto& go = w.create(name, &parent);
  go.add<eng::RectTransform>().stretch().setOffsetMin({inset, inset}).setOffsetMax({-inset, -inset});
  auto& img = go.add<eng::Image>();
  img.color = c;
  img.raycastTarget = false;
  return img;
}

}  // namespace

eng::GameObject& CanvasRoot(eng::World& w, const std::string& name, int sortOrder, eng::GameObject* parent) {
  auto& go = w.create(name, parent);
  go.add<eng::Canvas>().sortOrder = sortOrder;
  return go;
}

eng::GameObject& Box(eng::World& w, eng::GameObject& parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                     eng::Vec2 anchor) {
  auto& go = w.create(name, &parent);
  // The pivot is the centre, so pos is where the middle of the box lies relative to the anchor,
  // not a corner.
  go.add<eng::RectTransform>().place(anchor, {0.5f, 0.5f}, pos, size);
  return go;
}

eng::Image& Shade(eng::World& w, eng::GameObject& parent, const std::string& name, float alpha) {
  auto& go = w.create(name, &parent);
  go.add<eng::RectTransform>().stretch();
  auto& img = go.add<eng::Image>();
  img.color = eng::Color{0.06f, 0.07f, 0.09f, alpha};
  // Catching raycasts is what keeps controls behind the shade from being hit.
  img.raycastTarget = true;
  return img;
}

eng::GameObject& Sheet(eng::World& w, eng::GameObject& parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size) {
  auto& go = Box(w, parent, name, pos, size);
  // The border is a frame drawn first with the see-through sheet inset over it, which keeps
  // the edge crisp without an opaque rectangle showing through the middle.
  auto& edge = go.add<eng::Image>();
  edge.color = BorderColor();
  edge.raycastTarget = true;
  flatChild(w, go, "Inside", eng::Color::hex("#101318"), 3).color.a = 0.92f;
  return go;
}

eng::Label& Caption(eng::World& w, eng::GameObject& parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                    const std::string& key, int fontSize, const std::string& literal) {
  auto& go = Box(w, parent, name, pos, size);
  auto& l = go.add<eng::Label>();
  l.color = TextColor();
  l.fontSize = fontSize;
  // The requested size is the upper limit; longer translations shrink towards 10 to stay inside
  // the box.
  l.setBestFit(10, fontSize);
  l.alignment = eng::TextAnchor::MiddleCenter;
  // The literal is set first and stays as it is when the key is empty, because no
  // LocalizationComponent is attached then.
  l.setText(literal);
  if (!key.empty()) go.add<LocalizationComponent>(key);
  return l;
}

eng::Button& MenuButton(eng::World& w, eng::GameObject& parent, const std::string& name, eng::Vec2 pos,
                        eng::Vec2 size, const std::string& key, std::function<void()> onClick, bool accent) {
  auto& go = Box(w, parent, name, pos, size);
  auto& outline = go.add<eng::Image>();
  outline.color = eng::Color::hex("#15161a");
  auto& b = go.add<eng::Button>();
  // The 2-unit inset lets the dark outline show around the face.
  auto& face = flatChild(w, go, kFace, accent ? AccentColor() : BorderColor(), 2);
  b.targetGraphic = &face;
  // Accent buttons also ask for focus first, so the flag affects more than colour.
  b.preferredFocus = accent;
  b.colors.normal = eng::Color::white();
  b.colors.highlighted = eng::Color{1, 0.93f, 0.85f, 1};
  b.colors.pressed = eng::Color{0.7f, 0.7f, 0.7f, 1};
  // Same tint as normal, so setInteractable alone does not dim a button; SetButtonUsable does that
  // through alpha.
  b.colors.disabled = eng::Color::white();
  // Half the button's height, capped at 30: a height of 72 gives 30, and 38 gives 19.
  auto& text = Caption(w, go, "Text", {0, 0}, {size.x - 16, size.y - 8}, key, std::min(30, int(size.y * 0.5f)));
  text.style = eng::FontStyle::Bold;
  if (accent) text.color = eng::Color::hex("#15161a");
  if (onClick) b.setOnClick(std::move(onClick));
  return b;
}

// Changes alpha only, so accent and plain buttons keep their own colours and can be restored. A
// button lacking either child is still enabled or disabled.
void SetButtonUsable(eng::Button& b, bool usable) {
  b.setInteractable(usable);
  if (auto* face = b.gameObject().findChild(kFace)) {
    if (auto* img = face->get<eng::Image>()) img->color.a = usable ? 1.0f : 0.35f;
  }
  if (auto* text = b.gameObject().findChild("Text")) {
    if (auto* l = text->get<eng::Label>()) l->color.a = usable ? 1.0f : 0.45f;
  }
}

eng::Toggle& Switch(eng::World& w, eng::GameObject& parent, const std::string& name, eng::Vec2 pos,
                    const std::string& key, const std::string& literal) {
  auto& go = Box(w, parent, name, pos, {360, 52});
  // The touch area covers the whole 360 by 52 row, so a click beside the box counts too.
  auto& hit = go.add<eng::TouchArea>();
  hit.raycastTarget = true;
  auto& t = go.add<eng::Toggle>();
  // Anchored to the row's left edge, the box spans 4 to 48; the label, centred 40 right of the
  // middle, starts at 90.
  auto& box = Box(w, go, "Box", {26, 0}, {44, 44}, {0, 0.5f});
  auto& frame = box.add<eng::Image>();
  frame.color = BorderColor();
  frame.raycastTarget = false;
  auto& mark = flatChild(w, box, "Checkmark", AccentColor(), 8);
  t.checkmark = &mark;
  t.targetGraphic = &frame;
  t.setIsOn(false, false);
  auto& label = Caption(w, go, "Label", {40, 0}, {260, 44}, key, 28, literal);
  label.alignment = eng::TextAnchor::MiddleLeft;
  return t;
}

eng::GameObject& Picture(eng::World& w, eng::GameObject& parent, const std::string& name, const std::string& sprite,
                         eng::Vec2 pos, eng::Vec2 size, eng::Vec2 anchor, eng::Vec2 pivot) {
  auto& go = w.create(name, &parent);
  go.add<eng::RectTransform>().place(anchor, pivot, pos, size);
  eng::Sprite whole;
  // With no render system the sprite stays default-made, and the check below returns the placed
  // object without an image.
  if (auto* rs = eng::renderSystem()) whole = rs->atlases().sprite(sprite);
  // Without the baked art the checker placeholder would cover the screen; draw nothing.
  if (!whole.valid() || whole.placeholder) return go;
  auto& img = go.add<eng::Image>();
  img.raycastTarget = false;
  img.sprite = whole;
  return go;
}

}  // namespace holdout::menu_ui
