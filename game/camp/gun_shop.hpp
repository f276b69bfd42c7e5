#pragma once
// The gun shop window: a shelf of weapons in pages, the weapon description with its four value
// bars, provisions (food and medkits) and ammunition in lots, each bought through its own
// confirmation window. Everything bought goes into the stock, so room in the warehouse and
// money both limit a purchase.
#include <array>
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace eng {
class Animator;
class Button;
class Image;
class Label;
class Slider;
}  // namespace eng

namespace holdout {

class WareHouseControl;

// One value bar of the description panel.
struct SliderWithParameter {
  eng::Ref<eng::Slider> CurrentSlider;
  eng::Ref<eng::Label> CurrentT;
};

class WeaponBuyPanel final : public eng::Behaviour {
  ENG_COMPONENT(WeaponBuyPanel)
 public:
  static constexpr float MAX_FIRE_DAMAGE = 100;
  static constexpr float MAX_CRIT_CHANCE = 1.0f;
  static constexpr float MAX_FIRE_TEMP = 1000;
  static constexpr float MAX_AMMO = 60;

  eng::Ref<eng::Image> WeaponI;
  eng::Ref<eng::Label> WeaponName;
  eng::Ref<eng::Label> WeaponCost;
  eng::Ref<eng::Button> BuyB;
  std::array<SliderWithParameter, 4> Sliders;
  int currentCost = 0;
  int ID = 0;
  // The shown weapon's name in the current language.
  std::string shownName;

  void SetValuesInBuyWeaponPanel(int type);
  void remapRefs(const eng::CloneMap& map) override;

 private:
  bool scalesSet_ = false;
};

// The light that sweeps over a weapon on the shelf now and then.
class LightAnimationInShop final : public eng::Behaviour {
  ENG_COMPONENT(LightAnimationInShop)
 public:
  static constexpr float MIN_TIME = 5.0f;
  static constexpr float MAX_TIME = 20.0f;
  static constexpr int FIRST_ANIM = 0;
  static constexpr int LAST_ANIM = 2;

  int weaponIndex = 0;
  eng::Ref<eng::Label> name;
  eng::Ref<eng::Label> price;
  eng::Ref<eng::Animator> Anim;
  eng::Ref<eng::Image> picture;  // the weapon's shelf icon
  float timer = 0;
  int state = 1;
  int animType = 0;

  void start() override;
  void update() override;
  void remapRefs(const eng::CloneMap& map) override;
};

class GunShopControl final : public eng::Behaviour {
  ENG_COMPONENT(GunShopControl)
 public:
  static inline eng::Ref<GunShopControl> s;

  // 0 shelf, 1 weapon description, 2 provisions, 3 ammunition.
  std::vector<eng::Ref<eng::GameObject>> WeaponPanels;
  eng::Ref<eng::Button> CloseB, CloseB_2;
  eng::Ref<eng::GameObject> GunShopButtonsPanel, GunShopButtonsPanel_2;

  eng::Ref<eng::GameObject> ConfirmBuyW;
  eng::Ref<eng::Label> ConfirmBuyDescT, ConfirmBuyMoneyCostT, ConfirmBuyInDescDescT;

  eng::Ref<eng::GameObject> ConfirmBuyProvisionW;
  eng::Ref<eng::Label> CountProvision, CostMoneyProvision, ProvisionDesc;
  eng::Ref<eng::Image> ProvisionIcon, Down_Arrow_Provision;

  eng::Ref<eng::GameObject> ConfirmBuyAmmoW;
  eng::Ref<eng::Label> CountAmmo, CostMoneyAmmo, AmmoDesc;
  eng::Ref<eng::Image> AmmoIcon, Down_Arrow_Ammo;

  eng::Ref<eng::GameObject> WindowNoMorePlace;
  eng::Ref<eng::Image> UpImg, DownImg;
  std::string OnUpSpr, OffUpSpr, OnDownSpr, OffDownSpr, Arrow_White, Arrow_Black;
  std::array<std::string, 2> ProvisionTypeS;
  std::array<std::string, 4> AmmoTypeS;
  eng::Ref<WeaponBuyPanel> WeaponBuyP;
  eng::Ref<eng::GameObject> WHControl;
  std::vector<eng::Ref<eng::GameObject>> WeaponsInPanel;

  int curPage = 0, maxPage = 0;
  int typeProvisionI = 0;
  int countProvision = 1, costProvision = 100;
  int countMedicine = 1, costMedicine = 0;
  int typeAmmoI = 0;
  int lotAmmo = 0, countAmmo = 1, costAmmo = 0;
  bool addPositionOnOff = false, addAmmoOnOff = false;

  void awake() override;
  void onEnable() override;
  void onDestroy() override;
  void remapRefs(const eng::CloneMap& map) override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

  void OpenWeaponBuy();
  void ContinueWeaponBuy() { OpenWeaponBuy(); }
  void OpenProvisionBuy();
  void OpenAmmoBuy();
  void OnArrowButton(int UpDown_);
  void OpenWeaponBuyDesc(int type);
  void Back();
  void OpenWeaponConfirmBuy();
  void YesBuying();
  void NoNotBuy();
  void OpenProvisionConfirmBuy(int type);
  void AddProvision();
  void RemoveProvision();
  void YesProvisionBuying();
  void NoNotProvisionBuy();
  void OpenAmmoConfirmBuy(int type);
  void AddAmmo();
  void RemoveAmmo();
  void YesAmmoBuying();
  void NoNotAmmoBuy();
  void OnWindowNoMorePlaceYesNo(bool yes_);
  // Both close buttons: leaves the shop for the base screen.
  void Close();

  // Whether a purchase window was opened and not yet answered.
  bool weaponPending() const { return weaponPending_; }
  bool provisionPending() const { return provisionPending_; }
  bool ammoPending() const { return ammoPending_; }

 private:
  void showPanel(int index, bool bar1, bool bar2);
  void setArrows();
  void showShelf();
  void setCloseButtons(bool usable);
  void setProvisionTexts();
  void setAmmoTexts();
  void setDownArrow(eng::Ref<eng::Image>& arrow, bool& active, bool on);
  bool warehouseFull() const;

  // Each opened confirmation is answered once: a second yes finds nothing pending.
  bool weaponPending_ = false;
  bool provisionPending_ = false;
  bool ammoPending_ = false;
};

}  // namespace holdout
