// The training field and the skill-point panel: food per training, the not-enough-food way
// to the shop, spending points on each skill with the caps, and the arrows of the spend window.
#include <gtest/gtest.h>

#include "base_scene_fixture.hpp"

namespace holdout::test {
namespace {

class Training : public CampScene {
 protected:
  // The building is opened first and given a frame, and then the survivor's panel. Tests set
  // points and skills before this call, or reopen the panel after changing them.
  void openOn(int heroIndex) {
    base->OpenBuilding(BUILDING_TYPE::TRAININGFIELD);
    frames(1);
    field().OpenHero(&hero(heroIndex));
  }
  // An empty reference counts as not usable, so an EXPECT_TRUE also proves that the button exists.
  bool usable(const eng::Ref<eng::Button>& b) { return b && b->interactable(); }
};

TEST_F(Training, EachTrainingTakesTheFieldsFoodAndGivesOnePoint) {
  setLevel(BUILDING_TYPE::TRAININGFIELD, 2);
  // Enough for one training but not for two: at field level 2 a training takes 8, which leaves 7.
  stock(WareHouseItemType::PROVISION, 15);
  openOn(0);
  EXPECT_EQ(field().currentTrainingFoodNeed, 8);
  EXPECT_EQ(text(field().FoodCountT), "8");
  const int skill = hero(0).skill;
  field().OpenConfirmTraining();
  ASSERT_TRUE(shown(field().ConfirmTraining));
  EXPECT_EQ(text(field().FoodCountInConfimT), "8");
  // Reset here so that the count covers the answer alone, not the setup before it.
  saves = 0;
  field().YesTraining();
  field().YesTraining();  // the window was already answered
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::PROVISION), 7);
  EXPECT_EQ(hero(0).skill, skill + 1);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(text(base->EatT), "7") << "the top bar follows";
  EXPECT_EQ(text(field().SkillPointsCountT), std::to_string(skill + 1));

  // 7 food against the 8 needed: the same call now opens the shortage window instead of the
  // confirmation.
  field().OpenConfirmTraining();
  EXPECT_TRUE(shown(field().NoMoreProvision));
  EXPECT_FALSE(shown(field().ConfirmTraining));
  field().OnButtonBuyProvision(true);
  frames(1);
  EXPECT_TRUE(window(BUILDING_TYPE::GUNSHOP).activeSelf()) << "not enough food leads to the food shop";
  EXPECT_FALSE(window(BUILDING_TYPE::TRAININGFIELD).activeSelf());
}

TEST_F(Training, StaminaPointsRaiseHealthMaximumAndLevel) {
  hero(0).maxHealth = 10;
  // One below the maximum, to tell adding health from refilling it: three points make 9 into 12
  // while the maximum goes from 10 to 13.
  hero(0).health = 9;
  hero(0).skill = 3;
  const int level = hero(0).heroLevel;
  openOn(0);
  field().OnSkillButton(int(ButtonUpSkillType::STAMINAB));
  // The spend window starts at one point, so two additions make three.
  field().AddSkill();
  field().AddSkill();
  EXPECT_EQ(field().currentSkill, 3);
  saves = 0;
  field().DecrimentSkillPoint();
  EXPECT_EQ(hero(0).maxHealth, 13);
  EXPECT_FLOAT_EQ(hero(0).health, 12);
  EXPECT_EQ(hero(0).heroLevel, level + 3);
  EXPECT_EQ(hero(0).skill, 0);
  EXPECT_EQ(saves, 1);
  for (auto& b : field().SkillsButtons) EXPECT_FALSE(usable(b)) << "no points left";
}

TEST_F(Training, TheSpendWindowStopsAtTheCap) {
  // The cap is 7, so there is room for two points although four are owned. Here the cap sets the
  // limit, not the points.
  hero(0).defence = 5;
  hero(0).skill = 4;
  openOn(0);
  field().OnSkillButton(int(ButtonUpSkillType::DEFENCEB));
  EXPECT_TRUE(usable(field().UpSkillArrow));
  EXPECT_FALSE(usable(field().DownSkillArrow));
  field().AddSkill();
  EXPECT_EQ(field().currentSkill, 2);
  EXPECT_TRUE(usable(field().UpSkillArrow)) << "stays usable after the last allowed step";
  EXPECT_TRUE(usable(field().DownSkillArrow));
  EXPECT_EQ(text(field().spendMoneyOnTypeT), camp::Loc("DefenceDesk") + " 35%");
  // This press is refused, and the refusal is what switches the arrow off; reaching the limit did
  // not.
  field().AddSkill();
  EXPECT_EQ(field().currentSkill, 2);
  EXPECT_FALSE(usable(field().UpSkillArrow));
  // One point is the least that can be chosen, so stepping back to it locks the down arrow and
  // frees the up arrow.
  field().RemoveSkill();
  EXPECT_EQ(field().currentSkill, 1);
  EXPECT_FALSE(usable(field().DownSkillArrow));
  EXPECT_TRUE(usable(field().UpSkillArrow));
}

// before, skill and spend are the skill's value, the points owned and the points chosen. The
// second line is what must come out, with levels as the gain rather than the final level.
struct SpendCase {
  ButtonUpSkillType type;
  int before, skill, spend;
  int after, pointsLeft, levels;
};

class SpendTable : public Training, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(SpendTable, PointsGoIntoTheSkillUnderItsCap) {
  const auto c = GetParam();
  Hero& h = hero(0);
  // Clears the three skills first, so the one under test is alone in having a value.
  h.defence = h.stamina = h.hunting = 0;
  (c.type == ButtonUpSkillType::DEFENCEB ? h.defence : c.type == ButtonUpSkillType::STAMINAB ? h.stamina : h.hunting) = c.before;
  h.skill = c.skill;
  h.maxHealth = 5;
  h.health = 5;
  const int level = h.heroLevel;
  openOn(0);
  // Sets the choice directly instead of using the arrows. That allows combinations the window
  // would stop, such as three points chosen with one owned, and shows that the spending step
  // checks the limits itself.
  field().ButtonType = c.type;
  field().currentSkill = c.spend;
  field().DecrimentSkillPoint();
  EXPECT_EQ(SkillPointWindow::Points(h, c.type), c.after);
  EXPECT_EQ(h.skill, c.pointsLeft);
  EXPECT_EQ(h.heroLevel, level + c.levels);
}

// The third row, traced: stamina 1 with three points owned and one chosen ends at stamina 2, two
// points left and one level gained. In the last row three are chosen at stamina 6, but the cap of
// 7 leaves room for one, so 3 - 1 = 2 points remain.
INSTANTIATE_TEST_SUITE_P(
    Skills, SpendTable,
    ::testing::Values(SpendCase{ButtonUpSkillType::DEFENCEB, 0, 2, 2, 2, 0, 2},
                      SpendCase{ButtonUpSkillType::HUNTINGB, 3, 1, 1, 4, 0, 1},
                      SpendCase{ButtonUpSkillType::STAMINAB, 1, 3, 1, 2, 2, 1},
                      // More chosen than owned: nothing is spent and the level stays.
                      SpendCase{ButtonUpSkillType::HUNTINGB, 0, 1, 3, 0, 1, 0},
                      // A full skill takes nothing, not even the point.
                      SpendCase{ButtonUpSkillType::DEFENCEB, 7, 2, 1, 7, 2, 0},
                      // Only the room under the cap is spent.
                      SpendCase{ButtonUpSkillType::STAMINAB, 6, 3, 3, 7, 2, 1}));

TEST_F(Training, SkillButtonsNeedPointsAndRoom) {
  hero(0).skill = 0;
  openOn(0);
  for (auto& b : field().SkillsButtons) EXPECT_FALSE(usable(b));
  hero(0).skill = 1;
  hero(0).hunting = 7;
  // The survivor was changed behind the panel's back; opening it again brings the buttons up to
  // date.
  field().OpenPanelTwo();
  EXPECT_TRUE(usable(field().SkillsButtons[0]));
  EXPECT_TRUE(usable(field().SkillsButtons[1]));
  EXPECT_FALSE(usable(field().SkillsButtons[2])) << "hunting is at its cap";
  field().OnSkillButton(0);
  EXPECT_FALSE(usable(field().UpSkillArrow)) << "one point: nothing more to add";
}

TEST_F(Training, TheLivingQuartersSpendThroughTheSameClickPath) {
  hero(0).skill = 2;
  base->OpenBuilding(BUILDING_TYPE::LIFEHOUSE);
  frames(1);
  rooms().OpenHero(&hero(0));
  frames(1);
  // Uses real clicks by object path, so the wiring of the buttons is tested along with the rules.
  // The window starts at one point, More makes it two, and Yes spends both.
  click("Windows/LivingQuarters/Frame/PanelTwo/Skills/Hunting/Add");
  click("Windows/LivingQuarters/Frame/ConfirmSkillPoint/Frame/More");
  click("Windows/LivingQuarters/Frame/ConfirmSkillPoint/Frame/Yes");
  EXPECT_EQ(hero(0).hunting, 2);
  EXPECT_EQ(hero(0).skill, 0);
  EXPECT_FALSE(shown(rooms().ConfirmSkillPoint));
  // With no points left the label is the bare word, without a number.
  EXPECT_EQ(text(rooms().SkillPointsT), camp::Loc("Point"));
}

}  // namespace
}  // namespace holdout::test
