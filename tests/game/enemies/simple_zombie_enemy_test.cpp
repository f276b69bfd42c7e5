// The standard zombie's decision loop on a flat street: patrol, sight and its loss, the chase,
// strikes with their rest, the shared hit counter's knock-back, holding still and going home.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/log.hpp"
#include "zombie_fixture.hpp"

namespace holdout::test {
namespace {

constexpr int kFps = 60;
// Rounds to the nearest frame instead of cutting off, so a product that falls just under a whole
// number does not lose a frame; 0.9 s is 54 frames.
int secs(float s) { return int(std::lround(s * kFps)); }

using ZombieLoopTest = ZombieTest;

// ---- Patrol ----

struct WalkCase {
  // walkWay is the drawn number and stepPoint the place on the patrol where the zombie stands.
  int walkWay, stepPoint;
  bool right;
};

class RandomWalkTest : public ZombieTest, public ::testing::WithParamInterface<WalkCase> {};

// Both inputs are set by hand, which takes the chance out of the draw. Exactly one of the two
// direction flags must come out true.
TEST_P(RandomWalkTest, DrawAndStepPointChooseOneDirection) {
  const WalkCase& c = GetParam();
  auto& z = zombie(0);
  begin();
  z.walkWay = c.walkWay;
  z.StepPoint = c.stepPoint;
  z.RandomWalk();
  EXPECT_EQ(z.CanGoRight, c.right);
  EXPECT_EQ(z.CanGoLeft, !c.right);
}

// From point 0 the listed draws go right, and from point 2 left. At point 1 the draw decides, with
// the border between 5 (left) and 6 (right).
INSTANTIATE_TEST_SUITE_P(Table, RandomWalkTest,
                         ::testing::Values(WalkCase{0, 0, true}, WalkCase{5, 1, false}, WalkCase{5, 2, false},
                                           WalkCase{6, 0, true}, WalkCase{6, 1, true}, WalkCase{9, 2, false}));

TEST_F(ZombieLoopTest, AWalkEndsOnTheNextStepPoint) {
  struct Case {
    bool right;
    int from, to;
  };
  auto& z = zombie(0);
  placePlayer(-14);  // near enough to think, behind and out of sight
  begin();
  // Walking right goes round 0, 1, 2 and back to 0; walking left goes round the other way, so 0 is
  // followed by 2.
  for (const Case c : {Case{true, 0, 1}, Case{true, 1, 2}, Case{true, 2, 0}, Case{false, 0, 2}, Case{false, 1, 0},
                       Case{false, 2, 1}}) {
    z.StepPoint = c.from;
    z.StopTime = 0;
    // The walk has less time left than one frame lasts, so this single call ends it: the point
    // moves on, the speed drops to zero, and the 3 s pause and 2 s walk are set again.
    z.WalkTime = 0.001f;
    c.right ? z.GoRight() : z.GoLeft();
    EXPECT_EQ(z.StepPoint, c.to) << (c.right ? "right from " : "left from ") << c.from;
    EXPECT_EQ(z.VectorVelosity.x, 0);
    EXPECT_FLOAT_EQ(z.StopTime, 3);
    EXPECT_FLOAT_EQ(z.WalkTime, 2);
  }
}

TEST_F(ZombieLoopTest, FreshZombieHuntsBlindThenGoesHomeAndPatrolsFromThere) {
  ZombieSetup s;
  s.stepPoint = 0;  // from the left end the patrol heads right
  auto& z = zombie(0, false, s);
  placePlayer(-13);
  begin();
  frames(secs(1));
  EXPECT_TRUE(z.IsWanted) << "a zombie just woken hunts for 2.5 s without seeing anyone";
  EXPECT_FALSE(z.AnySight());
  frames(secs(1.7f));
  EXPECT_FALSE(z.IsWanted);
  // It stood exactly on its home point the whole time: that is home, and the patrol restarts
  // with a 3 s pause and a 2 s walk.
  EXPECT_FALSE(z.NeedGoToPoint);
  // The clock is now at about 5.3 s: 2.5 s of hunt and most of the 3 s pause, so the zombie has
  // not yet moved.
  frames(secs(2.6f));
  EXPECT_NEAR(z.transform().position().x, 0, 0.02f);
  // The pause ends near 5.5 s and the 2 s walk near 7.5 s, so by 8 s one whole walk is done: 1.8
  // units to the right, and step point 1 reached from 0.
  frames(secs(2.7f));
  EXPECT_NEAR(z.transform().position().x, 1.8f, 0.1f);
  EXPECT_EQ(z.StepPoint, 1);
}

TEST_F(ZombieLoopTest, BeyondFifteenUnitsTheZombieNeitherLooksNorMoves) {
  ZombieSetup s;
  s.stepPoint = 0;
  auto& z = zombie(0, false, s);
  placePlayer(15.5f);
  begin();
  // Eight seconds would be enough for an awake zombie's hunt, pause and first walk. Standing still
  // with the pause untouched at 3 shows that none of it ran.
  frames(secs(8));
  EXPECT_FALSE(z.IsWanted);
  EXPECT_EQ(z.StateName(), "asleep");
  EXPECT_NEAR(z.transform().position().x, 0, 1e-3f);
  EXPECT_FLOAT_EQ(z.StopTime, 3);
}

TEST_F(ZombieLoopTest, ZombieWalkingOutOfTheSurvivorsReachStopsThere) {
  ZombieSetup s;
  s.stepPoint = 0;
  auto& z = zombie(0, false, s);
  // The zombie starts 14.5 units away and walks right, away from the survivor, so it passes the 15
  // unit limit after half a unit.
  placePlayer(-14.5f);
  begin();
  frames(secs(6.5f));  // the blind hunt, the pause, and half a metre of walk
  EXPECT_EQ(z.StateName(), "asleep");
  const float x = z.transform().position().x;
  EXPECT_GT(x, 0.4f);
  frames(secs(2));
  EXPECT_FLOAT_EQ(z.transform().position().x, x);
}

TEST_F(ZombieLoopTest, AStandingZombieKeepsItsPlaceOnASlope) {
  for (const float far : {kFar, -13.f}) {  // asleep, and awake in its pause
    SCOPED_TRACE(far == kFar ? "asleep" : "pausing");
    auto& slope = world().create("Rubble");
    slope.setLayer(eng::layers().index("Ground"));
    // The top edge climbs from 0 to 1.4 over 8 units, which puts it at about 0.79 under x 0.5. The
    // zombie starts at 0.9, just above, and the first second lets it settle before its place is
    // noted.
    slope.add<eng::PolygonCollider2D>(std::vector<eng::Vec2>{{-4, 0}, {4, 1.4f}, {4, -0.5f}, {-4, -0.5f}});
    auto& z = zombie(0.5f);
    z.transform().setPosition({0.5f, 0.9f, 0});
    placePlayer(far);
    begin();
    frames(secs(1));
    const float x = z.transform().position().x;
    frames(secs(1.5f));
    EXPECT_NEAR(z.transform().position().x, x, 0.02f);
    world().destroyImmediate(&z.gameObject());
    // The slope is built anew for each round, so it is removed along with the zombie.
    world().destroyImmediate(&slope);
  }
}

// ---- Sight and chase ----

TEST_F(ZombieLoopTest, SeenPlayerIsChasedIntoReachAndStruck) {
  auto& z = zombie(0);
  placePlayer(4);
  begin();
  frames(2);
  EXPECT_TRUE(z.IsSeePlayer);
  EXPECT_TRUE(z.IsWanted);
  frames(secs(3));
  EXPECT_TRUE(z.IsComeToPlayer);
  EXPECT_EQ(z.StateName(), "attack");
  // The chase stops at arm's length, about 1.5 units short of the survivor, not on top of him.
  const float gap = 4 - z.transform().position().x;
  EXPECT_LT(gap, 1.6f);
  EXPECT_GT(gap, 1.4f);
  EXPECT_TRUE(z.Anim->getBool("isAttack"));
}

TEST_F(ZombieLoopTest, LostSightKeepsTheHuntForTwoAndAHalfSecondsThenItWalksHome) {
  auto& z = zombie(0);
  placePlayer(4);
  begin();
  frames(3);
  ASSERT_TRUE(z.IsSeePlayer);
  placePlayer(13);  // out of the 5 m sight lines, inside the 15 units
  // These two waits sit on either side of the 2.5 s hunt: 2.3 s after the loss it still runs, at
  // 2.7 s it has ended and the way home begins.
  frames(secs(2.3f));
  EXPECT_FALSE(z.AnySight());
  EXPECT_TRUE(z.IsWanted);
  const float far = z.transform().position().x;
  EXPECT_GT(far, 1.5f) << "the hunt keeps its last step";
  frames(secs(0.4f));
  EXPECT_FALSE(z.IsWanted);
  EXPECT_TRUE(z.NeedGoToPoint);
  frames(secs(1));
  EXPECT_LT(z.transform().position().x, far);
  EXPECT_TRUE(z.MyFlip.IsFlipX);
}

TEST_F(ZombieLoopTest, PlayerSeenOnlyBehindMakesTheZombieTurn) {
  auto& z = zombie(0);
  placePlayer(-2.5f);
  // The zombie is built facing right, with the survivor 2.5 units to its left, so the flip can
  // only come from noticing him behind.
  begin();
  frames(3);
  EXPECT_TRUE(z.MyFlip.IsFlipX);
  frames(secs(1.5f));
  EXPECT_TRUE(z.IsComeToPlayer);
}

TEST_F(ZombieLoopTest, LowPlayerTurnsTheZombieAtMostOnceASecond) {
  auto& z = zombie(0);
  placePlayer(-6, -3);  // down in a pit, on no sight line
  begin();
  int turns = 0;
  bool facing = z.MyFlip.IsFlipX;
  // Frames are run one at a time and compared with the last facing, because a check at the end
  // would miss a turn that was undone by the next one.
  for (int i = 0; i < secs(2.3f); ++i) {
    frames(1);
    if (z.MyFlip.IsFlipX != facing) ++turns;
    facing = z.MyFlip.IsFlipX;
  }
  EXPECT_EQ(turns, 3);  // at once, then after 1 s and 2 s
}

TEST_F(ZombieLoopTest, HoldStillOrderStopsAChasingZombieForAMoment) {
  auto& z = zombie(0);
  placePlayer(4.5f);
  begin();
  frames(secs(0.5f));
  ASSERT_GT(z.MyBody->velocity().x, 0.5f);
  z.SetWaiting();
  // The hold is still on after 0.15 s and over by 0.45 s, when the chase has moved the zombie on
  // again.
  frames(secs(0.1f));
  EXPECT_FLOAT_EQ(z.MyBody->velocity().x, 0);
  const float x = z.transform().position().x;
  frames(secs(0.05f));
  EXPECT_FLOAT_EQ(z.transform().position().x, x);
  frames(secs(0.3f));
  EXPECT_FALSE(z.InTrigger);
  EXPECT_GT(z.transform().position().x, x);
}

// A stand-in bullet: moved by code like the survivor's, and hitting what is tagged "BulletHit".
class Slug final : public eng::Behaviour {
  ENG_COMPONENT(Slug)
 public:
  void update() override { transform().translate({-10 * eng::time().delta(), 0, 0}, eng::Space::World); }
  void onTriggerEnter(eng::Collider2D& other) override {
    if (!other.gameObject().compareTag("BulletHit")) return;
    // Only hits the enemy accepts are counted, so a touch that DamageByBullet refuses adds
    // nothing.
    if (Enemy* e = Enemy::Of(other.gameObject())) hits += e->DamageByBullet(transform().position().y) ? 1 : 0;
  }
  int hits = 0;
};

TEST_F(ZombieLoopTest, AZombieStandingStillIsStillHitByALongFlyingBullet) {
  auto& z = zombie(0, true);
  placePlayer(12);  // within its thinking, out of its sight: it stands
  begin();
  arm(1, Weapon::WeaponType::Pistol, 2);
  auto& slug = world().create("Slug");
  // At 10 units a second the slug covers 15 units in the 1.5 s run, so it passes right through the
  // zombie at 0. It must still score once only, taking 2 from the 10 health.
  slug.transform().setPosition({11, 1.2f, 0});
  slug.add<eng::Body2D>(eng::BodyType::Kinematic);
  slug.add<eng::CircleCollider2D>(0.05f).setTrigger(true);
  auto& s = slug.add<Slug>();
  frames(secs(1.5f));
  EXPECT_EQ(s.hits, 1);
  EXPECT_FLOAT_EQ(z.Health, 8);
}

// ---- Strikes ----

TEST_F(ZombieLoopTest, StrikesLandOnePerRestAfterTheFirstRest) {
  auto& z = zombie(0);
  placePlayer(1.2f);
  begin();
  std::vector<int> hitFrames;
  float health = hud->health;
  for (int i = 0; i < secs(3); ++i) {
    frames(1);
    if (hud->health < health) hitFrames.push_back(i);
    health = hud->health;
  }
  ASSERT_EQ(hitFrames.size(), 3u);
  // The rest is served before the first strike too, so a survivor who has just come into reach is
  // not hit at once. The wider margin covers the few frames the zombie needs to start its attack.
  EXPECT_NEAR(hitFrames[0], secs(Enemy::ATTACK_REST), 3);
  EXPECT_NEAR(hitFrames[1] - hitFrames[0], secs(Enemy::ATTACK_REST), 1);
  EXPECT_NEAR(hitFrames[2] - hitFrames[1], secs(Enemy::ATTACK_REST), 1);
  EXPECT_FLOAT_EQ(hud->health, 10 - 3 * z.damageToPlayer);
  // The line is logged once for each strike that lands, which gives a second count beside the
  // health.
  EXPECT_EQ(logs->count("EEEEEEE--------------"), 3u);
}

// A zombie with a figure lands its hit on the swing's strike frame (the clip's "DamagePlayer"
// event), never before its rest has run out and never on the timer alone.
TEST_F(ZombieLoopTest, WithAFigureTheHitLandsOnTheStrikeFrame) {
  auto& z = zombie(0);
  // With this set, the end of the rest only permits a strike; the message sent below stands in for
  // the clip's event and delivers it.
  z.strikeOnAnimationEvent = true;
  placePlayer(1.2f);
  begin();
  frames(secs(0.5f));
  ASSERT_TRUE(z.IsComeToPlayer);
  z.gameObject().sendMessage("DamagePlayer", {});
  EXPECT_FLOAT_EQ(hud->health, 10) << "a strike frame before the rest is over lands nothing";
  frames(secs(1.0f));
  EXPECT_FLOAT_EQ(hud->health, 10) << "the rest is over, but the hand has not come down";
  z.gameObject().sendMessage("DamagePlayer", {});
  EXPECT_FLOAT_EQ(hud->health, 10 - z.damageToPlayer);
  z.gameObject().sendMessage("DamagePlayer", {});
  EXPECT_FLOAT_EQ(hud->health, 10 - z.damageToPlayer) << "the next swing waits for the next rest";
  EXPECT_EQ(logs->count("EEEEEEE--------------"), 1u);
}

TEST_F(ZombieLoopTest, PlayerOutOfReachEndsTheStrikesAndTheChaseResumes) {
  auto& z = zombie(0);
  placePlayer(1.2f);
  begin();
  frames(secs(0.5f));
  ASSERT_TRUE(z.IsComeToPlayer);
  // 3.5 units is beyond the arm's reach but within sight, so the zombie has to drop the attack and
  // chase, not lose its target.
  placePlayer(3.5f);
  frames(2);
  EXPECT_FALSE(z.IsComeToPlayer);
  EXPECT_FALSE(z.Anim->getBool("isAttack"));
  frames(secs(0.5f));
  EXPECT_GT(z.MyBody->velocity().x, 0.5f);
}

TEST_F(ZombieLoopTest, EveryFourthCountedHitKnocksTheSurvivorBack) {
  auto& a = zombie(0);
  auto& b = zombie(2, true);
  placePlayer(1);
  begin();
  std::vector<int> knocks;
  for (int hit = 1; hit <= 9; ++hit) {
    Enemy& z = hit % 2 ? static_cast<Enemy&>(a) : b;  // the counter is the survivor's, not the zombie's
    // These three values put the zombie at the moment a strike is due, so each call lands without
    // waiting for a rest.
    z.IsComeToPlayer = true;
    z.Anim->setBool("isAttack", true);
    z.timerToAttack = 0;
    z.DamagePlayer();
    EXPECT_NE(heroAnim->getBool("TakeDamageB"), heroAnim->getBool("TakeDamagePlaceB")) << "hit " << hit;
    if (heroAnim->getBool("TakeDamageB")) knocks.push_back(hit);
    // The flags stay set until something clears them, so they are reset by hand for the next hit
    // to show its own result.
    heroAnim->setBool("TakeDamageB", false);
    heroAnim->setBool("TakeDamagePlaceB", false);
    if (hit == 5) {
      EXPECT_TRUE(hm->isKickBackCorRunning);
    }
  }
  EXPECT_EQ(knocks, (std::vector<int>{5, 9}));
  // A knocking hit starts the new count at 1. Hits 1 to 4 fill the counter, the 5th knocks, 6 to 8
  // bring it back to 4, and the 9th knocks again.
  EXPECT_EQ(hm->CountAttacks, 1);
}

// ---- Going home, and when the level stops ----

TEST_F(ZombieLoopTest, ReturningZombieExactlyOnItsHomePointArrives) {
  auto& z = zombie(0);
  placePlayer(kFar);
  begin();
  z.NeedGoToPoint = true;
  z.StopTime = 0;
  // The positions must be exactly equal: with a distance of zero there is no side to walk towards,
  // and the return still has to finish and choose a patrol direction.
  ASSERT_EQ(z.transform().position().x, z.SpawnPoint->transform().position().x);
  z.BackToPoint();
  EXPECT_FALSE(z.NeedGoToPoint);
  EXPECT_EQ(z.VectorVelosity.x, 0);
  EXPECT_FLOAT_EQ(z.StopTime, 3);
  EXPECT_TRUE(z.CanGoLeft || z.CanGoRight);
}

TEST_F(ZombieLoopTest, ReturningZombieWalksHomeAndStopsWithinHalfAUnit) {
  ZombieSetup s;
  s.homeOffset = -3;
  auto& z = zombie(0, false, s);
  placePlayer(-14);
  begin();
  // Clearing the hunt and its timer skips the blind 2.5 s after waking, so the whole run is spent
  // on the way home.
  z.IsWanted = false;
  z.SeeTimer = 0;
  z.NeedGoToPoint = true;
  frames(secs(3.5f));
  EXPECT_FALSE(z.NeedGoToPoint);
  EXPECT_NEAR(z.transform().position().x, -3, 0.5f);
  EXPECT_TRUE(z.MyFlip.IsFlipX);
}

TEST_F(ZombieLoopTest, EndOfTheFightPutsLivingZombiesAwayWithoutReward) {
  for (const bool levelEnded : {false, true}) {
    SCOPED_TRACE(levelEnded ? "level ended" : "survivor dead");
    auto& z = zombie(0);
    auto& kicked = zombie(-3);
    placePlayer(4);
    begin();
    kicked.Health = 0;  // a kick can bring health to 0 without killing
    if (levelEnded) hud->isLevelEnded = true;
    else hud->health = 0;
    // The checks at 0.9 s and 1.1 s enclose a delay of about one second before the zombies are put
    // away.
    frames(secs(0.9f));
    EXPECT_TRUE(z.gameObject().activeSelf());
    frames(secs(0.2f));
    EXPECT_FALSE(z.gameObject().activeSelf());
    EXPECT_FALSE(kicked.gameObject().activeSelf());
    // The zombie at zero health must not be taken for a kill, so neither of the two pays.
    EXPECT_EQ(hud->money, 0);
    // The flag is cleared here, while the survivor's health is restored by begin in the next
    // round.
    hud->isLevelEnded = false;
    world().destroyImmediate(&z.gameObject());
    world().destroyImmediate(&kicked.gameObject());
  }
}

}  // namespace
}  // namespace holdout::test
