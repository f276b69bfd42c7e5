#pragma once
// The warehouse window: the stock four places a page. Opened from the base screen it sells
// weapons and parts of supply lots; opened from the living quarters it lists the uncarried
// main weapons or pistols and hands the tapped one to the selected survivor. WHIPlace draws a
// place for the warehouse and the workshop alike.
#include <array>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "game/core/item_stock.hpp"

namespace eng {
class Button;
class Image;
class Label;
}  // namespace eng

namespace holdout {

class WareHouseControl;
class WorkShopControl;

class WHIPlace final : public eng::Behaviour {
  ENG_COMPONENT(WHIPlace)
 public:
  WareHouseItemPtr item;
  eng::Ref<eng::Label> ItemDesc, LvlDesc, tNum;
  eng::Ref<eng::Image> WeaponI, iOwner;
  eng::Ref<eng::Button> MainBut;
  eng::Ref<WorkShopControl> WSC;
  eng::Ref<WareHouseControl> WHC;

  void Init(const WareHouseItemPtr& item_);
  void OnButton();
  void remapRefs(const eng::CloneMap& map) override;
};

class SellWindow : public eng::Behaviour {
 public:
  eng::Ref<WareHouseControl> WHControl;
  eng::Ref<eng::Label> CountMoneyT;
  eng::Ref<eng::Image> ProductImage;
  eng::Ref<eng::Button> ConfirmB, NoConfirmB;
  eng::Ref<eng::Button> CloseB, CloseB_2;
  eng::Ref<eng::GameObject> Buttons_Panel_2;

  void remapRefs(const eng::CloneMap& map) override;

 protected:
  // The warehouse's own controls back, the window hidden.
  void giveBack(bool bothCloseButtons);
};

class WindowSellWeapon final : public SellWindow {
  ENG_COMPONENT(WindowSellWeapon)
 public:
  // Opens for one weapon at one price; the reply is taken once.
  void Offer(int costWeapon, const WareHouseItemPtr& item);
  void YesWeaponSelling(int costWeapon, const WareHouseItemPtr& item);
  void NoNotWeaponSell();
  bool pending() const { return pending_; }

 private:
  bool pending_ = false;
};

class WindowSellProvision final : public SellWindow {
  ENG_COMPONENT(WindowSellProvision)
 public:
  WareHouseItemPtr item;
  WareHouseItemType weaponID = WareHouseItemType::NONE;
  int countProvision = 1;
  int currentCost = 0;
  eng::Ref<eng::Label> CountProvision;
  eng::Ref<eng::Image> ArrowUp, ArrowDown;
  eng::Ref<eng::Button> ArrowUpB, ArrowDownB;

  void onEnable() override;
  void AddProvision();
  void RemoveProvision();
  void YesProvisionSelling(int costProvision = 0);
  void NoNotProvisionSell();
  bool pending() const { return pending_; }
  void remapRefs(const eng::CloneMap& map) override;

 private:
  int step() const;
  void refreshTexts();
  bool pending_ = false;
};

class WareHouseControl final : public eng::Behaviour {
  ENG_COMPONENT(WareHouseControl)
 public:
  static inline eng::Ref<WareHouseControl> s;

  std::array<eng::Ref<WHIPlace>, 4> itemPlaces;
  std::vector<WareHouseItemPtr> guns;
  int curPage = 0, maxPage = 0;
  int mode = 0;  // 0 sell, 1 equip a main weapon, 2 equip a pistol
  bool isMode = false;
  eng::Ref<eng::Image> UpImg, DownImg;
  eng::Ref<eng::Button> bUp, bDown;
  std::string OnUpSpr, OffUpSpr, OnDownSpr, OffDownSpr;
  eng::Ref<eng::GameObject> Content;
  eng::Ref<eng::GameObject> SaleProvisonConfirmW, SaleWeaponConfirmW;
  eng::Ref<WindowSellProvision> SellProvision;
  eng::Ref<WindowSellWeapon> SellWeapon;
  eng::Ref<eng::GameObject> NotWeaponW;
  eng::Ref<eng::Button> CloseB, CloseB_2;
  eng::Ref<eng::GameObject> Buttons_Panel_2;
  eng::Ref<eng::Label> Capacity;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void remapRefs(const eng::CloneMap& map) override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

  void Open(int mode_);
  void OnButtonUpDown(int dir_);
  void RemoveItem(const WareHouseItemPtr& item_);
  void ButtonEquipAction(const WareHouseItemPtr& item);
  void OffClosedAndArrows();
  void OnClosedAndArrows();
  void StayArrows();
  void OffArrows();
  void NotWeaponAction();
  void RefreshPage();
  void InitItems();
  // Both close buttons: back where the window came from.
  void Close();

 private:
  void rebuild();
  void adoptNotice();
};

// Opens the sell window that fits the entry (a weapon or a supply lot).
void SellItem(const WareHouseItemPtr& item, WareHouseControl& wareHouse);

}  // namespace holdout
