// The level camera: limits at the ends of the level, the floor line, offsets, and looking at
// something else for a while.
#include <gtest/gtest.h>

#include "engine/install.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include <cmath>

#include "game/player/camera_script.hpp"
#include "game/player/player_control.hpp"
#include "support/engine_fixture.hpp"

namespace holdout {
namespace {

// A 16:9 view 11.25 m high: the camera sees 10 m either side of its centre.
class CameraTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::installPhysics(engine(), {});
    eng::installRender(engine(), {});
    // No test hands this object to the camera script, which has to find it in the world, so it is
    // created here before any camera.
    target = &world().create("Survivor");
    target->setTag("Player");
  }
  // The points run from left to right. They give the floor height, and the first and last x are
  // also the ends of the level. They are set before the first frame runs.
  CameraScript& camera(std::vector<eng::Vec2> floor) {
    auto& go = world().create("Main Camera");
    go.setTag("MainCamera");
    go.add<eng::Camera>();
    auto& cs = go.add<CameraScript>();
    cs.min = std::move(floor);
    return cs;
  }
  void at(eng::Vec2 p) { target->transform().setPosition({p, 0}); }
  eng::Vec3 cam(CameraScript& cs) { return cs.transform().position(); }
  // Owned by the world and created anew in SetUp for each test.
  eng::GameObject* target = nullptr;
};

struct View {
  const char* what;
  eng::Vec2 target;
  eng::Vec2 camera;
};

class CameraViews : public CameraTest, public ::testing::WithParamInterface<View> {};

// With 10 m seen to each side, the ends at -20 and 40 keep the centre between -10 and 30, less a
// margin of 0.001 that the tolerance is fine enough to notice. Between points the floor is
// interpolated: x = 4 on the rise from (0, 0) to (10, 5) gives 2.
TEST_P(CameraViews, StayInsideTheLevelAndAboveTheFloor) {
  const View& v = GetParam();
  auto& cs = camera({{-20, 0}, {0, 0}, {10, 5}, {40, 5}});
  at(v.target);
  frames(2);
  EXPECT_NEAR(cam(cs).x, v.camera.x, 1e-4f) << v.what;
  EXPECT_NEAR(cam(cs).y, v.camera.y, 1e-4f) << v.what;
  EXPECT_EQ(cam(cs).z, -10.f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CameraViews,
    ::testing::Values(View{"far left: stops short of the edge, the survivor walks off-centre", {-30, 0}, {-9.999f, 0}},
                      View{"far right", {60, 9}, {29.999f, 9}},
                      View{"on a rising floor with the target low", {4, -3}, {4, 2}},
                      View{"target above the floor is followed", {4, 6}, {4, 6}},
                      View{"flat part of the floor", {20, -1}, {20, 5}}));

// The offsets are added to the target first, 5 + 2 and 1 + 3, and the floor is applied afterwards:
// 1 - 5 gives -4, which is raised to 0.
TEST_F(CameraTest, OffsetsMoveTheViewAndTheFloorStillHolds) {
  auto& cs = camera({{-20, 0}, {40, 0}});
  at({5, 1});
  cs.SetOffset(2, 3);
  frames(2);
  EXPECT_NEAR(cam(cs).x, 7, 1e-4f);
  EXPECT_NEAR(cam(cs).y, 4, 1e-4f);
  cs.CameraYOffset = -5;
  frames(1);
  EXPECT_NEAR(cam(cs).y, 0, 1e-4f) << "held at the floor line";
}

// The line is 10 m long and the view 20 m wide, so both end limits cannot hold together. The
// centre goes to x = 5, where the floor is 2.5, wherever the target stands.
TEST_F(CameraTest, AFloorLineNarrowerThanTheViewKeepsItsMiddle) {
  auto& cs = camera({{0, 0}, {10, 5}});
  at({4, -3});
  frames(2);
  EXPECT_NEAR(cam(cs).x, 5, 1e-4f) << "nothing to scroll";
  EXPECT_NEAR(cam(cs).y, 2.5f, 1e-4f);
}

// The gate at 15 lies within the limits of -10 and 30, so the view can reach it. The checks fall
// at about 0.05 s, 0.68 s and 1.1 s after the change, the last just past the return.
TEST_F(CameraTest, ASpecialTargetIsReachedSmoothlyAndLeftAfterItsTime) {
  auto& cs = camera({{-20, 0}, {40, 0}});
  auto& gate = world().create("Gate");
  gate.transform().setPosition({15, 2, 0});
  at({0, 1});
  frames(2);
  cs.ChangeTarget(&gate, 1.0f);
  frames(3);
  EXPECT_FALSE(cs.followsDefault());
  EXPECT_GT(cam(cs).x, 0.f);
  EXPECT_LT(cam(cs).x, 14.f) << "glides rather than jumps";
  frames(38);
  EXPECT_NEAR(cam(cs).x, 15, 0.1f);
  frames(25);
  EXPECT_TRUE(cs.followsDefault()) << "back after 1 s";
  EXPECT_NEAR(cam(cs).x, 0, 1e-4f) << "following the survivor is exact again";
}

// The checks come 65 frames, about 1.08 s, after the first call: late enough for its 1 s return,
// far too early for one of 5 s. A return added by the repeated call would still be pending then.
TEST_F(CameraTest, ChangingToTheCurrentTargetSchedulesNoNewReturn) {
  auto& cs = camera({{-20, 0}, {40, 0}});
  auto& gate = world().create("Gate");
  auto& crane = world().create("Crane");
  frames(1);
  cs.ChangeTarget(&gate, 1.0f);
  frames(30);
  cs.ChangeTarget(&gate, 5.0f);
  frames(35);
  EXPECT_TRUE(cs.followsDefault()) << "the first return still ends the view";
  EXPECT_FALSE(cs.isInvoking("RollBackToDefaultTarget")) << "the repeated call added none";

  cs.ChangeTarget(&gate, 1.0f);
  frames(30);
  cs.ChangeTarget(&crane, 5.0f);
  frames(35);
  EXPECT_TRUE(cs.followsDefault()) << "the earliest scheduled return ends the special view";
}

// Only 7 frames pass of a view meant to last 10 s, so the return must come from the loss of the
// gate and not from the timer.
TEST_F(CameraTest, ATargetThatGoesAwayHandsTheViewBack) {
  auto& cs = camera({{-20, 0}, {40, 0}});
  auto& gate = world().create("Gate");
  gate.transform().setPosition({15, 2, 0});
  at({3, 1});
  frames(1);
  cs.ChangeTarget(&gate, 10.0f);
  frames(5);
  world().destroy(&gate);
  frames(2);
  EXPECT_TRUE(cs.followsDefault());
}

// The survivor himself (not a bare target): the view leads him in the direction he faces.
TEST_F(CameraTest, TheViewShowsMoreOfTheStreetAheadOfTheSurvivorAndGlidesWhenHeTurns) {
  // Added before the camera's first frame, as the lead depends on the way this component faces;
  // the bare target of the other tests gets none.
  auto& pc = target->add<PlayerControl>();
  auto& cs = camera({{-40, 0}, {0, 0}, {10, 5}, {80, 5}});
  at({30, 6});
  frames(2);
  // Facing right: he stands well left of the middle of a view 20 m wide.
  EXPECT_GT(cam(cs).x - 30, 1.f);
  EXPECT_LT(cam(cs).x - 30, 5.f) << "and still in the left half's middle, not at the edge";
  EXPECT_NEAR(cam(cs).y, 6, 1e-4f);
  const float ahead = cam(cs).x;

  pc.MyFlip.FlipX(target->transform(), true);
  frames(1);
  EXPECT_LT(std::abs(cam(cs).x - ahead), 1.f) << "a turn swings the view across, it does not jump";
  frames(120);
  // The lead is the camera's x less the survivor's 30. If it was 3 to the right, the view must now
  // settle at 27.
  EXPECT_NEAR(cam(cs).x - 30, -(ahead - 30), 0.05f) << "facing left, the same lead to the left";

  // The ends of the level and the floor line still hold with the lead.
  at({-45, -3});
  // The level now starts at -40, so the centre stops at -30 plus the margin. The floor there is 0,
  // which lifts the view from the survivor's -3.
  frames(120);
  EXPECT_NEAR(cam(cs).x, -29.999f, 1e-3f);
  EXPECT_NEAR(cam(cs).y, 0, 1e-4f);

  // A special view looks at its target itself, with no lead.
  auto& gate = world().create("Gate");
  gate.transform().setPosition({20, 5, 0});
  // Ten seconds outlast the 120 frames (2 s) given to the glide, so the view is still on the gate
  // when it is checked.
  cs.ChangeTarget(&gate, 10.0f);
  frames(120);
  EXPECT_NEAR(cam(cs).x, 20, 0.05f);
}

}  // namespace
}  // namespace holdout
