#pragma once
// Interface pieces the gun shop, the warehouse and the workshop share on top of the camp's
// look: value bars, arrow buttons, a price line with the money icon, a count window, and a
// stock place cell.
#include <functional>
#include <string>

#include "game/camp/camp_style.hpp"

namespace eng {
class Slider;
}

namespace holdout {
class WHIPlace;
}

namespace holdout::shop {

// "shop/<region>".
std::string Art(const std::string& region);

// A button handler that calls into a behaviour while it lives.
template <class T>
std::function<void()> Call(eng::Ref<T> target, std::function<void(T&)> fn) {
  return [target, fn = std::move(fn)] {
    if (target) fn(*target);
  };
}

// A building window of the shop's size with its title, hidden; its content goes under
// camp::Body(root).
eng::GameObject& ShopWindow(eng::World& w, eng::GameObject& canvas, const std::string& name, const std::string& titleKey);

// The previous / next page arrows, one above the other, with their on and off looks.
struct PageArrows {
  eng::Image* up = nullptr;
  eng::Image* down = nullptr;
  std::string onUp = Art("page/up_on"), offUp = Art("page/up_off"), onDown = Art("page/down_on"), offDown = Art("page/down_off");
};
PageArrows MakePageArrows(eng::World& w, eng::GameObject& parent, eng::Vec2 centre, std::function<void()> onUp,
                          std::function<void()> onDown);

struct ValueBar {
  eng::Slider* slider = nullptr;
  eng::Image* preview = nullptr;  // the paler fill behind, showing the value after an upgrade
  eng::Label* value = nullptr;
};
// A caption on the left, a framed bar and its value text on the right.
ValueBar MakeValueBar(eng::World& w, eng::GameObject& parent, const std::string& name, const camp::Place& at,
                      const std::string& captionKey, bool withPreview);
void SetBar(eng::Slider& s, float max, float value);

// An arrow picture that is also its button.
eng::Image& ArrowButton(eng::World& w, eng::GameObject& parent, const std::string& name, const camp::Place& at,
                        const std::string& sprite, std::function<void()> onClick);
// Shows a page arrow's on or off look and lets it take taps only when on.
void SetArrow(eng::Image* arrow, bool on, const std::string& onSprite, const std::string& offSprite);

// The money icon and an accent number beside it; returns the number label.
eng::Label& PriceLine(eng::World& w, eng::GameObject& parent, const std::string& name, const camp::Place& at, int fontSize = 30);

// A window asking for an amount: picture, description, fewer / count / more, the price and
// yes / no. Returned hidden.
struct CountWindowParts {
  eng::GameObject* root = nullptr;
  eng::Image* icon = nullptr;
  eng::Label* desc = nullptr;
  eng::Label* count = nullptr;
  eng::Label* price = nullptr;
  eng::Image* fewer = nullptr;  // the decrease arrow
  eng::Image* more = nullptr;
  eng::Button* yes = nullptr;
  eng::Button* no = nullptr;
};
CountWindowParts MakeCountWindow(eng::World& w, eng::GameObject& parent, const std::string& name, const camp::Text& title,
                                 const std::string& yesKey);

// One stock place (picture, name, level, count, carried mark and its button) as WHIPlace
// draws it; the button caption is a key.
WHIPlace& MakePlace(eng::World& w, eng::GameObject& parent, const std::string& name, const camp::Place& at,
                    const std::string& buttonKey);

}  // namespace holdout::shop
