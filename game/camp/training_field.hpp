#pragma once
// The training field: food from the warehouse buys the chosen survivor a skill point; fewer
// pieces of food per training as the field grows.
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "game/camp/skill_points.hpp"

namespace holdout {

struct Hero;
class HeroItem;
class HeroVisualization;
class LivingRoomsControl;
class BaseControl;

class TrainingFieldControl final : public SkillPointWindow {
  ENG_COMPONENT(TrainingFieldControl)
 public:
  int food = 0;
  int currentTrainingFoodNeed = 10;
  eng::Ref<eng::GameObject> PanelOne, PanelTwo;
  eng::Ref<eng::GameObject> ConfirmTraining, NoMoreProvision;
  eng::Ref<eng::Label> FoodCountT, FoodCountInConfimT;
  eng::Ref<eng::GameObject> oHeroCell, trHeroCellsGroup;
  std::vector<eng::Ref<HeroItem>> heroItems;
  eng::Ref<eng::Label> tName;
  eng::Ref<eng::GameObject> oHeroAnimation;
  eng::Ref<HeroVisualization> heroVis;
  eng::Ref<LivingRoomsControl> lRoomControl;
  eng::Ref<eng::GameObject> GunShop;
  eng::Ref<BaseControl> BaseC;

  void onEnable() override;
  void onDisable() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
  void remapRefs(const eng::CloneMap& map) override;

  void OpenPanelOne();
  void OpenHero(Hero* hero_);
  void OpenPanelTwo();
  void UpdateHeroVis();
  void OpenConfirmTraining();
  void YesTraining();
  void NoNotTraining();
  void OpenProvisionBuy();
  void OnButtonBuyProvision(bool yes_);
  void OnButtonClose();

  bool trainingPending() const { return trainingPending_; }

 private:
  // A training window opened once buys one point at most.
  bool trainingPending_ = false;
};

}  // namespace holdout
