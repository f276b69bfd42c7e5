/*
 * Connects the shop windows to the account, the base screen and the living quarters through small
 * free functions that hold no state of their own. Each looks up the current singleton when called
 * and does nothing, or returns zero or null, when it is absent. The two ways back to the living
 * quarters share a pair of helpers: one shows the window, the other makes sure the survivor's page
 * is open.
 */
#include "game/camp/shop_camp.hpp"

#include "engine/ui/controls.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/camp/base_control.hpp"
#include "game/camp/camp_services.hpp"
#include "game/camp/camp_style.hpp"
#include "game/camp/living_rooms.hpp"
#include "game/camp/shop_rules.hpp"
#include "game/camp/warehouse.hpp"
#include "game/core/account.hpp"
#include "game/core/core_services.hpp"
#include "game/core/game_manager.hpp"

namespace holdout::shop {

int Money() { return AccountManager::instance ? AccountManager::instance->CountMoney() : 0; }

// CountMoney is overloaded: with an argument it sets the sum, without one it reads it. The sum
// given is the new total, not a difference.
void SetMoney(int money) {
  if (AccountManager::instance) AccountManager::instance->CountMoney(money);
}

int BuildingLevel(BUILDING_TYPE b) { return AccountData::Building(b); }

std::string Text(const std::string& key) { return camp::Loc(key); }

void Save() { CoreServices::SaveProgress(); }

void PlayBuySound() { camp::PlayUiSound("Interface/Buy"); }

void Traded() {
  PlayBuySound();
  RefreshTopBar();
}

void RefreshTopBar() {
  if (BaseControl::s) BaseControl::s->InitInterface();
}

void ShowNotEnoughMoney() {
  if (BaseControl::s) camp::Show(BaseControl::s->WindowEnoughCash.get());
}

void CloseBuildingWindows() {
  if (BaseControl::s) BaseControl::s->OffAllEnterWindows();
}

// Without a base screen or its confirmation window the reply is dropped and never called, so
// callers must not count on an answer.
void AskConfirmation(const std::string& text, int price, Rerly reply) {
  if (!BaseControl::s) return;
  if (auto* c = BaseControl::s->confirm()) c->Open(text, price, std::move(reply));
}

void CloseConfirmation() {
  if (!BaseControl::s) return;
  if (auto* c = BaseControl::s->confirm()) c->Close();
}

namespace {

// Showing the window again may open it on its list; the survivor's page is where the player was.
LivingRoomsControl* showLivingQuarters() {
  if (!BaseControl::s) return nullptr;
  camp::Show(BaseControl::s->WindowsEnterHousesUI[std::size_t(idx(BUILDING_TYPE::LIFEHOUSE))].get());
  return BaseControl::s->LivingRooms.get();
}

void showPage(LivingRoomsControl& rooms) {
  // The page is opened only when a survivor is selected and it is not up already; opening it again
  // would be needless work on a page the player is looking at.
  if (Hero::selHero && (!rooms.PanelTwo || !rooms.PanelTwo->activeSelf())) rooms.OpenPanelTwo();
}

}  // namespace

// The window is shown first, then told about the weapon, and the page comes last, so that it opens
// with the choice already made.
void BackToLivingQuarters(const std::string& sprite, const WareHouseItemPtr& item) {
  if (auto* rooms = showLivingQuarters()) {
    rooms->SetChoosenWeapon(sprite, item);
    showPage(*rooms);
  }
}

void BackToLivingQuartersPage() {
  if (auto* rooms = showLivingQuarters()) showPage(*rooms);
}

eng::GameObject* LivingQuartersNotice() {
  if (!BaseControl::s || !BaseControl::s->LivingRooms) return nullptr;
  return BaseControl::s->LivingRooms->NotWeaponW.get();
}

eng::GameObject* WarehouseWindow() {
  // The window registered with the base screen comes first; the warehouse control's own object
  // serves when the camp has none.
  if (BaseControl::s)
    if (auto* go = BaseControl::s->WindowsEnterHousesUI[std::size_t(idx(BUILDING_TYPE::WAREHOUSE))].get()) return go;
  return WareHouseControl::s ? &WareHouseControl::s->gameObject() : nullptr;
}

eng::Sprite ItemSprite(const std::string& dataName) { return camp::LoadSprite(ItemSpriteName(dataName)); }

// The size is worked out afresh from the sprite at each call, so repeated calls do not add up: a
// 160 by 80 picture at scale 0.5 gives 80 by 40 every time. An image without a rect transform gets
// the sprite only.
void ShowPicture(eng::Image& image, const eng::Sprite& sprite, float scale) {
  image.sprite = sprite;
  auto* rect = image.gameObject().get<eng::RectTransform>();
  if (!rect) return;
  // Without a sprite (no drawing installed) the box keeps a picture's usual size.
  const eng::Vec2 native = sprite.valid() ? sprite.pixelSize : eng::Vec2{160, 80};
  rect->setSize(native * scale);
}

}  // namespace holdout::shop
