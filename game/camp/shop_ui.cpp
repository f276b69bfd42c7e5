/*
 * Builds the widgets shared by the shop windows out of the camp's styled parts and hands back
 * pointers or references to the pieces that change later. The world's objects own those pieces, so
 * the returned structs are valid only while the window lives. Builders fill in neutral pictures
 * and texts; the window then writes real values, using SetBar for bars and SetArrow for arrows.
 * Positions are centre and size, with an optional anchor as the third value.
 */
#include "game/camp/shop_ui.hpp"

#include "engine/core/world.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/camp/warehouse.hpp"

namespace holdout::shop {

using camp::Place;
using camp::Text;

std::string Art(const std::string& region) { return "shop/" + region; }

eng::GameObject& ShopWindow(eng::World& w, eng::GameObject& canvas, const std::string& name, const std::string& titleKey) {
  auto& root = camp::Window(w, canvas, name, {1180, 650}, Text::Key(titleKey));
  // Hidden while its content is still to be added; whoever opens it has to activate it.
  root.setActive(false);
  return root;
}

PageArrows MakePageArrows(eng::World& w, eng::GameObject& parent, eng::Vec2 centre, std::function<void()> onUp,
                          std::function<void()> onDown) {
  // Made first because its default members carry the sprite names. Both arrows begin with their
  // off look, and a SetArrow call is needed to bring look and button into agreement with the
  // current page.
  PageArrows a;
  a.up = &ArrowButton(w, parent, "Up", {{centre.x, centre.y + 70}, {64, 64}}, a.offUp, std::move(onUp));
  a.down = &ArrowButton(w, parent, "Down", {{centre.x, centre.y - 70}, {64, 64}}, a.offDown, std::move(onDown));
  return a;
}

ValueBar MakeValueBar(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at,
                      const std::string& captionKey, bool withPreview) {
  ValueBar bar;
  auto& row = camp::Group(w, parent, name, at);
  // The caption takes 36 per cent, the value 90 units, and the bar what is left after two gaps of
  // 10. A row 500 wide gives a caption of 180 and a bar of 210 from 190 to 400, with the value
  // from 410 to 500. Rows under about 172 leave no room for a bar.
  const float captionW = at.size.x * 0.36f, valueW = 90, barW = at.size.x - captionW - valueW - 20;
  // One line: a long word shrinks rather than breaks.
  camp::TextLabel(w, row, "Caption", {{captionW / 2, 0}, {captionW, at.size.y}, {0, 0.5f}}, Text::Key(captionKey), 22, false).wrap = false;

  auto& frame = camp::Icon(w, row, "Bar", {{captionW + 10 + barW / 2, 0}, {barW, 26}, {0, 0.5f}}, Art("slider/frame"));
  frame.type = eng::ImageType::Simple;
  // Created ahead of the real fill so that it lies behind it, with the same inset of 4 so that
  // both line up inside the frame.
  if (withPreview) {
    auto& pv = w.create("Preview", &frame.gameObject());
    pv.add<eng::RectTransform>().stretch().setOffsetMin({4, 4}).setOffsetMax({-4, -4});
    auto& img = pv.add<eng::Image>();
    img.sprite = camp::LoadSprite(Art("slider/preview"));
    img.type = eng::ImageType::Filled;
    img.setFill(eng::FillMethod::Horizontal, eng::FillOrigin::Left);
    // Empty until the window sets a share from 0 to 1; it is not tied to the slider, so SetBar
    // does not move it.
    img.fillAmount = 0;
    img.raycastTarget = false;
    bar.preview = &img;
  }
  // The inset sits on this area and not on the fill itself, because the slider drives the fill's
  // rect and needs a parent that marks the full length.
  auto& area = w.create("FillArea", &frame.gameObject());
  area.add<eng::RectTransform>().stretch().setOffsetMin({4, 4}).setOffsetMax({-4, -4});
  auto& fill = w.create("Fill", &area);
  auto& fillRect = fill.add<eng::RectTransform>().stretch();
  auto& fillImg = fill.add<eng::Image>();
  fillImg.sprite = camp::LoadSprite(Art("slider/fill"));
  fillImg.raycastTarget = false;
  auto& slider = frame.gameObject().add<eng::Slider>();
  slider.fillRect = &fillRect;
  bar.slider = &slider;

  // Anchored to the row's right edge, hence the negative offset of half its width.
  bar.value = &camp::TextLabel(w, row, "Value", {{-valueW / 2, 0}, {valueW, at.size.y}, {1, 0.5f}}, Text::Plain(""), 24);
  bar.value->color = camp::Palette::accent();
  return bar;
}

void SetBar(eng::Slider& s, float max, float value) {
  // A scale whose ends meet cannot show a share; half a scale below it keeps the bar sensible.
  if (max == 0) s.setRange(max / 2, max);
  else s.setRange(0, max);
  // The range is set before the value so that the value is placed on the new scale and not on that
  // of the item shown before.
  s.setValue(value);
}

eng::Image& ArrowButton(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at,
                        const std::string& sprite, std::function<void()> onClick) {
  auto& b = camp::IconButton(w, parent, name, at, sprite, std::move(onClick));
  // Picture and button sit on the same object, which is what lets SetArrow reach the button from
  // the image alone.
  return *b.gameObject().get<eng::Image>();
}

// A null arrow is ignored, so a window without page arrows can call this too.
void SetArrow(eng::Image* arrow, bool on, const std::string& onSprite, const std::string& offSprite) {
  if (!arrow) return;
  arrow->sprite = camp::LoadSprite(on ? onSprite : offSprite);
  if (auto* b = arrow->gameObject().get<eng::Button>()) b->setInteractable(on);
}

eng::Label& PriceLine(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at, int fontSize) {
  auto& line = camp::Group(w, parent, name, at);
  // The icon is square and at most 40 units. In a line of 220 by 48 it takes 40, and the number
  // gets the 172 units from 48 to the right edge.
  const float icon = std::min(at.size.y, 40.f);
  camp::Icon(w, line, "Money", {{icon / 2, 0}, {icon, icon}, {0, 0.5f}}, camp::SpriteName("icons/money"));
  auto& value = camp::TextLabel(w, line, "Value", {{icon + 8 + (at.size.x - icon - 8) / 2, 0}, {at.size.x - icon - 8, at.size.y}, {0, 0.5f}},
                                Text::Plain("0"), fontSize, false);
  value.color = camp::Palette::accent();
  return value;
}

// The arrows and both answer buttons come without handlers; the caller attaches them through the
// returned parts, and until then a tap has no effect.
CountWindowParts MakeCountWindow(eng::World& w, eng::GameObject& parent, const std::string& name, const Text& title,
                                 const std::string& yesKey) {
  CountWindowParts p;
  p.root = &camp::Window(w, parent, name, {640, 420}, title);
  auto& f = camp::Body(*p.root);
  p.icon = &camp::Icon(w, f, "Icon", {{-200, 40}, {160, 128}}, Art("items/icon/food"));
  p.desc = &camp::TextLabel(w, f, "Desc", {{90, 110}, {400, 56}}, Text::Plain(""), 28);
  p.fewer = &ArrowButton(w, f, "Fewer", {{-10, 30}, {64, 64}}, Art("arrow/black"), {});
  // The count, like the picture and the price, is only a starting value that the window must
  // overwrite before showing itself.
  p.count = &camp::TextLabel(w, f, "Count", {{90, 30}, {130, 60}}, Text::Plain("1x"), 34);
  p.more = &ArrowButton(w, f, "More", {{190, 30}, {64, 64}}, Art("arrow/white"), {});
  p.price = &PriceLine(w, f, "Price", {{90, -50}, {220, 48}}, 32);
  p.yes = &camp::TextButton(w, f, "Yes", {{-130, -150}, {220, 64}}, Text::Key(yesKey));
  p.no = &camp::TextButton(w, f, "No", {{130, -150}, {220, 64}}, Text::Key("Cancel"), {}, camp::ButtonLook::Dark);
  p.root->setActive(false);
  return p;
}

WHIPlace& MakePlace(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at, const std::string& buttonKey) {
  auto& cell = camp::Panel(w, parent, name, at);
  auto& place = cell.add<WHIPlace>();
  camp::Icon(w, cell, "Back", {{0, 40}, {at.size.x - 16, 170}}, Art("place"));
  place.WeaponI = &camp::Icon(w, cell, "Picture", {{0, 49}, {160, 80}}, Art("items/icon/food"));
  // Anchored to the top right corner: a centre 30 units in leaves a margin of 10 around the 40
  // unit mark.
  place.iOwner = &camp::Icon(w, cell, "Carried", {{-30, -30}, {40, 40}, {1, 1}}, Art("carried"));
  place.ItemDesc = &camp::TextLabel(w, cell, "Name", {{0, -70}, {at.size.x - 20, 40}}, Text::Plain(""), 26);
  place.LvlDesc = &camp::TextLabel(w, cell, "Level", {{0, -110}, {at.size.x - 20, 34}}, Text::Plain(""), 24);
  place.LvlDesc->color = camp::Palette::accent();
  // The count shares its spot with the level above, so a place should fill only one of the two and
  // leave the other empty.
  place.tNum = &camp::TextLabel(w, cell, "Count", {{0, -110}, {at.size.x - 20, 34}}, Text::Plain(""), 24);
  place.tNum->color = camp::Palette::accent();
  // The handler holds a reference that is checked at each tap, and not a bare pointer, so a tap
  // that arrives after the place has gone does nothing.
  eng::Ref<WHIPlace> self(&place);
  place.MainBut = &camp::TextButton(w, cell, "Button", {{0, 40}, {at.size.x - 40, 54}, {0.5f, 0}}, Text::Key(buttonKey), [self] {
    if (self) self->OnButton();
  });
  return place;
}

}  // namespace holdout::shop
