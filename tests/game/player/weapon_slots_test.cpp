// The survivor's two weapon slots: loading from the stock, magazines and reserves, switching,
// reloading, rate of fire, damage rolls and the rounds given back when the level is won.
#include <gtest/gtest.h>

#include "engine/core/random.hpp"
#include "engine/ui/label.hpp"
#include "game/player/player_test_scene.hpp"

namespace holdout::test {
namespace {

class WeaponSlots : public PlayerScene {
 protected:
  eng::Label& panel() {
    auto& go = world().create("AmmoCount");
    auto& label = go.add<eng::Label>();
    return label;
  }
  int stockOf(WareHouseItemType t) const { return WHIDB::GetNumberOfProps(t); }
  // Runs the real trigger path with its rate, empty click and reload, and releases at the end so
  // that later frames don't go on firing. Calling MakeShoot() directly skips the wait between
  // shots.
  void holdFire(float s) {
    pc().ShootMobileDown();
    seconds(s);
    pc().ShootMobileUp();
  }
};

// The reserve is the stock before loading, and left is what remains outside the magazine
// afterwards. The panel reads left first, then the magazine.
struct LoadCase {
  int reserve;
  int magazine, left;
  const char* panel;
};

class MagazineAtLoad : public WeaponSlots, public testing::WithParamInterface<LoadCase> {};

TEST_P(MagazineAtLoad, TakesWhatTheReserveHas) {
  const auto c = GetParam();
  equip(1, kUsp, c.reserve);
  auto& label = panel();
  spawn();
  // The label is attached only after the spawn, so the panel has to be written again by hand.
  mh().tAmmoCount = &label;
  mh().SetWeaponPanel();
  EXPECT_EQ(mh().ammoMag[1], c.magazine);
  EXPECT_EQ(mh().ammo[1], c.left);
  EXPECT_EQ(label.text, c.panel);
  EXPECT_EQ(stockOf(WareHouseItemType::PISTOL_AMMO), c.reserve) << "the stock is not spent by loading";
}

// The magazine gets the smaller of the reserve and 12: 7 rounds all go in and leave 0, while 30
// split into 12 and 18.
INSTANTIATE_TEST_SUITE_P(Reserve, MagazineAtLoad,
                         testing::Values(LoadCase{7, 7, 0, "0/7"}, LoadCase{30, 12, 18, "18/12"}, LoadCase{12, 12, 0, "0/12"},
                                         LoadCase{0, 0, 0, "0/0"}));

TEST_F(WeaponSlots, FiveShotsAndAReloadTakeFiveFromTheReserve) {
  equip(1, kUsp, 30);
  spawn();
  // The shots take no game time, and the manager's Reload() fills the magazine at once, unlike
  // PlayerControl's, which runs over time. The magazine goes 12 to 7, then the missing 5 come out
  // of the 18 in reserve and leave 13.
  for (int i = 0; i < 5; ++i) mh().MakeShoot();
  EXPECT_EQ(mh().ammoMag[1], 7);
  mh().Reload();
  EXPECT_EQ(mh().ammoMag[1], 12);
  EXPECT_EQ(mh().ammo[1], 13);
}

TEST_F(WeaponSlots, ReloadWithAShortReserveTakesWhatIsLeft) {
  equip(1, kUsp, 15);
  spawn();
  // Fifteen rounds load as 12 and 3. Ten shots leave 2 in the magazine, and the reload can add
  // only the last 3, which makes 5.
  for (int i = 0; i < 10; ++i) mh().MakeShoot();
  mh().Reload();
  EXPECT_EQ(mh().ammoMag[1], 5);
  EXPECT_EQ(mh().ammo[1], 0);
  mh().Reload();
  EXPECT_EQ(mh().ammoMag[1], 5) << "an empty reserve leaves the magazine as it was";
}

TEST_F(WeaponSlots, PistolOnlySurvivorHoldsThePistolAndCannotSwitch) {
  equip(1, kUsp, 12);
  spawn();
  int events = 0;
  auto id = PlayerControl::eventChangeWeapon.add([&](int) { ++events; });
  EXPECT_EQ(mh().weaponInHand, 1);
  pc().ChangeWeaponMobile();
  EXPECT_EQ(mh().weaponInHand, 1);
  // ChangeWeapon() answers -1 when there is no other weapon to change to, and no event goes out,
  // so listeners never hear of a switch that did not happen.
  EXPECT_EQ(mh().ChangeWeapon(), -1);
  EXPECT_EQ(events, 0);
  PlayerControl::eventChangeWeapon.remove(id);
}

TEST_F(WeaponSlots, SwitchingAnnouncesTheNewSlot) {
  equip(0, kAk47, 60);
  equip(1, kUsp, 24);
  spawn();
  std::vector<int> seen;
  auto id = PlayerControl::eventChangeWeapon.add([&](int n) { seen.push_back(n); });
  EXPECT_EQ(mh().weaponInHand, 0);
  pc().ChangeWeaponMobile();
  pc().ChangeWeaponMobile();
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));
  PlayerControl::eventChangeWeapon.remove(id);
}

TEST_F(WeaponSlots, UnarmedSurvivorNeitherShootsNorReloadsNorFails) {
  auto& label = panel();
  spawn();
  mh().tAmmoCount = &label;
  mh().SetWeaponPanel();
  EXPECT_EQ(label.text, "");
  EXPECT_EQ(mh().WeaponRecord(mh().weaponInHand), nullptr);
  pc().Reload();
  holdFire(1);
  mh().MakeShoot();
  mh().Reload(0);
  mh().Reload(1);
  // Starts as true so that the check below proves the call clears the flag itself, even with no
  // weapon to price.
  bool crit = true;
  EXPECT_EQ(mh().GetBulletDamage(crit), 0);
  EXPECT_FALSE(crit);
  EXPECT_FALSE(pc().IsReload);
  EXPECT_EQ(mh().ammoMag[0] + mh().ammoMag[1], 0);
  EXPECT_EQ(mh().ChangeWeapon(), -1);
  mh().ReturnResorcesOnBase();
}

TEST_F(WeaponSlots, EmptyMainSlotIsSkippedAndSecondLoadKeepsTheStock) {
  equip(1, kUsp, 20);
  spawn();
  mh().ReInit();
  EXPECT_EQ(mh().weapon[0], nullptr);
  EXPECT_EQ(mh().ammoMag[1], 12);
  EXPECT_EQ(mh().ammo[1], 8) << "a second load starts again from the stock, it does not load twice";
}

// Rounds per minute -> seconds between shots. Held fire shoots at once and then whenever the
// wait is over (the frame after it runs out), so two seconds give about 2 / interval shots.
class RateOfFire : public WeaponSlots, public testing::WithParamInterface<int> {};

// A rate of 7 shows why the division must be in floating point: 60 / 7 is 8.57 s, where integers
// would give 8. At 600 the interval is 0.1 s, and the bounds allow 17 to 21 shots in two seconds.
TEST_P(RateOfFire, IsSixtyOverRoundsPerMinuteInFloatingPoint) {
  const int rpm = GetParam();
  const float interval = 60.0f / float(rpm);
  equip(0, kAk47, 3000);
  spawn();
  // The rate is changed on the survivor's loaded record, after the spawn has filled it.
  mh().weaponDB[0].TempInMinute = rpm;
  const int before = mh().ammoMag[0];
  pc().ShootMobileDown();
  frames(1);
  EXPECT_NEAR(pc().Rate, interval - 1.0f / 60.0f, 1e-5f) << "the shot sets the wait, the frame counts it down";
  frames(119);
  pc().ShootMobileUp();
  const int shots = before - mh().ammoMag[0];
  EXPECT_GE(shots, int(2.0f / (interval + 1.0f / 60.0f)));
  EXPECT_LE(shots, int(2.0f / interval) + 1);
}

INSTANTIATE_TEST_SUITE_P(Rates, RateOfFire, testing::Values(600, 240, 90, 7));

// Held fire over three seconds gives the rate the shop states, whatever the frame rate: the
// part of a frame the wait overran is taken off the next wait instead of being lost.
struct FrameRateCase {
  int fps;
  int rpm;
};
class RateAtFrameRate : public WeaponSlots, public testing::WithParamInterface<FrameRateCase> {};

TEST_P(RateAtFrameRate, AveragesTheStatedRoundsPerMinute) {
  const auto [fps, rpm] = GetParam();
  equip(0, kAk47, 3000);
  spawn();
  mh().weaponDB[0].TempInMinute = rpm;
  // The magazine is enlarged so that no reload cuts into the three seconds; at 700 a minute the 30
  // rounds of an AK-47 would run out before the end.
  mh().ammoMag[0] = 1000;
  const int before = mh().ammoMag[0];
  pc().ShootMobileDown();
  frames(3 * fps, 1.0f / float(fps));
  pc().ShootMobileUp();
  const int shots = before - mh().ammoMag[0];
  // One shot at once, then one per interval: 3 s at 600 a minute is 31 shots.
  const float expected = 3.0f * float(rpm) / 60.0f + 1.0f;
  EXPECT_NEAR(float(shots), expected, 1.0f) << fps << " fps, " << rpm << " rounds a minute";
}

// Several rates don't fit a whole number of frames, which is where lost time would show. At 700 a
// minute the interval is 2.57 frames at 30 fps; rounding each wait up to 3 frames would give 31
// shots in three seconds instead of 36.
INSTANTIATE_TEST_SUITE_P(FrameRates, RateAtFrameRate,
                         testing::Values(FrameRateCase{30, 600}, FrameRateCase{60, 600}, FrameRateCase{144, 600},
                                         FrameRateCase{60, 514}, FrameRateCase{144, 90}, FrameRateCase{30, 700}));

TEST_F(WeaponSlots, ReleasedTriggerBanksNoTimeForTheNextBurst) {
  equip(0, kAk47, 3000);
  spawn();
  mh().weaponDB[0].TempInMinute = 600;
  mh().ammoMag[0] = 1000;
  holdFire(0.5f);
  // The trigger rests for a full second, ten intervals long. At 600 a minute a shot is due every 6
  // frames, so the new burst fires on its frame 1 and next on frame 7, with nothing carried over
  // from the rest.
  frames(60);
  const int before = mh().ammoMag[0];
  pc().ShootMobileDown();
  frames(1);
  EXPECT_EQ(before - mh().ammoMag[0], 1);
  frames(5);
  EXPECT_EQ(before - mh().ammoMag[0], 1) << "the second shot of a burst waits a full interval";
  frames(1);
  EXPECT_EQ(before - mh().ammoMag[0], 2);
  pc().ShootMobileUp();
}

class BadRateOfFire : public WeaponSlots, public testing::WithParamInterface<int> {};

// Neither value gives a usable interval: 60 / 0 has no finite result and 60 / -60 is -1 s. The
// trigger is held for 60 frames, so the count of 1 proves that the message is not repeated.
TEST_P(BadRateOfFire, NeverFiresAndSaysSoOnce) {
  const int rpm = GetParam();
  equip(0, kAk47, 60);
  spawn();
  mh().weaponDB[0].TempInMinute = rpm;
  logs->clear();
  const int before = mh().ammoMag[0];
  holdFire(1);
  EXPECT_EQ(mh().ammoMag[0], before);
  EXPECT_EQ(logs->count("Weapon \"AK-47\" has a fire rate of " + std::to_string(rpm) + " rounds per minute; it does not fire"), 1u)
      << "once, not every frame the trigger is held";
}

INSTANTIATE_TEST_SUITE_P(Rates, BadRateOfFire, testing::Values(0, -60));

TEST_F(WeaponSlots, EmptyMagazineStartsAReloadInsteadOfAShot) {
  equip(1, kUsp, 14);
  spawn();
  int starts = 0, ends = 0;
  // The event passes true when a reload starts and false when it ends.
  auto id = PlayerControl::reloadWeapon.add([&](bool on) { (on ? starts : ends)++; });
  holdFire(4.3f);  // 12 shots 0.25 s apart, the empty click at 3 s, a 1.2 s reload, then one of the last two
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(mh().ammo[1], 0);
  // The reload moves the last 2 rounds into the magazine at about 4.2 s. Whether one of them is
  // already gone at 4.3 s depends on the frame, hence the range.
  EXPECT_GE(mh().ammoMag[1], 1);
  EXPECT_LE(mh().ammoMag[1], 2);
  PlayerControl::reloadWeapon.remove(id);
}

// The reload has to remember its own slot, since the weapon in hand changes while it runs. The
// rifle loads 30 and 60; ten shots leave 20, and the refill takes 10 from the reserve, which makes
// 50.
TEST_F(WeaponSlots, ReloadRefillsTheSlotThatStartedItEvenAfterASwitch) {
  equip(0, kAk47, 90);
  equip(1, kUsp, 24);
  spawn();
  for (int i = 0; i < 10; ++i) mh().MakeShoot();
  pc().Reload();
  ASSERT_TRUE(pc().IsReload);
  pc().ChangeWeaponMobile();
  ASSERT_EQ(mh().weaponInHand, 1);
  seconds(2.5f);
  EXPECT_FALSE(pc().IsReload);
  EXPECT_EQ(mh().ammoMag[0], 30) << "the rifle that started the reload is full again";
  EXPECT_EQ(mh().ammo[0], 50);
  EXPECT_EQ(mh().ammoMag[1], 12) << "the pistol is untouched";
  EXPECT_EQ(mh().ammo[1], 12);
}

TEST_F(WeaponSlots, FullMagazineDoesNotReload) {
  equip(1, kUsp, 30);
  spawn();
  pc().Reload();
  EXPECT_FALSE(pc().IsReload);
}

// What goes back is magazine plus reserve, and it replaces the old count in the stock. The rifle
// has 23 + 70 = 93, and the pistol 20 - 3 + 10 = 27, including the rounds picked up on the way.
TEST_F(WeaponSlots, WonLevelGivesTheRoundsLeftBackToTheStock) {
  equip(0, kAk47, 100);
  equip(1, kUsp, 20);
  spawn();
  for (int i = 0; i < 7; ++i) mh().MakeShoot();
  mh().ChangeWeapon();
  for (int i = 0; i < 3; ++i) mh().MakeShoot();
  mh().AddAmmo(1, 10);
  // Counted from here, so that only the saving done by the return is seen: one for both slots
  // together.
  saves = 0;
  mh().ReturnResorcesOnBase();
  EXPECT_EQ(stockOf(WareHouseItemType::AUTOMAT_AMMO), 93);
  EXPECT_EQ(stockOf(WareHouseItemType::PISTOL_AMMO), 27);
  EXPECT_EQ(saves, 1);
}

// At zero the entry itself disappears from the stock instead of staying there with a count of 0.
TEST_F(WeaponSlots, LastRoundsSpentRemoveTheAmmunitionFromTheStock) {
  equip(1, kUsp, 2);
  spawn();
  mh().MakeShoot();
  mh().MakeShoot();
  mh().ReturnResorcesOnBase();
  EXPECT_FALSE(WHIDB::ItemInBase(WareHouseItemType::PISTOL_AMMO));
}

// Critical chance plus five points per hunting point; a critical hit doubles the damage.
struct CritCase {
  float chance;
  int hunting;
};

class CriticalRoll : public WeaponSlots, public testing::WithParamInterface<CritCase> {};

TEST_P(CriticalRoll, IsCriticalWhenTheDrawIsAtMostTheChance) {
  const auto c = GetParam();
  equip(1, kUsp, 12);
  Hero::selHero->hunting = c.hunting;
  spawn();
  mh().weaponDB[1].CritChance[0] = c.chance;
  const float limit = c.chance + 0.05f * float(c.hunting);
  int crits = 0;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    // The same seed is set twice: the first draw is only read, and the roll inside
    // GetBulletDamage() then gets the same number. This holds only while the critical roll is the
    // first thing that function draws.
    eng::seedAll(seed);
    const float r = eng::random().value();
    eng::seedAll(seed);
    bool crit = false;
    const float dmg = mh().GetBulletDamage(crit);
    ASSERT_EQ(crit, r <= limit) << "draw " << r;
    EXPECT_FLOAT_EQ(dmg, crit ? 4.f : 2.f);
    crits += crit;
  }
  // Both outcomes must turn up in the 200 seeds, or the comparison above would have tested just
  // one side of the limit.
  EXPECT_GT(crits, 0);
  EXPECT_LT(crits, 200);
}

// The limits come to 0.1 + 2 * 0.05 = 0.2, then 0.05 with no hunting, then 0.5 + 4 * 0.05 = 0.7.
INSTANTIATE_TEST_SUITE_P(Chances, CriticalRoll, testing::Values(CritCase{0.1f, 2}, CritCase{0.05f, 0}, CritCase{0.5f, 4}));

TEST_F(WeaponSlots, HitIsPricedWithTheWeaponInHandAtTheMomentOfTheHit) {
  equip(0, kAk47, 60);
  equip(1, kUsp, 24);
  spawn();
  // A chance of -1 lies below every draw, so the damage is the plain base value: 5 for the rifle
  // and 2 for the pistol. Switching weapons between shot and hit therefore changes what the hit
  // costs.
  mh().weaponDB[0].CritChance[0] = -1;
  mh().weaponDB[1].CritChance[0] = -1;
  bool crit = false;
  EXPECT_EQ(mh().GetBulletDamage(crit), 5);
  mh().ChangeWeapon();
  EXPECT_EQ(mh().GetBulletDamage(crit), 2);
}

}  // namespace
}  // namespace holdout::test
