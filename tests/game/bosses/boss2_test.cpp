// The second boss against a survivor on a flat street with a ledge: its three states, the
// rock, the crane lever and the collapsing platform.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/physics/physics.hpp"
#include "game/bosses/boss2_ai.hpp"
#include "game/bosses/boss_builder.hpp"
#include "game/bosses/boss_scene.hpp"

namespace holdout::test {
namespace {

class SecondBoss : public BossScene {
 protected:
  void SetUp() override {
    BossScene::SetUp();
    ledge({-40, 5.5f}, {6, 1});  // 6 m up, far to the left
  }
  Boss2AI& boss(float x, bool figure = false) {
    BossSetup s;
    s.figure = figure;
    auto& ai = BuildBoss2(world(), {x, 0.02f}, s);
    return fighting(ai, &Boss2AI::secondBossFollowState);
  }
  void onLedge() {
    pc().body->setPosition({-40, 6.1f});
    seconds(0.5f);
  }
  // A thrown rock held still and put on the survivor's chest.
  void rockIntoSurvivor(Boss2AI& b) {
    b.ShootRock();
    b.rockRig->setGravityScale(0);
    b.rockRig->setVelocity({0, 0});
    b.rockRig->setPosition({pc().MyPosition->position().x, 1});
    seconds(0.5f);
  }
};

TEST_F(SecondBoss, TheFirstRockComesAfterTwentyFiveSecondsAboveInTotal) {
  survivor();
  auto& b = boss(-35);
  onLedge();
  ASSERT_TRUE(pc().CanJump);
  EXPECT_EQ(b.GetCurrentState(), b.secondBossRangeAttackState.get());
  seconds(15);
  // Down for a while: the timer keeps what it had.
  pc().body->setPosition({-20, 0.1f});
  seconds(1);
  EXPECT_NE(b.GetCurrentState(), b.secondBossRangeAttackState.get());
  const float kept = b.secondBossRangeAttackState->currentAttackTimer;
  EXPECT_GT(kept, 14.5f);
  onLedge();
  seconds(9);
  EXPECT_GT(b.secondBossRangeAttackState->currentAttackTimer, 24);
  seconds(1.5f);
  EXPECT_LT(b.secondBossRangeAttackState->currentAttackTimer, 2);  // the throw cleared it
}

TEST_F(SecondBoss, AThrownRockFliesTowardsTheFacingAndHurtsOnce) {
  survivor();
  auto& b = boss(4);
  ASSERT_EQ(b.GetCurrentDir(), BossMovement::Direction::Right);
  b.ShootRock();
  ASSERT_TRUE(b.rock->activeSelf());
  EXPECT_FLOAT_EQ(b.rock->transform().localScale().x, 0.5f);
  EXPECT_NEAR(b.rock->transform().position().x, b.rockAcnhors[0]->transform().position().x, 0.01f);
  frames(3);
  EXPECT_GT(b.rockRig->velocity().x, 0);
  EXPECT_GT(b.rockRig->velocity().y, 0);
  // Straight into the survivor: one hit per throw, the defence rule applied.
  auto& rock = *b.rockDamageSc;
  b.rockRig->setVelocity({0, 0});
  b.rockRig->setGravityScale(0);
  const float before = hud().health;
  b.rockRig->setPosition({pc().MyPosition->position().x, 1});
  seconds(0.2f);
  EXPECT_FLOAT_EQ(hud().health, before - 1.5f);
  seconds(2);
  EXPECT_FLOAT_EQ(hud().health, before - 1.5f);
  EXPECT_FALSE(rock.col->enabled());
  rock.ResetRock();
  EXPECT_TRUE(rock.col->enabled());
}

TEST_F(SecondBoss, ARockAfterTheLevelEndedDoesNothing) {
  survivor();
  auto& b = boss(4);
  hud().EndLevelFromTrigger();
  const float before = hud().health;
  rockIntoSurvivor(b);
  EXPECT_FLOAT_EQ(hud().health, before);
}

TEST_F(SecondBoss, ARockBreaksOnTheSurvivorOnTheGroundOrAtTheEndOfItsFlightNeverFallingForever) {
  survivor(-20);
  auto& b = boss(4);
  // On the survivor: the damage animation's moment, then gone.
  rockIntoSurvivor(b);
  EXPECT_FALSE(b.rock->activeSelf());
  // Thrown with nobody in its way: up, down onto the street, and gone there.
  b.ShootRock();
  float lowest = 100;
  for (int i = 0; i < 300 && b.rock->activeSelf(); ++i) {
    frames(1);
    lowest = std::min(lowest, b.rock->transform().position().y);
  }
  EXPECT_FALSE(b.rock->activeSelf());
  EXPECT_GT(lowest, -1.5f);  // the street's top is at 0
  // Meeting nothing at all, it is gone once no throw could still be flying.
  b.ShootRock();
  b.rockRig->setGravityScale(0);
  b.rockRig->setVelocity({0, 0});
  b.rockRig->setPosition({30, 20});
  seconds(Boss2RockDamage::kMaxFlight - 0.5f);
  EXPECT_TRUE(b.rock->activeSelf());
  seconds(1);
  EXPECT_FALSE(b.rock->activeSelf());
  // The next throw flies and hurts again.
  const float before = hud().health;
  pc().body->setPosition({4, 0.1f});
  seconds(0.3f);
  rockIntoSurvivor(b);
  EXPECT_LT(hud().health, before);
}

TEST_F(SecondBoss, ARockInFlightWhenTheBossFallsHurtsNobody) {
  survivor();
  auto& b = boss(8);
  b.health->DecreaseHealth(b.health->health);
  ASSERT_TRUE(hud().winHeld());
  const float before = hud().health;
  rockIntoSurvivor(b);
  EXPECT_FLOAT_EQ(hud().health, before);
  EXPECT_FALSE(hud().isPlayerDead);
}

// How the level stands when a rock or the hook arrives, and whether it still hurts.
struct Ending {
  const char* name;
  bool levelEnded;
  bool survivorDead;
  bool hurts;
};

class Decided : public SecondBoss, public ::testing::WithParamInterface<Ending> {
 protected:
  void decide() {
    if (GetParam().levelEnded) hud().EndLevelFromTrigger();
    if (GetParam().survivorDead) hud().AddHealthUnscaled(-hud().health);
  }
};

TEST_P(Decided, ARockHurtsOnlyWhileTheFightIsOn) {
  survivor();
  auto& b = boss(4);
  decide();
  const float before = hud().health;
  rockIntoSurvivor(b);
  if (GetParam().hurts)
    EXPECT_LT(hud().health, before);
  else
    EXPECT_FLOAT_EQ(hud().health, before);
}

TEST_P(Decided, TheHookHurtsTheBossOnlyWhileTheFightIsOn) {
  survivor(-6);
  auto& b = boss(4);
  decide();
  auto& hook = world().create("Hook");
  hook.setLayer(eng::Layers::kIgnoreRaycast);
  hook.transform().setPosition({4, 1, 0});
  hook.add<eng::BoxCollider2D>(eng::Vec2{1.2f, 1.6f}).setTrigger(true);
  hook.add<DealDamageToBoss>();
  seconds(0.5f);
  if (GetParam().hurts)
    EXPECT_LT(b.health->health, b.health->initHP);
  else
    EXPECT_FLOAT_EQ(b.health->health, b.health->initHP);
}

INSTANTIATE_TEST_SUITE_P(Endings, Decided,
                         ::testing::Values(Ending{"Playing", false, false, true}, Ending{"LevelEnded", true, false, false},
                                           Ending{"SurvivorDead", false, true, false}),
                         [](const ::testing::TestParamInfo<Ending>& i) { return std::string(i.param.name); });

TEST_F(SecondBoss, ACraneHitSendsItRunningUntilItsNextAttack) {
  survivor();
  auto& b = boss(20);
  b.OnGettingEnvironmentDamage({19, 0});
  b.OnGettingEnvironmentDamageAnimEnded();
  EXPECT_TRUE(b.secondBossFollowState->isRun);
  EXPECT_FLOAT_EQ(b.health->health, 1500 - 300);
  b.secondBossFollowState->ToMeleeAttackState();
  EXPECT_FALSE(b.secondBossFollowState->isRun);
  // In melee or range a blow sends it back to following.
  b.OnGettingEnvironmentDamage({19, 0});
  b.OnGettingEnvironmentDamageAnimEnded();
  EXPECT_EQ(b.GetCurrentState(), b.secondBossFollowState.get());
}

TEST_F(SecondBoss, SixQuickHitsSendItRunning) {
  survivor();
  auto& b = boss(20);
  b.ChangeCurrentState(b.secondBossMeleeAttackState.get());
  b.health->lastShotTime = -10;
  for (int i = 0; i < 6; ++i) {
    b.health->DamageFromBullet(nullptr, nullptr, 1);
    frames(6);
  }
  EXPECT_TRUE(b.secondBossFollowState->isRun || b.GetCurrentState() != b.secondBossFollowState.get());
  EXPECT_EQ(b.GetAnimParamString(BossAIBase::AnimParams::RangeAttack), "Range");
  EXPECT_EQ(b.GetAnimParamString(BossAIBase::AnimParams::DamageByEnvironment), "craneDamage");
  EXPECT_FALSE(b.ShouldJump());
}

TEST_F(SecondBoss, ItsFigureThrowsTheRockFromTheThrowAnimation) {
  eng::installAnimation(engine(), {});
  survivor();
  auto& b = boss(4, true);
  ASSERT_TRUE(b.anim);
  ASSERT_TRUE(b.skeletonUtils);
  ASSERT_TRUE(b.skeletonUtils->ready());
  EXPECT_EQ(b.GetCurrentDir(), BossMovement::Direction::Left);
  EXPECT_EQ(b.anim->currentState().name(), "wait");
  // The intro swing first, as the fight starts, then the throw.
  b.SetTrigger(BossAIBase::AnimParams::MeleeAttack);
  frames(2);
  EXPECT_TRUE(b.AnimStateIs("attack_3") || b.NextAnimStateIs("attack_3"));
  seconds(2.2f);
  EXPECT_FALSE(b.AnimStateIs("attack_3"));
  EXPECT_FALSE(b.rock->activeSelf());
  b.SetTrigger(BossAIBase::AnimParams::RangeAttack);
  seconds(1.0f);
  EXPECT_TRUE(b.rock->activeSelf());
  EXPECT_LT(b.rock->transform().localScale().x, 0);  // thrown to the left
  EXPECT_LT(b.rockRig->velocity().x, 0);
}

class Lever : public SecondBoss {
 protected:
  Boss2Crane& lever(float x) {
    auto& go = world().create("Lever");
    go.setLayer(eng::Layers::kIgnoreRaycast);
    go.transform().setPosition({x, 1, 0});
    go.add<eng::BoxCollider2D>(eng::Vec2{1, 2}).setTrigger(true);
    return go.add<Boss2Crane>();
  }
  void walkThrough(float x) {
    pc().body->setPosition({x - 3, 0.05f});
    seconds(0.3f);
    pc().body->setPosition({x, 0.05f});
    seconds(0.3f);
  }
};

TEST_F(Lever, SwingsLeftAndRightInTurnOnlyFromTheGroundAndNotWithinItsCooldown) {
  survivor();
  seconds(9);  // past the first cool-down from the start of the level
  auto& l = lever(10);
  l.cooldownTimer = 8;
  walkThrough(10);
  EXPECT_EQ(l.uses(), 1);
  EXPECT_TRUE(l.isLeft);
  walkThrough(10);  // within the cool-down
  EXPECT_EQ(l.uses(), 1);
  seconds(8);
  pc().body->setPosition({7, 0.05f});
  seconds(0.3f);
  pc().body->setPosition({10, 2.5f});  // in the air over it
  frames(1);
  EXPECT_EQ(l.uses(), 1);
  seconds(1);
  walkThrough(10);
  EXPECT_EQ(l.uses(), 2);
  EXPECT_FALSE(l.isLeft);
}

class Platform : public SecondBoss {
 protected:
  FallenPlatformBoss2& platform(float x) {
    auto& go = world().create("Platform");
    go.setLayer(eng::Layers::kIgnoreRaycast);
    go.transform().setPosition({x, 0.5f, 0});
    go.add<eng::BoxCollider2D>(eng::Vec2{3, 1}).setTrigger(true);
    auto& f = go.add<FallenPlatformBoss2>();
    auto& floor = world().create("PlatformFloor");
    floor.add<eng::BoxCollider2D>(eng::Vec2{3, 0.2f}, eng::Vec2{x, -0.1f});
    f.col = floor.get<eng::Collider2D>();
    return f;
  }
};

TEST_F(Platform, StandingStillIsFatalEvenWithHighDefenceAndMovingIsSafe) {
  Hero::selHero->defence = 15;
  survivor(-10);
  auto& p = platform(0);
  frames(2);
  // Running across it: safe.
  pc().body->setPosition({-1.2f, 0.05f});
  pc().RightDownMobile();
  seconds(0.6f);
  pc().RightUpMobile();
  EXPECT_FALSE(p.collapsed());
  // Standing on it: it gives way.
  pc().body->setPosition({0, 0.05f});
  pc().body->setVelocity({0, 0});
  for (int i = 0; i < 120 && !p.collapsed(); ++i) frames(1);
  ASSERT_TRUE(p.collapsed());
  EXPECT_TRUE(pc().BlockControl());
  EXPECT_FALSE(p.col->enabled());
  seconds(0.5f);
  EXPECT_GT(hud().health, 0);
  seconds(0.3f);
  EXPECT_EQ(hud().health, 0);
  EXPECT_TRUE(hud().isPlayerDead);
}

TEST_F(Platform, AJumpingSurvivorIsSafeAndItNeverCollapsesTwice) {
  survivor(-10);
  auto& p = platform(0);
  frames(2);
  pc().body->setPosition({0, 1.5f});  // above it, falling
  frames(2);
  EXPECT_FALSE(p.collapsed());
  seconds(1);
  ASSERT_TRUE(p.collapsed());
  seconds(1);
  EXPECT_EQ(hud().health, 0);
  p.col->setEnabled(true);
  EXPECT_TRUE(p.collapsed());
}

}  // namespace
}  // namespace holdout::test
