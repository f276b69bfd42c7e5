#pragma once
// The skill-point panel shared by the living quarters and the training field: health pips,
// skill pips, the three skill buttons and the spend window with its fewer/more arrows.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/object.hpp"

namespace eng {
class Button;
class Image;
class Label;
}  // namespace eng

namespace holdout {

struct Hero;

enum class ButtonUpSkillType : std::int32_t { DEFENCEB = 0, STAMINAB = 1, HUNTINGB = 2 };

// Not a component of its own: the living quarters and the training field derive from it.
class SkillPointWindow : public eng::Behaviour {
 public:
  static constexpr int kSkillPips = 7;
  static constexpr int kHealthPips = 15;

  std::array<eng::Ref<eng::Button>, 3> SkillsButtons;
  eng::Ref<eng::Label> SkillPointsT, SkillPointsCountT;
  eng::Ref<eng::Label> level;
  eng::Ref<eng::GameObject> ConfirmSkillPoint;
  eng::Ref<eng::Label> CountSkill;
  eng::Ref<eng::Button> YesButtonSkill, DownSkillArrow, UpSkillArrow;
  std::array<eng::Ref<eng::GameObject>, kSkillPips> DefenceOns, StaminaOns, HuntingOns;
  std::array<eng::Ref<eng::GameObject>, kHealthPips> OffHealth;
  std::array<eng::Ref<eng::Image>, kHealthPips> OnHealth;
  eng::Ref<eng::Label> HealthT;
  eng::Ref<eng::Label> spendMoneyOnTypeT;
  int currentSkill = 1;
  bool addSkillOnOff = false;
  ButtonUpSkillType ButtonType = ButtonUpSkillType::DEFENCEB;

  void ShowHealth();
  void LoadCurrentSkillState();
  void CheckSkillsLevels();
  void ChangeButtonType(int type);
  void OpenCloseConfirmSkill(bool onOff);
  void AddSkill();
  void RemoveSkill();
  void DecrimentSkillPoint();
  void AddPointToDefence(int p_);
  void AddPointToStamina(int p_);
  void AddPointToHunting(int p_);
  // A skill button: chooses the skill and opens the spend window.
  void OnSkillButton(int type);

  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
  void remapRefs(const eng::CloneMap& map) override;

  // The cap and the survivor's points of a skill; 0 and 0 for an unknown one.
  static int Cap(ButtonUpSkillType t);
  static int Points(const Hero& h, ButtonUpSkillType t);

 protected:
  // What every survivor page shows of the selected survivor: the page instead of the list,
  // health, name, level, unspent points under the given caption and the skill buttons.
  // False when no survivor is selected.
  bool showSurvivorPage(eng::GameObject* list, eng::GameObject* page, const eng::Ref<eng::Label>& name,
                        const std::string& pointsCaption);
  void showSkillPips(const std::array<eng::Ref<eng::GameObject>, kSkillPips>& pips, int value);
  void setLevelLabel();
};

}  // namespace holdout
