#pragma once
// Supply boxes along the street: the survivor kicks one open by standing at it on the ground,
// and it gives its portions one at a time, each shown as a small pop-up that rises from the
// box; when the pop-up has gone the box gives the next portion, until it is empty and goes.
//
// An ammunition box gives the secondary weapon's portions first, then the main weapon's (a
// shotgun or rifle gets one portion of its own); without a secondary weapon it breaks open
// empty. A provision box gives a medkit, then food.
#include <array>
#include <string>

#include "engine/core/object.hpp"

namespace holdout {

class PlayerControl;
class MainHeroManager;
class InterfaceManager;
class BoxController;

class AmmoAdd final : public eng::Behaviour {
  ENG_COMPONENT(AmmoAdd)
 public:
  static constexpr float kLife = 0.8f;  // seconds the pop-up rises and fades
  eng::Ref<BoxController> BoxC;
  float age = 0;

  void onEnable() override;
  void update() override;
  // The end of the pop-up: the box gives its next portion and the pop-up goes.
  void AfterAnimAction();
};

class BoxController final : public eng::Behaviour {
  ENG_COMPONENT(BoxController)
 public:
  enum class BoxType { AMMO_BOX = 0, PROVISION_BOX = 1 };
  static constexpr float kOpenTime = 0.4f;  // the lid flies off, then the first portion

  BoxType Type = BoxType::AMMO_BOX;
  bool trig = false;
  int CountClipToPistol = 2;
  int CountClipToOther = 3;
  int CountClipToShotgun = 1;
  int CountAmmoToPistol = 10;
  int CountAmmoToOther = 10;
  int CountClipProvision = 3;
  int CountProvision = 1;
  int countClipMedkit = 1;
  int countMedkit = 1;
  // Pop-up icons: 0 secondary ammunition, 1 automatic pistol, 2 automatic rifle, 3 shotgun.
  std::array<std::string, 4> AmmoSprites{"level01/icon_ammo_pistol", "level01/icon_ammo_smg",
                                         "level01/icon_ammo_rifle", "level01/icon_ammo_shotgun"};
  std::string ProvisionSprite = "level01/icon_food";
  std::string medkitSprite = "level01/icon_medkit";
  std::string openedSprite = "level01/box_open";

  eng::Ref<PlayerControl> player;
  eng::Ref<MainHeroManager> heroManager;
  eng::Ref<InterfaceManager> interfaceM;
  eng::Ref<eng::GameObject> uiComponent;  // the first child, where pop-ups rise

  void start() override;
  void onTriggerStay(eng::Collider2D& other) override;
  void BoxAction();
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  void ammoStep();
  void provisionStep();
  void popUp(const std::string& icon);
  void gone();
};

}  // namespace holdout
