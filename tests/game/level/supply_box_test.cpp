// Supply boxes in the first level: kicked open by the survivor standing at one, they give their
// portions one pop-up at a time and go when they are empty.
#include <gtest/gtest.h>

#include "game/level/level_test_support.hpp"
#include "game/level/supply_box.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/main_hero_manager.hpp"

namespace holdout {
namespace {

// One loadout and what a full box must add to it. The rounds are gains over the counts before the
// box, so 30 and 20 mean three and two portions of 10.
struct AmmoCase {
  const char* what;
  Weapon::WeaponType main;
  bool secondary;
  int mainRounds, secondaryRounds;
};

class AmmoBoxes : public level_test::Level01Test, public ::testing::WithParamInterface<AmmoCase> {};

// AmmoBox1 stands on the first scaffold (x 17.5, top 2.4).
TEST_P(AmmoBoxes, GiveTheSecondaryPortionsFirstThenTheMainOnes) {
  const AmmoCase& c = GetParam();
  auto& hm = *MainHeroManager::s;
  // The loadout has to be set before he is put at the box, since what the box gives depends on it.
  hm.weaponDB[0].WeaponTypeE = c.main;
  if (!c.secondary) hm.weapon[1] = nullptr;
  const int main0 = hm.ammo[0], second0 = hm.ammo[1];
  auto* box = world().find("AmmoBox1");
  ASSERT_TRUE(box);
  putSurvivor({17.5f, 2.45f});
  frames(60 * 8);
  EXPECT_EQ(hm.ammo[0] - main0, c.mainRounds) << c.what;
  EXPECT_EQ(hm.ammo[1] - second0, c.secondaryRounds) << c.what;
  EXPECT_FALSE(world().find("AmmoBox1")) << c.what << ": an empty box goes";
}

// The last row expects no main rounds either: with slot 1 empty, even the rifle gets nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, AmmoBoxes,
    ::testing::Values(AmmoCase{"submachine gun and pistol: 2 x 10 for the pistol, then 3 x 10",
                               Weapon::WeaponType::Pistol_Automat, true, 30, 20},
                      AmmoCase{"rifle and pistol", Weapon::WeaponType::Automat, true, 30, 20},
                      AmmoCase{"shotgun: one portion of its own", Weapon::WeaponType::ShotGun_Rifle, true, 10, 0},
                      AmmoCase{"no secondary weapon: breaks open empty", Weapon::WeaponType::Automat, false, 0, 0}));

// A plain TEST_F on the parameterised fixture runs once, with the level's own weapons, and must
// not call GetParam().
TEST_F(AmmoBoxes, OpensForASurvivorOnTheGroundAndGivesOnePortionPerPopUp) {
  auto* box = world().find("AmmoBox1")->get<BoxController>();
  putSurvivor({17.5f, 2.9f});
  // He starts 0.45 above the standing height and moving up at 3, so 6 frames (0.1 s) later he has
  // not landed yet.
  survivor().body->setVelocity({0, 3});
  frames(6);
  EXPECT_FALSE(box->trig) << "not while jumping through its area";
  frames(60);
  ASSERT_TRUE(box->trig) << "opened once landed";
  EXPECT_EQ(logs->count("Boxxxxxxxxxxxx"), 1u) << "the first portion, its pop-up still rising";
  // The box pointer must not be used after these 8 s, because the emptied box goes during them;
  // the log still holds the count.
  frames(60 * 8);
  EXPECT_EQ(logs->count("Boxxxxxxxxxxxx"), 6u) << "five portions, then the empty box goes";
}

// SupplyBox1 stands on the balcony (x 91, top 4).
TEST_F(AmmoBoxes, AProvisionBoxGivesAMedkitThenFood) {
  auto& hud = *InterfaceManager::s;
  const int medkits = hud.medkit, food = hud.food;
  putSurvivor({91.f, 4.05f});
  frames(60 * 6);
  EXPECT_EQ(hud.medkit - medkits, 1);
  EXPECT_EQ(hud.food - food, 3);
  EXPECT_FALSE(world().find("SupplyBox1")) << "gone with its last food portion";
}

}  // namespace
}  // namespace holdout
