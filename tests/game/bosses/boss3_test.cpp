// The third boss against a survivor on a flat street with a platform 6 m up: the machine gun,
// the grenades and their arcs, the elevator decision; then the arena's generator, turret and
// elevators.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/install.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/bosses/boss3_ai.hpp"
#include "game/bosses/boss3_builder.hpp"
#include "game/bosses/boss3_devices.hpp"
#include "game/bosses/boss_builder.hpp"
#include "game/enemies/enemy_bullet_controll.hpp"
#include "game/player/camera_target_trigger.hpp"
#include "game/scenes/prefabs.hpp"
#include "game/bosses/boss_scene.hpp"

namespace holdout::test {
namespace {

class ThirdBoss : public BossScene {
 protected:
  void SetUp() override {
    BossScene::SetUp();
    ledge({13, 5.5f}, {6, 1});  // a platform 6 m up, from x 10 to x 16
  }
  // The rules without the figure: the triggers fire the attacks at once.
  Boss3AI& boss(float x, float health = 2400) {
    BossSetup s;
    s.health = health;
    s.figure = false;
    auto& ai = BuildBoss3(world(), {x, 0.02f}, s);
    return fighting(ai, &Boss3AI::thirdBossFollowState);
  }
  void onLedge(float x = 13) {
    pc().body->setPosition({x, 6.1f});
    seconds(0.5f);
  }
  static int shown(const Boss3AI& b) {
    int n = 0;
    for (auto& x : b.bulletPool) n += x.bulletGO->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(ThirdBoss, ParabolaTowardsATargetAtEachHeight) {
  eng::physics().setGravity({0, -10});
  struct Case {
    eng::Vec2 target;
    float vx, vy;
  } cases[] = {
      {{8, 0}, std::sqrt(40.f), std::sqrt(40.f)},   // level: an arc 2 high, 1.265 s there and back
      {{-8, 0}, -std::sqrt(40.f), std::sqrt(40.f)},  // the same the other way
      {{6, 5}, 6 / std::sqrt(0.6f), std::sqrt(60.f)},  // higher: at the top of an arc 3 high
      {{4, -5}, 4 / std::sqrt(1.4f), 0},               // lower: thrown flat, dropping 7
      {{0, 0}, 0, 0},                                  // onto itself: nothing
  };
  for (const auto& c : cases) {
    const eng::Vec2 v = Boss3AI::GetParableInitialVelocity({0, 0}, c.target, -2);
    EXPECT_NEAR(v.x, c.vx, 0.01f) << c.target.x << "," << c.target.y;
    EXPECT_NEAR(v.y, c.vy, 0.01f) << c.target.x << "," << c.target.y;
  }
}

TEST_F(ThirdBoss, ABurstFiresAllButTheLastThreeBulletsAndSkipsThoseStillFlying) {
  survivor();
  auto& b = boss(20);
  // Five in the pool: two to a burst, and one of those two still out.
  ASSERT_EQ(b.bulletPool.size(), 5u);
  b.bulletPool[1].bulletGO->setActive(true);  // still flying from before
  b.Shoot();
  seconds(1.5f);
  EXPECT_EQ(b.shotsFired(), 1);
  for (std::size_t i = 2; i < 5; ++i) EXPECT_FALSE(b.bulletPool[i].bulletGO->activeSelf()) << i;
  // Toward the survivor on the left.
  EXPECT_EQ(b.bulletPool[0].enemyBulletCntrl->direction, -1);
}

TEST_F(ThirdBoss, NoBurstOnceTheLevelIsDecided) {
  survivor();
  auto& b = boss(20);
  hud().EndLevelFromTrigger();
  b.Shoot();
  seconds(1.5f);
  EXPECT_EQ(b.shotsFired(), 0);
  EXPECT_EQ(shown(b), 0);
}

TEST_F(ThirdBoss, TheGunKeepsFiringWithinTenUnitsOnItsFloorAndStopsForAPlayerOnAPlatform) {
  survivor(0);
  hud().health = 1000;  // enough to stand a few bursts
  auto& b = boss(1.5f);
  seconds(0.2f);
  ASSERT_EQ(b.GetCurrentState(), b.thirdBossMeleeAttackState.get());
  const int first = b.shotsFired();
  EXPECT_GT(first, 0);
  // Backing off to 9.5 units: still in the gun's reach.
  pc().body->setPosition({-8, 0.05f});
  seconds(2.5f);
  EXPECT_EQ(b.GetCurrentState(), b.thirdBossMeleeAttackState.get());
  EXPECT_GT(b.shotsFired(), first);
  // A jump within range keeps it firing.
  pc().body->setPosition({-6, 3});
  frames(2);
  EXPECT_EQ(b.GetCurrentState(), b.thirdBossMeleeAttackState.get());
  // Standing on the platform above: grenades instead.
  seconds(1);
  onLedge(10.5f);
  EXPECT_NE(b.GetCurrentState(), b.thirdBossMeleeAttackState.get()) << hud().health;
}

TEST_F(ThirdBoss, AThrowWithEveryGrenadeRestingUnderTwoSecondsIsSkipped) {
  survivor();
  auto& b = boss(8);
  for (int i = 0; i < 4; ++i) b.ShootGranade();
  EXPECT_EQ(b.granadesThrown(), 3);
  seconds(2.1f);
  b.ShootGranade();
  EXPECT_EQ(b.granadesThrown(), 4);
}

TEST_F(ThirdBoss, AGrenadeAtASurvivorOnThePlatformComesDownOnThePlatformByHim) {
  survivor();
  hud().health = 100;
  auto& b = boss(8);
  onLedge(13);
  b.SwitchRendDir(BossMovement::Direction::Right);
  b.ShootGranade();
  auto& g = b.granades[0];
  for (int i = 0; i < 240 && !g.granadeDamageSc->fused(); ++i) frames(1);
  ASSERT_TRUE(g.granadeDamageSc->fused());
  const eng::Vec3 at = g.granadeGO->transform().position();
  EXPECT_GT(at.y, 5.9f);  // on the platform's top, not turned back under it
  EXPECT_NEAR(at.x, 13, 1);
  const float before = hud().health;
  seconds(1.9f);
  const eng::Vec3 rest = g.granadeGO->transform().position();
  EXPECT_NEAR(rest.x, pc().MyPosition->position().x, 1) << rest.y;
  seconds(0.2f);
  EXPECT_TRUE(b.isPlayerDamagedByGranades);
  EXPECT_LT(hud().health, before);
}

TEST_F(ThirdBoss, AGrenadeBurstsTwoSecondsAfterLandingAndHurtsOnlyWithinAUnit) {
  struct Case {
    float offset;
    bool hurts;
  } cases[] = {{0.6f, true}, {2.5f, false}};
  survivor();
  auto& b = boss(20);
  for (const auto& c : cases) {
    seconds(2.5f);
    b.isPlayerDamagedByGranades = false;
    const float before = hud().health;
    b.ShootGranade();
    frames(1);  // its throw spent
    auto* last = &b.granades[0];
    for (auto& x : b.granades)
      if (x.lastTimeUsed > last->lastTimeUsed) last = &x;
    auto& g = *last;
    const float px = pc().MyPosition->position().x;
    g.granadeRig->setPosition({px + c.offset, 1.2f});
    g.granadeRig->setVelocity({0, -1});
    // It falls on the street; 2 s after the first touch it bursts.
    for (int i = 0; i < 60 && !g.granadeDamageSc->fused(); ++i) frames(1);
    ASSERT_TRUE(g.granadeDamageSc->fused()) << c.offset;
    seconds(1.9f);
    EXPECT_TRUE(g.granadeGO->activeSelf());
    EXPECT_FLOAT_EQ(hud().health, before);
    seconds(0.15f);
    EXPECT_FALSE(g.granadeGO->activeSelf()) << c.offset;  // back in the pool
    EXPECT_EQ(hud().health < before, c.hurts) << c.offset;
    EXPECT_EQ(b.isPlayerDamagedByGranades, c.hurts) << c.offset;
  }
}

TEST_F(ThirdBoss, AGrenadeAfterTheSurvivorDiedHurtsNothing) {
  survivor();
  auto& b = boss(20);
  hud().AddHealthUnscaled(-hud().health);
  ASSERT_TRUE(hud().isPlayerDead);
  b.ShootGranade();
  frames(1);
  auto& g = b.granades[0];
  g.granadeRig->setPosition({pc().MyPosition->position().x + 0.5f, 1.2f});
  g.granadeRig->setVelocity({0, -1});
  seconds(3);
  EXPECT_FALSE(b.isPlayerDamagedByGranades);
  EXPECT_EQ(b.GetCurrentState(), nullptr);  // the boss stands idle over him
}

TEST_F(ThirdBoss, ADodgedVolleyOnTheFirstPlatformSendsItToTheSecondElevatorAndAHitKeepsItThrowing) {
  survivor();
  auto& b = boss(9);
  b.screamAttackCooldown = 6;
  onLedge(13);
  ASSERT_EQ(b.GetCurrentState(), b.thirdBossRangeAttackState.get());
  b.isPlayerOnFirstPlatform = true;
  seconds(6);
  EXPECT_EQ(b.granadesThrown(), 1);  // one full interval after he went up
  EXPECT_TRUE(b.thirdBossRangeAttackState->isShotFired);
  // A hit of this volley: it throws again.
  b.isPlayerDamagedByGranades = true;
  seconds(6);
  EXPECT_EQ(b.granadesThrown(), 2);
  EXPECT_EQ(b.GetCurrentState(), b.thirdBossRangeAttackState.get());
  // He steps away along the platform from this one, which misses: the boss goes for the
  // second elevator.
  b.isPlayerDamagedByGranades = false;
  onLedge(15.8f);
  seconds(5.5f);
  EXPECT_EQ(b.granadesThrown(), 2);
  EXPECT_EQ(b.GetCurrentState(), b.thirdBossFollowState.get());
  EXPECT_TRUE(b.thirdBossFollowState->isWalkToSecElevator);
  EXPECT_FALSE(b.thirdBossFollowState->isWalkToGenElevator);
}

TEST_F(ThirdBoss, WithItsFigureItWalksFiresFromItsClipAndPlaysItsDeath) {
  eng::installAnimation(engine(), {});
  survivor(0);
  hud().health = 1000;
  BossSetup s;
  s.health = 2400;
  auto& b = BuildBoss3(world(), {14, 0.02f}, s);
  ASSERT_TRUE(b.anim);
  frames(2);
  // Its intro: the launcher raised at the gallery, then the fight.
  b.OnCameraChange(nullptr, 0);
  seconds(0.5f);
  EXPECT_TRUE(b.AnimStateIs("attack_2"));
  seconds(2);
  ASSERT_TRUE(b.isFightInitilized);
  const float start = b.transform().position().x;
  seconds(1.5f);
  EXPECT_TRUE(b.AnimStateIs("walk"));
  EXPECT_LT(b.transform().position().x, start - 1) << "walking up to the survivor";
  // Within the gun's reach it stops and the fire clip raises the burst.
  seconds(4);
  EXPECT_EQ(b.GetCurrentState(), b.thirdBossMeleeAttackState.get());
  EXPECT_GT(b.shotsFired(), 0);
  // The gun's mouth is on the side it faces.
  EXPECT_LT(b.machinegunBulletStartPos->transform().position().x, b.transform().position().x);
  b.health->DecreaseHealth(5000);
  seconds(0.5f);
  EXPECT_TRUE(b.AnimStateIs("death"));
}

TEST_F(ThirdBoss, AnimatorNamesAndNoJump) {
  survivor();
  auto& b = boss(20);
  EXPECT_EQ(b.GetAnimParamString(BossAIBase::AnimParams::MeleeAttack), "Melee");
  EXPECT_EQ(b.GetAnimParamString(BossAIBase::AnimParams::RangeAttack), "Range");
  EXPECT_EQ(b.GetAnimParamString(BossAIBase::AnimParams::DamageByEnvironment), "TurretDamage");
  EXPECT_FALSE(b.ShouldJump());
}

// ---- The arena ----

class Arena : public ThirdBoss {
 protected:
  void standIn(float x) {
    pc().body->setPosition({x, 0.05f});
    pc().body->setVelocity({0, 0});
  }
  void walkAway() {
    pc().body->setPosition({-30, 0.05f});
    frames(3);
  }
};

TEST_F(Arena, TheGeneratorChargesOneSegmentPerKickAfterItsCooldownOnlyFromTheGround) {
  survivor(-10);
  auto& gen = BuildBoss3Generator(world(), {0, 1}, 4);
  auto& tur = BuildBoss3Turell(world(), {5, 1});
  gen.turell = &tur;
  seconds(1.6f);
  ASSERT_TRUE(gen.IsGenActive());
  standIn(0);
  seconds(0.3f);
  EXPECT_EQ(gen.chargeIndex, 1);
  EXPECT_FALSE(gen.IsGenActive());
  EXPECT_EQ(gen.segments[0]->color, gen.waitColor);
  EXPECT_EQ(gen.segments[1]->color, gen.invisibleColor);
  seconds(1.0f);  // still cooling down
  EXPECT_EQ(gen.chargeIndex, 1);
  seconds(0.4f);
  EXPECT_EQ(gen.chargeIndex, 2);
  // In the air over it: no kick.
  pc().body->setPosition({0, 1.5f});
  frames(1);
  pc().body->setPosition({0, 1.5f});
  seconds(1.6f);
  // Once landed it is kicked again; the fourth kick lights the panel.
  standIn(0);
  seconds(2);
  EXPECT_GE(gen.chargeIndex, 3);
  seconds(1.6f);
  EXPECT_EQ(gen.chargeIndex, 4);
  EXPECT_TRUE(tur.isPanelActive);
  EXPECT_EQ(gen.segments[3]->color, gen.activeColor);
  // While the panel is lit the generator takes no kick.
  seconds(4);
  EXPECT_EQ(gen.chargeIndex, 4);
}

TEST_F(Arena, AKickInTheAirIsRefused) {
  survivor(-10);
  auto& gen = BuildBoss3Generator(world(), {0, 1}, 4);
  seconds(1.6f);
  pc().body->setGravityScale(0);
  pc().body->setPosition({0, 1.2f});
  pc().body->setVelocity({0, 0});
  seconds(0.5f);
  ASSERT_FALSE(pc().CanJump);
  EXPECT_EQ(gen.chargeIndex, 0);
}

TEST_F(Arena, TheSalvoHurtsTheBossEmptiesTheGeneratorAndComesOncePerCharge) {
  survivor(-10);
  auto& b = boss(-4);
  b.ChangeCurrentState(nullptr);
  auto& gen = BuildBoss3Generator(world(), {-20, 1}, 4);
  auto& tur = BuildBoss3Turell(world(), {4, 1});
  gen.turell = &tur;
  tur.gen = &gen;
  gen.chargeIndex = 4;
  tur.ActivatePanel();
  frames(2);
  standIn(4);
  seconds(0.3f);
  EXPECT_EQ(tur.salvos(), 1);
  EXPECT_FALSE(tur.isPanelActive);
  EXPECT_EQ(gen.chargeIndex, 0);
  for (auto& s : gen.segments) EXPECT_EQ(s->color, gen.invisibleColor);
  // Kicked again and again: no charge, no salvo.
  for (int i = 0; i < 3; ++i) {
    walkAway();
    standIn(4);
    frames(6);
  }
  EXPECT_EQ(tur.salvos(), 1);
  seconds(2);
  // Eight bullets of 30 each.
  EXPECT_FLOAT_EQ(b.health->health, 2400 - 8 * 30);
}

TEST_F(Arena, ASalvoSkipsBulletsStillFlyingFromTheLastOne) {
  survivor(-10);
  auto& tur = BuildBoss3Turell(world(), {30, 1});
  frames(2);
  tur.bulletPool[2].go->setActive(true);
  tur.Shoot();
  seconds(0.6f);
  int shown = 0;
  for (auto& p : tur.bulletPool) shown += p.go->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 8);
  tur.Shoot();  // at once: every bullet is still flying
  frames(2);
  EXPECT_LT(tur.bulletPool[0].go->transform().position().x, 25);  // not fired again from the muzzle
}

class Lift : public Arena {
 protected:
  Boss3Elevator& lift(float x) {
    auto& e = BuildBoss3Elevator(world(), {x, 0}, 6, 2);
    frames(2);
    return e;
  }
  void StopMidTrip(bool destroy);
};

TEST_F(Lift, ARiderOnItsCentreIsCarriedUpAndOffCentreItStaysPut) {
  survivor(-10);
  auto& e = lift(5);
  standIn(5.3f);  // 0.3 off its centre
  seconds(0.5f);
  EXPECT_FALSE(e.isWorking);
  EXPECT_EQ(e.lerpAmount, 0);
  standIn(5.1f);
  seconds(0.3f);
  EXPECT_TRUE(e.isWorking);
  EXPECT_TRUE(e.carriesPlayer());
  seconds(2.5f);
  EXPECT_EQ(e.lerpAmount, 1);
  EXPECT_FALSE(e.isWorking);
  EXPECT_GT(pc().MyPosition->position().y, 5.5f);
}

void Lift::StopMidTrip(bool destroy) {
  survivor(-10);
  auto& e = lift(5);
  standIn(5);
  seconds(1.2f);
  ASSERT_TRUE(e.carriesPlayer());
  ASSERT_GT(e.lerpAmount, 0);
  ASSERT_LT(e.lerpAmount, 1);
  if (destroy)
    world().destroy(&e.gameObject());
  else
    e.gameObject().setActive(false);
  frames(2);
  EXPECT_EQ(pc().gameObject().parent(), nullptr);
  // He falls back to the street on his own.
  seconds(2);
  EXPECT_LT(pc().MyPosition->position().y, 0.5f);
  EXPECT_TRUE(pc().CanJump);
}

TEST_F(Lift, SwitchedOffMidTripItLetsTheRiderGo) { StopMidTrip(false); }
TEST_F(Lift, RemovedMidTripItLetsTheRiderGo) { StopMidTrip(true); }

TEST_F(Lift, APlatformLeftAtTheTopComesDownForASurvivorBelow) {
  survivor(-10);
  auto& e = lift(5);
  standIn(5);
  seconds(3);
  ASSERT_EQ(e.lerpAmount, 1);
  // He steps off at the top and drops back to the street.
  pc().body->setPosition({8, 0.05f});
  seconds(0.5f);
  EXPECT_FALSE(e.carriesPlayer());
  seconds(2.5f);
  EXPECT_EQ(e.lerpAmount, 0);
}

}  // namespace
}  // namespace holdout::test

namespace holdout::test {
namespace {

// A figure-less boss is refused every step, so it starts where its walk would end: at the
// elevator's point.
TEST_F(Lift, TheBossOnItsElevatorRidesUpToTheSurvivorAndTheTripEndsThere) {
  survivor(-10);
  auto& e = lift(8.5f);  // beside the platform's left edge
  auto& b = boss(8.5f);
  auto& stop = world().create("SecElevatorPoint", e.elevatorTransf.get());
  b.secElevatorTransf = &stop;
  b.secElevator = &e;
  e.boss3AI = &b;
  onLedge(14);
  b.thirdBossFollowState->isWalkToSecElevator = true;
  b.ChangeCurrentState(b.thirdBossFollowState.get());
  bool rode = false;
  for (int i = 0; i < 60 * 12 && b.HeadingForElevator(); ++i) {
    frames(1);
    rode = rode || (e.lerpAmount > 0.5f && std::fabs(b.transform().position().x - 8.5f) < 0.8f);
  }
  EXPECT_TRUE(rode);
  EXPECT_FALSE(b.HeadingForElevator());  // near his floor: the trip is over
  seconds(2);
  EXPECT_EQ(e.lerpAmount, 1);
  EXPECT_GT(b.transform().position().y, 5.5f);  // carried the rest of the way
}

}  // namespace
}  // namespace holdout::test

namespace holdout::test {
namespace {

class ThirdBossIntro : public ThirdBoss {
 protected:
  void SetUp() override {
    ThirdBoss::SetUp();
    registerAllPrefabs();
  }
};

TEST_F(ThirdBossIntro, TheCameraTriggerStartsTheFightAndTheArenaClosesWallByWall) {
  survivor();
  BossSetup s;
  auto& b = BuildBoss3(world(), {20, 0.02f}, s);
  auto& near = world().create("WallNear");
  auto& far = world().create("WallFar");
  near.setActive(false);
  far.setActive(false);
  b.bossRoomLimitCols[0] = &near;
  b.bossRoomLimitCols[1] = &far;
  frames(2);
  auto listener = CameraListenerFor(b.gameObject());
  ASSERT_TRUE(listener);
  listener(nullptr, 2);
  listener(nullptr, 2);  // a second entry starts nothing new
  // Without an animator the wait for the throw runs out after 3 s, and the fight starts.
  seconds(2.8f);
  EXPECT_FALSE(b.isFightInitilized);
  EXPECT_FALSE(near.activeSelf());
  seconds(0.4f);
  EXPECT_TRUE(b.isFightInitilized);
  EXPECT_EQ(b.GetCurrentState(), b.thirdBossFollowState.get());
  EXPECT_TRUE(near.activeSelf());
  EXPECT_FALSE(far.activeSelf());
  seconds(2.6f);
  EXPECT_FALSE(far.activeSelf());
  seconds(0.4f);  // 3 s after the first
  EXPECT_TRUE(far.activeSelf());
}

}  // namespace
}  // namespace holdout::test
