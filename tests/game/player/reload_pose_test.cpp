// The reload as the figure shows it: the gun comes down for as long as the weapon takes to
// reload, whatever that time is, in the pose of the weapon in hand, and the arms are let go
// the moment the reload ends or the survivor dies.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "baked_content_fixture.hpp"
#include "engine/core/world.hpp"
#include "game/player/hero_skeleton.hpp"
#include "game/player/player_control.hpp"
#include "game/player/reload_pose.hpp"

namespace holdout {
namespace {

class ReloadPoseTest : public BakedContentTest {
 protected:
  void SetUp() override {
    BakedContentTest::SetUp();
    auto& player = world().create("Player");
    pc = &player.add<PlayerControl>();
    sk = &BuildHeroSkeleton(player, 0);
    rig = sk->get<eng::SkeletonRenderer>();
    frames(2);
  }
  void TearDown() override {
    PlayerControl::s.reset();
    EngineTest::TearDown();
  }
  // How far through its clip the reload shown is, 0..1.
  float shownFraction() const {
    const float length = rig->animationDuration(rig->track().current());
    return length > 0 ? rig->track().time() / length : 0;
  }
  // What the magazine slot draws, as a player sees it.
  bool magazineInHand() const {
    const eng::RigInstance& s = rig->skeleton();
    return !s.attachmentName(s.findSlot(ReloadPose::kMagazineSlot)).empty();
  }
  int framesFor(float seconds) const { return int(seconds * 60 + 0.5f); }

  PlayerControl* pc = nullptr;
  eng::GameObject* sk = nullptr;
  eng::SkeletonRenderer* rig = nullptr;
};

TEST_F(ReloadPoseTest, TheGunComesDownForExactlyTheWeaponsReloadTime) {
  struct Case {
    float reloadTime;
    float poseCode;
    const char* clip;
  };
  // A quick pistol, a rifle, a slow shotgun, an UZI held in one hand.
  for (const Case& c : {Case{0.8f, 0, "reload_0"}, Case{2.0f, 2, "reload_2"}, Case{3.5f, 1, "reload_1"},
                        Case{1.5f, 7, "reload_7"}}) {
    sk->get<eng::Animator>()->setFloat("Change", c.poseCode);
    pc->timeReload = c.reloadTime;
    pc->IsReload = true;
    frames(1);
    EXPECT_EQ(rig->track().current(), c.clip) << c.reloadTime;
    EXPECT_EQ(sk->get<ReloadPose>()->playing(), c.clip);
    EXPECT_FALSE(magazineInHand()) << c.clip << ": the hand is still empty";
    frames(framesFor(c.reloadTime / 2));
    EXPECT_NEAR(shownFraction(), 0.5f, 0.03f) << c.clip << " over " << c.reloadTime << " s, halfway";
    EXPECT_TRUE(magazineInHand()) << c.clip << ": halfway the fresh magazine is in the other hand";
    frames(framesFor(c.reloadTime / 2) - 1);
    EXPECT_NEAR(shownFraction(), 1.0f, 0.03f) << c.clip << " over " << c.reloadTime << " s, at the end";
    EXPECT_FALSE(magazineInHand()) << c.clip << ": the magazine went into the gun";
    // The magazine is in: the arms go back to the animator in the same frame.
    pc->IsReload = false;
    frames(1);
    EXPECT_FALSE(rig->track().playing()) << c.clip;
    EXPECT_EQ(sk->get<ReloadPose>()->playing(), "");
  }
}

TEST_F(ReloadPoseTest, ADeathDuringAReloadLetsTheArmsFall) {
  pc->timeReload = 2;
  pc->IsReload = true;
  frames(60);
  ASSERT_TRUE(rig->track().playing());
  ASSERT_TRUE(magazineInHand());
  pc->DieB = true;
  frames(1);
  EXPECT_FALSE(rig->track().playing()) << "the fall keeps its own arms";
  EXPECT_FALSE(magazineInHand());
  pc->IsReload = false;
}

// Over the pause page the reload waits, and so does the gun.
TEST_F(ReloadPoseTest, ThePausedGameHoldsTheReloadWhereItIs) {
  pc->timeReload = 2;
  pc->IsReload = true;
  frames(30);
  const float before = rig->track().time();
  engine().time().setScale(0);
  frames(30);
  EXPECT_FLOAT_EQ(rig->track().time(), before);
  engine().time().setScale(1);
  pc->IsReload = false;
}

}  // namespace
}  // namespace holdout
