// The survivors' figures in the camp are the level's own: the same rig, skin and animator in
// the carousel, on the survivor page and in the yard, breathing while they stand, holding each
// kind of weapon the way the survivor holds it in a level, and drawn inside their panel.
#include <gtest/gtest.h>

#include <cmath>

#include "base_scene_fixture.hpp"
#include "engine/assets/resources.hpp"
#include "game/camp/camp_figure.hpp"
#include "game/player/hero_skeleton.hpp"
#include "game/player/player_control.hpp"

namespace holdout::test {
namespace {

class CampFigures : public CampScene {
 protected:
  void SetUp() override {
    CampScene::SetUp();
    // The figures need the baked rigs: the camp is built again once they can be found.
    engine().resources().setRoot(std::string(HOLDOUT_BINARY_DIR) + "/content");
    engine().scenes().load("Base");
    frames(3);
    ASSERT_TRUE(BaseControl::s);
    base = BaseControl::s.get();
    for (int i = 0; i < Hero::kCount; ++i) hero(i).active = true, hero(i).health = 5;
  }

  static eng::Vec2 bone(CampFigure& f, const char* name) { return f.bonePosition(name); }
  // The survivor page of survivor i carrying just these weapons (nullptr: none).
  CampFigure& pageWith(int i, WareHouseItemPtr main, WareHouseItemPtr pistol) {
    hero(i).weapon[0] = std::move(main);
    hero(i).weapon[1] = std::move(pistol);
    base->OpenBuilding(BUILDING_TYPE::LIFEHOUSE);
    frames(1);
    rooms().OpenHero(&hero(i));
    frames(2);
    EXPECT_TRUE(rooms().ChangeWeapon);
    return *rooms().ChangeWeapon;
  }
  static WareHouseItemPtr weapon(int definition) {
    return std::make_shared<WareHouseItem>(itemid::WeaponID(definition, 0, 1));
  }
};

TEST_F(CampFigures, EveryPlaceShowsTheSurvivorsOwnRigSkinAndAnimator) {
  setLevel(BUILDING_TYPE::LIFEHOUSE, 4);
  auto check = [](CampFigure* f, int i, const char* where) {
    ASSERT_NE(f, nullptr) << where << " " << i;
    EXPECT_EQ(f->heroIndex, i) << where;
    ASSERT_TRUE(f->ready()) << where << " " << i;
    EXPECT_EQ(f->rigPath(), hero_rig::kRig) << where;
    EXPECT_EQ(f->skinName(), HeroSkinName(i)) << where;
    EXPECT_EQ(f->stateName(), "Idle") << where << " " << i;
    EXPECT_FALSE(f->drawnByWorld()) << where << ": drawn by its panel, not a second time by the world";
  };
  for (int i = 0; i < Hero::kCount; ++i) {
    check(&pageWith(i, nullptr, nullptr), i, "page");
    rooms().OnButtonClose();
    rooms().OnButtonClose();
    frames(1);
  }
  base->LeaveBase();
  base->OpenNextLevel();
  frames(1);
  for (int i = 0; i < Hero::kCount; ++i) {
    check(selection().heroVises[1]->figure(), i, "carousel");
    selection().OnButtonArrow(1);
    frames(1);
  }
  check(world().find("Yard")->getInChildren<CampFigure>(), 0, "yard");
}

TEST_F(CampFigures, AFigureBreathesWhileItStands) {
  CampFigure& f = pageWith(0, weapon(15), nullptr);
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    low = std::min(low, f.boneRotation("torso"));
    high = std::max(high, f.boneRotation("torso"));
  }
  EXPECT_GT(high - low, 1.0f) << "degrees of breathing over two seconds";
}

// The pose comes from the weapon's kind: the figure in the camp takes the code the level gives
// the same weapon, and a player sees one hand on a pistol or an UZI and two on everything else.
TEST_F(CampFigures, EachKindOfWeaponIsHeldAsInALevel) {
  struct Case {
    int definition;
    const char* what;
    bool twoHands;
  };
  const Case cases[] = {{0, "USP pistol", false},        {2, "Desert Eagle pistol", false},
                        {5, "UZI", false},               {6, "MP5", true},
                        {7, "MX4 Storm", true},          {8, "FN P90", true},
                        {9, "Kriss Vector", true},       {10, "Mossberg shotgun", true},
                        {13, "USAS-12 shotgun", true},   {15, "AK-47 rifle", true},
                        {19, "last rifle", true}};
  for (const Case& c : cases) {
    const WareHouseItemPtr gun = weapon(c.definition);
    const bool pistol = gun->Type == WareHouseItemType::PISTOL;
    CampFigure& f = pageWith(0, pistol ? nullptr : gun, pistol ? gun : nullptr);
    const auto level = WeaponPoseCode(pistol ? 1 : 0, gun->Definition());
    ASSERT_TRUE(level) << c.what;
    EXPECT_FLOAT_EQ(f.animFloat("Change"), *level) << c.what;
    EXPECT_TRUE(f.animBool("WeaponCB")) << c.what;
    EXPECT_EQ(f.SlotSprite(pistol ? CampFigure::kPistolSlot : CampFigure::kMainSlot), gun->sWeaponBig) << c.what;
    const eng::Vec2 front = bone(f, "hand_front"), back = bone(f, "hand_back");
    const float apart = std::hypot(front.x - back.x, front.y - back.y);
    if (c.twoHands)
      EXPECT_LT(apart, 0.4f) << c.what << ": the other hand should be on the gun, metres apart";
    else
      EXPECT_GT(apart, 0.4f) << c.what << ": the other hand should be free, metres apart";
    rooms().OnButtonClose();
    rooms().OnButtonClose();
    frames(1);
  }
}

// The pose follows the hand the figure fills, not the hand the last given weapon went to: after
// a lone pistol was given (which leaves the pistol hand chosen), the next survivor's rifle must
// not be held the pistol's way.
TEST_F(CampFigures, ARifleShownAfterAGivenPistolTakesTheRiflesPose) {
  pageWith(0, nullptr, weapon(0));
  rooms().weaponInHand = 1;
  rooms().OnButtonClose();
  frames(1);
  CampFigure& f = pageWith(1, weapon(15), nullptr);
  EXPECT_FLOAT_EQ(f.animFloat("Change"), *WeaponPoseCode(0, weapon(15)->Definition())) << "the rifle's pose";
}

TEST_F(CampFigures, EmptyHandsHangByTheSides) {
  CampFigure& f = pageWith(0, nullptr, nullptr);
  const eng::Vec2 shoulder = bone(f, "upper_arm_front"), hand = bone(f, "hand_front");
  EXPECT_LT(hand.y, shoulder.y - 0.45f) << "a hand with nothing to hold hangs near the hip";
  EXPECT_EQ(f.SlotSprite(CampFigure::kMainSlot), "");
  EXPECT_EQ(f.SlotSprite(CampFigure::kPistolSlot), "");
}

// The panel draws the whole figure, standing on the bottom of its place, about as tall as
// the place asks.
TEST_F(CampFigures, ThePanelDrawsTheFigureStandingInItsPlace) {
  CampFigure& f = pageWith(0, weapon(15), nullptr);
  const eng::Rect drawn = f.drawnBounds();
  ASSERT_GT(drawn.h, 0);
  const float bottom = drawn.y, top = drawn.yMax();
  EXPECT_NEAR(bottom, 0, f.height * 0.05f) << "the soles on the place's floor";
  EXPECT_NEAR(top - bottom, f.height, f.height * 0.12f) << "as tall as the place asks, in pixels";
}

}  // namespace
}  // namespace holdout::test
