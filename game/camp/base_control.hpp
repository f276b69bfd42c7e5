#pragma once
// The base screen: the top bar, the six buildings at their upgrade levels, picking a building
// by tapping it in the camp, entering it, upgrading it through its upgrade window and the
// shared confirmation, the way out to the survivor selection, and the rewarded video.
#include <array>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "game/core/costs.hpp"

namespace eng {
class Button;
class Image;
class Label;
}  // namespace eng

namespace holdout {

class LivingRoomsControl;
class GunShopControl;
class BuildingPointerControl;

// One building's upgrade window: its level and value now and after the next upgrade, and the
// price.
class UpgradeBuildWindow final : public eng::Behaviour {
  ENG_COMPONENT(UpgradeBuildWindow)
 public:
  BUILDING_TYPE building = BUILDING_TYPE::FENCE;
  int index = 0;
  int maxLevel = 5;
  eng::Ref<eng::Label> CurrentLevelT, NextLevelT, CurrentCountT, NextCountT, CostT;
  std::string x;
  std::array<eng::Ref<eng::GameObject>, 2> oMaxLevel;

  void Open();
};

// The shared yes/no window with a text and a price. Its reply is used once: a second yes (or
// a yes after the reply was used) does nothing.
class WindowConfirmUpgrade final : public eng::Behaviour {
  ENG_COMPONENT(WindowConfirmUpgrade)
 public:
  eng::Ref<eng::Label> tDesc, tPrice;
  Rerly reply;

  void Open(const std::string& s_, int price_, Rerly reply_);
  void OnButton(int esno);
  void Close();
  bool pending() const { return bool(reply); }
};

// The bobbing marker over the selected building with its name and level.
class BuildingPointerControl final : public eng::Behaviour {
  ENG_COMPONENT(BuildingPointerControl)
 public:
  float amplit = 12;
  float freq = 3;
  float timer = 0;
  std::array<eng::Vec2, kBuildingCount> pivots{};
  eng::Ref<eng::GameObject> info;
  eng::Ref<eng::Label> tName, tLevel;
  int typePrev = -1;

  void Open(int type_);
  void Close();
  void update() override;
};

// The tap area of one building in the camp; a second tap within 0.2 s enters it.
class ButtonForBuilds final : public eng::Behaviour {
  ENG_COMPONENT(ButtonForBuilds)
 public:
  static constexpr double kDoubleTap = 0.2;
  BUILDING_TYPE Type = BUILDING_TYPE::FENCE;
  eng::Ref<class BaseControl> baseC;
  double lastClickTime = -1;

  void start() override;
  void onTap() override;
  // A tap at the given game clock time (what onTap does with the clock's time).
  void TapAt(double now);
};

class BaseControl final : public eng::Behaviour {
  ENG_COMPONENT(BaseControl)
 public:
  static inline eng::Ref<BaseControl> s;

  int type = 0;
  bool CanSelect = true;
  std::vector<std::array<eng::Ref<eng::GameObject>, 5>> levelLooks;
  std::array<eng::Ref<eng::GameObject>, 5> FenceUpgrades, LifeHouseUpgrades, WorkShopUpgrades, GunShopUpgrades,
      WareHouseUpgrades, TrainingUpgrades;
  std::array<eng::Ref<eng::Image>, kBuildingCount> BuildsImages;
  std::array<std::string, kBuildingCount * 5> UpgradeWindows;  // sprite names, b * 5 + L
  std::array<eng::Ref<eng::GameObject>, kBuildingCount> WindowsEnterHousesUI;
  std::array<eng::Ref<eng::GameObject>, kBuildingCount> WindowsUpgradeHousesUI;
  eng::Ref<eng::GameObject> WindowEnoughCash;
  eng::Ref<eng::GameObject> WindowConfirmUpgradeGO;  // the scene's "WindowConfirmUpgrade"
  std::vector<eng::Ref<eng::GameObject>> InfoBuildsGO;
  std::vector<eng::Ref<eng::GameObject>> Triggers;
  eng::Ref<eng::GameObject> DownPanel, LeaveBaseB;
  // The selection panel's actions, and the fence's line in their place: the fence has no window
  // of its own, so picking it shows what it is, its level and the price of the next one.
  eng::Ref<eng::GameObject> EnterB, UpgradeB;
  eng::Ref<eng::Label> FenceNextT;
  eng::Ref<eng::Label> DaysT, EatT, HumansT, MoneyT;
  eng::Ref<eng::GameObject> oWinSelectHero, oHeroAnimation;
  eng::Ref<BuildingPointerControl> buildingPointerControl;
  eng::Ref<eng::Button> rewardedButton;
  eng::Ref<LivingRoomsControl> LivingRooms;
  eng::Ref<GunShopControl> GunShop;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

  void InitInterface();
  void SetUpgrades();
  void OnChangeHumanCount();
  void OnMoneyChange(int count);
  void OnEatChange(int curEat);
  void SelectBuilding(int b_);
  void OnButtonEnter();
  void OpenBuilding(BUILDING_TYPE type_);
  void OpenProvisionShop();
  void OnButtonUpgrade();
  void UpgradeButton(int type_);
  void UpgradeBuilding(int btn_);
  bool CheckCanBuy();
  void LeaveBase();
  // The back key on the camp: the exit question, or closing it when it is open.
  void OnBack();
  void OpenNextLevel();
  void OffAllEnterWindows();
  void OffAllUpdateWindows();
  void OffEnoughCash();
  void OffAllBuilds();
  void OffAllSelect();
  void OffFenceBuild();
  void OffFenceEnterWindow();
  void OffFenceInfo();
  void OffFenceEnter();
  void ShowRewarded();
  void ShowRewardedIcon();
  void ResetProgress();

  WindowConfirmUpgrade* confirm() const;
  // The living quarters get their starting weapons when they reach level 1.
  void GiveStartingWeapons();

 private:
  eng::ListenerId eatListener_ = 0, moneyListener_ = 0;
  // An upgrade question is open: its reply is taken once.
  bool upgradeAsked_ = false;
};

// The camp's own name for a building: its BUILDING_TYPE name, also its localisation key.
const char* BuildingKey(BUILDING_TYPE b);

}  // namespace holdout
