#include "game/camp/training_field.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/camp/base_control.hpp"
#include "game/camp/camp_figure.hpp"
#include "game/camp/camp_services.hpp"
#include "game/camp/camp_style.hpp"
#include "game/camp/living_rooms.hpp"
#include "game/core/account.hpp"
#include "game/core/hero.hpp"
#include "game/core/item_stock.hpp"

namespace holdout {

namespace {
void setLabel(const eng::Ref<eng::Label>& l, const std::string& text) {
  if (l) camp::SetText(*l, text);
}
}  // namespace

void TrainingFieldControl::onEnable() {
  camp::Show(oHeroAnimation.get());
  currentTrainingFoodNeed = Costs::Profit(BUILDING_TYPE::TRAININGFIELD, AccountData::Building(BUILDING_TYPE::TRAININGFIELD));
  setLabel(FoodCountT, std::to_string(currentTrainingFoodNeed));
  OpenPanelOne();
}

void TrainingFieldControl::onDisable() { camp::Hide(oHeroAnimation.get()); }

void TrainingFieldControl::OpenPanelOne() {
  camp::Show(PanelOne.get());
  RebuildHeroCells(heroItems, oHeroCell.get(), trHeroCellsGroup.get(), this, nullptr);
  camp::Hide(PanelTwo.get());
  camp::Hide(ConfirmTraining.get());
  camp::Hide(NoMoreProvision.get());
  trainingPending_ = false;
}

void TrainingFieldControl::OpenHero(Hero* hero_) {
  Hero::SelectHero(hero_);
  OpenPanelTwo();
  UpdateHeroVis();
}

void TrainingFieldControl::OpenPanelTwo() {
  if (!showSurvivorPage(PanelOne.get(), PanelTwo.get(), tName, camp::Loc("Points"))) return;
  food = WHIDB::GetNumberOfProps(WareHouseItemType::PROVISION);
  eng::log::info("DDDDDDDD =" + std::to_string(food));
}

void TrainingFieldControl::UpdateHeroVis() {
  if (!heroVis) return;
  heroVis->UpdateVis();
  if (auto* lr = lRoomControl.get()) {
    lr->ChangeWeapon = heroVis->figure();
    lr->SetWeaponInHand();
  }
}

void TrainingFieldControl::OpenConfirmTraining() {
  eng::log::info("training: food " + std::to_string(food) + " / current nedded " + std::to_string(currentTrainingFoodNeed));
  if (food < currentTrainingFoodNeed) {
    camp::Show(NoMoreProvision.get());
    return;
  }
  camp::Show(ConfirmTraining.get());
  setLabel(FoodCountInConfimT, std::to_string(currentTrainingFoodNeed));
  trainingPending_ = true;
}

void TrainingFieldControl::YesTraining() {
  OpenPanelTwo();
  camp::Hide(ConfirmTraining.get());
  // One opened confirmation pays for one training only.
  if (!trainingPending_) return;
  trainingPending_ = false;
  if (food < currentTrainingFoodNeed || !Hero::selHero) return;
  camp::SaveOnce batch;
  food -= currentTrainingFoodNeed;
  WHIDB::Add(WareHouseItemType::PROVISION, -currentTrainingFoodNeed);
  if (BaseControl::s) BaseControl::s->InitInterface();
  Hero::selHero->AddSkill(1);
  OpenPanelTwo();
}

void TrainingFieldControl::NoNotTraining() {
  trainingPending_ = false;
  OpenPanelTwo();
  camp::Hide(ConfirmTraining.get());
}

void TrainingFieldControl::OpenProvisionBuy() {
  if (BaseControl::s) {
    BaseControl::s->OpenProvisionShop();
  } else {
    camp::Show(GunShop.get());
  }
  camp::Hide(&gameObject());
}

void TrainingFieldControl::OnButtonBuyProvision(bool yes_) {
  camp::Hide(NoMoreProvision.get());
  if (!yes_) return;
  camp::Hide(&gameObject());
  if (BaseC) BaseC->OpenProvisionShop();
  else if (BaseControl::s) BaseControl::s->OpenProvisionShop();
}

void TrainingFieldControl::OnButtonClose() {
  if (PanelTwo && PanelTwo->activeSelf()) {
    OpenPanelOne();
    return;
  }
  CloseSurvivorList(gameObject(), PanelOne.get(), PanelTwo.get(), heroItems);
}

bool TrainingFieldControl::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "OpenConfirmTraining") OpenConfirmTraining();
  else if (name == "YesTraining") YesTraining();
  else if (name == "NoNotTraining") NoNotTraining();
  else if (name == "OnButtonClose") OnButtonClose();
  else if (name == "OnButtonBuyProvision") OnButtonBuyProvision(std::holds_alternative<bool>(arg) && std::get<bool>(arg));
  else return SkillPointWindow::handleMessage(name, arg);
  return true;
}

void TrainingFieldControl::remapRefs(const eng::CloneMap& map) {
  SkillPointWindow::remapRefs(map);
  for (auto* r : {&PanelOne, &PanelTwo, &ConfirmTraining, &NoMoreProvision, &oHeroAnimation, &trHeroCellsGroup})
    map.remap(*r);
  map.remap(FoodCountT);
  map.remap(FoodCountInConfimT);
  map.remap(tName);
  map.remap(heroVis);
}

}  // namespace holdout
