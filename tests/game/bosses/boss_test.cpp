// The first boss against a survivor on a flat street: bullets and chained shots, the arena's
// hazards, hits on the survivor, the jump and its collision pair, death and its reward.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.hpp"
#include "game/bosses/boss_ai.hpp"
#include "game/bosses/boss_builder.hpp"
#include "game/player/hud_layout.hpp"
#include "game/bosses/boss_scene.hpp"
#include "game/player/player_test_scene.hpp"

namespace holdout::test {
namespace {

class BossFight : public BossScene {
 protected:
  // A figure-less boss: no animator, so every wait for an animation state runs into its
  // time-out, and walking is always refused.
  BossAI& boss(float x, BossSetup s = {}) {
    s.figure = false;
    auto& ai = BuildBoss1(world(), {x, 0.02f}, s);
    frames(2);
    return ai;
  }
  void armed(bool hud = true) {
    equip(0, kAk47, 400);
    PlayerSetup bare;
    bare.skeleton = false;
    spawn(0, bare);
    if (hud) {
      buildManagers(world());
      frames(2);
    }
  }
  InterfaceManager& hud() { return *InterfaceManager::s; }
  // A hit of the survivor's own gun, as the bullet route gives it.
  void shot(BossAI& b) { b.health->DamageFromBullet(nullptr, nullptr, 0); }
  eng::GameObject& hazardAt(float x) {
    auto& go = world().create("Steam");
    go.setLayer(eng::Layers::kIgnoreRaycast);
    go.transform().setPosition({x, 1.5f, 0});
    go.add<eng::BoxCollider2D>(eng::Vec2{1, 3}).setTrigger(true);
    go.add<DealDamageToBoss>();
    return go;
  }
  void fight(BossAI& b) {
    b.isFightInitilized = true;
    b.ChangeCurrentState(b.bossFolowState.get());
  }
};

TEST_F(BossFight, BulletsReachTheBossThroughItsHitArea) {
  armed();
  auto& b = boss(4);
  mh().MakeShoot();
  seconds(1);
  EXPECT_LT(b.health->health, 1500);
  EXPECT_GE(b.health->health, 1500 - 14);  // one AK-47 round at most
}

TEST_F(BossFight, AShotWithoutItsOwnDamageTakesTheSurvivorsAndAnAllyBulletItsOwn) {
  armed();
  auto& b = boss(30);
  shot(b);
  const float taken = 1500 - b.health->health;
  EXPECT_GE(taken, 5);  // the AK-47's damage at its first level, critical hits doubled at most
  EXPECT_LE(taken, 20);
  auto& ally = world().create("AllyBullet");
  ally.transform().setPosition({29, 1.5f, 0});
  auto& a = ally.add<AllyBulletControl>();
  ally.add<eng::CircleCollider2D>(0.05f).setTrigger(true);
  ally.add<eng::Body2D>(eng::BodyType::Kinematic).setGravityScale(0);
  const float before = b.health->health;
  a.speed = 5;
  seconds(0.5f);
  EXPECT_FLOAT_EQ(b.health->health, before - 1);
  EXPECT_FALSE(ally.activeSelf());
}

TEST_F(BossFight, SixQuickHitsMakeOneScreamAndOnlyAPauseStartsAnother) {
  armed();
  auto& b = boss(30);
  fight(b);
  b.health->lastShotTime = -10;  // the first hit of the run starts a chain
  for (int i = 0; i < 5; ++i) {
    shot(b);
    seconds(1.0f);
  }
  EXPECT_EQ(b.GetCurrentState(), b.bossFolowState.get());
  shot(b);  // the sixth, 5 s after the first
  EXPECT_EQ(b.GetCurrentState(), b.bossScreamState.get());
  EXPECT_TRUE(b.bossScreamState->isForcedScream);
  b.ChangeCurrentState(b.bossFolowState.get());
  // Fire goes on without a pause: no further chain however many hits.
  for (int i = 0; i < 12; ++i) {
    seconds(1.0f);
    shot(b);
  }
  EXPECT_EQ(b.GetCurrentState(), b.bossFolowState.get());
  // A pause of 2 s or more starts a new chain at 0, and its sixth hit screams again.
  seconds(2.1f);
  for (int i = 0; i < 5; ++i) {
    shot(b);
    seconds(0.5f);
  }
  EXPECT_EQ(b.GetCurrentState(), b.bossFolowState.get());
  shot(b);
  EXPECT_EQ(b.GetCurrentState(), b.bossScreamState.get());
}

TEST_F(BossFight, AChainSpreadOverMoreThanSevenSecondsDoesNotScream) {
  armed();
  auto& b = boss(30);
  fight(b);
  b.health->lastShotTime = -10;
  for (int i = 0; i < 6; ++i) {
    shot(b);
    seconds(1.5f);  // each within 2 s of the last, the sixth 7.5 s after the first
  }
  EXPECT_EQ(b.GetCurrentState(), b.bossFolowState.get());
  EXPECT_EQ(b.health->chainedShotCount, 0);
}

TEST_F(BossFight, EachHazardHurtsAtMostOnceASecondButTwoHazardsBothHurt) {
  armed();
  auto& b = boss(5);
  auto& steam = hazardAt(5);
  seconds(0.2f);
  EXPECT_FLOAT_EQ(b.health->health, 1200);
  // Out and in again within the second: the same hazard does nothing.
  steam.setActive(false);
  frames(2);
  steam.setActive(true);
  seconds(0.2f);
  EXPECT_FLOAT_EQ(b.health->health, 1200);
  EXPECT_FALSE(b.bossMovement->isMovementAllowed);  // the reaction plays
  hazardAt(5.2f);
  seconds(0.2f);
  EXPECT_FLOAT_EQ(b.health->health, 900);
  // Past the second the first one hurts again on a new entry.
  seconds(1.0f);
  steam.setActive(false);
  frames(2);
  steam.setActive(true);
  seconds(0.2f);
  EXPECT_FLOAT_EQ(b.health->health, 600);
}

TEST_F(BossFight, TheSourceBehindTheBossIsABackStab) {
  armed();
  BossSetup s;
  s.figure = true;
  auto& b = BuildBoss1(world(), {30, 0.02f}, s);
  frames(2);
  ASSERT_TRUE(b.skeletonUtils);
  ASSERT_TRUE(b.anim);
  b.SwitchRendDir(BossMovement::Direction::Left);
  b.OnGettingEnvironmentDamage({29, 0});
  EXPECT_FALSE(b.isBackStab);
  b.OnGettingEnvironmentDamage({31, 0});
  EXPECT_TRUE(b.isBackStab);
  b.SwitchRendDir(BossMovement::Direction::Right);
  b.OnGettingEnvironmentDamage({30, 0});  // level with it counts as in front when facing right
  EXPECT_FALSE(b.isBackStab);
}

TEST_F(BossFight, AKillingHazardStartsNoReactionAndLeavesMovementAllowed) {
  armed();
  BossSetup s;
  s.health = 300;
  auto& b = boss(30, s);
  fight(b);
  b.OnGettingEnvironmentDamage({29, 0});
  EXPECT_TRUE(b.health->GetDeadStatus());
  EXPECT_TRUE(b.bossMovement->isMovementAllowed);
}

TEST_F(BossFight, TheGasReactionEndingMakesEveryStateScream) {
  armed();
  auto& b = boss(30);
  fight(b);
  for (IBossState* st : std::initializer_list<IBossState*>{b.bossFolowState.get(), b.bossMeleeState.get(), b.bossScreamState.get()}) {
    b.ChangeCurrentState(st);
    b.bossScreamState->isForcedScream = false;
    b.bossScreamState->currentAttackTimer = 0;
    b.OnGettingEnvironmentDamage({29, 0});
    b.OnGettingEnvironmentDamageAnimEnded();
    EXPECT_EQ(b.GetCurrentState(), b.bossScreamState.get()) << st->Name();
    EXPECT_TRUE(b.bossScreamState->isForcedScream) << st->Name();
    EXPECT_FLOAT_EQ(b.bossScreamState->currentAttackTimer, 25) << st->Name();
    EXPECT_TRUE(b.bossMovement->isMovementAllowed) << st->Name();
  }
}

TEST_F(BossFight, MeleeReachesExactlyOneAndAHalfTimesTheSquaredReach) {
  armed();
  auto& b = boss(30);
  fight(b);
  // A squared reach of 6 makes the boundary 9: three units, exactly.
  b.bossMovement->sqrMeleeAtackDistance = 6;
  const float px = pc().MyPosition->position().x;
  const float py = pc().MyPosition->position().y;
  struct Case {
    float dx;
    bool hits;
  };
  for (Case c : {Case{3.0f, true}, Case{3.01f, false}, Case{1.0f, true}}) {
    b.transform().setPosition({px + c.dx, py, 0});
    const float before = hud().health;
    b.DealMeleeDamageToPlayer(2);
    EXPECT_EQ(hud().health < before, c.hits) << c.dx;
    seconds(1.6f);  // past the kick shield and the push-back
  }
}

TEST_F(BossFight, NoHitsOnTheSurvivorBeforeTheFightOrAfterTheBossDied) {
  armed();
  auto& b = boss(30);
  b.DealDamageToPlayer(1);
  EXPECT_FLOAT_EQ(hud().health, 10);
  fight(b);
  b.DealDamageToPlayer(1);
  EXPECT_FLOAT_EQ(hud().health, 9);
  EXPECT_EQ(mh().CountAttacks, 1);
  b.health->DecreaseHealth(5000);
  b.DealDamageToPlayer(1);
  EXPECT_FLOAT_EQ(hud().health, 9);
}

TEST_F(BossFight, AHitPushesTheSurvivorAwayFromTheBossForAQuarterSecond) {
  armed();
  auto& b = boss(3);
  fight(b);
  const float x0 = pc().MyPosition->position().x;
  b.DealDamageToPlayer(1);
  EXPECT_TRUE(pc().BlockControl());
  seconds(0.6f);
  EXPECT_FALSE(pc().BlockControl());
  const float moved = x0 - pc().MyPosition->position().x;
  EXPECT_GT(moved, 0.25f);  // 1.5 units a second for about a quarter second
  EXPECT_LT(moved, 0.6f);
}

TEST_F(BossFight, HealthBelowZeroEmptiesTheBarAndDiesOncePayingOnce) {
  armed();
  auto& b = boss(30);
  fight(b);
  b.health->InitHealthbar();
  ASSERT_TRUE(b.health->healthbar);
  int deaths = 0;
  b.health->OnBossDead.add([&] { ++deaths; });
  const int before = hud().money;
  b.health->DecreaseHealth(1400);
  EXPECT_NEAR(b.health->healthbar->healthBarImg->fillAmount, 100.f / 1500.f, 1e-4);
  b.health->DecreaseHealth(150);
  EXPECT_EQ(b.health->healthbar->healthBarImg->fillAmount, 0.f);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(b.health->hpBarGO->activeSelf());
  seconds(BossAIBase::kDeathShowMax + 0.5f);  // the fall is shown before the end page
  EXPECT_EQ(hud().money, 2 * (before + 3000));  // the reward, then the level end doubles
  EXPECT_TRUE(hud().isLevelEnded);
  // The corpse takes nothing and pays nothing again.
  b.health->DecreaseHealth(10);
  shot(b);
  EXPECT_EQ(b.health->health, -50);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(hud().money, 2 * (before + 3000));
  EXPECT_EQ(b.GetCurrentState(), nullptr);
}

TEST_F(BossFight, ACopiedBossIsABossOfItsOwn) {
  armed();
  BossSetup s;
  s.health = 900;
  auto& b = boss(30, s);
  b.bossMovement->maxSpeed = 7;
  int originalDeaths = 0;
  b.health->OnBossDead.add([&] { ++originalDeaths; });
  auto& copy = world().instantiate(b.gameObject());
  frames(2);
  auto* hp = copy.get<BossHealth>();
  auto* move = copy.get<BossMovement>();
  ASSERT_TRUE(hp && move);
  EXPECT_EQ(hp->health, 900);
  EXPECT_EQ(move->maxSpeed, 7);
  // Its parts are its own, not the original's.
  EXPECT_EQ(move->bossAIBase.get(), copy.get<BossAIBase>());
  EXPECT_EQ(hp->bossAIbase.get(), copy.get<BossAIBase>());
  ASSERT_TRUE(hp->bloodAnim);
  EXPECT_NE(hp->bloodAnim.get(), b.health->bloodAnim.get());
  EXPECT_NE(hp->barTemplate.get(), b.health->barTemplate.get());
  // Its death is not the original's.
  hp->DecreaseHealth(1000);
  EXPECT_TRUE(hp->GetDeadStatus());
  EXPECT_FALSE(b.health->GetDeadStatus());
  EXPECT_EQ(originalDeaths, 0);
}

TEST_F(BossFight, ABossDyingAfterTheSurvivorWinsNothing) {
  armed();
  auto& b = boss(30);
  fight(b);
  hud().AddHealth(-100);
  ASSERT_TRUE(hud().isPlayerDead);
  const int before = hud().money;
  b.health->DecreaseHealth(5000);
  EXPECT_TRUE(b.health->GetDeadStatus());
  EXPECT_FALSE(hud().isLevelEnded);
  EXPECT_EQ(hud().money, before);
}

TEST_F(BossFight, ABarWithoutFullHealthShowsFullRatherThanNothing) {
  armed();
  BossSetup s;
  s.health = 0;
  auto& b = boss(30, s);
  EXPECT_EQ(b.health->initHP, 0);
  EXPECT_EQ(b.health->Fraction(), 1.f);
  b.health->InitHealthbar();
  ASSERT_TRUE(b.health->healthbar);
  EXPECT_FALSE(std::isnan(b.health->healthbar->healthBarImg->fillAmount));
}

TEST_F(BossFight, TheBarComesUpOnTheHudAndHidesThePauseButton) {
  armed();
  auto& b = boss(30);
  auto* pause = world().find(std::string(kHudCanvasName) + "/UpPanel/Pause");
  ASSERT_TRUE(pause);
  b.health->InitHealthbar();
  ASSERT_TRUE(b.health->hpBarGO);
  EXPECT_EQ(b.health->hpBarGO->parent(), world().find(kHudCanvasName));
  EXPECT_FALSE(pause->activeSelf());
  b.health->InitHealthbar();  // once only
  EXPECT_EQ(world().find(kHudCanvasName)->findChild("BossHealthbar"), b.health->hpBarGO.get());
}

TEST_F(BossFight, WalkingWaitsForTheWalkAnimation) {
  armed();
  auto& b = boss(30);
  b.bossMovement->velocity = {3, 0};
  b.bossMovement->AddHorizontalMovement(BossMovement::Direction::Left, false);
  EXPECT_EQ(b.bossMovement->velocity.x, 0);
  EXPECT_EQ(b.GetCurrentDir(), BossMovement::Direction::Right);  // no figure: facing stays
}

TEST_F(BossFight, AJumpPassesThroughTheSurvivorAndMeetsHimAgainAfterItsLastPoint) {
  armed();
  auto& b = boss(6);
  fight(b);
  b.bossMovement->DoJump({{9, 3, 0}});
  frames(2);
  EXPECT_TRUE(b.bossMovement->isJumpCorRunning);
  EXPECT_FALSE(boss_layers::PlayerPairCollides());
  // No airborne animation ever comes: the wait gives up after about 2 s and the arc follows.
  seconds(1.8f);
  EXPECT_EQ(b.bossMovement->jump2Timeouts(), 0);
  seconds(0.4f);
  EXPECT_EQ(b.bossMovement->jump2Timeouts(), 1);
  seconds(1.2f);
  EXPECT_FALSE(b.bossMovement->isJumpCorRunning);
  EXPECT_TRUE(boss_layers::PlayerPairCollides());
  EXPECT_EQ(b.thisRig->type(), eng::BodyType::Dynamic);
  EXPECT_FALSE(b.bossFolowState->isReachPointOfNonReturn);
}

TEST_F(BossFight, APointAlreadyInReachIsPassedWithoutAnArc) {
  armed();
  auto& b = boss(6);
  fight(b);
  const eng::Vec3 at = b.transform().position();
  b.bossMovement->DoJump({{at.x + 1, at.y, 0}});
  bool arced = false;
  for (int i = 0; i < 200 && b.bossMovement->isJumpCorRunning; ++i) {
    frames(1);
    arced = arced || b.thisRig->type() == eng::BodyType::Kinematic;
  }
  EXPECT_FALSE(b.bossMovement->isJumpCorRunning);
  EXPECT_FALSE(arced);
  EXPECT_NEAR(b.transform().position().x, at.x, 0.05f);
  EXPECT_TRUE(boss_layers::PlayerPairCollides());
}

TEST_F(BossFight, NoJumpOutsideTheFollowState) {
  armed();
  auto& b = boss(6);
  fight(b);
  b.ChangeCurrentState(b.bossMeleeState.get());
  b.bossMovement->DoJump({{9, 3, 0}});
  EXPECT_FALSE(b.bossMovement->isJumpCorRunning);
}

TEST_F(BossFight, ABossKilledOrRemovedMidJumpGivesTheSurvivorHisCollisionsBack) {
  armed();
  {
    auto& b = boss(6);
    fight(b);
    b.bossMovement->DoJump({{9, 3, 0}});
    seconds(2.5f);  // in the arc, kinematic
    ASSERT_EQ(b.thisRig->type(), eng::BodyType::Kinematic);
    b.health->DecreaseHealth(5000);
    frames(2);
    EXPECT_FALSE(b.bossMovement->isJumpCorRunning);
    EXPECT_TRUE(boss_layers::PlayerPairCollides());
    EXPECT_EQ(b.thisRig->type(), eng::BodyType::Dynamic);
    world().destroy(&b.gameObject());
    frames(2);
  }
  auto& second = boss(6);
  fight(second);
  second.bossMovement->DoJump({{9, 3, 0}});
  frames(2);
  ASSERT_FALSE(boss_layers::PlayerPairCollides());
  world().destroy(&second.gameObject());
  frames(2);
  EXPECT_TRUE(boss_layers::PlayerPairCollides());
}

TEST_F(BossFight, FollowPicksItsWayFromTheFloorsAndTheCentre) {
  armed(false);
  auto& b = boss(10);
  auto& centre = world().create("Centre");
  centre.transform().setPosition({20, 0, 0});
  b.roomCenterPoint = &centre;
  auto& f = *b.bossFolowState;
  using D = BossMovement::Direction;
  struct Case {
    float bossX, playerX, playerY;
    D prev;
    D want;
  };
  for (Case c : {Case{10, 15, 0.02f, D::Left, D::Right},   // same floor: towards him
                 Case{10, 5, 0.02f, D::Right, D::Left},
                 Case{10, 25, 3.0f, D::Left, D::Right},   // above, right of the centre
                 Case{10, 12, 3.0f, D::Left, D::Left},    // above, left of the centre
                 Case{18, 17.5f, 3.0f, D::Right, D::Right},  // above, near the centre and the boss: keep the route
                 Case{25, 10, -3.0f, D::Right, D::Left}}) {  // below: towards the centre
    b.transform().setPosition({c.bossX, 0.02f, 0});
    pc().MyPosition->setPosition({c.playerX, c.playerY, 0});
    f.prevDir = c.prev;
    EXPECT_EQ(f.ChooseDirection(), c.want) << c.bossX << " " << c.playerX << " " << c.playerY;
  }
  f.isReachPointOfNonReturn = true;
  f.prevDir = D::Left;
  pc().MyPosition->setPosition({30, 0.02f, 0});
  EXPECT_EQ(f.ChooseDirection(), D::Left);
}

TEST_F(BossFight, MeleeSwingsAtOnceThenEveryTwoSecondsAndLetsGoBeyondReach) {
  armed();
  auto& b = boss(2);
  fight(b);
  b.ChangeCurrentState(b.bossMeleeState.get());
  b.bossMeleeState->UpdateState();
  EXPECT_FLOAT_EQ(b.meleeTimer, 2);
  b.meleeTimer = 0.5f;
  b.bossMeleeState->UpdateState();
  EXPECT_FLOAT_EQ(b.meleeTimer, 0.5f);
  b.transform().setPosition({20, 0.02f, 0});
  b.bossMeleeState->UpdateState();
  EXPECT_EQ(b.GetCurrentState(), b.bossFolowState.get());
}

TEST_F(BossFight, ByTheValvesTheBossScreamsEveryTwentyFiveSecondsAndSteppingOutResets) {
  armed();
  auto& b = boss(20);
  fight(b);
  b.isPlayerNearValve = true;
  b.ChangeCurrentState(b.bossScreamState.get());
  seconds(24.5f);
  EXPECT_EQ(b.GetCurrentState(), b.bossScreamState.get());
  EXPECT_GT(b.bossScreamState->currentAttackTimer, 24);
  seconds(1.0f);
  EXPECT_LT(b.bossScreamState->currentAttackTimer, 1);  // it screamed and starts over
  b.isPlayerNearValve = false;
  frames(1);
  EXPECT_EQ(b.GetCurrentState(), b.bossFolowState.get());
  EXPECT_EQ(b.bossScreamState->currentAttackTimer, 0);
}

TEST_F(BossFight, AnimationEventsReachTheBossByName) {
  armed();
  auto& b = boss(2);
  fight(b);
  auto& fig = world().create("Figure", &b.gameObject());
  auto& ev = fig.add<BossAnimationEventTriggers>();
  frames(1);
  fig.sendMessage("DealDamageToPlayer", 1.0f);
  EXPECT_FLOAT_EQ(hud().health, 9);
  b.bossMovement->isMovementAllowed = false;
  fig.sendMessage("OnGasAnimEnded");
  EXPECT_TRUE(b.bossMovement->isMovementAllowed);
  ev.OnDeadAnimEnded();
  EXPECT_EQ(b.thisRig->type(), eng::BodyType::Static);
  for (auto* c : b.gameObject().getAll<eng::Collider2D>()) EXPECT_FALSE(c->enabled());
  EXPECT_TRUE(b.gameObject().findChild("HitArea")->get<eng::Collider2D>()->enabled());
  EXPECT_TRUE(fig.sendMessage("ThrowRock"));  // a set-up error on this boss, logged, no crash
  EXPECT_EQ(b.GetAnimParamString(BossAIBase::AnimParams(8)), "");
  EXPECT_EQ(b.GetAnimParamString(BossAIBase::AnimParams::DamageByEnvironment), "Gas");
  EXPECT_EQ(b.GetAnimParamString(BossAIBase::AnimParams::RangeAttack), "Scream");
}

TEST_F(BossFight, TheKickLeavesTheBossAlone) {
  armed();
  boss(1.2f);
  seconds(1.0f);
  EXPECT_FALSE(pc().CanKick);
  EXPECT_FALSE(pc().IsKickToEnemy());
}

}  // namespace
}  // namespace holdout::test
