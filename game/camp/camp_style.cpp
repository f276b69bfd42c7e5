/*
 * Builds the camp's interface out of engine objects, from colours and single labels up to whole
 * dialogs. Window stacks a blocker, a panel and a title bar, and the confirm and notice dialogs
 * fill the frame that Body finds inside it. Later changes find their parts by child name ("Frame",
 * "Fill", "Text", "Desc"), so those names are part of the contract between the builders and
 * functions such as SetUsable. The dialogs start inactive and have to be shown by their caller.
 */
#include "game/camp/camp_style.hpp"

#include "engine/core/world.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui.hpp"
#include "game/frontend/localization_component.hpp"

namespace holdout::camp {

eng::Color Palette::panel() {
  eng::Color c = eng::Color::hex("#101318");
  c.a = 0.85f;
  return c;
}
eng::Color Palette::border() { return eng::Color::hex("#2b313b"); }
eng::Color Palette::accent() { return eng::Color::hex("#f29e38"); }
eng::Color Palette::text() { return eng::Color::hex("#f4f1ea"); }
eng::Color Palette::disabled() { return eng::Color::hex("#6c717a"); }
eng::Color Palette::good() { return eng::Color::hex("#5fbf6e"); }
eng::Color Palette::bad() { return eng::Color::hex("#e0524d"); }

namespace {

// The pivot is the middle, so a Place position gives the centre of the element measured from its
// anchor, not a corner.
eng::RectTransform& placed(eng::GameObject& go, const Place& at) {
  return go.add<eng::RectTransform>().place(at.anchor, {0.5f, 0.5f}, at.pos, at.size);
}

// A flat rectangle; the border is a second rectangle of the same place drawn first.
eng::Image& flat(eng::World& w, eng::GameObject& parent, const std::string& name, eng::Color c) {
  auto& go = w.create(name, &parent);
  go.add<eng::RectTransform>().stretch();
  auto& img = go.add<eng::Image>();
  img.color = c;
  img.raycastTarget = false;
  return img;
}

void applyText(eng::Label& l, const Text& t) {
  // A key goes to a LocalizationComponent, which supplies the text; a literal is written straight
  // into the label. A non-empty key wins over a literal.
  if (!t.key.empty()) {
    l.gameObject().add<LocalizationComponent>(t.key);
  } else {
    l.setText(t.literal);
  }
}

// Buttons keep their fill colour in the graphic; the state tint only darkens a press, so a
// disabled button is drawn in the disabled grey by SetUsable rather than by the tint.
void styleButton(eng::Button& b, eng::Image& fill, eng::Color c) {
  fill.color = c;
  b.targetGraphic = &fill;
  b.colors.normal = eng::Color::white();
  b.colors.highlighted = eng::Color{0.95f, 0.95f, 0.95f, 1};
  b.colors.pressed = eng::Color{0.72f, 0.72f, 0.72f, 1};
  b.colors.disabled = eng::Color::white();
}

// TextButton creates its inner rectangle under this name and SetUsable looks it up again. Icon
// buttons have no such child.
constexpr const char* kFillColorOf = "Fill";

}  // namespace

std::string SpriteName(const std::string& region) { return "camp/" + region; }

eng::Sprite LoadSprite(const std::string& name) {
  // Without a name, an engine or a render system the result is an empty sprite, so windows can
  // still be built when nothing is drawn.
  if (name.empty() || !eng::Engine::exists()) return {};
  eng::RenderSystem* rs = eng::renderSystem();
  if (!rs) return {};
  return rs->atlases().sprite(name);
}

eng::GameObject& Group(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at) {
  auto& go = w.create(name, &parent);
  placed(go, at);
  return go;
}

eng::GameObject& Blocker(eng::World& w, eng::GameObject& parent, const std::string& name) {
  auto& go = w.create(name, &parent);
  go.add<eng::RectTransform>().stretch();
  auto& img = go.add<eng::Image>();
  img.color = eng::Color{0.02f, 0.03f, 0.05f, 0.72f};
  // Catches the pointer over the parent's whole area, so controls beneath an open window get no
  // clicks.
  img.raycastTarget = true;
  return go;
}

eng::GameObject& Panel(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at) {
  auto& go = w.create(name, &parent);
  placed(go, at);
  auto& sheet = go.add<eng::Image>();
  sheet.color = Palette::panel();
  sheet.raycastTarget = true;
  // Four strips rather than an opaque rectangle underneath, so the sheet stays see-through.
  const struct {
    const char* name;
    eng::Vec2 min, max, offMin, offMax;
  } edges[] = {
      {"EdgeTop", {0, 1}, {1, 1}, {0, -3}, {0, 0}},
      {"EdgeBottom", {0, 0}, {1, 0}, {0, 0}, {0, 3}},
      {"EdgeLeft", {0, 0}, {0, 1}, {0, 0}, {3, 0}},
      {"EdgeRight", {1, 0}, {1, 1}, {-3, 0}, {0, 0}},
  };
  // Each strip is anchored along one side and its offsets give it thickness inwards: EdgeTop sits
  // at y 1 with offsets -3 and 0, a band 3 units high inside the panel.
  for (const auto& e : edges) {
    auto& strip = w.create(e.name, &go);
    strip.add<eng::RectTransform>().setAnchors(e.min, e.max).setOffsetMin(e.offMin).setOffsetMax(e.offMax);
    auto& img = strip.add<eng::Image>();
    img.color = Palette::border();
    img.raycastTarget = false;
  }
  return go;
}

eng::GameObject& Window(eng::World& w, eng::GameObject& parent, const std::string& name, eng::Vec2 size,
                        const Text& title) {
  auto& root = w.create(name, &parent);
  root.add<eng::RectTransform>().stretch();
  // Created before the frame so that it lies beneath it; the other way round it would dim the
  // window and take its clicks.
  Blocker(w, root);
  auto& frame = Panel(w, root, "Frame", {{0, 0}, size});
  // A window sits over the camp's own panels; their labels must not read through it.
  frame.get<eng::Image>()->color.a = 0.97f;
  auto& bar = w.create("TitleBar", &frame);
  // Starts 3 units down and is 6 narrower than the frame, which leaves the edge strips visible.
  // With a height of 52 its centre is at 3 + 26 = 29, the -29 used for the title and the close
  // button.
  bar.add<eng::RectTransform>().place({0.5f, 1}, {0.5f, 1}, {0, -3}, {size.x - 6, 52});
  bar.add<eng::Image>().color = Palette::border();
  bar.get<eng::Image>()->raycastTarget = false;
  // The 120 taken off the width leaves 60 free at each end; the close button needs the last 52 on
  // the right.
  auto& t = TextLabel(w, frame, "Title", {{0, -29}, {size.x - 120, 46}, {0.5f, 1}}, title, 30);
  t.style = eng::FontStyle::Bold;
  t.color = Palette::accent();
  return root;
}

eng::GameObject& Body(eng::GameObject& window) {
  eng::GameObject* f = window.findChild("Frame");
  // An object without a "Frame" child serves as its own body, so a plain panel can be passed too.
  return f ? *f : window;
}

eng::Label& TextLabel(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at,
                      const Text& text, int fontSize, bool centred) {
  auto& go = w.create(name, &parent);
  placed(go, at);
  auto& l = go.add<eng::Label>();
  l.color = Palette::text();
  l.fontSize = fontSize;
  // The requested font size is the upper limit: longer text shrinks to fit, down to 10.
  l.setBestFit(10, fontSize);
  l.alignment = centred ? eng::TextAnchor::MiddleCenter : eng::TextAnchor::MiddleLeft;
  applyText(l, text);
  return l;
}

void SetText(eng::Label& label, const std::string& text) {
  // A localised label gives up its key first, so the old key no longer stands behind the text set
  // here.
  if (auto* lc = label.gameObject().get<LocalizationComponent>()) lc->ID = LocalizationComponent::kOnlyFont;
  label.setText(text);
}

eng::Image& Icon(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at,
                 const std::string& spriteName) {
  auto& go = w.create(name, &parent);
  placed(go, at);
  auto& img = go.add<eng::Image>();
  img.raycastTarget = false;
  img.sprite = LoadSprite(spriteName);
  // A zero or negative width or height asks for the sprite's own size, which is why the sprite is
  // assigned first.
  if (at.size.x <= 0 || at.size.y <= 0) img.setNativeSize();
  return img;
}

eng::Button& TextButton(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at,
                        const Text& caption, std::function<void()> onClick, ButtonLook look) {
  auto& go = w.create(name, &parent);
  placed(go, at);
  auto& edge = go.add<eng::Image>();
  edge.color = eng::Color::hex("#15161a");
  auto& b = go.add<eng::Button>();
  auto& fill = flat(w, go, kFillColorOf, look == ButtonLook::Accent ? Palette::accent() : Palette::border());
  // The inset of 2 on each side lets the darker image behind show as a rim.
  fill.gameObject().get<eng::RectTransform>()->setOffsetMin({2, 2}).setOffsetMax({-2, -2});
  styleButton(b, fill, fill.color);
  b.preferredFocus = look == ButtonLook::Accent;
  // The font follows the button height up to 30: a height of 50 gives 27, while 64 would give 35
  // and is capped.
  auto& t = TextLabel(w, go, "Text", {{0, 0}, {at.size.x - 12, at.size.y - 6}}, caption,
                      std::min(30, int(at.size.y * 0.55f)));
  // Stretching replaces the fixed place given above, so the caption keeps its margins if the
  // button is resized later.
  t.gameObject().get<eng::RectTransform>()->stretch().setOffsetMin({6, 3}).setOffsetMax({-6, -3});
  t.style = eng::FontStyle::Bold;
  if (onClick) b.setOnClick(std::move(onClick));
  return b;
}

eng::Button& IconButton(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at,
                        const std::string& spriteName, std::function<void()> onClick) {
  auto& go = w.create(name, &parent);
  placed(go, at);
  auto& img = go.add<eng::Image>();
  img.sprite = LoadSprite(spriteName);
  auto& b = go.add<eng::Button>();
  b.targetGraphic = &img;
  b.colors.pressed = eng::Color{0.72f, 0.72f, 0.72f, 1};
  // The picture is the target graphic itself, so here the tint does show the disabled state,
  // unlike on text buttons.
  b.colors.disabled = eng::Color{0.45f, 0.45f, 0.45f, 0.8f};
  if (onClick) b.setOnClick(std::move(onClick));
  return b;
}

eng::Button& CloseButton(eng::World& w, eng::GameObject& frame, std::function<void()> onClick) {
  // Anchored to the top right corner, so it needs the frame itself; given the window root it would
  // land in the corner of the whole blocked area.
  auto& b = IconButton(w, frame, "Close", {{-30, -29}, {44, 44}, {1, 1}}, SpriteName("ui/close"), std::move(onClick));
  return b;
}

void SetUsable(eng::Button& button, bool usable) {
  button.setInteractable(usable);
  eng::GameObject* fillGo = button.gameObject().findChild(kFillColorOf);
  if (auto* fill = fillGo ? fillGo->get<eng::Image>() : nullptr) {
    // The look is recognised by colour: disabled grey counts as accent because only an accent fill
    // is ever turned grey here. A dark fill matches neither and keeps its colour, and only its
    // caption changes.
    const bool accent = fill->color == Palette::accent() || fill->color == Palette::disabled();
    if (accent) fill->color = usable ? Palette::accent() : Palette::disabled();
  }
  // The caption colour is overwritten in both states, so a custom one does not survive this call.
  if (eng::GameObject* t = button.gameObject().findChild("Text"))
    if (auto* l = t->get<eng::Label>()) l->color = usable ? Palette::text() : eng::Color::hex("#a9adb4");
}

ConfirmParts ConfirmWindow(eng::World& w, eng::GameObject& parent, const std::string& name, const Text& question,
                           bool withPrice) {
  ConfirmParts p;
  p.root = &Window(w, parent, name, {560, 320}, Text::Key("Base_Confirm"));
  auto& f = Body(*p.root);
  // With a price the question moves up to make room: centred at 56 and 90 high it ends at 11, just
  // above the price row, whose top is at -14 + 24 = 10.
  p.desc = &TextLabel(w, f, "Desc", {{0, withPrice ? 56.f : 30.f}, {500, 90}}, question, 28);
  if (withPrice) {
    auto& price = Group(w, f, "Price", {{0, -14}, {300, 48}});
    Icon(w, price, "Money", {{-80, 0}, {40, 40}}, SpriteName("icons/money"));
    p.price = &TextLabel(w, price, "Value", {{50, 0}, {160, 44}}, Text::Plain("0"), 32, false);
    p.price->color = Palette::accent();
  }
  // No handlers are passed for either button; the caller attaches them through the returned
  // pointers. The price pointer is set only when a price was asked for.
  p.yes = &TextButton(w, f, "Yes", {{-120, -110}, {200, 64}}, Text::Key("Yes"));
  p.no = &TextButton(w, f, "No", {{120, -110}, {200, 64}}, Text::Key("No"), {}, ButtonLook::Dark);
  p.root->setActive(false);
  return p;
}

eng::GameObject& NoticeWindow(eng::World& w, eng::GameObject& parent, const std::string& name, const Text& title,
                              const Text& message, std::function<void()> onOk) {
  auto& root = Window(w, parent, name, {560, 300}, title);
  auto& f = Body(root);
  TextLabel(w, f, "Desc", {{0, 20}, {500, 110}}, message, 26);
  // The handler keeps a Ref and tests it before use. It hides the notice before calling onOk, so a
  // callback that shows the same notice again is not undone.
  eng::Ref<eng::GameObject> self(&root);
  TextButton(w, f, "OK", {{0, -100}, {200, 64}}, Text::Key("OK"), [self, onOk = std::move(onOk)] {
    if (self) self->setActive(false);
    if (onOk) onOk();
  });
  root.setActive(false);
  return root;
}

eng::GameObject& NotEnoughMoneyWindow(eng::World& w, eng::GameObject& parent, const std::string& name) {
  auto& root = NoticeWindow(w, parent, name, Text::Key("Base_NotEnoughMoney"), Text::Key("Base_NotEnoughMoneyDesc"));
  // The coin spans -259 to -211 across the frame. The default message, 500 wide and centred, would
  // start at -250 and overlap it; the narrower one starts at 25 - 220 = -195.
  Icon(w, Body(root), "Money", {{-235, 20}, {48, 48}}, SpriteName("icons/money"));
  // The message keeps to the coin's right: a longer one (the Russian) ran up against it.
  if (auto* desc = Body(root).findChild("Desc"))
    if (auto* rt = desc->get<eng::RectTransform>()) rt->setAnchoredPosition({25, 20}).setSizeDelta({440, 110});
  return root;
}

void PlaceAfterPip(eng::Label* label, eng::GameObject* lastPip) {
  if (!label || !lastPip) return;
  auto* pip = lastPip->get<eng::RectTransform>();
  auto* rt = label->gameObject().get<eng::RectTransform>();
  if (!pip || !rt) return;
  // Only the position and anchoring change; the label's own size is read first and handed back to
  // place.
  const eng::Vec2 size = rt->sizeDelta();
  // The sum treats the pip's x as its left edge: x 90 and width 20 put the label at 116, 6 units
  // past the pip. Both must be measured from the same left side of one parent.
  rt->place({0, 0.5f}, {0, 0.5f}, {pip->anchoredPosition().x + pip->sizeDelta().x + 6, 0}, size);
}

void Show(eng::GameObject* go, bool on) {
  // Calls setActive only on a real change, so it can be called repeatedly with the same state;
  // null is ignored.
  if (go && go->activeSelf() != on) go->setActive(on);
}

}  // namespace holdout::camp
