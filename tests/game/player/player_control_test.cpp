// The survivor's controller on a flat street: pose codes, running, pausing, the automatic kick
// and its timers, step-backs and knock-backs, platform drops and death.
#include <gtest/gtest.h>

#include "engine/install.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/player_test_scene.hpp"

namespace holdout::test {
namespace {

// ---- Pose codes ----

struct PoseCase {
  // Slot 0 is the main weapon and 1 the pistol. A pose of nullopt means the weapon gives no code
  // and the current pose stays; the death code has no such way out and is a number for every
  // weapon in the table.
  int slot;
  Weapon::WeaponType type;
  Weapon::PistolAutomatType model;
  std::optional<float> pose;
  float death;
};

class PoseCodes : public testing::TestWithParam<PoseCase> {};

TEST_P(PoseCodes, FollowTheWeaponInHand) {
  const auto c = GetParam();
  Weapon w;
  w.WeaponTypeE = c.type;
  w.PistolAutomatTypeE = c.model;
  EXPECT_EQ(WeaponPoseCode(c.slot, &w), c.pose);
  EXPECT_EQ(DeathPoseCode(c.slot, &w), c.death);
}

using WT = Weapon::WeaponType;
using PA = Weapon::PistolAutomatType;
// The two codes are not interchangeable: FN_P90 poses as 6 but dies as 7, and UZI poses as 7 but
// dies as 6. Weapons without a pose in the main slot, such as a plain Pistol or a Pistol_Automat
// of model None, still die as 2. Both slot 1 rows die as 0, even the Automat that has no pose
// there.
INSTANTIATE_TEST_SUITE_P(
    Table, PoseCodes,
    testing::Values(PoseCase{1, WT::Pistol, PA::None, 0.f, 0}, PoseCase{1, WT::Automat, PA::None, std::nullopt, 0},
                    PoseCase{0, WT::ShotGun_Rifle, PA::None, 1.f, 1}, PoseCase{0, WT::Automat, PA::None, 2.f, 2},
                    PoseCase{0, WT::Pistol_Automat, PA::Kriss_Vector, 3.f, 3}, PoseCase{0, WT::Pistol_Automat, PA::MP_5, 4.f, 4},
                    PoseCase{0, WT::Pistol_Automat, PA::MX4_Storm, 5.f, 5}, PoseCase{0, WT::Pistol_Automat, PA::FN_P90, 6.f, 7},
                    PoseCase{0, WT::Pistol_Automat, PA::UZI, 7.f, 6}, PoseCase{0, WT::Pistol_Automat, PA::None, std::nullopt, 2},
                    PoseCase{0, WT::Pistol, PA::None, std::nullopt, 2}));

// A null weapon is valid input in both slots and must not be dereferenced.
TEST(PoseCodesEmptySlot, LeaveThePoseAlone) {
  EXPECT_EQ(WeaponPoseCode(0, nullptr), std::nullopt);
  EXPECT_EQ(WeaponPoseCode(1, nullptr), std::nullopt);
}

// ---- The survivor on the street ----

class Survivor : public PlayerScene {
 protected:
  // The base goes first because the listener stamps each kick with the engine's clock.
  void SetUp() override {
    PlayerScene::SetUp();
    kickId = PlayerControl::kickEnemy.add([this](int d) {
      kicks.push_back(float(engine().time().time()));
      lastKickDamage = d;
    });
  }
  // kickEnemy is static and its listener captures this fixture, so it has to be removed here; left
  // in place, a kick in a later test would call into a destroyed object.
  void TearDown() override {
    PlayerControl::kickEnemy.remove(kickId);
    PlayerScene::TearDown();
  }
  // The setup comes in by value and its skeleton is switched off whatever the caller passed. The
  // pistol is equipped before the spawn because the slots are loaded from the stock as the
  // survivor starts: 48 rounds become 12 in the magazine and 36 in reserve.
  PlayerControl& armed(PlayerSetup setup = {}) {
    setup.skeleton = false;
    equip(1, kUsp, 48);
    return spawn(0, setup);
  }
  float now() { return float(engine().time().time()); }
  float x() { return player->transform().position().x; }

  eng::ListenerId kickId = 0;
  std::vector<float> kicks;
  int lastKickDamage = 0;
};

// The flags are set directly, since the button handlers clear the opposite direction and could
// never leave both held.
TEST_F(Survivor, BothDirectionsHeldRunsLeft) {
  auto& c = armed();
  c.GoLeft = c.GoRight = true;
  frames(2);
  EXPECT_FLOAT_EQ(c.body->velocity().x, -c.MaxSpeedX);
  EXPECT_TRUE(c.MyFlip.IsFlipX);
  EXPECT_EQ(c.StateName(), "run");
}

// Pressing left clears GoRight for good. Releasing left therefore leaves no direction held, and
// the survivor stands instead of turning back to the right.
TEST_F(Survivor, DirectionButtonsTakeOverFromEachOther) {
  auto& c = armed();
  c.RightDownMobile();
  c.LeftDownMobile();
  EXPECT_TRUE(c.GoLeft);
  EXPECT_FALSE(c.GoRight);
  c.LeftUpMobile();
  frames(2);
  EXPECT_FLOAT_EQ(c.body->velocity().x, 0);
  EXPECT_EQ(c.StateName(), "idle");
}

// While Paused is set the handlers change nothing, neither the release nor the new press. GoLeft
// thus survives the pause, and the survivor runs on to the left without another press.
TEST_F(Survivor, ReleaseDuringPauseIsIgnoredAndTheButtonStaysHeld) {
  auto& c = armed();
  c.LeftDownMobile();
  InterfaceManager::Paused = true;
  c.LeftUpMobile();
  c.RightDownMobile();
  EXPECT_TRUE(c.GoLeft);
  EXPECT_FALSE(c.GoRight);
  InterfaceManager::Paused = false;
  const float start = x();
  seconds(0.5f);
  EXPECT_LT(x(), start - 1.0f);
}

TEST_F(Survivor, JumpsOnlyFromTheGround) {
  auto& c = armed();
  ASSERT_TRUE(c.CanJump);
  c.JumpMobile();
  seconds(0.3f);
  const float y = player->transform().position().y;
  EXPECT_GT(y, 0.5f);
  EXPECT_FALSE(c.CanJump);
  // JumpB is cleared by hand so that a jump accepted in the air would show as the flag coming
  // back.
  c.JumpB = false;
  c.JumpMobile();
  EXPECT_FALSE(c.JumpB) << "no second jump in the air";
  seconds(2);
  EXPECT_TRUE(c.CanJump);
  EXPECT_NEAR(player->transform().position().y, 0, 0.05f);
}

// The zombie stands there before the survivor spawns, so the first landing already finds a target.
// Kicks fall near 0.3, 2.3 and 4.3 s, and the next would be due at 6.3 s, so 4.6 s of held fire
// holds exactly three. The magazine stays untouched because the kick takes the place of the shot.
TEST_F(Survivor, PointBlankFireKicksEveryTwoSecondsAndNeverShoots) {
  zombieAt(0.8f);
  auto& c = armed();
  const int mag = mh().ammoMag[1];
  c.ShootMobileDown();
  seconds(4.6f);
  ASSERT_EQ(kicks.size(), 3u);
  EXPECT_NEAR(kicks[0], 0.3f, 0.05f) << "the first landing arms the kick 0.3 s later";
  EXPECT_NEAR(kicks[1] - kicks[0], 2.0f, 0.05f);
  EXPECT_NEAR(kicks[2] - kicks[1], 2.0f, 0.05f);
  EXPECT_EQ(lastKickDamage, PlayerControl::KICK_DAMAGE);
  EXPECT_EQ(mh().ammoMag[1], mag);
}

TEST_F(Survivor, ShotsResumeEightTenthsOfASecondAfterAKick) {
  auto& z = zombieAt(0.8f);
  auto& c = armed();
  c.ShootMobileDown();
  while (kicks.empty()) frames(1);
  const float kickAt = kicks[0];
  // With the zombie moved far off the kick line, only the delay left by the kick itself still
  // holds the fire back. The trigger has been down all along, so the first round to leave the
  // magazine marks the end of that delay.
  z.transform().setPosition({30, 0.9f, 0});
  const int mag = mh().ammoMag[1];
  while (mh().ammoMag[1] == mag && now() < kickAt + 3) frames(1);
  EXPECT_NEAR(now() - kickAt, 0.8f, 0.04f);
}

TEST_F(Survivor, KickProtectsFromEnemiesForOneAndAHalfSeconds) {
  zombieAt(0.8f);
  auto& c = armed();
  while (kicks.empty()) frames(1);
  const float kickAt = kicks[0];
  // The protection is checked on every frame up to 1.45 s and once more about 0.1 s later, which
  // brackets its end at 1.5 s.
  while (now() < kickAt + 1.45f) {
    EXPECT_TRUE(c.IsKickToEnemy());
    frames(1);
  }
  seconds(0.1f);
  EXPECT_FALSE(c.IsKickToEnemy());
}

// A landing arms the kick again without waiting for the two-second cycle. The low jump power keeps
// the hop short enough to come down well inside that cycle.
TEST_F(Survivor, LandingReArmsTheKickWithinTheCycle) {
  PlayerSetup low;
  low.jumpPower = 3;
  zombieAt(0.8f);
  auto& c = armed(low);
  while (kicks.empty()) frames(1);
  const float first = kicks[0];
  seconds(0.5f);
  c.JumpMobile();
  // The body is not off the ground at the moment of the call. The test first waits for CanJump to
  // go false, or the wait for the landing would end at once on the old ground contact.
  const float jumped = now();
  while (c.CanJump && now() < jumped + 0.5f) frames(1);
  ASSERT_FALSE(c.CanJump);
  while (!c.CanJump) frames(1);
  const float landed = now();
  // Landing before 1.6 s puts the re-armed kick before about 1.9 s, so it can't be mistaken for
  // the regular one at 2.0 s.
  ASSERT_LT(landed, first + 1.6f);
  while (kicks.size() < 2 && now() < first + 3) frames(1);
  ASSERT_EQ(kicks.size(), 2u);
  EXPECT_NEAR(kicks[1] - landed, 0.3f, 0.05f);
}

// Two separate reasons not to kick: first a zombie that the line touches but that is too far away,
// so CanKick stays false, then one within reach while blockCick is set.
TEST_F(Survivor, NoKickOutOfReachOrWhileKickingIsBlocked) {
  zombieAt(player_shape::kWatchEnd.x - 0.05f);  // on the kick line, beyond the reach
  auto& c = armed();
  seconds(1);
  EXPECT_TRUE(kicks.empty());
  EXPECT_FALSE(c.CanKick);
  zombieAt(0.8f);
  c.blockCick = true;
  seconds(1);
  EXPECT_TRUE(kicks.empty());
}

TEST_F(Survivor, KickHoldsTheBodyStillForAMoment) {
  auto& c = armed();
  c.RightDownMobile();
  frames(5);
  // The kick is called directly and needs no enemy. Right stays held throughout, so the run has to
  // come back by itself once StopRunIfKick clears.
  c.KickAction();
  frames(2);
  EXPECT_TRUE(c.StopRunIfKick);
  EXPECT_FLOAT_EQ(c.body->velocity().x, 0);
  seconds(0.5f);
  EXPECT_FALSE(c.StopRunIfKick);
  EXPECT_FLOAT_EQ(c.body->velocity().x, c.MaxSpeedX);
}

TEST_F(Survivor, StepBackPushesAwayFromTheEnemyAndBlocksInputMeanwhile) {
  auto& c = armed();
  auto& enemy = world().create("Shield");
  enemy.transform().setPosition({2, 0, 0});
  const float start = x();
  c.DoStepback(enemy.transform(), 5);
  EXPECT_TRUE(c.BlockControl());
  seconds(0.6f);
  EXPECT_FALSE(c.BlockControl());
  EXPECT_NEAR(x() - start, -1.25f, 0.15f) << "a quarter second of 5 units a second";
}

// The second call arrives while the first push is still running and must add nothing. The enemy is
// at x = -1, so the survivor ends 0.75 to the right, the length of a single push.
TEST_F(Survivor, KnockBackRunsOneAtATime) {
  armed();
  auto& enemy = world().create("Zombie");
  enemy.transform().setPosition({-1, 0, 0});
  const float start = x();
  mh().FlewFlipCheck(enemy.transform());
  mh().FlewFlipCheck(enemy.transform());
  EXPECT_TRUE(pc().BlockControl());
  seconds(0.6f);
  EXPECT_FALSE(pc().BlockControl());
  EXPECT_FALSE(mh().isKickBackCorRunning);
  EXPECT_NEAR(x() - start, 0.75f, 0.1f);
}

TEST_F(Survivor, PlatformDropSwitchesTheBodyOffForHalfASecond) {
  auto& c = armed();
  // The wait between drops is zeroed so that the request is taken on the very next frame. When the
  // collider comes back, both timers return to their full values, 2 and 0.5, ready for the next
  // drop.
  c.timeWaitSkip = 0;
  c.SkipPlatform = true;
  frames(1);
  EXPECT_FALSE(c.myCollider->enabled());
  seconds(0.5f);
  EXPECT_TRUE(c.myCollider->enabled());
  EXPECT_FALSE(c.SkipPlatform);
  EXPECT_FLOAT_EQ(c.timeWaitSkip, 2);
  EXPECT_FLOAT_EQ(c.colOffTime, 0.5f);
}

// Once the end run has begun, a press to the left no longer turns the survivor. After the stop, a
// held trigger spends no rounds either.
TEST_F(Survivor, EndOfLevelRunsRightOrStandsStill) {
  auto& c = armed();
  c.RunAtTheEndLevel();
  c.LeftDownMobile();
  frames(2);
  EXPECT_FLOAT_EQ(c.body->velocity().x, c.MaxSpeedX);
  c.StopAtTheEndLevel();
  c.ShootMobileDown();
  const int mag = mh().ammoMag[1];
  seconds(0.5f);
  EXPECT_FLOAT_EQ(c.body->velocity().x, 0);
  EXPECT_EQ(mh().ammoMag[1], mag);
}

TEST_F(Survivor, ZeroHealthKillsOnceAndStopsEverything) {
  zombieAt(0.8f);
  // Health lives in the HUD's InterfaceManager, which the other street tests do without; the
  // survivor reads the zero from it on the next frame.
  auto& hud = world().create("Managers").add<InterfaceManager>();
  auto& c = armed();
  hud.health = 0;
  frames(1);
  EXPECT_TRUE(c.DieB);
  EXPECT_TRUE(c.BlockControl());
  EXPECT_EQ(c.StateName(), "dead");
  const float start = x();
  const int mag = mh().ammoMag[1];
  const auto kicksBefore = kicks.size();
  c.GoRight = true;
  c.ShootMobileDown();
  // Three seconds is longer than a whole kick cycle, so with the zombie in reach an unchanged
  // count shows that death also stops the automatic kick.
  seconds(3);
  EXPECT_NEAR(x(), start, 0.01f);
  EXPECT_EQ(mh().ammoMag[1], mag);
  EXPECT_EQ(kicks.size(), kicksBefore);
}

TEST_F(Survivor, MissingBloodSplashIsAWarningOnly) {
  auto& c = armed();
  // Earlier messages are cleared so that the warning has to come from this very call.
  logs->clear();
  c.SetBlood();
  EXPECT_TRUE(logs->contains("blood is null on player"));
}

// The landing sound tells a long fall from a hop.
struct LandingCase {
  float height;  // of the soles when the survivor appears
  const char* sound;
};

class Landing : public Survivor, public testing::WithParamInterface<LandingCase> {};

TEST_P(Landing, PlaysTheFallOnlyAfterASecondInTheAir) {
  const auto c = GetParam();
  // Audio and the SoundManager have to exist before the survivor does, because the lowest case
  // lands almost at once.
  eng::installAudio(engine(), {true});
  world().create("SoundManager").add<SoundManager>();
  equip(1, kUsp, 12);
  PlayerSetup bare;
  bare.skeleton = false;
  // The survivor is built directly because spawn() fixes the start height and runs three frames,
  // in which the first landing could go by unheard.
  player = &BuildPlayer(world(), {0, c.height}, bare);
  std::vector<std::string> heard;
  // The sounds are looked through after every frame, for at most 180 frames or 3 s, and the search
  // ends at the first match. If both names played in the same frame, both would be collected and
  // the comparison would fail.
  for (int i = 0; i < 180 && heard.empty(); ++i) {
    frames(1);
    for (auto& snd : SoundManager::Instance->sounds())
      if (snd->Name == "GameSounds/falling" || snd->Name == "GameSounds/footstep05") heard.push_back(snd->Name);
  }
  EXPECT_EQ(heard, std::vector<std::string>{c.sound});
}

INSTANTIATE_TEST_SUITE_P(Heights, Landing,
                         testing::Values(LandingCase{0.02f, "GameSounds/footstep05"}, LandingCase{2.0f, "GameSounds/footstep05"},
                                         LandingCase{9.0f, "GameSounds/falling"}));

}  // namespace
}  // namespace holdout::test
