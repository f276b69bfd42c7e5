// A zombie's hits and death: where a bullet lands on the body, head shots on a kicked zombie,
// critical and weapon-dependent death poses, the reward paid once, and putting the body away.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/enemies/enemy.hpp"
#include "zombie_fixture.hpp"

namespace holdout::test {
namespace {

using WT = Weapon::WeaponType;

// ---- Blood bands ----

struct BandCase {
  const char* what;
  // The list runs from the highest point down, so upper and lower are indexes into it and upper is
  // always the smaller one in a usable band.
  std::vector<float> heights;
  float y;
  bool valid;
  int upper, lower;
  bool head;
};

class BloodBandTest : public ::testing::TestWithParam<BandCase> {};

// Checks only which pair of points is chosen and what is reported about it. The x values are all
// alike here, because the position along the outline has its own test below.
TEST_P(BloodBandTest, PlacesTheHitBetweenTheRightPoints) {
  const BandCase& c = GetParam();
  const std::vector<float> xs(c.heights.size(), 0.1f);
  const BloodBand b = FindBloodBand(c.heights, xs, c.y);
  EXPECT_EQ(b.valid, c.valid);
  EXPECT_EQ(b.head, c.head);
  // Fewer than two points cannot form a band, so the indexes are compared only from two points up;
  // the zeros in the shorter cases are fillers.
  if (c.heights.size() >= 2) {
    EXPECT_EQ(b.upper, c.upper);
    EXPECT_EQ(b.lower, c.lower);
  }
}

// The first two bands count as head. A height of 1.2 lies between 1.4 (index 2) and 1.0 (index 3),
// giving 2 and 3 and no head. Heights beyond either end take the nearest end band: 2.5 goes to 0
// and 1, 0.1 to 3 and 4. The flat case still reports its band and the head, but with valid false,
// since two equal heights leave nothing to interpolate over.
INSTANTIATE_TEST_SUITE_P(
    Bands, BloodBandTest,
    ::testing::Values(BandCase{"above the crown", {1.8f, 1.6f, 1.4f, 1.0f, 0.5f}, 2.5f, true, 0, 1, true},
                      BandCase{"second head band", {1.8f, 1.6f, 1.4f, 1.0f, 0.5f}, 1.5f, true, 1, 2, true},
                      BandCase{"chest", {1.8f, 1.6f, 1.4f, 1.0f, 0.5f}, 1.2f, true, 2, 3, false},
                      BandCase{"below the last point", {1.8f, 1.6f, 1.4f, 1.0f, 0.5f}, 0.1f, true, 3, 4, false},
                      BandCase{"two points: all head", {1.8f, 0.2f}, 0.3f, true, 0, 1, true},
                      BandCase{"two points, below both", {1.8f, 0.2f}, 0.0f, true, 0, 1, true},
                      BandCase{"one point", {1.8f}, 1.0f, false, 0, 0, false},
                      BandCase{"no points", {}, 1.0f, false, 0, 0, false},
                      BandCase{"flat band", {1.8f, 1.8f, 1.0f}, 1.9f, false, 0, 1, true}),
    [](const auto& info) {
      // GoogleTest does not accept spaces or punctuation in a parameter name, so "one point"
      // becomes "one_point". Names must still differ after the replacement, or the suite cannot be
      // registered.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// The hit at 1.25 is three quarters of the way down from 2.0 to 1.0, so x goes three quarters of
// the way from 0 to 1, which is 0.75.
TEST(BloodBand, SplashSitsOnTheOutlineAtTheHitsHeight) {
  const BloodBand b = FindBloodBand({2.0f, 1.0f}, {0.0f, 1.0f}, 1.25f);
  ASSERT_TRUE(b.valid);
  EXPECT_FLOAT_EQ(b.x, 0.75f);
}

using EnemyHitTest = ZombieTest;

TEST_F(EnemyHitTest, BadBloodPointsPlaceNoSplashAndStillTakeTheHit) {
  struct Data {
    const char* what;
    std::vector<float> heights;
  };
  for (const Data& d : {Data{"one point", {1.8f}}, Data{"flat", {1.5f, 1.5f}}}) {
    SCOPED_TRACE(d.what);
    auto& z = zombie(0);
    begin();
    // The builder's own points are destroyed before the list is cleared, while the list can still
    // reach them; after that only the case's heights describe the body.
    for (auto& p : z.bloodPoints) world().destroyImmediate(p.get());
    z.bloodPoints.clear();
    for (float h : d.heights) {
      auto& p = world().create("Point", &z.gameObject());
      p.transform().setLocalPosition({0.1f, h, 0});
      z.bloodPoints.emplace_back(&p);
    }
    const eng::Vec3 before = z.BloodFrontTrans->transform().position();
    arm(1, WT::Pistol, 2);
    // The bullet must count even when no splash can be placed: true is returned and 2 damage takes
    // the health from 10 to 8, while the splash object stays where it was.
    EXPECT_TRUE(z.DamageByBullet(1.5f));
    EXPECT_EQ(z.BloodFrontTrans->transform().position(), before);
    EXPECT_FLOAT_EQ(z.Health, 8);
    // Each round builds a new zombie at the same place, so the old one has to go first.
    world().destroyImmediate(&z.gameObject());
  }
}

TEST_F(EnemyHitTest, HitPlacesTheSplashOnTheBodyAndFiresIt) {
  auto& z = zombie(0);
  begin();
  arm(1, WT::Pistol, 2);
  z.DamageByBullet(kBellyHeight);
  const eng::Vec3 at = z.BloodFrontTrans->transform().position();
  EXPECT_FLOAT_EQ(at.y, kBellyHeight);
  EXPECT_NEAR(at.x, 0.05f, 0.1f);
  EXPECT_TRUE(z.BloodFrontAnim->getBool("hit"));
  EXPECT_FALSE(z.shootInHead);
  EXPECT_TRUE(boolOf(animOf(z), "isNonCritical"));
}

// ---- Deaths ----

struct DeathCase {
  // The text doubles as the test's name and is passed on unchanged, so it may hold only letters,
  // digits and underscores.
  const char* what;
  int slot;
  WT type;
  float crit;      // 1: the killing bullet is critical
  bool kickedHead; // a head shot during the kick stun
  // expected
  float shootType;  // -1: left as it was
  float timeDie;
  float critOrNot;  // -1: left as it was
  bool isDie, pistolHead, gunHead, headBlood, flew;
};

class ZombieDeathTest : public ZombieTest, public ::testing::WithParamInterface<DeathCase> {};

// Kills one zombie with a single bullet and reads the pose back from its animator. A value of -1
// means the death never wrote that parameter, because -1 is the default the fixture's controller
// gives it.
TEST_P(ZombieDeathTest, PoseByWeaponAndShot) {
  const DeathCase& c = GetParam();
  auto& z = zombie(0);
  begin();
  arm(c.slot, c.type, 5, c.crit);
  if (c.kickedHead) {
    // With 1000 health a bullet of 5 damage cannot kill by itself, so a death here can only come
    // from the head shot rule. The other branch leaves 3 health, which the same 5 damage uses up.
    z.Health = 1000;
    z.KickDamageAnim();
    z.IsFlew = false;  // the kick's own flight is not what this case watches
  } else {
    z.Health = 3;
  }
  EXPECT_TRUE(z.DamageByBullet(c.kickedHead ? kHeadHeight : kBellyHeight));
  EXPECT_TRUE(z.IsDie);
  EXPECT_LE(z.Health, 0);
  auto* a = animOf(z);
  EXPECT_FLOAT_EQ(floatOf(a, "ShootType"), c.shootType);
  EXPECT_FLOAT_EQ(z.timeDie, c.timeDie);
  EXPECT_FLOAT_EQ(floatOf(a, "CritOrNot"), c.critOrNot);
  EXPECT_EQ(boolOf(a, "isDie"), c.isDie);
  EXPECT_EQ(boolOf(a, "PistolHead"), c.pistolHead);
  EXPECT_EQ(boolOf(a, "GunHead"), c.gunHead);
  EXPECT_EQ(boolOf(z.BloodInHeadAnim.get(), "Shoot"), c.headBlood);
  EXPECT_EQ(z.IsFlew, c.flew);
  // Whatever the pose, a death switches off both trigger children and makes the body static.
  EXPECT_FALSE(z.gameObject().findChild("TriggerBullet")->activeSelf());
  EXPECT_FALSE(z.gameObject().findChild("Trigger")->activeSelf());
  EXPECT_EQ(z.MyBody->type(), eng::BodyType::Static);
}

// A plain death sets isDie and CritOrNot; a head shot in the stun sets PistolHead or GunHead
// instead and leaves those two alone. The slot matters as well as the type: Pistol_Automat gives
// ShootType 3 from slot 1 but leaves it at -1 from slot 0. Only the type Pistol keeps the body for
// 3 s, the others for 2 s.
INSTANTIATE_TEST_SUITE_P(
    Deaths, ZombieDeathTest,
    ::testing::Values(
        DeathCase{"pistol", 1, WT::Pistol, 0, false, 0, 3, 0, true, false, false, false, false},
        DeathCase{"pistol_critical", 1, WT::Pistol, 1, false, 0, 3, 1, true, false, false, true, false},
        DeathCase{"automatic_pistol_critical", 1, WT::Pistol_Automat, 1, false, 3, 2, 1, true, false, false, false, false},
        DeathCase{"automatic_rifle", 0, WT::Automat, 0, false, 2, 2, 0, true, false, false, false, false},
        DeathCase{"automatic_rifle_critical", 0, WT::Automat, 1, false, 2, 2, 1, true, false, false, false, false},
        DeathCase{"shotgun", 0, WT::ShotGun_Rifle, 0, false, 1, 2, 0, true, false, false, false, true},
        DeathCase{"submachine_gun_in_main_slot", 0, WT::Pistol_Automat, 0, false, -1, 2, 0, true, false, false, false, false},
        DeathCase{"kicked_head_pistol", 1, WT::Pistol, 0, true, 0, 3, -1, false, true, false, false, false},
        DeathCase{"kicked_head_rifle", 0, WT::Automat, 0, true, 2, 2, -1, false, false, true, false, true},
        DeathCase{"kicked_head_shotgun", 0, WT::ShotGun_Rifle, 0, true, 1, 2, -1, false, false, true, false, true},
        DeathCase{"kicked_head_submachine_gun", 0, WT::Pistol_Automat, 0, true, -1, 2, -1, false, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(EnemyHitTest, HeadShotKillsOnlyDuringTheKickStun) {
  auto& z = zombie(0);
  begin();
  arm(1, WT::Pistol, 2);
  z.Health = 100;
  z.DamageByBullet(kHeadHeight);  // not kicked: an ordinary hit, but the head is marked
  EXPECT_FLOAT_EQ(z.Health, 98);
  EXPECT_TRUE(z.shootInHead);
  z.KickDamageAnim();
  z.DamageByBullet(kBellyHeight);  // the mark stays: any hit during the stun kills
  EXPECT_TRUE(z.IsDie);
  EXPECT_TRUE(boolOf(animOf(z), "PistolHead"));

  // A second zombie shows the other side of the limit. The kick arms a 1.8 s timer, and 1.9 s of
  // frames run it out, so the head shot only takes 2 from 100.
  auto& late = zombie(3);
  frames(1);
  late.Health = 100;
  late.KickDamageAnim();
  frames(int(1.9f * 60));  // the stun is over
  late.DamageByBullet(kHeadHeight);
  EXPECT_FALSE(late.IsDie);
  EXPECT_FLOAT_EQ(late.Health, 98);
}

TEST_F(EnemyHitTest, CriticalBulletDoublesTheDamage) {
  auto& z = zombie(0);
  begin();
  // The last argument makes every bullet critical: 4 damage becomes 8, and 20 health drops to 12.
  arm(0, WT::Automat, 4, 1);
  z.Health = 20;
  z.DamageByBullet(kBellyHeight);
  EXPECT_FLOAT_EQ(z.Health, 12);
}

TEST_F(EnemyHitTest, ADeadZombieIgnoresFurtherHits) {
  auto& z = zombie(0);
  begin();
  arm(1, WT::Pistol, 5);
  z.Health = 3;
  ASSERT_TRUE(z.DamageByBullet(kBellyHeight));
  const int eaten = z.bulletEaten;
  const float timeDie = z.timeDie;
  EXPECT_FALSE(z.DamageByBullet(kBellyHeight));
  // Die acts only at zero health, so health is set to 0 to make sure that the earlier death is
  // what stops this call. Had it run, CritOrNot would have become 1, as it does in the test of a
  // death without a bullet.
  z.Health = 0;
  z.Die(true);
  EXPECT_EQ(z.bulletEaten, eaten);
  EXPECT_FLOAT_EQ(z.timeDie, timeDie);
  EXPECT_FLOAT_EQ(floatOf(animOf(z), "CritOrNot"), 0);
}

TEST_F(EnemyHitTest, KillRewardIsPaidOnceInTheCleanUpThenTheBodyGoes) {
  auto& z = zombie(0);
  placePlayer(4);
  begin();
  arm(1, WT::Pistol, 5);
  z.Health = 3;
  z.DamageByBullet(kBellyHeight);
  EXPECT_EQ(hud->money, 0);  // paid in the clean-up, not by the bullet
  frames(2);
  EXPECT_EQ(hud->money, SimpleZombieEnemy::kCash);
  // A further bullet and a direct Die both try to start a second death; the money must stay at one
  // reward after the body has gone.
  z.DamageByBullet(kBellyHeight);
  z.Die(false);
  frames(int(3.2f * 60));  // a pistol kill lies for 3 s
  EXPECT_EQ(hud->money, SimpleZombieEnemy::kCash);
  EXPECT_TRUE(z.Stop);
  EXPECT_FALSE(z.gameObject().activeSelf());
}

TEST_F(EnemyHitTest, KilledOtherwiseTheZombieDiesOnceAndPays) {
  auto& z = zombie(0);
  placePlayer(4);
  begin();
  arm(0, WT::ShotGun_Rifle, 5);
  z.Die(true);  // health left: nothing
  EXPECT_FALSE(z.IsDie);
  z.Health = 0;
  z.Die(true);
  EXPECT_TRUE(z.IsDie);
  EXPECT_TRUE(boolOf(animOf(z), "isDie"));
  // The weapon was armed with no critical chance, so this 1 cannot come from a draw. ShootType 1
  // and the flight still follow the shotgun in hand.
  EXPECT_FLOAT_EQ(floatOf(animOf(z), "CritOrNot"), 1);
  EXPECT_FLOAT_EQ(floatOf(animOf(z), "ShootType"), 1);
  EXPECT_TRUE(z.IsFlew);
  // The bullet area stays on this path; a bullet reaching it changes nothing.
  EXPECT_FALSE(z.DamageByBullet(kBellyHeight));
  frames(3);
  EXPECT_EQ(hud->money, SimpleZombieEnemy::kCash);
}

TEST_F(EnemyHitTest, AKilledZombieFinishesItsCleanUpWhenTheSurvivorWalksAway) {
  auto& z = zombie(0);
  placePlayer(4);
  begin();
  arm(0, WT::Automat, 50);
  z.DamageByBullet(kBellyHeight);
  // At this distance a living zombie would fall asleep. The clean-up has to go on regardless: a
  // rifle kill lies for 2 s, and 2.5 s are run.
  placePlayer(kFar);
  frames(int(2.5f * 60));
  EXPECT_EQ(hud->money, SimpleZombieEnemy::kCash);
  EXPECT_FALSE(z.gameObject().activeSelf());
}

TEST_F(EnemyHitTest, ACopiedZombieOwnsItsPartsAndSharesItsHome) {
  auto& original = zombie(0);
  auto& copyGo = world().instantiate(original.gameObject(), nullptr, eng::Vec3{5, 0, 0});
  auto& copy = *copyGo.get<SimpleZombieEnemy>();
  placePlayer(2.5f);
  begin();
  // References inside the zombie must point into the copy after instantiation. One still leading
  // to the original would put the splash, or the switched-off colliders, on the wrong body.
  ASSERT_TRUE(copy.BloodFrontTrans);
  EXPECT_TRUE(copy.BloodFrontTrans->isChildOf(copyGo));
  EXPECT_TRUE(copy.bloodPoints.front()->isChildOf(copyGo));
  EXPECT_TRUE(copy.BloodInHeadAnim->gameObject().isChildOf(copyGo));
  for (auto& c : copy.cols) EXPECT_TRUE(&c->gameObject() == &copyGo || c->gameObject().isChildOf(copyGo));
  // The home point is the exception: it is not part of the zombie, so both refer to the same
  // object.
  EXPECT_EQ(copy.SpawnPoint.get(), original.SpawnPoint.get());
  arm(1, WT::Pistol, 20);
  copy.DamageByBullet(kBellyHeight);
  EXPECT_FALSE(copyGo.findChild("TriggerBullet")->activeSelf());
  EXPECT_TRUE(original.gameObject().findChild("TriggerBullet")->activeSelf());
}

// ---- Kick and flight ----

TEST_F(EnemyHitTest, KickSendsTheZombieBackwardsUntilTheKickedPoseEnds) {
  // The sign is the direction of flight, opposite to the facing. The survivor stands one unit in
  // front each time, at 1 for the zombie at 0 and at 19 for the one at 20.
  struct Case {
    bool faceLeft;
    float sign;
  };
  for (const Case c : {Case{false, -1}, Case{true, 1}}) {
    SCOPED_TRACE(c.faceLeft ? "facing left" : "facing right");
    auto& z = zombie(c.faceLeft ? 20 : 0, c.faceLeft);
    placePlayer(c.faceLeft ? 19 : 1);
    begin();
    const float x0 = z.transform().position().x;
    z.KickDamageAnim();
    EXPECT_FLOAT_EQ(z.FlewDist, c.sign * Enemy::FLEW_DIST);
    EXPECT_FLOAT_EQ(z.timerAfterKick, 1.8f);
    frames(15);
    const float moved = z.transform().position().x - x0;
    // Multiplying by the sign turns either direction into a positive distance, so one limit serves
    // both cases.
    EXPECT_GT(moved * c.sign, 0.3f);
    // The fixture's controller has a single state and no transitions, so nothing else would clear
    // this parameter; clearing it by hand plays the end of the kicked pose, which ends the flight.
    z.Anim->setBool("isKicked", false);  // the kicked state was left
    frames(2);
    EXPECT_FALSE(z.IsFlew);
    world().destroyImmediate(&z.gameObject());
  }
}

TEST_F(EnemyHitTest, HoldStillOrderEndsAFlightInIdle) {
  auto& z = zombie(0);
  placePlayer(1);
  begin();
  z.KickDamageAnim();
  // The order arrives while the flight is under way and must win over it within one frame, leaving
  // isIdle set and isKicked clear.
  z.SetWaiting();
  frames(1);
  EXPECT_FALSE(z.IsFlew);
  EXPECT_FALSE(boolOf(animOf(z), "isKicked"));
  EXPECT_TRUE(boolOf(animOf(z), "isIdle"));
}

TEST_F(EnemyHitTest, AZombieThatCannotBeKickedIgnoresKicks) {
  ZombieSetup s;
  s.canBeKicked = false;
  auto& z = zombie(0, false, s);
  begin();
  z.KickDamageAnim();
  EXPECT_FALSE(z.IsFlew);
  EXPECT_FALSE(boolOf(animOf(z), "isKicked"));
  // A refused kick must not arm the stun timer either, or the next head hit would kill.
  EXPECT_LE(z.timerAfterKick, 0);
}

}  // namespace
}  // namespace holdout::test
