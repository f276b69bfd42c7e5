#pragma once
// The camp's shared look: every window of the base screen and of its buildings is built from
// these pieces, so the frames, buttons and refusal windows read as one interface. All sizes
// and positions are reference pixels (1280x720, y up inside a parent, see RectTransform).
#include <functional>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/draw_types.hpp"

namespace eng {
class World;
class GameObject;
class Label;
class Image;
class Button;
}  // namespace eng

namespace holdout::camp {

// Interface colours of the camp (the game's palette).
struct Palette {
  static eng::Color panel();     // #101318 at 85 %
  static eng::Color border();    // #2b313b
  static eng::Color accent();    // #f29e38
  static eng::Color text();      // #f4f1ea
  static eng::Color disabled();  // #6c717a
  static eng::Color good();      // #5fbf6e
  static eng::Color bad();       // #e0524d
};

// Where a piece sits inside its parent: an anchor point of the parent (0..1, y up), the
// offset of the piece's centre from it and the piece's size.
struct Place {
  eng::Vec2 pos{};
  eng::Vec2 size{100, 40};
  eng::Vec2 anchor{0.5f, 0.5f};
};

// A text: a localisation key (followed by a language change) or a literal text.
struct Text {
  std::string key;
  std::string literal;
  static Text Key(std::string k) { return {std::move(k), {}}; }
  static Text Plain(std::string t) { return {{}, std::move(t)}; }
};

// "atlas/region" of a camp picture: Sprite("icon_money") is "camp/icon_money".
std::string SpriteName(const std::string& region);
// The sprite from the render system's atlases; an empty sprite without drawing.
eng::Sprite LoadSprite(const std::string& name);

// An object with only a rectangle, for grouping.
eng::GameObject& Group(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at);
// The whole parent, dimmed: sits behind a window so taps around it do not reach the camp.
eng::GameObject& Blocker(eng::World& w, eng::GameObject& parent, const std::string& name = "Blocker");

// A dark translucent panel with a border; no title.
eng::GameObject& Panel(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at);
// A window frame: a full-screen blocker, a centred bordered panel of the given size named
// "Frame" and a title label "Frame/Title" along its top. Returns the window's root (shown);
// content goes under Body(root).
eng::GameObject& Window(eng::World& w, eng::GameObject& parent, const std::string& name, eng::Vec2 size,
                        const Text& title);
// The frame of a window made by Window(): where its content goes.
eng::GameObject& Body(eng::GameObject& window);

// A label in the interface's white text; alignment centred unless said.
eng::Label& TextLabel(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at,
                      const Text& text, int fontSize = 26, bool centred = true);
// Sets a label made by TextLabel to a literal text (its key, if any, stops following).
void SetText(eng::Label& label, const std::string& text);

// A picture; native size when at.size is zero.
eng::Image& Icon(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at,
                 const std::string& spriteName);

enum class ButtonLook { Accent, Dark };
// A button with the accent fill (or a dark one), a border, white caption "Text" and the
// pressed and disabled looks; onClick may be empty (wire it later with setOnClick).
eng::Button& TextButton(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at,
                        const Text& caption, std::function<void()> onClick = {}, ButtonLook look = ButtonLook::Accent);
// A button showing a picture instead of a caption.
eng::Button& IconButton(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at,
                        const std::string& spriteName, std::function<void()> onClick = {});
// The round cross in the top right corner of a frame, named "Close".
eng::Button& CloseButton(eng::World& w, eng::GameObject& frame, std::function<void()> onClick = {});
// Makes a button usable or not and shows it: a disabled button turns grey.
void SetUsable(eng::Button& button, bool usable);

// A yes/no window: a question, an optional price line with the money icon, the yes and no
// buttons. The root is returned hidden.
struct ConfirmParts {
  eng::GameObject* root = nullptr;
  eng::Label* desc = nullptr;   // "Frame/Desc"
  eng::Label* price = nullptr;  // "Frame/Price/Value"; null without a price line
  eng::Button* yes = nullptr;   // "Frame/Yes"
  eng::Button* no = nullptr;    // "Frame/No"
};
ConfirmParts ConfirmWindow(eng::World& w, eng::GameObject& parent, const std::string& name, const Text& question,
                           bool withPrice);

// The not-enough-money window: title, explanation and an OK button ("Frame/OK") that hides
// it. Returned hidden.
eng::GameObject& NotEnoughMoneyWindow(eng::World& w, eng::GameObject& parent, const std::string& name = "WindowEnoughCash");
// A notice window of the same shape: title key, text key, OK hides it. Returned hidden.
eng::GameObject& NoticeWindow(eng::World& w, eng::GameObject& parent, const std::string& name, const Text& title,
                              const Text& message, std::function<void()> onOk = {});

// Moves a label in a row of pips to just after the last pip shown, so a survivor with few
// pips does not have the number float far off.
void PlaceAfterPip(eng::Label* label, eng::GameObject* lastPip);

// Shows or hides an object if it exists.
void Show(eng::GameObject* go, bool on = true);
inline void Hide(eng::GameObject* go) { Show(go, false); }

}  // namespace holdout::camp
