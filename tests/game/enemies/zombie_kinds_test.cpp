// The other kinds on the flat test street: the tramp's hold-still, the shooter's view and its
// pool, the jumping woman's rush and jump, the crying woman's run and her one death, the
// shield zombie's charge, retreat and its report, and what the map checker says of them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/driver.hpp"
#include "game/enemies/enemy_bullet_controll.hpp"
#include "game/enemies/shooting_zombie.hpp"
#include "game/enemies/simple_bomj_enemy.hpp"
#include "game/enemies/zombi_woman.hpp"
#include "game/enemies/zombie_tank.hpp"
#include "game/enemies/zombie_woman_controller.hpp"
#include "game/player/task_panel.hpp"
#include "game/scenes/prefabs.hpp"
#include "zombie_fixture.hpp"

namespace holdout::test {
namespace {

// Frames in a second of test time. frames() is counted in whole steps, so a wait such as
// secs(1.9f) comes out as 114 of them.
constexpr int kFps = 60;
// Rounds rather than truncates, so a product that lands a hair below a whole number does not lose
// a frame from a timing check.
int secs(float s) { return int(std::lround(s * kFps)); }

// Built on the first call and shared by every zombie that kind() makes. It lists the parameters of
// all the kinds together, so one controller serves each test. A test that sets or reads a new
// parameter name needs it added here.
std::shared_ptr<const eng::AnimatorController> KindParams() {
  static auto c = ParamsOnly("kind-params",
                             R"({"name": "isWalk", "type": "bool"}, {"name": "isAttack", "type": "bool"},
                                {"name": "isKicked", "type": "bool"}, {"name": "isIdle", "type": "bool"},
                                {"name": "isNonCritical", "type": "bool"}, {"name": "isDie", "type": "bool"},
                                {"name": "CritOrNot", "type": "float"}, {"name": "ShootType", "type": "float"},
                                {"name": "PistolHead", "type": "bool"}, {"name": "GunHead", "type": "bool"},
                                {"name": "IsRushAttack", "type": "bool"}, {"name": "Jump", "type": "trigger"},
                                {"name": "speed", "type": "float"}, {"name": "vertSpeed", "type": "float"},
                                {"name": "state", "type": "int"}, {"name": "shoot", "type": "trigger"},
                                {"name": "Run", "type": "trigger"}, {"name": "ShieldAttack", "type": "trigger"})");
  return c;
}

// Base for the tests of every kind. It builds a zombie through the real BuildZombie and adds only
// an Animator with parameters, so the checks read component fields and animator flags instead of
// pictures.
class KindTest : public ZombieTest {
 protected:
  // T has to be the component that BuildZombie adds for k, because the result of get<T>() is
  // dereferenced without a check. With useDefaults the setup passed in is thrown away and replaced
  // by ZombieSetupFor(k). Pass false to keep changed fields; kind, figure and faceLeft are
  // overwritten either way.
  template <class T>
  T& kind(ZombieKind k, float x, bool faceLeft = false, ZombieSetup s = {}, bool useDefaults = true) {
    if (useDefaults) {
      ZombieSetup d = ZombieSetupFor(k);
      d.faceLeft = faceLeft;
      s = d;
    }
    s.kind = k;
    s.figure = false;
    s.faceLeft = faceLeft;
    // Forced only for default setups. The crying woman's test passes its own setup with released
    // false, and that value has to survive so that she starts hidden.
    if (useDefaults) s.released = true;
    // The batch stays open until the function returns, so the Animator and its controller are
    // added within the same batch that builds the zombie.
    eng::Batch batch(world());
    auto& go = BuildZombie(world(), {x, kStreet}, s);
    go.add<eng::Animator>().setController(KindParams());
    return *go.get<T>();
  }
  // The survivor's hit area, which enemy bullets look for.
  void addHitArea() {
    // A child of the survivor, so it moves with him. The box is 1.75 high with its centre at
    // 0.875, which puts its lower edge exactly at his feet.
    auto& area = world().create("ToZombie", player);
    area.setLayer(eng::layers().index("player"));
    area.add<eng::BoxCollider2D>(eng::Vec2{0.6f, 1.75f}, eng::Vec2{0, 0.875f}).setTrigger(true);
  }
  // The box is 1 wide and centred on x, so the face a zombie or bullet coming from the left meets
  // is at x - 0.5. It rises 6 units from the street, and it is solid because it is not made a
  // trigger.
  eng::GameObject& wall(float x) {
    auto& w = world().create("Wall");
    w.setLayer(eng::layers().index("Ground"));
    w.transform().setPosition({x, kStreet, 0});
    w.add<eng::BoxCollider2D>(eng::Vec2{1, 6}, eng::Vec2{0, 3});
    return w;
  }
};

// ---- Tramp ----

TEST_F(KindTest, ATrampHeldStillKeepsItsPendingStepButTakesNoVelocity) {
  auto& z = kind<SimpleBomjEnemy>(ZombieKind::Tramp, 0);
  placePlayer(kFar);
  placePlayer(-14);  // near enough to think, behind and out of sight
  begin();
  // The patrol state is written by hand: no pause left and two seconds of walking to the right.
  // That makes the direction of the next step certain instead of depending on the tramp's own
  // choice.
  z.SeeTimer = 0;
  z.IsWanted = false;
  z.NeedGoToPoint = false;
  z.CanGoRight = true;
  z.CanGoLeft = false;
  z.StopTime = 0;
  z.WalkTime = 2;
  frames(2);
  ASSERT_GT(z.VectorVelosity.x, 0) << "walking right";
  z.SetWaiting();
  z.StopTime = 0;  // the order restarts the patrol timers; skip the pause to see the step
  frames(1);
  EXPECT_TRUE(z.CanGoRight) << "a tramp keeps its patrol direction while it holds still";
  EXPECT_NE(z.VectorVelosity.x, 0) << "and its pending step";
  // The step is still computed while the body gets no speed from it, so holding still must be
  // judged by the body's velocity and not by VectorVelosity.
  EXPECT_FLOAT_EQ(z.MyBody->velocity().x, 0);
}

// ---- Shooting zombie ----

class ShooterTest : public KindTest {
 protected:
  // Passes useDefaults as false, since kind() would otherwise replace the setup and lose the pool
  // size and muzzle chosen here.
  ShootingZombie& shooter(int pool = 3, bool muzzle = true) {
    ZombieSetup s = ZombieSetupFor(ZombieKind::Shooter);
    s.bulletPool = pool;
    s.muzzle = muzzle;
    return kind<ShootingZombie>(ZombieKind::Shooter, 0, false, s, false);
  }
};

TEST_F(ShooterTest, OffScreenItNeverFiresAndInViewItWaitsTwoSeconds) {
  addHitArea();
  auto& z = shooter();
  placePlayer(3);
  begin();
  frames(secs(4));
  // Seeing the survivor is checked first, so the missing shots can only be put down to the zombie
  // being out of view and not to a lack of a target.
  EXPECT_TRUE(z.IsSeePlayer);
  EXPECT_EQ(z.shotsFired(), 0) << "out of every camera's view it never shoots";
  EXPECT_FLOAT_EQ(hud->health, 10);
  z.onBecameVisible();
  // 114 frames pass without a shot, and the 12 frames that follow bring the total to 126, or 2.1
  // s. The first shot is therefore pinned to within a tenth of a second either side of the 2 s
  // delay.
  frames(secs(1.9f));
  EXPECT_EQ(z.shotsFired(), 0) << "coming into view delays the first shot by 2 s";
  frames(secs(0.2f));
  EXPECT_EQ(z.shotsFired(), 1);
  frames(secs(0.6f));
  EXPECT_FLOAT_EQ(hud->health, 10 - z.damageToPlayer) << "the bullet reached the survivor";
  EXPECT_NEAR(z.transform().position().x, 0, 0.05f) << "it never chases";
  z.onBecameInvisible();
  // Four seconds is twice the wait before a shot, so a timer left running after the zombie went
  // out of view would show up as a second shot.
  frames(secs(4));
  EXPECT_EQ(z.shotsFired(), 1);
}

TEST_F(ShooterTest, AFullPoolInFlightSkipsTheShotAndNoPoolOrMuzzleNeverFires) {
  placePlayer(4.5f);
  // Each row is pool size, muzzle and the shots expected after 2.1 s in view. Only the first row
  // has both a bullet and a muzzle to fire it from.
  for (auto [pool, muzzle, expected] : {std::tuple{1, true, 1}, std::tuple{0, true, 0}, std::tuple{3, false, 0}}) {
    auto& z = shooter(pool, muzzle);
    begin();
    z.onBecameVisible();
    frames(secs(2.1f));
    EXPECT_EQ(z.shotsFired(), expected) << "pool " << pool << " muzzle " << muzzle;
    if (pool == 1) {
      // Parks the only bullet where it can hit nothing. Together with the cancelled invoke below,
      // this keeps it active and the pool empty when the next shot falls due.
      z.bulletPool[0].bulletGO->transform().setPosition({200, 50, 0});  // still flying, far away
      z.bulletPool[0].enemyBulletCntrl->cancelInvoke();
      ASSERT_TRUE(z.bulletPool[0].bulletGO->activeSelf());
      frames(secs(2.1f));
      EXPECT_EQ(z.shotsFired(), 1) << "the whole pool in flight: the shot is skipped";
      // Frees the bullet by hand. The count then reaches 2 after one more wait, which shows that a
      // skipped shot does not stop the firing cycle.
      z.bulletPool[0].enemyBulletCntrl->BackToPool();
      frames(secs(2.1f));
      EXPECT_EQ(z.shotsFired(), 2) << "and tried again after another wait";
    }
    // Puts this round's shooter away so that it does not go on firing at the survivor, who is
    // shared by all three rounds.
    z.gameObject().setActive(false);
  }
}

TEST_F(ShooterTest, ABulletStopsAtAWallPassesAreasAndHurtsNobodyOnceTheLevelEnds) {
  addHitArea();
  // With a pool of one, each shot reuses the same bullet object. The impact set on bulletPool[0]
  // further down therefore applies to the second shot.
  auto& z = shooter(1);
  auto& area = world().create("Area");
  area.transform().setPosition({3, kStreet + 1, 0});
  area.add<eng::BoxCollider2D>(eng::Vec2{1, 3}).setTrigger(true);
  placePlayer(4.5f);
  begin();
  z.onBecameVisible();
  frames(secs(2.6f));
  EXPECT_FLOAT_EQ(hud->health, 10 - z.damageToPlayer) << "through the trigger area and into the survivor";
  hud->health = 10;
  // The wall goes up only after the first bullet has hit. Its near face is at 1.5, between the
  // shooter at 0 and the survivor at 4.5.
  auto& w = wall(2);
  auto& burst = world().create("Impact");
  burst.add<BriefFlash>();
  burst.setActive(false);
  z.bulletPool[0].enemyBulletCntrl->impact = &burst;
  bool burstSeen = false;
  // Steps one frame at a time because the burst is visible only briefly. A single look after 2.4 s
  // would find it gone already.
  for (int i = 0; i < secs(2.4f); ++i) {
    frames(1);
    if (burst.activeSelf()) {
      burstSeen = true;
      EXPECT_NEAR(burst.transform().position().x, 2 - 0.5f, 0.4f) << "the burst shows where it struck the wall";
    }
  }
  EXPECT_TRUE(burstSeen);
  EXPECT_FALSE(burst.activeSelf()) << "and only for a moment";
  EXPECT_FLOAT_EQ(hud->health, 10) << "the wall took the second bullet";
  EXPECT_FALSE(z.bulletPool[0].bulletGO->activeSelf());
  // With the wall gone and the bullet placed half a unit from the survivor, the ended level is the
  // only thing left that can keep his health at 10.
  w.setActive(false);
  hud->isLevelEnded = true;
  auto& b = *z.bulletPool[0].bulletGO;
  b.setActive(true);
  b.transform().setPosition({4.0f, kStreet + 1, 0});
  frames(secs(0.3f));
  EXPECT_FLOAT_EQ(hud->health, 10) << "no damage once the level has ended";
}

// ---- Jumping woman ----

TEST_F(KindTest, TheJumpingWomansRushStrikeUsesOneNameAndEnds) {
  auto& z = kind<ZombieWomanController>(ZombieKind::Jumper, 0);
  placePlayer(1.0f);
  begin();
  z.MyBody->setType(eng::BodyType::Kinematic);  // keeps her speed through the stop
  // Her senses are set by hand and Attack() is called directly with no frame in between, so her
  // own update cannot overwrite these values first.
  z.IsComeToPlayer = true;
  z.IsSeePlayer = true;
  z.DistanceToPlayer = 1;
  z.Anim->setBool("isKicked", true);  // a kicked woman is not stopped, so she may still rush
  z.MyBody->setVelocity({6, 0});
  z.Attack();
  EXPECT_TRUE(z.Anim->getBool("IsRushAttack"));
  EXPECT_FALSE(z.Anim->getBool("isAttack"));
  // The same call that starts the strike also ends it once the distance is too great. Both flags
  // are read afterwards, since a strike started under one name and ended under another would leave
  // her stuck attacking.
  z.DistanceToPlayer = 5;  // out of reach: the attack ends
  z.Attack();
  EXPECT_FALSE(z.Anim->getBool("IsRushAttack")) << "the rush strike ends";
  EXPECT_FALSE(z.Anim->getBool("isAttack"));
}

TEST_F(KindTest, TheJumpingWomansLeapIsTowardsTheSurvivorAndOnlyFromTheGround) {
  auto& z = kind<ZombieWomanController>(ZombieKind::Jumper, 0);
  placePlayer(4, kStreet + 4);
  begin();
  const float mass = z.MyBody->mass();
  EXPECT_FLOAT_EQ(z.jumpForce, 10 * mass) << "jumpForce is scaled by the body's mass";
  // Starts her from rest, so the velocity read after Jump() is the push alone.
  z.MyBody->setVelocity({0, 0});
  z.Jump();
  // The sideways push is the plain distance of 4, so the body's mass divides it. The upward force
  // was already multiplied by the mass, so it gives 10 whatever she weighs. At a mass of 2 she
  // would leave the ground at 2 across and 10 up.
  EXPECT_NEAR(z.MyBody->velocity().x, 4 / mass, 0.05f) << "the push is the distance to the survivor";
  EXPECT_NEAR(z.MyBody->velocity().y, 10, 0.05f);
  frames(25);  // high in the air now
  const eng::Vec2 v = z.MyBody->velocity();
  // Called about 0.4 s into the leap. An unchanged vertical speed shows that the jump needs ground
  // under her.
  z.Jump();
  EXPECT_NEAR(z.MyBody->velocity().y, v.y, 0.01f) << "no second push in the air";
}

// ---- Crying woman ----

TEST_F(KindTest, TheCryingWomanRunsToTheGeneratorStaysAndPaysOnceAtDeath) {
  auto& gen = world().create("generator");
  gen.transform().setPosition({5, kStreet + 1, 0});
  // The trigger reaches from x 4 to 6, which is why she is expected to stop near 4.2, just inside
  // its left edge, and not at the generator's centre.
  gen.add<eng::BoxCollider2D>(eng::Vec2{2, 2}).setTrigger(true);
  ZombieSetup s = ZombieSetupFor(ZombieKind::Crier);
  s.released = false;
  auto& w = kind<ZombiWoman>(ZombieKind::Crier, 0, false, s, false);
  placePlayer(-10);
  begin();
  arm(1, Weapon::WeaponType::Pistol, 5);
  EXPECT_FALSE(w.gameObject().activeSelf()) << "hidden until released";
  // A reference that turns false when the object is destroyed. At the end w would refer to a
  // removed component, so the last check has to go through this one.
  eng::Ref<eng::GameObject> go = &w.gameObject();
  w.Run();
  frames(secs(2));
  EXPECT_EQ(w.state, 2000) << "at the generator";
  EXPECT_NEAR(w.transform().position().x, 4.2f, 0.5f);
  EXPECT_EQ(w.v, 0);
  EXPECT_TRUE(w.DamageByBullet(1.0f));
  EXPECT_TRUE(w.DamageByBullet(1.0f));
  EXPECT_EQ(w.state, 3000);
  EXPECT_EQ(hud->money, ZombiWoman::kCash) << "paid at the moment of death";
  EXPECT_FALSE(w.DamageByBullet(1.0f)) << "no hit reaches her after death";
  EXPECT_EQ(hud->money, ZombiWoman::kCash);
  frames(secs(1.0f));
  // This hit comes 1 s after death and the check 1.2 s later. At 2.2 s she is gone if the
  // countdown kept running, but would still be there if the hit had restarted it, as that would
  // last until 3 s.
  w.DamageByBullet(1.0f);  // must not reset the countdown
  frames(secs(1.2f));
  EXPECT_FALSE(go) << "removed 2 s after her death";
}

// ---- Shield zombie ----

TEST_F(KindTest, TheFifthBulletStartsAChargeAtTheSurvivorEvenFromBehind) {
  auto& z = kind<ZombieTank>(ZombieKind::Shield, 0, /*faceLeft=*/false);
  placePlayer(-6);
  begin();
  arm(1, Weapon::WeaponType::Pistol, 1);
  z.KickDamageAnim();
  EXPECT_FALSE(z.Anim->getBool("isKicked")) << "kicks have no effect";
  // Four hits must leave it standing and the fifth sets it off. The frame after each step is there
  // because the charge is looked for only once the zombie has updated.
  for (int i = 0; i < 4; ++i) z.DamageByBullet(1.0f);
  frames(1);
  EXPECT_FALSE(z.isRunning);
  z.DamageByBullet(1.0f);
  frames(1);
  EXPECT_TRUE(z.isRunning);
  EXPECT_TRUE(z.MyFlip.IsFlipX) << "turned to the survivor behind it";
  EXPECT_TRUE(z.shieldCol->activeSelf());
  frames(secs(2));
  EXPECT_FALSE(z.isRunning) << "the charge met the survivor";
  // The count goes back to zero when the charge ends, so earlier hits do not count towards the
  // next one.
  EXPECT_EQ(z.bulletEaten, 0);
  EXPECT_LT(hud->health, 10) << "and slammed him";
  EXPECT_FALSE(z.shieldCol->activeSelf());
}

TEST_F(KindTest, AWallStopsTheChargeAndLeavingTheAreaRightMakesItRetreat) {
  auto& z = kind<ZombieTank>(ZombieKind::Shield, 0);
  wall(4);
  placePlayer(-14);
  begin();
  // Fills the counter directly, which starts the charge without any damage being dealt.
  z.bulletEaten = z.bulletsToRun;
  placePlayer(14);  // to the right, beyond the wall
  frames(secs(3));
  EXPECT_FALSE(z.isRunning) << "the wall ended the charge";
  // The wall at 4 has its near face at 3.5, so a position below 3.6 means the zombie did not get
  // through.
  EXPECT_LT(z.transform().position().x, 3.6f);
  EXPECT_FLOAT_EQ(hud->health, 10);

  auto& areaGo = world().create("ShieldArea");
  areaGo.transform().setPosition({2, kStreet + 1, 0});
  auto& area = areaGo.add<ZombieTankTrigger>();
  area.zombieTank = &z;
  placePlayer(0);
  // The exit is reported by hand with the survivor's own collider, so the result does not depend
  // on how he crosses the area in the physics step.
  area.onTriggerExit(*player->get<eng::BoxCollider2D>());
  EXPECT_TRUE(z.isPlayerHitTrigger);
  // The target is measured from the area and not from the zombie: 2 - 15 gives -13, wherever the
  // charge left it standing.
  EXPECT_FLOAT_EQ(z.retreatPosX, 2 - 15);
  placePlayer(-30);
  // From the wall to -13 is some 16 units at walking pace, hence the long wait.
  frames(secs(11));
  EXPECT_FALSE(z.isPlayerHitTrigger);
  EXPECT_NEAR(z.transform().position().x, -13, 0.2f) << "back 15 units to the left of the area";
}

TEST_F(KindTest, PlaceThreeIsReportedOnceForADeadShieldZombieAndOnlyWithAPanel) {
  auto& panelGo = world().create("TaskPanel");
  auto& panel = panelGo.add<TaskPanel>();
  auto& living = kind<ZombieTank>(ZombieKind::Shield, 0);
  auto& dying = kind<ZombieTank>(ZombieKind::Shield, 3);
  placePlayer(-8);
  begin();
  arm(1, Weapon::WeaponType::Pistol, 100);
  TaskPanel::s = &panel;
  // A value no place has, so any report at all would change it.
  panel.trig = -1;
  // Being switched off is also how a dead one ends, so this separates the two cases: the report
  // must depend on the death and not on the object going inactive.
  living.gameObject().setActive(false);
  EXPECT_EQ(panel.trig, -1) << "a living one hidden (by a culler) says nothing";
  dying.DamageByBullet(1.0f);
  ASSERT_TRUE(dying.IsDie);
  frames(secs(3.5f));
  EXPECT_FALSE(dying.gameObject().activeSelf());
  EXPECT_EQ(panel.trig, ZombieTank::kPlace);
  EXPECT_TRUE(dying.placeReported());
}

TEST_F(KindTest, WhenTheSurvivorDiesTheShieldZombieStaysIdle) {
  auto& z = kind<ZombieTank>(ZombieKind::Shield, 0);
  placePlayer(-3);
  begin();
  // Health is set straight to zero while the zombie is already awake, so it has to notice the
  // death in its own update.
  hud->health = 0;
  frames(secs(4));
  EXPECT_TRUE(z.gameObject().activeSelf()) << "not put away";
  EXPECT_TRUE(z.Anim->getBool("isIdle"));
}

// ---- The map checker and the driver ----

TEST(KindMapCheck, ShootersThatCouldNeverFireAreRefusedByProperty) {
  // The lookups below read the prefab registry, so it has to be filled first.
  registerAllPrefabs();
  const PrefabSpec* spec = findPrefab("ShootingZombie");
  ASSERT_TRUE(spec && spec->check);
  struct Case {
    const char* prop;
    nlohmann::json value;
    const char* says;
  };
  // Each case sets a single property and leaves the rest out. The complaint has to name the
  // property and its value so that a map author can find it. The last case, a pool of 2, must
  // raise no complaint.
  for (const Case& c : {Case{"bulletPool", 0, "property \"bulletPool\" is 0"}, Case{"muzzle", false, "property \"muzzle\" is false"},
                        Case{"bulletPool", 2, ""}}) {
    MapObject o;
    o.cls = "ShootingZombie";
    o.props[c.prop] = c.value;
    const std::string why = spec->check(o);
    if (*c.says) EXPECT_NE(why.find(c.says), std::string::npos) << why;
    else EXPECT_EQ(why, "");
  }
  for (const char* cls : {"SimpleBomjEnemy", "ZombieWomanController", "ZombiWoman", "ZombieTank", "ZombieTankTrigger",
                          "DealDamageTrigger", "ShotRangeTrigger", "ZWJumpTrigger", "Generator"})
    EXPECT_TRUE(findPrefab(cls)) << cls;
}

}  // namespace
}  // namespace holdout::test
