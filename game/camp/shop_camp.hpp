#pragma once
// What the gun shop, the warehouse and the workshop ask of the rest of the camp: the money,
// the base screen (top bar, not-enough-money window, its shared confirmation, closing the
// building windows) and the living quarters after a weapon was handed out. Every call is
// harmless when the camp is not there (a window tried on its own).
#include <string>

#include "engine/render/draw_types.hpp"
#include "game/core/costs.hpp"
#include "game/core/item_stock.hpp"

namespace eng {
class GameObject;
class Image;
}  // namespace eng

namespace holdout::shop {

int Money();
void SetMoney(int money);
int BuildingLevel(BUILDING_TYPE b);
// The text of a localisation key in the current language.
std::string Text(const std::string& key);
void Save();
void PlayBuySound();
// After money changed hands: the till's sound and the base screen's top bar.
void Traded();

void RefreshTopBar();
void ShowNotEnoughMoney();
void CloseBuildingWindows();
// The base screen's yes/no window with a text and a price; the reply comes once.
void AskConfirmation(const std::string& text, int price, Rerly reply);
void CloseConfirmation();
// The living quarters window shown again, told which weapon was just equipped.
void BackToLivingQuarters(const std::string& sprite, const WareHouseItemPtr& item);
// The living quarters window shown again on the selected survivor's page, nothing chosen.
void BackToLivingQuartersPage();
// The living quarters' notice that there is no weapon to hand out, if the camp has one.
eng::GameObject* LivingQuartersNotice();
// The warehouse window of the camp (the gun shop sends the player there to make room).
eng::GameObject* WarehouseWindow();

// A picture by atlas name ("weapons/icon/usp", or the data's "Items/Icons/..." names).
eng::Sprite ItemSprite(const std::string& dataName);
// Puts the sprite into the image at its native size, then scales that size.
void ShowPicture(eng::Image& image, const eng::Sprite& sprite, float scale = 1.0f);

}  // namespace holdout::shop
