#pragma once
// The level's interface, built in code for a phone held in landscape (1280x720 reference):
// the "HUD" canvas with the status bar (health cells, medkits, money, food, weapon panel),
// the two halves of the touch controls, the pause pages, the end pages, the death screen and
// the radio task panel, wired to an InterfaceManager and a TaskPanel on "Managers".
//
// Paths the driver and the tests press, all below "HUD/":
//   Status/HealthBar, Status/Medkit/Count, Status/Cash/Count, Status/Food/Count
//   UpPanel/Pause, UpPanel/Medkit, UpPanel/Weapon (switch), UpPanel/Reload
//   DownPanel/ArrowLeft, DownPanel/ArrowRight, DownPanel/Jump, DownPanel/Fire, DownPanel/Kick
//   Pause_1/Resume, Pause_1/Leave; Pause_2/Yes, Pause_2/No
//   EndLevel/DualUpB, EndLevel/Continue; Pause_3/Continue; DiePanel/MainMenu
//   TaskPanel/Panel/Accept, .../Decline, .../OK; TaskPanel/Radio
#include <string>

#include "engine/render/draw_types.hpp"

namespace eng {
class World;
class GameObject;
class Image;
}  // namespace eng

namespace holdout {

// The root object of the level's interface canvas.
inline constexpr const char* kHudCanvasName = "HUD";
// Below the HUD canvas: the strip of key hints shown instead of the touch buttons.
inline constexpr const char* kKeyStripPath = "DownPanel/KeyStrip";

// "Managers" with InterfaceManager and TaskPanel, and the "HUD" canvas they drive.
eng::GameObject& buildManagers(eng::World& w);

// A region of the "hud" atlas; without a renderer (tests) or the region, an empty sprite, so
// an image falls back to a flat rectangle of its colour.
eng::Sprite hudSprite(const std::string& region);

// Pieces every level interface is built of (the HUD, a boss's health bar), in the canvas's
// reference pixels.
namespace hud {
eng::GameObject& placed(eng::World& w, eng::GameObject& parent, const char* name, eng::Vec2 anchor, eng::Vec2 pivot,
                        eng::Vec2 pos, eng::Vec2 size);
// A region of the "hud" atlas in a colour; it lets touches through to what is under it.
eng::Image& image(eng::GameObject& go, const std::string& region, eng::Color color);
}  // namespace hud

// Shows the keyboard hints on the touch buttons (desktop) or hides them (phones).
void showKeyHints(eng::World& w, bool on);

}  // namespace holdout
