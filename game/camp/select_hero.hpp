#pragma once
// The survivor selection before a level: a carousel of the survivors who can go out, the
// chosen one in the middle with its neighbours at the sides; going out starts the next story
// level, or a random one in survival mode. With nobody alive it offers a revival or a fresh
// start instead.
#include <array>
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace eng {
class Label;
}  // namespace eng

namespace holdout {

struct Hero;
class HeroVisualization;
class LivingRoomsControl;

class WindowSelectHero final : public eng::Behaviour {
  ENG_COMPONENT(WindowSelectHero)
 public:
  std::vector<Hero*> heroAliveSet;
  int index = 0;
  std::array<eng::Ref<eng::GameObject>, 3> oHeroes;
  std::array<eng::Ref<HeroVisualization>, 3> heroVises;
  std::array<eng::Ref<eng::GameObject>, 2> oArrows;
  eng::Ref<eng::Label> tName, tLevel;
  eng::Ref<eng::GameObject> heroNameLevel;
  eng::Ref<eng::GameObject> oHeroAnimation;
  eng::Ref<LivingRoomsControl> sLivingRoomsControl;
  eng::Ref<eng::Label> exitButtonT, backButtonT, tDontForget;
  eng::Ref<eng::Label> tExit;
  eng::Ref<eng::GameObject> resetWarningPanel;
  eng::Ref<eng::GameObject> noLevelWindow;  // "Head out" with nowhere to go

  void onEnable() override;
  void onDisable() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
  void remapRefs(const eng::CloneMap& map) override;

  void OnButtonArrow(int i_);
  void Refresh();
  void OnButtonBack(bool isCloseButton);
  void ShowResetDialogue();
  void OnButtonExit();

  // The scene the go button starts: the next story level, or a random playable one in survival
  // mode and once every story level is done. Empty when no such scene exists.
  std::string NextLevelScene();
  bool StoryGoesOn() const;
  // The go button already started a level since the window was opened.
  bool leaving() const { return leaving_; }

 private:
  bool leaving_ = false;
};

}  // namespace holdout
