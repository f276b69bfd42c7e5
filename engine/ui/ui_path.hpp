#pragma once
// Interface paths: the names from the canvas object down to an element, joined by '/'
// ("HUD/DownPanel/ArrowLeft"). When siblings share a name, the second and later ones are
// told apart as "Name#2", "Name#3", ... in their sibling order.
#include <string>
#include <string_view>

namespace eng {

class GameObject;
class World;

std::string uiPath(const GameObject& go);
// Inactive elements are found too; nullptr when no canvas has that path.
GameObject* findUiPath(const World& world, std::string_view path);

}  // namespace eng
