// Player bullets: launch from the pools, flight and facing, spread, range, surfaces by tag,
// zombie hits and the way back to the pool.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/enemy.hpp"
#include "game/player/flash_control.hpp"
#include "game/player/player_test_scene.hpp"

namespace holdout::test {
namespace {

// A zombie that only counts the bullets it takes.
class CountingZombie final : public Enemy {
  ENG_COMPONENT(CountingZombie)
 public:
  int hits = 0;
  // The damage amount is ignored and true comes back each time, so the count does not depend on
  // the weapon, and the counter itself never dies or leaves the scene.
  bool DamageByBullet(float) override {
    ++hits;
    return true;
  }
};

class Bullets : public PlayerScene {
 protected:
  // Equips before spawning. A test that needs a second weapon must equip that slot before calling
  // this, as the survivor is created here.
  void arm(int slot, int definition, int rounds = 200) {
    equip(slot, definition, rounds);
    PlayerSetup bare;
    bare.skeleton = false;
    spawn(0, bare);
  }
  // The first index picks the group launched by one shot, the second a bullet within it; the
  // defaults give the lead bullet of the first group. Indices are not checked, so the pools must
  // already be filled by arm().
  BulletControl& bullet(std::vector<BulletType>& pool, std::size_t group = 0, std::size_t i = 0) {
    return *pool[group].BulletCtrl[i];
  }
  eng::GameObject& pistolPool() { return *player->findChild("Guns/PistolPool"); }
  // A wall or area at x, two metres high, standing on the street.
  eng::GameObject& wallAt(float x, const char* tag, bool trigger) {
    // The box is 0.4 m wide and centred at 1.3 m, so it covers heights 0.3 to 2.3 and its near
    // face lies 0.2 m before x.
    auto& w = world().create(std::string("Wall") + tag);
    w.setTag(tag);
    w.transform().setPosition({x, 1.3f, 0});
    w.add<eng::BoxCollider2D>(eng::Vec2{0.4f, 2}).setTrigger(trigger);
    return w;
  }
  // The tag and the trigger sit on a child while the counter sits on the root, so a hit has to be
  // passed up from the touched area to its parent. The area reaches from the ground to 1.8 m.
  CountingZombie& zombieHitArea(float x) {
    auto& z = world().create("Zombie");
    z.transform().setPosition({x, 0, 0});
    auto& counter = z.add<CountingZombie>();
    auto& area = world().create("TriggerBullet", &z);
    area.setTag("BulletHit");
    area.transform().setLocalPosition({0, 0.9f, 0});
    area.add<eng::BoxCollider2D>(eng::Vec2{0.6f, 1.8f}).setTrigger(true);
    return counter;
  }
  float bx(BulletControl& b) { return b.transform().position().x; }
};

// One frame with left held turns the survivor before the shot; right is then held during the
// flight. Half a second at about 10 m/s gives the 4 to 6 m checked below.
TEST_F(Bullets, FacingLeftFliesLeftAndKeepsItsLineWhenTheSurvivorTurns) {
  arm(1, kUsp);
  pc().LeftDownMobile();
  frames(1);
  pc().LeftUpMobile();
  mh().MakeShoot();
  auto& b = bullet(mh().PistolBullet);
  ASSERT_TRUE(b.gameObject().activeSelf());
  const float start = bx(b);
  pc().RightDownMobile();
  frames(30);
  EXPECT_TRUE(b.flipChache);
  EXPECT_LT(bx(b), start - 4.0f) << "about twice the bullet speed, to the left";
  EXPECT_GT(bx(b), start - 6.0f);
}

TEST_F(Bullets, FirstPistolFlightIsStraightAndLaterOnesSpread) {
  arm(1, kUsp);
  auto& b = bullet(mh().PistolBullet);
  mh().MakeShoot();
  const float y0 = b.transform().position().y;
  frames(20);
  EXPECT_NEAR(b.transform().position().y, y0, 1e-4f);
  b.BackToPool();
  float drift = 0;
  // Three shots are taken and the largest drift kept, because a single spread shot may happen to
  // fly almost straight. Three degrees over 3.3 m is about 0.17 m, just under the upper limit.
  for (int shot = 0; shot < 3; ++shot) {
    // Every other group is busy, so the same bullet flies again.
    for (std::size_t g = 1; g < mh().PistolBullet.size(); ++g) mh().PistolBullet[g].IsActive = true;
    mh().MakeShoot();
    const float y = b.transform().position().y;
    frames(20);
    drift = std::max(drift, std::fabs(b.transform().position().y - y));
    b.BackToPool();
    // The other groups were marked busy by hand and launched nothing, so no returning bullet would
    // free them; the marks are cleared here.
    for (auto& g : mh().PistolBullet) g.IsActive = false;
  }
  EXPECT_GT(drift, 0.001f);
  EXPECT_LT(drift, 0.2f) << "at most three degrees over about three metres";
}

struct RangeCase {
  int slot, definition;
  // Compared with the bullet's world x, not with the distance from the muzzle.
  float range;
};

class BulletRange : public Bullets, public testing::WithParamInterface<RangeCase> {};

TEST_P(BulletRange, ReturnsFarFromTheView) {
  const auto c = GetParam();
  arm(c.slot, c.definition);
  mh().MakeShoot();
  auto* pool = mh().PoolInHand();
  auto& b = bullet(*pool);
  float farthest = 0;
  // The position is sampled before each step, so the place the bullet takes once it is back in the
  // pool is not counted. One step is about 0.17 m, which the 0.25 m tolerance covers. The 240
  // frames (4 s) end the loop if the bullet never returns.
  for (int i = 0; i < 240 && b.gameObject().activeSelf(); ++i) {
    farthest = std::max(farthest, bx(b));
    frames(1);
  }
  EXPECT_FALSE(b.gameObject().activeSelf());
  EXPECT_NEAR(farthest, c.range, 0.25f);
  EXPECT_EQ(activeGroups(*pool), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BulletRange,
                         testing::Values(RangeCase{1, kUsp, 15}, RangeCase{0, kAk47, 15}, RangeCase{0, kUzi, 15},
                                         RangeCase{0, kMossberg, 10}));

TEST_F(Bullets, ReturnRestoresThePoolPoseAndFreesTheGroup) {
  arm(1, kUsp);
  auto& b = bullet(mh().PistolBullet, 0);
  // Read before the shot, because launching moves the bullet under BulletsPool and its local
  // position then refers to another parent.
  const eng::Vec3 rest = b.transform().localPosition();
  mh().MakeShoot();
  EXPECT_EQ(b.gameObject().parent(), mh().BulletsPool.get());
  EXPECT_TRUE(mh().PistolBullet[0].IsActive);
  frames(10);
  b.BackToPool();
  EXPECT_EQ(b.gameObject().parent(), &pistolPool());
  EXPECT_EQ(b.transform().localPosition(), rest);
  EXPECT_FALSE(b.gameObject().activeSelf());
  EXPECT_FALSE(mh().PistolBullet[0].IsActive);
}

// No frame passes between the shots, so no bullet can return and free a group in the meantime. The
// magazine is read after the eighth shot, so the difference of one belongs to the ninth alone.
TEST_F(Bullets, FullPoolSpendsTheRoundAndLaunchesNothing) {
  arm(1, kUsp);
  const auto groups = mh().PistolBullet.size();
  ASSERT_EQ(groups, 8u);
  for (std::size_t i = 0; i < groups; ++i) mh().MakeShoot();
  const int mag = mh().ammoMag[1];
  mh().MakeShoot();
  EXPECT_EQ(mh().ammoMag[1], mag - 1);
  EXPECT_EQ(activeGroups(mh().PistolBullet), 8);
  int flying = 0;
  // Counts the bullet objects themselves, since the IsActive marks could say eight without as many
  // bullets being out.
  for (auto& g : mh().PistolBullet) flying += g.BulletGO[0]->activeSelf();
  EXPECT_EQ(flying, 8);
}

struct SurfaceCase {
  const char* tag;
  bool trigger;
  bool waits;  // stays with its impact before it returns
};

class BulletSurface : public Bullets, public testing::WithParamInterface<SurfaceCase> {};

// The loop ends when the bullet either stops on an impact or is already back in the pool; the case
// then says which of the two is right. Sixty frames are ample for a wall 2 m away.
TEST_P(BulletSurface, ImpactAreasHoldTheBulletAndSolidsReturnItAtOnce) {
  const auto c = GetParam();
  wallAt(2, c.tag, c.trigger);
  arm(1, kUsp);
  mh().MakeShoot();
  auto& b = bullet(mh().PistolBullet);
  int frame = 0;
  while (!b.StopFly && b.gameObject().activeSelf() && frame < 60) frames(1), ++frame;
  ASSERT_LT(frame, 60) << "the bullet met the wall";
  if (!c.waits) {
    EXPECT_FALSE(b.gameObject().activeSelf());
    return;
  }
  const float stoppedAt = bx(b);
  EXPECT_TRUE(b.gameObject().activeSelf());
  EXPECT_TRUE(b.gameObject().findChild("Impact")->activeSelf());
  frames(6);  // 0.1 s
  EXPECT_TRUE(b.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(bx(b), stoppedAt);
  // Still out after 6 frames and gone after 9, so the hold lasts between 0.1 and 0.15 s.
  frames(3);
  EXPECT_FALSE(b.gameObject().activeSelf());
  EXPECT_FALSE(mh().PistolBullet[0].IsActive);
}

// Rock is listed both as a trigger and as a solid: the tag alone does not decide whether the
// bullet waits.
INSTANTIATE_TEST_SUITE_P(Tags, BulletSurface,
                         testing::Values(SurfaceCase{"Rock", true, true}, SurfaceCase{"Metall", true, true},
                                         SurfaceCase{"Wood", true, true}, SurfaceCase{"Rock", false, false},
                                         SurfaceCase{"Untagged", false, false}));

TEST_F(Bullets, IgnoredSolidsPlatformsAndOtherTriggersLetTheBulletThrough) {
  wallAt(2, "IgnoreBullets", false);
  wallAt(3, "Untagged", true);
  // The same solid Rock returns a bullet at once in BulletSurface; here the one-way setting is
  // what lets it through.
  wallAt(3.5f, "Rock", false).get<eng::BoxCollider2D>()->setOneWay(true);
  arm(1, kUsp);
  mh().MakeShoot();
  auto& b = bullet(mh().PistolBullet);
  frames(40);
  EXPECT_TRUE(b.gameObject().activeSelf());
  EXPECT_GT(bx(b), 4);
}

// A second of flight covers about 10 m, well past the far zombie, so its zero shows that the
// bullet was stopped rather than still on its way.
TEST_F(Bullets, PistolBulletStopsAtTheFirstZombieItHits) {
  auto& near = zombieHitArea(2);
  auto& far = zombieHitArea(3.5f);
  arm(1, kUsp);
  mh().MakeShoot();
  frames(60);
  EXPECT_EQ(near.hits, 1);
  EXPECT_EQ(far.hits, 0);
  EXPECT_EQ(activeGroups(mh().PistolBullet), 0);
}

// The contacts are raised by hand so that the side pellet surely comes before the lead. The hit
// count going to exactly one and then two also shows that no pellet reached the area by itself.
TEST_F(Bullets, ShotgunFiresAWholeGroupAndOnlyItsLeadBringsItBack) {
  arm(0, kMossberg);
  auto& group = mh().ShutgunBullet[0];
  ASSERT_EQ(group.BulletGO.size(), 6u);
  mh().MakeShoot();
  for (auto& go : group.BulletGO) EXPECT_TRUE(go->activeSelf());
  EXPECT_TRUE(group.IsActive);
  EXPECT_FALSE(mh().ShutgunBullet[1].IsActive);
  auto& z = zombieHitArea(2.5f);
  auto& area = *z.gameObject().findChild("TriggerBullet")->get<eng::BoxCollider2D>();
  frames(2);

  // Index 3 stands for the side pellets; index 0 is the lead, whose return frees the group.
  auto& side = *group.BulletCtrl[3];
  const float x = bx(side);
  side.onTriggerEnter(area);
  EXPECT_EQ(z.hits, 1);
  EXPECT_TRUE(side.gameObject().activeSelf()) << "a side pellet passes through";
  frames(2);
  EXPECT_GT(bx(side), x);
  EXPECT_TRUE(group.IsActive);

  group.BulletCtrl[0]->onTriggerEnter(area);
  EXPECT_EQ(z.hits, 2);
  for (auto& go : group.BulletGO) EXPECT_FALSE(go->activeSelf());
  EXPECT_FALSE(group.IsActive);
}

TEST_F(Bullets, LeadPelletShowsItsImpactWhileTheRestOfTheShotGoesHome) {
  auto& plate = wallAt(2.5f, "Metall", true);
  plate.transform().setLocalScale({1, 3, 1});  // tall enough for the whole fan
  arm(0, kMossberg);
  auto& group = mh().ShutgunBullet[0];
  mh().MakeShoot();
  auto& lead = *group.BulletCtrl[0];
  int frame = 0;
  while (!lead.StopFly && frame < 60) frames(1), ++frame;
  ASSERT_TRUE(lead.StopFly);
  EXPECT_TRUE(lead.gameObject().activeSelf());
  // Starts at 1 to leave out the lead, which is still showing its impact. The group must stay
  // taken until then, or the next shot could launch it with its lead still on the plate.
  for (std::size_t i = 1; i < group.BulletGO.size(); ++i) EXPECT_FALSE(group.BulletGO[i]->activeSelf()) << "pellet " << i;
  EXPECT_TRUE(group.IsActive) << "not free while the lead is out";
  frames(9);
  EXPECT_FALSE(lead.gameObject().activeSelf());
  EXPECT_FALSE(group.IsActive);
}

TEST_F(Bullets, PelletsGoBackToTheirFanAfterTheFirstShot) {
  arm(0, kMossberg);
  auto& group = mh().ShutgunBullet[0];
  std::vector<eng::Quat> fan;
  // The rotations are copied before the first shot, while the pellets still rest in the pool.
  // Pellets 1 and 5 must differ, or the height check at the end would prove nothing.
  for (auto& c : group.BulletCtrl) fan.push_back(c->transform().localRotation());
  ASSERT_NE(fan[1], fan[5]);
  mh().MakeShoot();
  frames(5);
  group.BulletCtrl[0]->BackToPool();
  for (std::size_t i = 0; i < fan.size(); ++i) {
    EXPECT_EQ(group.BulletCtrl[i]->transform().localRotation(), fan[i]) << "pellet " << i;
    EXPECT_EQ(group.BulletGO[i]->parent(), player->findChild("Guns/ShoutgunPool"));
  }
  // The second shot fans out again.
  mh().MakeShoot();
  // Which group the next shot takes is left open: the first is free again, but the second would do
  // as well.
  auto* second = mh().ShutgunBullet[0].IsActive ? &mh().ShutgunBullet[0] : &mh().ShutgunBullet[1];
  frames(20);
  const float y1 = second->BulletCtrl[1]->transform().position().y;
  const float y5 = second->BulletCtrl[5]->transform().position().y;
  // Pellets that had lost their fan would fly side by side at nearly the same height.
  EXPECT_GT(std::fabs(y1 - y5), 0.2f);
}

// Both slots are filled before the survivor spawns. No frame runs between the last two switches
// and the check, so a change in x could come only from the switching itself.
TEST_F(Bullets, SwitchingWeaponsDoesNotPullAFlyingBulletBack) {
  equip(0, kAk47, 60);
  arm(1, kUsp);
  mh().ChangeWeapon();
  ASSERT_EQ(mh().weaponInHand, 1);
  mh().MakeShoot();
  auto& b = bullet(mh().PistolBullet);
  frames(10);
  const float before = bx(b);
  mh().ChangeWeapon();
  mh().ChangeWeapon();
  EXPECT_NEAR(bx(b), before, 0.01f);
  EXPECT_EQ(b.gameObject().parent(), mh().BulletsPool.get());
}

TEST_F(Bullets, StandingShotLeavesTheFlashBehindUntilTheWaitIsOver) {
  arm(1, kUsp);
  auto& flash = *mh().otherGunFlash;
  // The holder is read before the shot, since the detached flash has BulletsPool as its parent.
  auto* holder = flash.gameObject().parent();
  frames(10);  // the flash learns its place in the gun
  pc().ShootMobileDown();
  frames(1);
  pc().ShootMobileUp();
  EXPECT_TRUE(flash.IsBusy);
  EXPECT_EQ(flash.gameObject().parent(), mh().BulletsPool.get());
  seconds(0.3f);
  EXPECT_FALSE(flash.IsBusy);
  EXPECT_EQ(flash.gameObject().parent(), holder);
}

// The switch comes while the flash is still detached, and the parent is checked without running a
// frame, so the flash must come home within the switch itself and not when its wait ends.
TEST_F(Bullets, WeaponSwitchBringsADetachedFlashHome) {
  equip(0, kAk47, 60);
  arm(1, kUsp);
  auto& flash = *mh().otherGunFlash;
  auto* holder = flash.gameObject().parent();
  frames(10);
  pc().ShootMobileDown();
  frames(1);
  pc().ShootMobileUp();
  ASSERT_TRUE(flash.IsBusy);
  pc().ChangeWeaponMobile();
  EXPECT_EQ(flash.gameObject().parent(), holder);
  EXPECT_EQ(flash.flashPool.get(), holder) << "the gun keeps its own holder as the flash's home";
}

}  // namespace
}  // namespace holdout::test
