#pragma once
// The living quarters: the list of nine survivor cells, a survivor's page with its figure,
// weapon slots, medkit and skill points, reviving with a defibrillator, and the weapon slots'
// way into the warehouse.
#include <array>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "game/camp/skill_points.hpp"
#include "game/core/item_stock.hpp"

namespace eng {
class Button;
class Image;
class Label;
}  // namespace eng

namespace holdout {

struct Hero;
class CampFigure;
class TrainingFieldControl;
class LivingRoomsControl;

struct WeaponPanel {
  eng::Ref<eng::GameObject> WeaponOn, WeaponOff;
  eng::Ref<eng::Image> WeaponImg;
  eng::Ref<eng::Label> AmmoCount;
};

// One survivor cell of the living quarters' and the training field's lists.
class HeroItem final : public eng::Behaviour {
  ENG_COMPONENT(HeroItem)
 public:
  int index = 0;
  Hero* hero = nullptr;
  bool IsOpen = false;
  eng::Ref<TrainingFieldControl> TFControl;
  eng::Ref<LivingRoomsControl> LRControl;
  std::string HeroSpritesLive, HeroSpritesDead;
  eng::Ref<eng::GameObject> Close, DeadIcon, HealthGO, LevelDesc, Plus, ButtonOpen;
  eng::Ref<eng::Image> AvatarIconI;
  eng::Ref<eng::Label> HeroName, HeroLevelT;
  std::array<eng::Ref<eng::GameObject>, 15> OffHealth;
  std::array<eng::Ref<eng::Image>, 15> OnHealth;
  eng::Ref<eng::Label> HealthT;

  void Init(int ind_, TrainingFieldControl* TFControl_, LivingRoomsControl* LRControl_);
  void OnButtonOpen();
  void ResurectThisHero();
  void onEnable() override;
  void remapRefs(const eng::CloneMap& map) override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  void draw();
};

// The nine cells of a survivor list, copied from the cell template under the group and set up
// for their owner (one of the two is null); the old ones go first.
void RebuildHeroCells(std::vector<eng::Ref<HeroItem>>& cells, eng::GameObject* cellTemplate, eng::GameObject* group,
                      TrainingFieldControl* TFControl, LivingRoomsControl* LRControl);
void DestroyHeroCells(std::vector<eng::Ref<HeroItem>>& cells);
// Closing a window on its survivor list: the list goes and the camp takes taps again.
void CloseSurvivorList(eng::GameObject& window, eng::GameObject* panelOne, eng::GameObject* panelTwo,
                       std::vector<eng::Ref<HeroItem>>& cells);

// Swaps the figure shown in a place for the figure of another survivor.
class HeroVisualization final : public eng::Behaviour {
  ENG_COMPONENT(HeroVisualization)
 public:
  eng::Ref<eng::GameObject> skeleton;
  bool isBase = true;

  void UpdateVis();
  void UpdateVis(const Hero& hero);
  void onEnable() override;
  CampFigure* figure() const;
  void remapRefs(const eng::CloneMap& map) override;
};

class LivingRoomsControl final : public SkillPointWindow {
  ENG_COMPONENT(LivingRoomsControl)
 public:
  eng::Ref<eng::GameObject> PanelOne, PanelTwo;
  eng::Ref<eng::GameObject> oHeroCell;
  eng::Ref<eng::GameObject> trHeroCellsGroup;
  std::vector<eng::Ref<HeroItem>> heroItems;
  bool isCellsCreated = false;
  eng::Ref<HeroItem> lastSelectedHeroCell;
  eng::Ref<eng::Label> tName;
  eng::Ref<HeroVisualization> heroVis;
  eng::Ref<eng::GameObject> oHeroAnimation;
  eng::Ref<CampFigure> ChangeWeapon;  // the current figure's weapon slots and pose values
  eng::Ref<CampFigure> originalChangeWeaponHelper;
  WeaponPanel PrimaryWeapon, SecondaryWeapon;
  bool IsPrimaryWeapon = false;
  int weaponInHand = 0;
  eng::Ref<eng::Image> MediceI;
  std::array<std::string, 2> MedicesS;
  eng::Ref<eng::GameObject> DefebliratorConfirm;
  eng::Ref<eng::GameObject> NotWeaponW;
  eng::Ref<eng::GameObject> WareHouse;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
  void remapRefs(const eng::CloneMap& map) override;

  void OpenPanelOne();
  void OpenHero(Hero* hero_);
  void OpenPanelTwo();
  void SetWeapon(int num_);
  void SetWeaponInHand();
  void SetWeaponInHand(const Hero& hero);
  void SetChoosenWeapon(const std::string& sprite, const WareHouseItemPtr& item);
  void OpenWareHouseWithPrimaryWeapon();
  void OpenWareHouseWithSecondaryWeapon();
  void OpenWareHouse();
  void OnMedKitUse();
  void OpenDefebliratorConfirm();
  void CloseDefebliratorConfirm();
  void ResurrectionHero();
  void OnButtonClose();
  // The pose values for an item held in the given slot.
  void RefreshPose(const WareHouseItem& item, bool value);

  // The label of a weapon slot: the cartridges loaded and the spare ones.
  static std::string AmmoText(int magazine, int cartridges);

 private:
  // The figure's hands hold the pictures of the two slots.
  void putInFigure(const char* slot, const WeaponPanel& panel, const WareHouseItem& item);
};

}  // namespace holdout
