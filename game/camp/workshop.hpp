#pragma once
// The workshop window: every weapon the camp owns, carried or not, four a page, and the
// upgrade panel that shows a weapon's values now and after the next upgrade and sells that
// upgrade for money.
#include <array>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "game/core/item_stock.hpp"

namespace eng {
class Button;
class Image;
class Label;
class Slider;
}  // namespace eng

namespace holdout {

class WHIPlace;
class WorkShopControl;

class WindowUpgrade final : public eng::Behaviour {
  ENG_COMPONENT(WindowUpgrade)
 public:
  WareHouseItemPtr item;
  int level = 0;
  int price = 0;
  eng::Ref<eng::Image> WeaponImg;
  eng::Ref<eng::Label> WeaponNameT, LvLT, CostT, tUpgradeButton;
  eng::Ref<eng::Label> AmmoMS, CritMS, FireMS, FireTMS;
  eng::Ref<eng::Slider> AmmoMSSlider, CritMSSlider, FireMSSlider, FireTMSSlider;
  eng::Ref<eng::Label> AmmoNS, CritNS, FireNS, FireTNS;
  eng::Ref<eng::Slider> AmmoNSSlider, CritNSSlider, FireNSSlider, FireTNSSlider;
  eng::Ref<eng::Image> iAmmo, iCrit, iFire, iTemp;
  eng::Ref<eng::Button> bUpgrade;
  eng::Ref<WorkShopControl> workShopControl;

  void OpenUpgradeItem(const WareHouseItemPtr& item_);
  void OnButtonUpgrade();
  void GetReply(int res_);
  bool pending() const { return pending_; }
  void remapRefs(const eng::CloneMap& map) override;

 private:
  // One upgrade asked for and not yet answered: a late or second reply does nothing.
  bool pending_ = false;
};

class WorkShopControl final : public eng::Behaviour {
  ENG_COMPONENT(WorkShopControl)
 public:
  static inline eng::Ref<WorkShopControl> s;

  std::array<eng::Ref<WHIPlace>, 4> itemPlaces;
  std::vector<WareHouseItemPtr> guns;
  int curPage = 0, maxPage = 0;
  std::array<eng::Ref<eng::GameObject>, 2> WorkShopPanels;
  eng::Ref<WindowUpgrade> windowUpgrade;
  eng::Ref<eng::Image> UpImg, DownImg;
  eng::Ref<eng::Button> bUp, bDown;
  std::string OnUpSpr, OffUpSpr, OnDownSpr, OffDownSpr;
  eng::Ref<eng::Button> CloseB_2;

  void awake() override;
  void onEnable() override;
  void onDestroy() override;
  void remapRefs(const eng::CloneMap& map) override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

  void OnButtonUpDown(int dir_);
  void OnOpenUpgradePanel(const WareHouseItemPtr& item_);
  void OnCloseUpgradePanel();
  void BlockCloseButton(bool blc_);
  void OnCloseWorkShop();
  void RefreshPage();
};

namespace shop {
// Paging shared by the warehouse and the workshop: clamps the page, sets the arrows and fills
// the four places from guns.
void DrawPage(const std::vector<WareHouseItemPtr>& guns, int& curPage, int& maxPage, std::array<eng::Ref<WHIPlace>, 4>& places,
              eng::Image* up, eng::Image* down, const std::string& onUp, const std::string& offUp, const std::string& onDown,
              const std::string& offDown);
}  // namespace shop

}  // namespace holdout
