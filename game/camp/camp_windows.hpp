#pragma once
// The building windows of the camp, each built by its own part into the Base scene's canvas.
// Every builder returns the window's root object, hidden; BaseControl shows and hides it
// (WindowsEnterHousesUI, by BUILDING_TYPE) and the window's own controller does the rest.
namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace holdout {

// game/camp/gun_shop.cpp: GunShopControl with its pages, sliders and purchase windows.
eng::GameObject& buildGunShopWindow(eng::World& w, eng::GameObject& canvas);
// game/camp/warehouse.cpp: browsing and selling, equipping survivors.
eng::GameObject& buildWarehouseWindow(eng::World& w, eng::GameObject& canvas);
// game/camp/workshop.cpp: weapon upgrades with the preview sliders.
eng::GameObject& buildWorkshopWindow(eng::World& w, eng::GameObject& canvas);

}  // namespace holdout
