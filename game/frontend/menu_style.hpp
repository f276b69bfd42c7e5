#pragma once
// The look shared by the start-up screens, the menu and the advert: dark translucent sheets,
// one warm accent, white text. Every builder returns what the caller wires up next.
#include <functional>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/draw_types.hpp"

namespace eng {
class World;
class GameObject;
class Button;
class Label;
class Image;
class Toggle;
}  // namespace eng

namespace holdout::menu_ui {

eng::Color PanelColor();  // #101318 at 85 %
eng::Color BorderColor();
eng::Color AccentColor();
eng::Color TextColor();
eng::Color DisabledColor();

// A root object with a canvas drawn at sortOrder.
eng::GameObject& CanvasRoot(eng::World& w, const std::string& name, int sortOrder, eng::GameObject* parent = nullptr);
// An empty rectangle centred on pos (anchor at the parent's point `anchor`).
eng::GameObject& Box(eng::World& w, eng::GameObject& parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                     eng::Vec2 anchor = {0.5f, 0.5f});
// Covers the parent and takes every touch, so nothing underneath reacts.
eng::Image& Shade(eng::World& w, eng::GameObject& parent, const std::string& name, float alpha);
// A framed sheet in the panel colour.
eng::GameObject& Sheet(eng::World& w, eng::GameObject& parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size);
// Text by localisation key (empty key: the literal text stays as given).
eng::Label& Caption(eng::World& w, eng::GameObject& parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                    const std::string& key, int fontSize, const std::string& literal = {});
// A framed button with a caption; accent buttons carry the warm colour.
eng::Button& MenuButton(eng::World& w, eng::GameObject& parent, const std::string& name, eng::Vec2 pos,
                        eng::Vec2 size, const std::string& key, std::function<void()> onClick, bool accent = false);
// Greys a button out (and back) so a disabled one reads as such without its tint.
void SetButtonUsable(eng::Button& b, bool usable);
// A switch: the box shows a check mark while on; the caption sits to its right.
eng::Toggle& Switch(eng::World& w, eng::GameObject& parent, const std::string& name, eng::Vec2 pos,
                    const std::string& key, const std::string& literal = {});
// A sprite from the baked atlases ("menu/skyline") placed at anchor + pos with its pivot there;
// nothing is drawn when the art is missing. Large pictures are drawn as tiles: the software
// renderer behind screenshots smears textured triangles that span most of the screen.
eng::GameObject& Picture(eng::World& w, eng::GameObject& parent, const std::string& name, const std::string& sprite,
                         eng::Vec2 pos, eng::Vec2 size, eng::Vec2 anchor = {0.5f, 0.5f},
                         eng::Vec2 pivot = {0.5f, 0.5f});

}  // namespace holdout::menu_ui
