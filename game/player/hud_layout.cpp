/*
 * Builds the in-level HUD in code: one canvas whose panels are put together from small helpers for
 * boxes, labels, pages and buttons. The InterfaceManager is created first, because most builders
 * store the widgets they make in its fields; the task panel keeps its own links. Presses leave
 * through HeroLink, InterfaceManager::s or TaskPanel::s, looked up at the moment of the press and
 * not captured here. Pages and pop-up parts are built once and switched off, so showing one later
 * is just a matter of activating it through its link.
 */
#include "game/player/hud_layout.hpp"

#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui.hpp"
#include "game/frontend/localization_component.hpp"
#include "game/player/health_bar.hpp"
#include "game/player/hud_links.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/player_input.hpp"
#include "game/player/reload_gauge.hpp"
#include "game/player/task_panel.hpp"
#include "game/player/touch_controls.hpp"

namespace holdout {

// Gives an empty sprite when there is no engine, no render system or no such region, so the object
// tree can be built without a renderer. A mistyped region name passes without an error for the
// same reason.
eng::Sprite hudSprite(const std::string& region) {
  if (!eng::Engine::exists()) return {};
  auto* render = eng::Engine::current().system<eng::RenderSystem>();
  const std::string name = "hud/" + region;
  if (!render || !render->atlases().has(name)) return {};
  return render->atlases().sprite(name);
}

namespace hud {

// pos runs from the anchor to the pivot, with y pointing up. Anchor and pivot {1, 1} with pos
// {-20, -16} put the top right corner 20 left of and 16 below the parent's, so elements on the
// right or top edge need negative offsets to stay inside.
eng::GameObject& placed(eng::World& w, eng::GameObject& parent, const char* name, eng::Vec2 anchor, eng::Vec2 pivot,
                        eng::Vec2 pos, eng::Vec2 size) {
  auto& go = w.create(name, &parent);
  go.add<eng::RectTransform>().place(anchor, pivot, pos, size);
  return go;
}

eng::Image& image(eng::GameObject& go, const std::string& region, eng::Color color) {
  auto& img = go.add<eng::Image>();
  img.sprite = hudSprite(region);
  img.color = color;
  // Pictures lie on top of plates and must let the touch through to them.
  img.raycastTarget = false;
  return img;
}

}  // namespace hud

namespace {

using hud::image;
using hud::placed;

// A button's action on the HUD of the level that is playing.
std::function<void()> onHud(void (InterfaceManager::*op)()) {
  // Holds just the method pointer and asks for the manager at each call, so the callback does
  // nothing when no manager exists and never keeps a pointer to an old one.
  return [op] {
    if (auto* im = InterfaceManager::s.get()) (im->*op)();
  };
}

// Below the loading overlay, above anything a level scene draws on its own canvases.
constexpr int kHudSortOrder = 100;

const eng::Color kPanel = eng::Color::hex("#101318d9");
const eng::Color kBorder = eng::Color::hex("#2b313b");
const eng::Color kAccent = eng::Color::hex("#f29e38");
const eng::Color kText = eng::Color::hex("#f4f1ea");
const eng::Color kDim = eng::Color::hex("#6c717a");
// The last two hex digits are alpha: 99 is 60 percent, while kPanel's d9 is about 85.
const eng::Color kShade = eng::Color::hex("#10131899");

// Stretches over its parent, so children of a node placed directly under the canvas can anchor to
// the canvas corners. It has no Image of its own, so it groups without drawing.
eng::GameObject& node(eng::World& w, eng::GameObject& parent, const char* name) {
  auto& go = w.create(name, &parent);
  go.add<eng::RectTransform>().stretch();
  return go;
}

eng::Label& label(eng::World& w, eng::GameObject& parent, const char* name, eng::Vec2 anchor, eng::Vec2 pivot, eng::Vec2 pos,
                  eng::Vec2 size, const std::string& text, int fontSize, eng::TextAnchor align = eng::TextAnchor::MiddleCenter) {
  auto& go = placed(w, parent, name, anchor, pivot, pos, size);
  auto& l = go.add<eng::Label>();
  // fontSize is the upper limit of the fit: a longer translation shrinks towards 8 instead of
  // spilling out of its box.
  l.setText(text).setBestFit(8, fontSize);
  l.fontSize = fontSize;
  l.alignment = align;
  l.wrap = true;
  l.color = kText;
  return l;
}

// Returns the same label, so the call can wrap label(...) in place. The text already set remains
// as the fallback wording.
eng::Label& keyed(eng::Label& l, const char* key) {
  l.gameObject().add<LocalizationComponent>(key);
  return l;
}

// A dark translucent sheet over the whole canvas (pause, death and end pages sit on one).
eng::GameObject& sheet(eng::World& w, eng::GameObject& parent, const char* name, eng::Color color) {
  auto& go = node(w, parent, name);
  auto& img = go.add<eng::Image>();
  img.color = color;
  img.raycastTarget = true;  // the world behind the page takes no taps
  return go;
}

// A framed page in the middle of the canvas.
eng::GameObject& page(eng::World& w, eng::GameObject& parent, eng::Vec2 size) {
  auto& frame = placed(w, parent, "Frame", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  frame.add<eng::Image>().color = kBorder;
  auto& inner = w.create("Inner", &frame);
  // The inset of 3 on each side leaves the frame's own image visible as a thin border.
  inner.add<eng::RectTransform>().stretch().setOffsetMin({3, 3}).setOffsetMax({-3, -3});
  inner.add<eng::Image>().color = eng::Color::hex("#101318f2");
  // Six units narrower than the page and 3 below its top, so the bar stays inside the border: a
  // 520 wide page gets a 514 wide bar.
  auto& bar = placed(w, frame, "Accent", {0.5f, 1}, {0.5f, 1}, {0, -3}, {size.x - 6, 6});
  bar.add<eng::Image>().color = kAccent;
  // The outer frame is returned, not Inner, so callers' offsets are measured from the outside of
  // the border.
  return frame;
}

// A wide text button of the menu pages.
eng::Button& textButton(eng::World& w, eng::GameObject& parent, const char* name, eng::Vec2 pos, eng::Vec2 size, const char* key,
                        const char* fallback, bool accent) {
  auto& go = placed(w, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  auto& bg = go.add<eng::Image>();
  bg.sprite = hudSprite("button_wide");
  bg.color = accent ? kAccent : kBorder;
  bg.raycastTarget = true;
  auto& b = go.add<eng::Button>();
  b.targetGraphic = &bg;
  // The accent also decides where the focus prefers to start. On the leave question that is No, so
  // a hasty confirm keeps the player in the level.
  b.preferredFocus = accent;
  // The text box keeps a margin inside the plate: a 380 by 76 button leaves 356 by 62 for the
  // text.
  auto& l = label(w, go, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {size.x - 24, size.y - 14}, fallback, 30);
  if (accent) l.color = eng::Color::hex("#15161a");
  keyed(l, key);
  return b;
}

// The plate a touch control is pressed on: it takes the touches and turns the accent colour
// while held.
eng::Button& touchPlate(eng::GameObject& go, const char* sprite) {
  auto& bg = go.add<eng::Image>();
  bg.sprite = hudSprite(sprite);
  bg.raycastTarget = true;
  auto& b = go.add<eng::Button>();
  b.targetGraphic = &bg;
  b.colors.pressed = kAccent;
  return b;
}

// A round touch button with a pictogram and a small key hint in its corner.
// hintKey: the texts key of a hint that is a word, for the key names that differ by language.
eng::Button& padButton(eng::World& w, eng::GameObject& parent, const char* name, eng::Vec2 anchor, eng::Vec2 pos, float size,
                       const char* icon, const char* hint, const char* hintKey = nullptr) {
  // The anchor doubles as the pivot, so a button in a corner grows inwards from it when its size
  // changes.
  auto& go = placed(w, parent, name, anchor, anchor, pos, {size, size});
  auto& b = touchPlate(go, "button_round");
  // Icon and hint follow the button's size: at 150 the icon is 84 across and the hint box 93 wide.
  auto& pic = placed(w, go, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size * 0.56f, size * 0.56f});
  image(pic, icon, kText);
  // showKeyHints finds these labels by the name KeyHint; one with another name would not be
  // switched.
  auto& h = label(w, go, "KeyHint", {1, 0}, {1, 0}, {-size * 0.1f, size * 0.04f}, {size * 0.62f, 22}, hint, 16,
                  eng::TextAnchor::LowerRight);
  h.color = kAccent;
  if (hintKey) keyed(h, hintKey);
  return b;
}

eng::Label& counter(eng::World& w, eng::GameObject& parent, const char* name, eng::Vec2 pos, const char* icon, eng::Color iconColor,
                    const std::string& text, float width) {
  auto& box = placed(w, parent, name, {0, 1}, {0, 1}, pos, {width, 44});
  box.add<eng::Image>().color = kPanel;
  auto& pic = placed(w, box, "Icon", {0, 0.5f}, {0, 0.5f}, {6, 0}, {34, 34});
  image(pic, icon, iconColor);
  // The text starts at 46, which is the icon's 6 + 34 plus a gap of 6, and ends 6 short of the
  // right edge: a width of 170 leaves 118.
  return label(w, box, "Count", {0, 0.5f}, {0, 0.5f}, {46, 0}, {width - 52, 40}, text, 28, eng::TextAnchor::MiddleLeft);
}

void buildStatus(eng::World& w, eng::GameObject& hud, InterfaceManager& im) {
  auto& status = node(w, hud, "Status");
  // Counts a gap after the last cell as well: 13 * 34 = 442, so the bar starts 458 wide.
  // fitHealthFrame drops that gap and gives 454 for all 13.
  const float row = kHealthCells * (kHealthCellSize + kHealthCellGap);
  auto& bar = placed(w, status, "HealthBar", {0, 1}, {0, 1}, {20, -16}, {row + 2 * kHealthFramePad, 40});
  bar.add<eng::Image>().color = kPanel;
  // Has to remain a direct child of the bar, because fitHealthFrame resizes the parent of the
  // cells. Vertically 5 + 30 + 5 fills the bar's 40.
  auto& cells = placed(w, bar, "Cells", {0, 0}, {0, 0}, {kHealthFramePad, 5}, {row, kHealthCellSize});
  buildHealthCells(cells);
  im.HealthBar = &cells;
  im.CashCountT = &counter(w, status, "Cash", {20, -62}, "coin", eng::Color::hex("#e0b341"), "x 0000", 170);
  // Starts at 196, 6 past the right edge of the cash box (20 + 170).
  im.FoodCountT = &counter(w, status, "Food", {196, -62}, "food", eng::Color::hex("#8cc56b"), "0", 110);
}

void buildUpPanel(eng::World& w, eng::GameObject& hud, InterfaceManager& im) {
  auto& up = node(w, hud, "UpPanel");
  im.UpPanel = &up;

  auto& pause = padButton(w, up, "Pause", {1, 1}, {-20, -16}, 84, "pause", "P");
  // Pause is bound to a click, while the medkit, weapon and reload buttons below use onPress and
  // act as soon as they are touched.
  pause.setOnClick(onHud(&InterfaceManager::Pause));

  auto& medkit = padButton(w, up, "Medkit", {0, 1}, {20, -116}, 96, "medkit", "H");
  medkit.onPress.add(onHud(&InterfaceManager::OnMedKitButton));
  // With its pivot at the top the count hangs under the button, from y = -210 to -240, which keeps
  // it above the first status line at -256. Moving the medkit means moving both.
  im.MedicalChestCountT = &label(w, medkit.gameObject(), "Count", {0.5f, 0}, {0.5f, 1}, {0, 2}, {96, 30}, "X0", 24);

  // The weapon panel: the weapon in hand and its rounds; tapping it switches weapons.
  auto& weapon = placed(w, up, "Weapon", {1, 1}, {1, 1}, {-116, -16}, {260, 84});
  touchPlate(weapon, "panel_weapon").onPress.add([] { HeroLink::ChangeWeapon(); });
  auto& icon = placed(w, weapon, "WeaponImage", {0, 0.5f}, {0, 0.5f}, {10, 0}, {150, 60});
  auto& wimg = icon.add<eng::Image>();
  wimg.raycastTarget = false;
  im.WeaponImage = &wimg;
  im.tAmmoCount = &label(w, weapon, "AmmoCount", {1, 0.5f}, {1, 0.5f}, {-10, 6}, {94, 40}, "0/0", 26, eng::TextAnchor::MiddleRight);
  auto& swap = placed(w, weapon, "SwapIcon", {1, 0}, {1, 0}, {-64, 6}, {22, 22});
  image(swap, "switch", kDim);
  auto& hint = label(w, weapon, "KeyHint", {1, 0}, {1, 0}, {-10, 4}, {50, 22}, "Q", 16, eng::TextAnchor::LowerRight);
  hint.color = kAccent;

  // Sits on the weapon panel and not on the bar, so hiding the bar does not deactivate the gauge
  // with it.
  auto& gauge = weapon.add<ReloadGauge>();
  auto& bar = placed(w, weapon, "ReloadBar", {0.5f, 0}, {0.5f, 0}, {0, 4}, {240, 10});
  bar.add<eng::Image>().color = kShade;
  auto& fillGo = w.create("Fill", &bar);
  // Inset by 2, so the fill measures 236 by 6 inside the 240 by 10 bar and keeps a dark rim.
  fillGo.add<eng::RectTransform>().stretch().setOffsetMin({2, 2}).setOffsetMax({-2, -2});
  auto& fill = fillGo.add<eng::Image>();
  fill.color = kAccent;
  fill.raycastTarget = false;
  fill.setFill(eng::FillMethod::Horizontal, eng::FillOrigin::Left);
  fill.fillAmount = 0;
  // Hidden and empty until a reload; the gauge gets both links, the bar for visibility and the
  // fill for progress.
  bar.setActive(false);
  gauge.bar = &bar;
  gauge.fill = &fill;

  auto& reload = padButton(w, up, "Reload", {1, 1}, {-20, -112}, 84, "reload", "R");
  reload.onPress.add([] { HeroLink::Reload(); });
}

// What each key does, in a thin strip along the bottom edge where the ground is: shown
// instead of the touch buttons while a keyboard or a pad plays.
struct StripEntry {
  const char* key;  // the key's name, or a texts key for the names that are words
  const char* pad;  // the pad button's name
  const char* action;   // texts key
  const char* fallback;
};

// The order here is the order on screen, and both rows are made from this table. Names that read
// the same in any language stand as they are; Hud_KeySpace is the one key name that goes through
// the texts.
const StripEntry kStrip[] = {
    {"\u2190 \u2192", "\u2190 \u2192", "Hud_ActMove", "Move"}, {"Hud_KeySpace", "A", "Hud_ActJump", "Jump"},
    {"J", "RB", "Hud_ActFire", "Fire"},                        {"K", "B", "Hud_ActKick", "Kick"},
    {"Q", "Y", "Hud_ActWeapon", "Weapon"},                     {"R", "X", "Hud_ActReload", "Reload"},
    {"H", "LB", "Hud_ActMedkit", "Medkit"},                    {"P", "Start", "Hud_ActPause", "Pause"}};

// The prefix alone separates a texts key from a literal name, so a word stored under a key without
// Hud_ would be printed as the raw key.
bool isWord(const char* keyName) { return std::string_view(keyName).starts_with("Hud_"); }

void stripRow(eng::World& w, eng::GameObject& strip, const char* name, bool pad) {
  auto& row = node(w, strip, name);
  // A key named by a word ("Space", "Пробел") gets a wider entry than the letters, or its name
  // shrinks below the others'.
  constexpr float kWordShare = 1.35f;
  // The pad row has no worded names, so there each entry counts as 1.
  auto share = [pad](const StripEntry& e) { return !pad && isWord(e.key) ? kWordShare : 1.f; };
  float shares = 0;
  // The total is needed before the first entry can be placed, since each width is a part of it.
  for (const auto& e : kStrip) shares += share(e);
  float x = 0;
  for (const auto& e : kStrip) {
    const char* keyName = pad ? e.pad : e.key;
    // The widths add up to 1280 whatever the table holds. Eight pad entries get 160 each; on the
    // keyboard row the total is 7 + 1.35 = 8.35, so Space gets about 207 and the others about 153.
    const float cell = 1280.f * share(e) / shares;
    auto& c = placed(w, row, "Entry", {0, 0.5f}, {0, 0.5f}, {x, 0}, {cell, 30});
    x += cell;
    // The key name takes the left 42 percent, aligned right, and the action the rest, aligned
    // left, so the two meet with 6 between them. In a 160 wide entry the name ends at 67.2 and the
    // action starts at 73.2.
    auto& k = label(w, c, "Key", {0, 0.5f}, {0, 0.5f}, {6, 0}, {cell * 0.42f - 6, 26}, keyName, 17, eng::TextAnchor::MiddleRight);
    k.color = kAccent;
    k.style = eng::FontStyle::Bold;
    if (isWord(keyName)) keyed(k, keyName);
    keyed(label(w, c, "Action", {0, 0.5f}, {0, 0.5f}, {cell * 0.42f + 6, 0}, {cell * 0.58f - 8, 26}, e.fallback, 17,
                eng::TextAnchor::MiddleLeft),
          e.action);
  }
}

void buildKeyStrip(eng::World& w, eng::GameObject& down) {
  auto& strip = placed(w, down, "KeyStrip", {0.5f, 0}, {0.5f, 0}, {0, 0}, {1280, 30});
  strip.add<eng::Image>().color = kShade;
  // Both rows cover the same rectangle and both are left active, so they overlap unless one is
  // hidden before the strip is shown.
  stripRow(w, strip, "Keys", false);
  stripRow(w, strip, "Pad", true);
  strip.setActive(false);
}

void buildDownPanel(eng::World& w, eng::GameObject& hud, InterfaceManager& im) {
  auto& down = node(w, hud, "DownPanel");
  im.DownPanel = &down;

  auto& left = padButton(w, down, "ArrowLeft", {0, 0}, {36, 36}, 150, "arrow_left", "A");
  // Held controls report both ends, press and release; without the release call the hero would not
  // learn that the finger was lifted. Jump and Kick are single actions and send the press alone.
  left.onPress.add([] { HeroLink::LeftDown(); });
  left.onRelease.add([] { HeroLink::LeftUp(); });
  im.ArrowLeft = &left;
  auto& right = padButton(w, down, "ArrowRight", {0, 0}, {206, 36}, 150, "arrow_right", "D");
  right.onPress.add([] { HeroLink::RightDown(); });
  right.onRelease.add([] { HeroLink::RightUp(); });
  im.ArrowRight = &right;

  auto& fire = padButton(w, down, "Fire", {1, 0}, {-36, 36}, 170, "fire", "J");
  fire.onPress.add([] { HeroLink::ShootDown(); });
  fire.onRelease.add([] { HeroLink::ShootUp(); });
  // Stands 20 left of Fire (36 + 170 + 20 = 226), and its lower edge at 30 is exactly the height
  // of the key strip.
  auto& jump = padButton(w, down, "Jump", {1, 0}, {-226, 30}, 130, "jump", "Space", "Hud_KeySpace");
  jump.onPress.add([] { HeroLink::Jump(); });
  // Centred above Fire: both have their middle 121 from the right edge, with 20 between them
  // vertically.
  auto& kick = padButton(w, down, "Kick", {1, 0}, {-66, 226}, 110, "kick", "K");
  kick.onPress.add([] { HeroLink::Kick(); });
  buildKeyStrip(w, down);
}

void buildPausePages(eng::World& w, eng::GameObject& hud, InterfaceManager& im) {
  auto& p1 = sheet(w, hud, "Pause_1", kShade);
  auto& f1 = page(w, p1, {520, 450});
  keyed(label(w, f1, "Title", {0.5f, 1}, {0.5f, 1}, {0, -24}, {460, 60}, "PAUSE", 44), "Hud_Pause");
  // Bound to the same method as the HUD's pause button, so Pause has to work in both directions.
  textButton(w, f1, "Resume", {0, 50}, {380, 76}, "Hud_Resume", "Resume", true).setOnClick(onHud(&InterfaceManager::Pause));
  textButton(w, f1, "Leave", {0, -50}, {380, 76}, "Hud_Leave", "Leave the level", false).setOnClick(onHud(&InterfaceManager::Pause_2Go));
  textButton(w, f1, "MainMenu", {0, -150}, {380, 76}, "Hud_MainMenu", "Main menu", false)
      .setOnClick(onHud(&InterfaceManager::ExitToMenuFromPause));
  p1.setActive(false);
  im.Pause_1 = &p1;

  auto& p2 = sheet(w, hud, "Pause_2", kShade);
  auto& f2 = page(w, p2, {640, 340});
  keyed(label(w, f2, "Question", {0.5f, 1}, {0.5f, 1}, {0, -30}, {580, 150}, "Leave the level?", 32), "Hud_LeaveConfirm");
  textButton(w, f2, "Yes", {-150, -96}, {250, 76}, "Yes", "Yes", false).setOnClick(onHud(&InterfaceManager::ExitToBaseFromPause));
  textButton(w, f2, "No", {150, -96}, {250, 76}, "No", "No", true).setOnClick(onHud(&InterfaceManager::Pause_2No));
  p2.setActive(false);
  im.Pause_2 = &p2;
}

void buildEndPages(eng::World& w, eng::GameObject& hud, InterfaceManager& im) {
  auto& end = sheet(w, hud, "EndLevel", kShade);
  auto& f = page(w, end, {700, 480});
  keyed(label(w, f, "Title", {0.5f, 1}, {0.5f, 1}, {0, -28}, {640, 64}, "LEVEL COMPLETE", 46), "Hud_LevelComplete");

  // Makes one result line and returns its value label. The caption gets a texts key; the value
  // starts empty and has none, because it is a number to be filled in through the manager's link.
  auto row = [&](const char* name, float y, const char* icon, eng::Color c, const char* key, const char* fallback) -> eng::Label& {
    auto& r = placed(w, f, name, {0.5f, 1}, {0.5f, 1}, {0, y}, {600, 60});
    r.add<eng::Image>().color = eng::Color::hex("#2b313b80");
    auto& pic = placed(w, r, "Icon", {0, 0.5f}, {0, 0.5f}, {12, 0}, {44, 44});
    image(pic, icon, c);
    keyed(label(w, r, "Caption", {0, 0.5f}, {0, 0.5f}, {70, 0}, {300, 50}, fallback, 28, eng::TextAnchor::MiddleLeft), key);
    return label(w, r, "Value", {1, 0.5f}, {1, 0.5f}, {-16, 0}, {220, 54}, "", 38, eng::TextAnchor::MiddleRight);
  };
  im.CashCountEndT = &row("Cash", -110, "coin", eng::Color::hex("#e0b341"), "Hud_Earned", "Money earned");
  im.FoodCountEndT = &row("Food", -180, "food", eng::Color::hex("#8cc56b"), "Hud_FoodFound", "Food found");

  // The doubling is granted by every won level; the button only shows that it happened.
  auto& dual = placed(w, f, "DualUpB", {0.5f, 1}, {0.5f, 1}, {0, -262}, {600, 60});
  auto& dbg = dual.add<eng::Image>();
  dbg.color = eng::Color::hex("#5fbf6e");
  dbg.raycastTarget = true;
  auto& db = dual.add<eng::Button>();
  db.targetGraphic = &dbg;
  // A white tint leaves the plate's green unchanged, so the button does not look greyed out when
  // it is disabled.
  db.colors.disabled = eng::Color::white();
  auto& dl = keyed(label(w, dual, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 50}, "x2 earnings bonus", 28), "Hud_Double");
  dl.color = eng::Color::hex("#15161a");
  im.DualUpB = &db;
  im.DualUpDesc = &keyed(label(w, f, "DualUpDesc", {0.5f, 1}, {0.5f, 1}, {0, -330}, {600, 40}, "Double your earnings", 22),
                         "Hud_DoubleDesc");

  // Measured from the middle of a 480 high page, so the button covers 382 to 458 below the top and
  // clears the description, which ends at 370. It does not load the camp itself: that call belongs
  // to the button on the Pause_3 page below.
  textButton(w, f, "Continue", {0, -180}, {360, 76}, "Continue", "Continue", true).setOnClick(onHud(&InterfaceManager::Pause_3Go));
  end.setActive(false);
  im.EndLevel = &end;

  auto& p3 = sheet(w, hud, "Pause_3", kShade);
  auto& f3 = page(w, p3, {640, 320});
  keyed(label(w, f3, "Text", {0.5f, 1}, {0.5f, 1}, {0, -36}, {580, 130}, "The day is over. Time to head back to the camp.", 32),
        "Hud_DayOver");
  auto& go = textButton(w, f3, "Continue", {0, -90}, {360, 76}, "Hud_ToCamp", "To the camp", true);
  go.setOnClick(onHud(&InterfaceManager::LoadBase));
  im.ContinueB = &go;
  p3.setActive(false);
  im.Pause_3 = &p3;
}

void buildDeathScreen(eng::World& w, eng::GameObject& hud, InterfaceManager& im) {
  // Alpha 66 is 40 percent against kShade's 60, so more of the level shows through behind the
  // band.
  auto& die = sheet(w, hud, "DiePanel", eng::Color::hex("#10131866"));
  auto& band = placed(w, die, "Band", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {1280, 150});
  band.add<eng::Image>().color = kPanel;
  auto& line = placed(w, band, "Line", {0.5f, 0}, {0.5f, 0}, {0, 0}, {1280, 5});
  line.add<eng::Image>().color = eng::Color::hex("#e0524d");
  // Has no texts key, unlike the hint below: the wording stays as written here until it is set
  // through im.heroDeadLabel.
  im.heroDeadLabel = &label(w, band, "HeroDead", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 14}, {1100, 80}, "IS DEAD", 64);
  im.heroDeadLabel->color = eng::Color::hex("#e0524d");
  im.heroDeadLabel->style = eng::FontStyle::Bold;
  keyed(label(w, band, "Hint", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -46}, {1100, 40}, "A defibrillator at the camp can bring them back.",
              24),
        "Hud_DeadHint");
  // Placed on the sheet and not in the band, so its offsets count from the middle of the whole
  // canvas.
  textButton(w, die, "MainMenu", {420, -270}, {380, 76}, "Hud_MainMenu", "Main menu", true).setOnClick(onHud(&InterfaceManager::OnMainMenuIfDead));
  die.setActive(false);
  im.DiePanel = &die;
}

void buildTaskPanel(eng::World& w, eng::GameObject& hud) {
  auto& root = node(w, hud, "TaskPanel");
  // The component is on the root, which stays active while the lines, the radio and the panel are
  // hidden one by one.
  auto& tp = root.add<TaskPanel>();

  // The status lines under the medkit, beneath the panel when both show.
  for (int i = 0; i < 2; ++i) {
    // Lines are 40 high and 46 apart: the first at -256, the second at -302.
    auto& line = placed(w, root, i == 0 ? "Status0" : "Status1", {0, 1}, {0, 1}, {20, -256 - 46.f * float(i)}, {380, 40});
    line.add<eng::Image>().color = kPanel;
    auto& box = placed(w, line, "CheckBox", {0, 0.5f}, {0, 0.5f}, {6, 0}, {30, 30});
    tp.statusCheckBox[std::size_t(i)] = &image(box, "check_empty", eng::Color::white());
    tp.statusText[std::size_t(i)] = &label(w, line, "Text", {0, 0.5f}, {0, 0.5f}, {44, 0}, {328, 36}, "", 22, eng::TextAnchor::MiddleLeft);
    line.setActive(false);
    tp.oStatus[std::size_t(i)] = &line;
  }
  auto& radio = placed(w, root, "Radio", {0.5f, 1}, {0.5f, 1}, {0, -16}, {110, 110});
  touchPlate(radio, "button_round").onPress.add([] {
    // The panel is looked up at each press, so a press without one is ignored.
    if (TaskPanel::s) TaskPanel::s->OnButtonRadio();
  });
  auto& rpic = placed(w, radio, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70});
  image(rpic, "radio", kAccent);
  radio.setActive(false);
  tp.oRadio = &radio;

  // Right of the status lines, so a ticked step stays in sight while the radio talks, and clear
  // of the kick button, which he may need while he reads.
  auto& panel = placed(w, root, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {115, 40}, {680, 420});
  panel.add<eng::Image>().color = kBorder;
  auto& inner = w.create("Inner", &panel);
  inner.add<eng::RectTransform>().stretch().setOffsetMin({3, 3}).setOffsetMax({-3, -3});
  inner.add<eng::Image>().color = eng::Color::hex("#101318f2");
  auto& pic = placed(w, panel, "RadioIcon", {0, 1}, {0, 1}, {20, -16}, {56, 56});
  image(pic, "radio", kAccent);
  tp.label[0] = &label(w, panel, "Title", {0, 1}, {0, 1}, {90, -16}, {570, 56}, "", 36, eng::TextAnchor::MiddleLeft);
  tp.label[0]->color = kAccent;
  tp.label[1] = &label(w, panel, "Line1", {0.5f, 1}, {0.5f, 1}, {0, -84}, {620, 100}, "", 26, eng::TextAnchor::UpperLeft);
  tp.label[2] = &label(w, panel, "Line2", {0.5f, 1}, {0.5f, 1}, {0, -190}, {620, 100}, "", 26, eng::TextAnchor::UpperLeft);
  tp.reward = &label(w, panel, "Reward", {0, 0}, {0, 0}, {30, 104}, {400, 40}, "", 26, eng::TextAnchor::MiddleLeft);
  tp.reward->color = eng::Color::hex("#e0b341");

  auto button = [&](const char* name, eng::Vec2 pos, const char* key, const char* fallback, bool accent, int code) {
    auto& b = textButton(w, panel, name, pos, {240, 70}, key, fallback, accent);
    auto& rt = *b.gameObject().get<eng::RectTransform>();
    // textButton anchors to the middle of the parent; this moves anchor and pivot to the bottom
    // centre and then applies pos again, so y = 22 becomes the space under the button.
    rt.setAnchors({0.5f, 0}, {0.5f, 0}).setPivot({0.5f, 0}).setAnchoredPosition(pos);
    // The code is captured by value because the callback outlives this function. The codes must
    // agree with TaskPanel::OnButton: 1 accept, 2 decline, 3 OK.
    b.setOnClick([code] {
      if (TaskPanel::s) TaskPanel::s->OnButton(code);
    });
    return &b.gameObject();
  };
  tp.oAcceptB = button("Accept", {-140, 22}, "Accept", "Accept", true, 1);
  tp.oDeclineB = button("Decline", {140, 22}, "Hud_Decline", "Decline", false, 2);
  // Spans -120 to 120 and so overlaps Accept (-260 to -20) and Decline (20 to 260); it can replace
  // that pair but not stand beside it.
  tp.oOkB = button("OK", {0, 22}, "OK", "OK", true, 3);
  panel.setActive(false);
  tp.oTaskPanel = &panel;

  tp.CheckBoxFullS = hudSprite("check_full");
}

}  // namespace

eng::GameObject& buildManagers(eng::World& w) {
  // Lives until the function returns, so the whole construction falls inside one batch.
  eng::Batch batch(w);
  auto& managers = w.create("Managers");
  // Has to exist before the builders run, as they take it by reference and fill its fields.
  auto& im = managers.add<InterfaceManager>();
  managers.add<PlayerInput>();
  managers.add<TouchControls>();

  // A separate object, not a child of Managers: removing one does not remove the other, and
  // showKeyHints finds this one by name.
  auto& hud = w.create(kHudCanvasName);
  hud.add<eng::Canvas>().sortOrder = kHudSortOrder;
  buildStatus(w, hud, im);
  buildUpPanel(w, hud, im);
  buildDownPanel(w, hud, im);
  buildTaskPanel(w, hud);
  // The pages are added after the controls, so they come later among the canvas's children than
  // what they cover.
  buildPausePages(w, hud, im);
  buildEndPages(w, hud, im);
  buildDeathScreen(w, hud, im);
  return managers;
}

// Switches the small hints on the round buttons and on the weapon panel. The key strip's labels
// are named Key and are not affected. Without a HUD in the world the call does nothing.
void showKeyHints(eng::World& w, bool on) {
  auto* hud = w.find(kHudCanvasName);
  if (!hud) return;
  hud->walk([on](eng::GameObject& go) {
    if (go.name() == "KeyHint") go.setActive(on);
  });
}

}  // namespace holdout
