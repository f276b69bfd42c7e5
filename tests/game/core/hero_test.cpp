/*
 * Covers survivor stats, hero selection and the trip of account, buildings, stock and survivors
 * through a Progress record and back. Much of the state is static: AccountData::BuildingUpgrade,
 * the WHIDB stock and Hero::selHero. Tests therefore set what they depend on, and the round trip
 * wipes it before restoring. The fixture's saves counter shows which setters trigger a save and
 * which stay quiet when nothing changed.
 */
#include "game/core/hero.hpp"

#include <gtest/gtest.h>

#include "game/core/core_test_util.hpp"
#include "game/core/save_record.hpp"

namespace holdout {
namespace {

class HeroTest : public test::CoreFixture {
 protected:
  Hero& h() { return heroes[0]; }
};

TEST_F(HeroTest, AddHealthClampsAndSavesOnlyOnChange) {
  h().maxHealth = 13;
  h().health = 10;
  // 10 + 5 is cut to the maximum of 13, a change, so it saves. The next 13 + 5 is cut to 13 again
  // and saves nothing.
  EXPECT_EQ(h().AddHealth(5), 13);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(h().AddHealth(5), 13);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(h().AddHealth(0), 13);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(h().AddHealth(-20), 0);
  EXPECT_EQ(saves, 2);
}

TEST_F(HeroTest, SetHealthLimitsAndAlwaysSaves) {
  h().maxHealth = 13;
  h().SetHealth(20);
  EXPECT_EQ(h().health, 13);
  h().SetHealth(-1);
  EXPECT_EQ(h().health, 0);
  // Health is already 0 here, yet this call counts as the third save: SetHealth doesn't compare
  // with the old value as AddHealth does.
  h().SetHealth(0);
  EXPECT_EQ(saves, 3);
}

TEST_F(HeroTest, AddMaxHealth) {
  h().maxHealth = 8;
  // 8 + 10 is cut to 13, the ceiling for maxHealth itself. Later additions leave it at 13 and so
  // save nothing.
  EXPECT_EQ(h().AddMaxHealth(10), 13);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(h().AddMaxHealth(0), 13);
  EXPECT_EQ(h().AddMaxHealth(1), 13);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(h().AddMaxHealth(-20), 0);
  EXPECT_EQ(saves, 2);
}

TEST_F(HeroTest, LevelSkillAndMultipliers) {
  h().heroLevel = 1;
  EXPECT_EQ(h().AddLevel(0), 1);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(h().AddLevel(2), 3);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(h().AddSkill(1), 1);
  EXPECT_EQ(h().AddSkill(0), 1);
  EXPECT_EQ(saves, 3);  // AddSkill always saves
  h().defence = 7;
  // The expected values fit 0.05 per point: 1 - 7 * 0.05 = 0.65 for defence, 3 * 0.05 = 0.15 for
  // hunting.
  EXPECT_FLOAT_EQ(h().GetDefenceMultiplier(), 0.65f);
  h().defence = 0;
  EXPECT_FLOAT_EQ(h().GetDefenceMultiplier(), 1.0f);
  h().hunting = 3;
  EXPECT_FLOAT_EQ(h().GetHuntingMultiplier(), 0.15f);
}

TEST_F(HeroTest, RefreshActiveHeroesFollowsTheLivingQuarters) {
  for (auto& x : heroes) x.active = false;
  heroes[7].active = true;
  AccountData::BuildingUpgrade[std::size_t(idx(BUILDING_TYPE::LIFEHOUSE))] = 2;
  Hero::RefreshActiveHeroes();
  // Level 2 switches on survivors 0 to 4. Survivor 7 was active beforehand and stays so, because a
  // refresh only switches survivors on.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(heroes[std::size_t(i)].active, i <= 4 || i == 7) << i;
  AccountData::BuildingUpgrade[std::size_t(idx(BUILDING_TYPE::LIFEHOUSE))] = 4;
  Hero::RefreshActiveHeroes();
  for (auto& x : heroes) EXPECT_TRUE(x.active);
}

TEST_F(HeroTest, SelectHero) {
  Hero::SelectHero(3);
  EXPECT_EQ(Hero::selHero, &heroes[3]);
  Hero::SelectHero(9);
  EXPECT_EQ(Hero::selHero, &heroes[3]);
  Hero::SelectHero(&heroes[5]);
  EXPECT_EQ(Hero::selHero, &heroes[5]);
}

TEST_F(HeroTest, SaveAndRestoreThroughTheRecord) {
  AccountData account;
  account.CurrentDay = 12;
  account.level = 4;
  account.CountMoney(2750);
  // The array's order isn't that of the record's fields: slot 1 (0) lands in
  // CountUpgradableLifeHouse, slot 2 (4) in CountUpgradableWorkShop and slot 5 (3) in
  // CountUpgradableTraining.
  AccountData::BuildingUpgrade = {1, 0, 4, 2, 2, 3};
  WHIDB::Restore({10000001, 10500001, 10100002, 22300100, 11503002});
  heroes[1].health = 4.5f;
  heroes[1].defence = 3;
  eng::LogCapture log;
  Progress p;
  p.Init();
  p.Refresh(account, heroes);
  EXPECT_TRUE(log.contains("9"));
  EXPECT_EQ(p.CountUpgradableFence, 1);
  EXPECT_EQ(p.CountUpgradableGunShop, 2);
  EXPECT_EQ(p.CountUpgradableTraining, 3);
  EXPECT_EQ(p.CountUpgradableWorkShop, 4);
  EXPECT_EQ(p.CountUpgradableLifeHouse, 0);
  EXPECT_EQ(p.CountUpgradableWareHouse, 2);
  for (auto& hs : p.heroSave) EXPECT_EQ(hs.index, 0);
  EXPECT_EQ(p.heroSave[1].health, 4.5f);
  EXPECT_EQ(p.stockIDs, (std::vector<int>{10000001, 10500001, 10100002, 22300100, 11503002}));

  AccountData fresh;
  std::vector<Hero> again = test::ContentHeroes();
  // Static state is wiped so that the checks after Restore can only pass on values that came from
  // p.
  AccountData::BuildingUpgrade = {};
  WHIDB::Clear();
  p.Restore(fresh, again);
  EXPECT_EQ(fresh.CurrentDay, 12);
  EXPECT_EQ(fresh.level, 4);
  EXPECT_EQ(fresh.CountMoney(), 2750);
  EXPECT_EQ(AccountData::BuildingUpgrade, (std::array<int, 6>{1, 0, 4, 2, 2, 3}));
  EXPECT_EQ(again[1].defence, 3);
  EXPECT_EQ(Hero::selHero, &again[8]);
  // Weapon slots rebuilt from the owners in the IDs.
  ASSERT_TRUE(again[0].weapon[0] && again[0].weapon[1]);
  // The last three digits are the owner counted from 1, so 001 is again[0] and 002 is again[1].
  // Pistols go to slot 1, the other weapons to slot 0.
  EXPECT_EQ(again[0].weapon[0]->ID, 10500001);
  EXPECT_EQ(again[0].weapon[1]->ID, 10000001);
  EXPECT_EQ(again[1].weapon[0]->ID, 11503002);
  EXPECT_EQ(again[1].weapon[1]->ID, 10100002);
  EXPECT_EQ(again[2].weapon[0], nullptr);
}

TEST_F(HeroTest, ResetToDefault) {
  AccountData account;
  account.CountMoney(500);
  account.level = 3;
  AccountData::BuildingUpgrade = {1, 1, 1, 1, 1, 1};
  WHIDB::Restore({10000001});
  Progress p;
  p.CountUpgradableFence = 2;
  p.stockIDs = {1};
  p.ResetToDefault(account, heroes);
  EXPECT_EQ(account.CountMoney(), 0);
  EXPECT_EQ(account.level, 0);
  EXPECT_EQ(AccountData::BuildingUpgrade, (std::array<int, 6>{}));
  // The reset empties the vector instead of resetting each survivor, so h() must not be used after
  // it.
  EXPECT_TRUE(heroes.empty());
  EXPECT_TRUE(WHIDB::total.empty());
  EXPECT_TRUE(p.stockIDs.empty());
  EXPECT_EQ(p.CountUpgradableFence, 0);
}

}  // namespace
}  // namespace holdout
