// The characters' figures as the game builds them from the baked content: the rigs and
// animators load, name what the game's logic writes, choose the clip a pose code asks for,
// and draw as people and zombies.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/anim_assets.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/anim/rig_data.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "game/enemies/zombie_skeleton.hpp"
#include "game/player/change_weapon_in_mesh.hpp"
#include "game/player/flash_control.hpp"
#include "game/player/flip.hpp"
#include "game/player/hero_skeleton.hpp"
#include "game/player/player_anim_hooks.hpp"
#include "game/player/player_anim_specific_data_container.hpp"
#include "game/player/sorting_layer_changer_helper.hpp"
#include "baked_content_fixture.hpp"

namespace holdout {
namespace {

// Holds the baked hero, zombie, blood, gun shot and bullet animation content to the names, codes
// and events that game code depends on. The first tests read rigs and controllers as plain data
// through eng::animAssets() and compare them with tables written in the test. The later ones build
// whole figures in the test world with the skeleton builders, write animator parameters and step
// frames, because a written parameter shows in the states and slots only after the animator has
// run. The last test draws all the figures together and counts pixels in the captured frame.
class AnimCharactersTest : public BakedContentTest {
 protected:
  std::shared_ptr<const eng::RigData> rig(const char* path) { return eng::animAssets().rig(path); }
  std::shared_ptr<const eng::AnimatorController> controller(const char* path) {
    return eng::animAssets().controller(path);
  }

  // The bone's rotation in an animation at a time, on a fresh figure.
  float boneAngle(const char* rigPath, const char* anim, const char* bone, float t) {
    // A new instance posed to setup first makes the angle depend on the clip and the time alone,
    // not on an earlier call.
    eng::RigInstance fig(rig(rigPath));
    fig.setToSetupPose();
    const eng::RigAnimation* a = fig.data().animation(anim);
    // An ASSERT macro returns without a value, which a function returning float cannot do, so a
    // missing clip is reported here and the next line leaves with 0.
    EXPECT_TRUE(a) << anim;
    if (!a) return 0;
    fig.apply(*a, t, false);
    return fig.bone(fig.findBone(bone)).rotation;
  }

  // Names need not be unique: the tests below stage several figures called Zombie or Hero and keep
  // the returned references apart.
  eng::GameObject& stage(const char* name, float x) {
    auto& go = world().create(name);
    go.transform().setPosition({x, 0, 0});
    return go;
  }
};

// ---- Content ----

TEST_F(AnimCharactersTest, EveryRigAndAnimatorLoadsWithoutAComplaint) {
  for (const char* r : {hero_rig::kRig, zombie_rig::kRig, hero_rig::kBloodRig}) EXPECT_TRUE(rig(r)) << r;
  for (const char* c : {hero_rig::kAnimator, hero_rig::kGunShotAnimator, zombie_rig::kAnimator,
                        zombie_rig::kBloodFrontAnimator, zombie_rig::kBloodHeadAnimator, "animators/bullet.json"})
    EXPECT_TRUE(controller(c)) << c;
  // Read after all the loads, so an asset that loads but logs an error on the way fails the test
  // too.
  for (const auto& line : logs->lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

// Every rig animation an animator can play exists in the rig it drives; a misspelt clip would
// otherwise freeze the figure in that state without a word.
TEST_F(AnimCharactersTest, EveryClipAnAnimatorPlaysIsInItsRig) {
  // The rig is named beside its animator because the controller is checked here without a figure
  // that would join the two.
  struct Pair {
    const char* animator;
    const char* rig;
  };
  for (Pair p : {Pair{hero_rig::kAnimator, hero_rig::kRig}, Pair{zombie_rig::kAnimator, zombie_rig::kRig},
                 Pair{zombie_rig::kBloodFrontAnimator, zombie_rig::kBloodRig},
                 Pair{zombie_rig::kBloodHeadAnimator, zombie_rig::kBloodRig}}) {
    auto c = controller(p.animator);
    auto r = rig(p.rig);
    // Both pointers are needed from here on: the check below looks each clip up in r while walking
    // the states of c.
    ASSERT_TRUE(c && r) << p.animator;
    // A std::function gives the lambda a name it can call itself by. It captures r and p by
    // reference, so it must not outlive this turn of the loop.
    std::function<void(const eng::Motion&, const std::string&)> check = [&](const eng::Motion& m, const std::string& state) {
      if (m.kind == eng::Motion::Kind::Rig) {
        EXPECT_TRUE(r->animation(m.rigAnimation)) << p.animator << " " << state << ": " << m.rigAnimation;
      }
      // Motions nest, so the walk goes down through every choice. The zombie's "die" state picks
      // by ShootType and then by CritOrNot, and only the second level holds clips such as die_2_1.
      for (const auto& choice : m.choices) check(choice.motion, state);
    };
    for (const auto& s : c->states) check(s.motion, s.name);
  }
}

// One row of the table below: a name that game code passes to an animator as a string, which the
// compiler cannot check.
struct Named {
  const char* animator;
  const char* name;
  const char* kind;  // a parameter type ("bool", "float", "trigger"), or "state"
};

// Joins the baked content fixture with gtest's parameter interface, so each row runs as its own
// test with a fresh fixture.
class AnimNamesTest : public AnimCharactersTest, public ::testing::WithParamInterface<Named> {};

TEST_P(AnimNamesTest, TheAnimatorKnowsIt) {
  const Named& n = GetParam();
  auto c = controller(n.animator);
  ASSERT_TRUE(c);
  const std::string kind = n.kind;
  if (kind == "state") {
    // The find functions return an index, and a negative one means the name is absent.
    EXPECT_GE(c->findState(n.name), 0) << n.animator << " has no state " << n.name;
    return;
  }
  const int i = c->findParam(n.name);
  ASSERT_GE(i, 0) << n.animator << " has no parameter " << n.name;
  // A kind other than "bool" or "float" is compared with Trigger, so another parameter type would
  // need a branch of its own here.
  const eng::ParamType want = kind == "bool"    ? eng::ParamType::Bool
                              : kind == "float" ? eng::ParamType::Float
                                                : eng::ParamType::Trigger;
  // The right name with the wrong type fails as well: "Change" declared as a bool would be found
  // above and stopped here.
  EXPECT_EQ(c->params[std::size_t(i)].type, want) << n.name;
}

// These are constant-initialised, so the suite table below can use them during static
// initialisation whatever the order.
constexpr const char* kHero = "animators/survivor.json";
constexpr const char* kZombie = "animators/zombie.json";
constexpr const char* kGun = "animators/gun_shot.json";
constexpr const char* kBullet = "animators/bullet.json";

// Names are matched with their exact case, and the animators differ: the gun shot animator has
// "isShoot" while the bullet has "IsShoot". When game code starts writing another parameter or
// asking for another state, add its row here, as nothing else ties the two spellings together.
INSTANTIATE_TEST_SUITE_P(
    WhatTheGameWrites, AnimNamesTest,
    ::testing::Values(
        Named{kHero, "RunB", "bool"}, Named{kHero, "JumpB", "bool"}, Named{kHero, "FlyB", "bool"},
        Named{kHero, "KickB", "bool"}, Named{kHero, "ShootB", "bool"}, Named{kHero, "WeaponCB", "bool"},
        Named{kHero, "DieB", "bool"}, Named{kHero, "TakeDamageB", "bool"}, Named{kHero, "TakeDamagePlaceB", "bool"},
        Named{kHero, "IdleB", "bool"}, Named{kHero, "ShootIdleB", "bool"}, Named{kHero, "Change", "float"},
        Named{kHero, "Kick", "float"}, Named{kHero, "Jump", "float"}, Named{kHero, "Die", "float"},
        Named{kHero, "ShootSpeed", "float"}, Named{kGun, "isShoot", "bool"}, Named{kGun, "Random", "float"},
        Named{kGun, "ShootSpeed", "float"}, Named{kBullet, "IsShoot", "bool"}, Named{kBullet, "IsRock", "bool"},
        Named{kBullet, "IsMetall", "bool"}, Named{kBullet, "IsWood", "bool"}, Named{kZombie, "isWalk", "bool"},
        Named{kZombie, "isAttack", "bool"}, Named{kZombie, "isKicked", "bool"}, Named{kZombie, "isIdle", "bool"},
        Named{kZombie, "isNonCritical", "bool"}, Named{kZombie, "isDie", "bool"}, Named{kZombie, "CritOrNot", "float"},
        Named{kZombie, "ShootType", "float"}, Named{kZombie, "PistolHead", "bool"}, Named{kZombie, "GunHead", "bool"},
        Named{kZombie, "walk", "state"}, Named{kZombie, "agr", "state"}, Named{kZombie, "attack_2", "state"},
        Named{kZombie, "attack_3", "state"}, Named{kZombie, "damage_back", "state"},
        Named{kZombie, "damage_front", "state"}, Named{"animators/blood_front.json", "hit", "trigger"},
        Named{"animators/blood_head.json", "Shoot", "bool"}));

// Which states carry which hook (and which are deaths) is what makes the one-shot bools work.
TEST_F(AnimCharactersTest, HooksAndDeathTagsSitOnTheirStates) {
  // The tag is compared on every row, so an empty one demands an untagged state: a hurt or kick
  // state tagged "Death" would fail.
  struct Case {
    const char* animator;
    const char* state;
    const char* hook;  // "" for none expected
    const char* tag;
  };
  for (Case k : {Case{kHero, "Kick", "KickBehaviour", ""}, Case{kHero, "TakeDamage", "TakeDamageBehaviour", ""},
                 Case{kHero, "TakeDamagePlace", "TakeDamagePlaceBehaviour", ""}, Case{kHero, "Die", "", "Death"},
                 Case{kZombie, "damage_back", "DamegeFromKickBehaviour", ""},
                 Case{kZombie, "damage_front", "NonDeadDamageBehaviour", ""}, Case{kZombie, "die", "", "Death"},
                 Case{kZombie, "die_head_pistol", "", "Death"}, Case{kZombie, "die_head_gun", "", "Death"},
                 Case{"animators/blood_head.json", "shoot", "BloodFrontBehaviour", ""},
                 Case{kBullet, "Fly", "OffBulletBehaviour", ""}, Case{kBullet, "Wood", "OffBulletBehaviour", ""}}) {
    auto c = controller(k.animator);
    ASSERT_TRUE(c);
    const int s = c->findState(k.state);
    ASSERT_GE(s, 0) << k.state;
    const eng::AnimatorState& st = c->states[std::size_t(s)];
    EXPECT_EQ(st.tag, k.tag) << k.state;
    // Tests the first character, so the hook checks run only for rows that name one.
    if (*k.hook) {
      // Exactly one hook is required, which also makes reading hooks[0] below valid.
      ASSERT_EQ(st.hooks.size(), 1u) << k.state;
      EXPECT_EQ(st.hooks[0].type, k.hook) << k.state;
      // The content refers to hooks by name, so the name must also be registered in code for the
      // state to get its behaviour.
      EXPECT_TRUE(eng::hasStateHook(k.hook));
    }
  }
  // Fly and Wood share one hook type, and the AnimName field tells each copy which bool to clear.
  // Wood must therefore name IsWood; with another name its own bool would stay set. A missing
  // field or one that is not a string throws and fails the test.
  const auto& wood = controller(kBullet)->states[std::size_t(controller(kBullet)->findState("Wood"))];
  EXPECT_EQ(std::get<std::string>(wood.hooks[0].fields.at("AnimName")), "IsWood");
}

// ---- Pose codes ----

TEST_F(AnimCharactersTest, PoseCodesChooseTheirClips) {
  // Each of these states is a Select motion that turns a float parameter into one of eight clips.
  // Kick, Jump and Die read parameters of their own, while the others share Change, so setting
  // Change alone does not pick the kick, jump or death clip.
  auto c = controller(kHero);
  ASSERT_TRUE(c);
  struct Case {
    const char* state;
    const char* param;
    const char* clip;
  };
  for (Case k : {Case{"Idle", "Change", "idle"}, Case{"Run", "Change", "run"}, Case{"Jump", "Jump", "jump"},
                 Case{"Fly", "Change", "fly"}, Case{"Kick", "Kick", "kick"}, Case{"Shoot", "Change", "shoot"},
                 Case{"TakeDamage", "Change", "hit_back"}, Case{"TakeDamagePlace", "Change", "hit_place"},
                 Case{"Die", "Die", "die"}}) {
    const eng::Motion& m = c->states[std::size_t(c->findState(k.state))].motion;
    ASSERT_EQ(m.kind, eng::Motion::Kind::Select) << k.state;
    EXPECT_EQ(c->params[std::size_t(m.param)].name, k.param) << k.state;
    // The pose codes run from 0 to 7, and the loop below indexes by code, so the size has to be
    // settled first.
    ASSERT_EQ(m.choices.size(), 8u) << k.state;
    for (int code = 0; code < 8; ++code) {
      // The choices must stand in code order, with position and threshold equal. For Kick and code
      // 4 the fifth choice has at == 4 and plays "kick_4". Exact comparison is fine because small
      // whole numbers are exact in a float.
      EXPECT_EQ(m.choices[std::size_t(code)].at, float(code));
      EXPECT_EQ(m.choices[std::size_t(code)].motion.rigAnimation, std::string(k.clip) + "_" + std::to_string(code));
    }
  }
}

TEST_F(AnimCharactersTest, EachWeaponPoseHoldsItsOwnAim) {
  // Angles are kept as whole tenths, so 12.34 becomes 123. Two poses landing on the same tenth
  // collapse into one entry and leave fewer than eight, which makes this a test of visibly
  // different aims and not of tiny rounding differences.
  std::set<int> angles;
  for (int code = 0; code < 8; ++code)
    angles.insert(int(boneAngle(hero_rig::kRig, ("idle_" + std::to_string(code)).c_str(), "forearm_front", 0) * 10));
  EXPECT_EQ(angles.size(), 8u) << "every pose code aims its own way";
}

// Whatever the body does (breathing, running, recoil, a kick, a jump) the gun stays level and in
// the hands before the chest, where the flash and the bullets start.
TEST_F(AnimCharactersTest, TheGunStaysLevelInFrontOfTheChest) {
  // One instance serves every clip, which works only because the pose is reset before each sample.
  eng::RigInstance fig(rig(hero_rig::kRig));
  const int gun = fig.findBone("gun");
  ASSERT_GE(gun, 0);
  for (const char* move : {"idle", "run", "shoot", "shoot_idle", "jump", "fly", "kick", "hit_place"})
    for (int code = 0; code < 8; ++code) {
      const std::string name = std::string(move) + "_" + std::to_string(code);
      const eng::RigAnimation* a = fig.data().animation(name);
      ASSERT_TRUE(a) << name;
      // Eleven samples include both ends of the clip: with a duration of 0.5 they fall at 0, 0.05
      // and so on up to 0.5.
      for (int i = 0; i <= 10; ++i) {
        const float t = a->duration * float(i) / 10.0f;
        // The order matters: reset to the setup pose, apply the clip, then updateWorld, since the
        // world rotation and position read below are worked out from the bones' local values.
        fig.setToSetupPose();
        fig.apply(*a, t, true);
        fig.updateWorld();
        // Wraps the angle into -180 to 180 so that a slight downward tilt stored as 350 is not
        // taken for a huge one: 350 + 540 = 890, the remainder by 360 is 170, and minus 180 gives
        // -10. Adding 540 and not 180 keeps the dividend positive for negative angles too, as fmod
        // keeps the sign.
        float angle = std::fmod(fig.boneWorldRotation(gun) + 540.0f, 360.0f) - 180.0f;
        // Recoil kicks the muzzle up for a moment; it never points down or away.
        EXPECT_GT(angle, -2.5f) << name << " at " << t;
        EXPECT_LT(angle, 12.0f) << name << " at " << t;
        const eng::Vec2 p = fig.boneWorldPosition(gun);
        // One box has to hold for all eight moves and all eight codes, from 0.15 to 0.8 ahead and
        // 1.05 to 1.6 up. A new clip that swings the hands outside it fails here.
        EXPECT_GT(p.x, 0.15f) << name;
        EXPECT_LT(p.x, 0.8f) << name;
        EXPECT_GT(p.y, 1.05f) << name;
        EXPECT_LT(p.y, 1.6f) << name;
      }
    }
}

// The death code of FN P90 and UZI is the other way round from their pose code: the falling
// figure must still hold the weapon the death code names.
TEST_F(AnimCharactersTest, DeathCodesKeepTheArmsOfTheirWeapon) {
  struct Case {
    int death, pose;
  };
  // Codes 0, 1 and 5 mean the same weapon in both numberings, while 6 and 7 cross over: die_6 is
  // held against idle_7 and die_7 against idle_6.
  for (Case k : {Case{0, 0}, Case{1, 1}, Case{5, 5}, Case{6, 7}, Case{7, 6}})
    for (const char* bone : {"upper_arm_front", "forearm_front", "upper_arm_back"}) {
      // Both clips are read at time 0, so the fall has to begin from the arms of the standing
      // pose; later frames may move freely.
      const float held = boneAngle(hero_rig::kRig, ("idle_" + std::to_string(k.pose)).c_str(), bone, 0);
      const float falling = boneAngle(hero_rig::kRig, ("die_" + std::to_string(k.death)).c_str(), bone, 0);
      // The two angles are subtracted as they stand, without wrapping, so they must also lie on
      // the same turn: 359 and -1 would count as far apart.
      EXPECT_NEAR(falling, held, 1.0f) << "die_" << k.death << " " << bone;
    }
}

TEST_F(AnimCharactersTest, ZombieDeathsFollowShootTypeThenCritOrNot) {
  auto c = controller(kZombie);
  // Two levels of Select decide the death: ShootType picks the group and CritOrNot the clip inside
  // it. ShootType 2 with CritOrNot 1 ends at "die_2_1".
  const eng::Motion& m = c->states[std::size_t(c->findState("die"))].motion;
  ASSERT_EQ(c->params[std::size_t(m.param)].name, "ShootType");
  ASSERT_EQ(m.choices.size(), 4u);
  for (int type = 0; type < 4; ++type) {
    const eng::Motion& byCrit = m.choices[std::size_t(type)].motion;
    ASSERT_EQ(c->params[std::size_t(byCrit.param)].name, "CritOrNot");
    for (int crit = 0; crit < 2; ++crit)
      EXPECT_EQ(byCrit.choices[std::size_t(crit)].motion.rigAnimation,
                "die_" + std::to_string(type) + "_" + std::to_string(crit));
  }
}

// Events are matched by name and counted exactly. A second DamagePlayer in an attack clip would be
// as wrong as none, because each event is one call into game code.
TEST_F(AnimCharactersTest, ClipsRaiseTheEventsTheGameListensFor) {
  struct Case {
    const char* rig;
    const char* clip;
    const char* event;
    int count;
  };
  for (Case k : {Case{hero_rig::kRig, "run_0", "PlayerStep", 2}, Case{hero_rig::kRig, "run_6", "PlayerStep", 2},
                 Case{hero_rig::kRig, "shoot_idle_3", "ShootIdleFalse", 1}, Case{hero_rig::kRig, "hit_back_2", "StopFlew", 1},
                 Case{zombie_rig::kRig, "attack", "DamagePlayer", 1}, Case{zombie_rig::kRig, "attack_3", "DamagePlayer", 1},
                 Case{zombie_rig::kRig, "die_2_1", "OnKill", 1}, Case{zombie_rig::kRig, "die_head_gun", "OnKill", 1}}) {
    const eng::RigAnimation* a = rig(k.rig)->animation(k.clip);
    ASSERT_TRUE(a) << k.clip;
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& e : a->events) n += e.name == k.event;
    EXPECT_EQ(n, k.count) << k.clip << " " << k.event;
  }
}

// ---- Builders ----

TEST_F(AnimCharactersTest, HeroSkinsByIndexStayWithinTheNine) {
  // An index outside 0 to 8 is clamped to the nearest end, so 9 gives the last skin and -1 the
  // first instead of naming a skin the rig lacks.
  EXPECT_EQ(HeroSkinName(0), "survivor0");
  EXPECT_EQ(HeroSkinName(4), "survivor4");
  EXPECT_EQ(HeroSkinName(8), "survivor8");
  EXPECT_EQ(HeroSkinName(9), "survivor8");
  EXPECT_EQ(HeroSkinName(-1), "survivor0");
}

// The container is the handover from the figure to the player code, so each link is checked for
// being set and, where it matters, for pointing at this figure's own component.
TEST_F(AnimCharactersTest, HeroSkeletonCarriesEverythingThePlayerWiresTo) {
  auto& player = stage("Player", 0);
  eng::GameObject& sk = BuildHeroSkeleton(player, 5);
  EXPECT_EQ(sk.parent(), &player);
  auto* fig = sk.get<eng::SkeletonRenderer>();
  ASSERT_TRUE(fig && fig->ready());
  EXPECT_EQ(fig->skeleton().skinName(), "survivor5");
  auto* data = sk.get<PlayerAnimSpecificDataContainer>();
  ASSERT_TRUE(data);
  // Compared by address: an animator on some other object would play clips without moving this
  // body.
  EXPECT_EQ(data->anim.get(), sk.get<eng::Animator>());
  EXPECT_TRUE(data->blood && data->blood->ready());
  EXPECT_TRUE(data->watchPointStart && data->watchPointEnd && data->aimBone);
  EXPECT_LT(data->watchPointStart->transform().localPosition().x, data->watchPointEnd->transform().localPosition().x)
      << "the kick line runs forward";
  ASSERT_TRUE(data->animShoutGunShoot && data->animOtherGunShoot);
  EXPECT_TRUE(data->animShoutGunShoot->hasParameter("isShoot"));
  ASSERT_TRUE(data->shotGunFlash && data->otherShotGunFlash);
  EXPECT_EQ(data->shotGunFlash->gameObject().get<eng::Animator>(), data->animShoutGunShoot.get())
      << "the shot animator travels with its flash when the flash leaves the gun";
  EXPECT_EQ(data->changeWeaponInMesh.get(), sk.get<ChangeWeaponInMesh>());
  // Lets the built components run before the log is read, so errors raised in their first frames
  // count too.
  frames(2);
  for (const auto& line : logs->lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

TEST_F(AnimCharactersTest, AShotLightsTheMuzzleFlashUntilTheShotEnds) {
  auto& player = stage("Player", 0);
  auto* data = BuildHeroSkeleton(player, 0).get<PlayerAnimSpecificDataContainer>();
  eng::Animator& gun = *data->animOtherGunShoot;
  eng::GameObject* muzzle = data->otherShotGunFlash->gameObject().findChild("Muzzle");
  ASSERT_TRUE(muzzle);
  frames(2);
  // The flash must begin dark, or the lit check after the shot would prove nothing.
  EXPECT_FALSE(muzzle->activeSelf());
  // Both ends of Random are tried, since the gun shot animator takes that parameter and the muzzle
  // has to light for either value.
  for (float random : {0.0f, 1.0f}) {
    gun.setFloat("Random", random);
    gun.setBool("isShoot", true);
    frames(1);
    EXPECT_TRUE(muzzle->activeSelf()) << "Random " << random;
    // isShoot is still true here, so the darkness must come from the animation running out and not
    // from the bool being cleared.
    frames(8);
    EXPECT_FALSE(muzzle->activeSelf()) << "a flash is a blink, not a lamp";
    // Dropping the bool and running two frames ends this shot, so the second round starts from
    // rest.
    gun.setBool("isShoot", false);
    frames(2);
    EXPECT_FALSE(muzzle->activeSelf());
  }
}

TEST_F(AnimCharactersTest, TheWeaponPictureGoesIntoTheHandSlotAndSurvivesADrawOrderShift) {
  auto& player = stage("Player", 0);
  eng::GameObject& sk = BuildHeroSkeleton(player, 0);
  auto& weapon = *sk.get<ChangeWeaponInMesh>();
  eng::RigInstance& fig = sk.get<eng::SkeletonRenderer>()->skeleton();
  // Slot indices double as the draw order, with lower ones drawn first. The checks below fix the
  // order far arm, torso, gun, front hand.
  const int pistolSlot = fig.findSlot(hero_rig::kPistolSlot), mainSlot = fig.findSlot(hero_rig::kMainSlot);
  ASSERT_GE(pistolSlot, 0);
  ASSERT_GE(mainSlot, 0);
  EXPECT_LT(fig.findSlot("torso"), mainSlot) << "the gun is drawn in front of the body";
  EXPECT_LT(mainSlot, fig.findSlot("hand_front")) << "the gripping hand closes over the gun";
  EXPECT_LT(fig.findSlot("upper_arm_back"), fig.findSlot("torso")) << "the far arm is behind the body";

  weapon.sprite = eng::findSprite("weapons/hand/ak_47");
  ASSERT_TRUE(weapon.sprite.valid());
  // DeleteWeapon runs while slot still has its old value; only then is the slot changed and the
  // new picture put in.
  weapon.DeleteWeapon();
  weapon.slot = hero_rig::kMainSlot;
  weapon.ChangeWeapon();
  EXPECT_EQ(fig.attachmentName(mainSlot), "weapons/hand/ak_47");
  EXPECT_EQ(weapon.attachment, "weapons/hand/ak_47");

  auto& helper = player.add<SortingLayerChangerHelper>();
  // Init receives the weapon component so that the helper can put the gun back after a shift.
  helper.Init(&weapon);
  const int before = sk.get<eng::SkeletonRenderer>()->orderInLayer;
  helper.ChangeRendOrder(5);
  // The renderer moves by the requested order less the group's recorded default, not straight to
  // the requested number. With a default of 5, asking for 5 shifts by nothing.
  EXPECT_EQ(sk.get<eng::SkeletonRenderer>()->orderInLayer, before + 5 - helper.rends[0].defaultOrder);
  EXPECT_EQ(fig.attachmentName(mainSlot), "weapons/hand/ak_47") << "the slots' reset gives the gun back";

  weapon.DeleteWeapon();
  EXPECT_EQ(fig.attachmentName(mainSlot), "");
  // The slot was emptied just above, so a picture recorded in attachment now could only come from
  // the failed change.
  weapon.slot = "no_such_slot";
  weapon.ChangeWeapon();  // nothing to hold it: nothing happens
  EXPECT_EQ(weapon.attachment, "");
}

TEST_F(AnimCharactersTest, TheCampFigureStandsIdleWithAGunAndNoPlayerLinks) {
  auto& room = stage("Room", 0);
  eng::GameObject& sk = BuildCampHeroSkeleton(room, 2, 1.5f);
  EXPECT_FLOAT_EQ(sk.transform().localScale().x, 1.5f);
  EXPECT_FALSE(sk.get<PlayerAnimSpecificDataContainer>()) << "nothing to hand over in the camp";
  auto& weapon = *sk.get<ChangeWeaponInMesh>();
  weapon.slot = hero_rig::kMainSlot;
  weapon.sprite = eng::findSprite("weapons/hand/m4a1");
  weapon.ChangeWeapon();
  // The gun goes in before the first frame, so the checks below also show that three frames of the
  // idle animation leave it in the slot.
  frames(3);
  auto* anim = sk.get<eng::Animator>();
  EXPECT_TRUE(anim->currentState().isName("Idle"));
  eng::RigInstance& fig = sk.get<eng::SkeletonRenderer>()->skeleton();
  EXPECT_EQ(fig.skinName(), "survivor2");
  EXPECT_EQ(fig.attachmentName(fig.findSlot(hero_rig::kMainSlot)), "weapons/hand/m4a1");
}

TEST_F(AnimCharactersTest, ZombiesNeverWearTheDefaultLook) {
  auto r = rig(zombie_rig::kRig);
  ASSERT_TRUE(r);
  std::set<std::string> skins;
  // The full set of skins is compared, so one added to the rig fails here until the expectation
  // and the drawing below are looked at again.
  for (const auto& s : r->skins) skins.insert(s.name);
  // A zombie re-skinned at random from its rig can only become another zombie.
  EXPECT_EQ(skins, (std::set<std::string>{"default", "zombie0", "zombie1", "zombie2"}));

  // A fixed seed gives the same draws on every run. Thirty builds leave ample room for all three
  // looks to appear, and the exact comparison at the end also fails if "default" is ever drawn.
  eng::Random random(7);
  std::set<std::string> drawn;
  for (int i = 0; i < 30; ++i) {
    auto& parent = stage("Zombie", float(i));
    ZombieSkeleton z = BuildZombieSkeleton(parent, random);
    ASSERT_TRUE(z.rig && z.rig->ready());
    drawn.insert(std::string(z.rig->skeleton().skinName()));
  }
  EXPECT_EQ(drawn, (std::set<std::string>{"zombie0", "zombie1", "zombie2"}));
}

TEST_F(AnimCharactersTest, ZombieSkeletonPutsTheSightLinesFirst) {
  auto& parent = stage("Zombie", 0);
  // With a child already at index 0, the builder has to put the sight lines ahead of it; adding
  // them at the end would leave Shadow first.
  world().create("Shadow", &parent);  // something built before the figure
  eng::Random random(1);
  ZombieSkeleton z = BuildZombieSkeleton(parent, random);
  EXPECT_EQ(parent.child(0), z.watchPoint);
  EXPECT_EQ(parent.child(1), z.watchPoint2);
  EXPECT_EQ(parent.child(2), z.watchPoint3);
  EXPECT_LT(z.watchPoint3->transform().localPosition().x, 0) << "the third line looks behind";
  // Guards the size() - 1 below, which would wrap round to a huge number for an empty list.
  ASSERT_GE(z.bloodPoints.size(), 2u);
  EXPECT_EQ(z.bloodRadius.size(), z.bloodPoints.size() - 1);
  // The blood points must run strictly from top to bottom, each lower than the one before.
  for (std::size_t i = 1; i < z.bloodPoints.size(); ++i)
    EXPECT_LT(z.bloodPoints[i]->transform().localPosition().y, z.bloodPoints[i - 1]->transform().localPosition().y);
  EXPECT_TRUE(z.bloodFrontAnim && z.bloodBackAnim && z.bloodInHeadAnim && z.bloodFrontTrans && z.bloodBackTrans);
}

// ---- The figures playing ----

TEST_F(AnimCharactersTest, SurvivorStatesClearTheirOneShotBools) {
  auto& player = stage("Player", 0);
  auto& anim = *BuildHeroSkeleton(player, 0).get<eng::Animator>();
  frames(2);
  anim.setBool("KickB", true);
  frames(3);
  // Three frames in, the animator may still be blending, so the kick counts whether it is the
  // current state or the next one.
  EXPECT_TRUE(anim.currentState().isName("Kick") || anim.nextState().isName("Kick"));
  // Sixty frames give the kick time to finish and hand back to Idle; its bool is cleared on
  // leaving, so it cannot be checked sooner.
  frames(60);
  EXPECT_FALSE(anim.getBool("KickB")) << "leaving the kick clears it";
  EXPECT_TRUE(anim.currentState().isName("Idle"));

  anim.setBool("TakeDamageB", true);
  frames(2);
  EXPECT_FALSE(anim.getBool("TakeDamageB")) << "entering the knock-back clears it";
  anim.setBool("DieB", true);
  // Set before any frame runs, so the death state finds its code when it starts and picks die_6.
  anim.setFloat("Die", 6);
  frames(20);
  EXPECT_TRUE(anim.currentState().isTag("Death"));
}

TEST_F(AnimCharactersTest, AHeadShotSwapsTheZombiesHead) {
  auto& parent = stage("Zombie", 0);
  eng::Random random(3);
  ZombieSkeleton z = BuildZombieSkeleton(parent, random);
  frames(2);
  // Only the bool is written, so the new head in the slot must come from the death state playing.
  z.anim->setBool("PistolHead", true);
  frames(10);
  EXPECT_TRUE(z.anim->currentState().isName("die_head_pistol"));
  eng::RigInstance& fig = z.rig->skeleton();
  EXPECT_EQ(fig.attachmentName(fig.findSlot("head")), "head_shot");
}

// ---- How they look ----

// Builds the figures in a row, poses them, draws the frame and writes it for a person to look
// at. Checks only that everything drawn came from the atlases (no placeholder checker).
TEST_F(AnimCharactersTest, FiguresDrawAsPeopleAndZombies) {
  auto& cam = world().create("Camera");
  cam.setTag("MainCamera");
  cam.add<eng::Camera>().orthographicSize = 2.7f;
  cam.transform().setPosition({0, 0.3f, eng::Camera::kDefaultZ});

  // One hero of the picture. A null boolParam leaves the figure standing idle, and codeParam names
  // the float that its state selects by.
  struct Pose {
    const char* boolParam;
    const char* codeParam;
    float code;
    const char* weapon;
    const char* slot;
  };
  // The row number is also the skin number. The uzi appears twice with different codes: 7 as a
  // pose code while flying, and 6 as a death code while dying.
  const Pose poses[] = {{nullptr, "Change", 0, "weapons/hand/usp", hero_rig::kPistolSlot},
                        {"RunB", "Change", 1, "weapons/hand/mossberg_500", hero_rig::kMainSlot},
                        {"ShootB", "Change", 2, "weapons/hand/ak_47", hero_rig::kMainSlot},
                        {"KickB", "Kick", 4, "weapons/hand/mp5", hero_rig::kMainSlot},
                        {"FlyB", "Change", 7, "weapons/hand/uzi", hero_rig::kMainSlot},
                        {"DieB", "Die", 6, "weapons/hand/uzi", hero_rig::kMainSlot}};
  std::vector<eng::Animator*> heroes;
  float x = -3.4f;
  for (int i = 0; i < 6; ++i, x += 1.15f) {
    auto& p = stage("Hero", x);
    // The heroes form the upper row, from x = -3.4 in steps of 1.15 to 2.35; the zombies stand in
    // a lower row at y = -2.3.
    p.transform().setPosition({x, 0.6f, 0});
    eng::GameObject& sk = BuildHeroSkeleton(p, i);
    auto& w = *sk.get<ChangeWeaponInMesh>();
    w.slot = poses[i].slot;
    w.sprite = eng::findSprite(poses[i].weapon);
    w.ChangeWeapon();
    heroes.push_back(sk.get<eng::Animator>());
  }
  std::vector<ZombieSkeleton> zombies;
  eng::Random random(11);
  x = -2.6f;
  for (int i = 0; i < 4; ++i, x += 1.5f) {
    auto& p = stage("Zombie", x);
    // The first two zombies are turned half round, so the picture shows both facings.
    if (i < 2) Flip().FlipX(p.transform(), true);
    zombies.push_back(BuildZombieSkeleton(p, random));
    p.transform().setPosition({x, -2.3f, 0});
  }
  frames(2);
  for (int i = 0; i < 6; ++i) {
    heroes[std::size_t(i)]->setFloat(poses[i].codeParam, poses[i].code);
    // Change is written for every hero as well, so the states that read it agree with the state's
    // own code.
    heroes[std::size_t(i)]->setFloat("Change", poses[i].code);
    if (poses[i].boolParam) heroes[std::size_t(i)]->setBool(poses[i].boolParam, true);
  }
  zombies[0].anim->setBool("isWalk", true);
  zombies[1].anim->setBool("isAttack", true);
  zombies[2].anim->setBool("isDie", true);
  zombies[2].anim->setFloat("ShootType", 1);
  zombies[3].anim->setBool("GunHead", true);
  frames(16);

  auto* rs = engine().system<eng::RenderSystem>();
  ASSERT_TRUE(rs);
  const std::string dir = std::string(HOLDOUT_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(dir);
  // screenshot returns an error text, and an empty one means the picture was written.
  EXPECT_EQ(rs->screenshot(dir + "/figures_poses.png"), "");
  frames(120);
  EXPECT_EQ(rs->screenshot(dir + "/figures_later.png"), "");
  cam.get<eng::Camera>()->orthographicSize = 1.1f;
  cam.transform().setPosition({-1.7f, 1.5f, eng::Camera::kDefaultZ});
  frames(1);
  EXPECT_EQ(rs->screenshot(dir + "/figures_closeup.png"), "");
  cam.get<eng::Camera>()->orthographicSize = 1.3f;
  cam.transform().setPosition({0.4f, -1.3f, eng::Camera::kDefaultZ});
  frames(1);
  EXPECT_EQ(rs->screenshot(dir + "/figures_zombies.png"), "");
  // Back to the wide view after the close-ups, so the pixel count below sees all the figures. The
  // frame that follows is needed for the capture to show it.
  cam.get<eng::Camera>()->orthographicSize = 2.7f;
  cam.transform().setPosition({0, 0.3f, eng::Camera::kDefaultZ});
  frames(1);

  eng::Bitmap shot;
  ASSERT_TRUE(rs->capture(shot));
  int checker = 0, drawn = 0;
  // Has to match the colour behind the figures; otherwise empty background would count as drawn.
  const eng::Color bg = eng::Color::hex("#1b2233");
  // Every third pixel of a 1280 by 720 frame gives 240 rows of 427, about 102,000 samples, so 2000
  // drawn ones are roughly two percent of the picture.
  for (int y = 0; y < 720; y += 3)
    for (int xx = 0; xx < 1280; xx += 3) {
      const eng::Color c = shot.color(xx, y);
      // Counts pure magenta, full red and blue without green, which marks a missing region. A
      // figure using that colour in its own art would fail the test as well.
      checker += c.r > 0.95f && c.g < 0.05f && c.b > 0.95f;
      drawn += std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) > 0.1f;
    }
  EXPECT_EQ(checker, 0) << "a region is missing from the atlases";
  EXPECT_GT(drawn, 2000) << "the figures were drawn";
  for (const auto& line : logs->lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace holdout
