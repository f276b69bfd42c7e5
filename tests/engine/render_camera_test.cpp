// The orthographic camera: its view, and the conversions between world, canvas (1280x720
// reference pixels) and window pixels through the letterbox.
#include <gtest/gtest.h>

#include "engine/platform/input.hpp"
#include "tests/engine/render_test_support.hpp"

namespace {

using eng::Vec2;

// Uses the shared render fixture as it is; each test sets up its own cameras and window size.
class RenderCamera : public render_test::RenderTest {};

// The label is printed on failure, which tells the cases of a table apart.
void expectNear(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST_F(RenderCamera, StandsAtMinusTenAndSeesSixteenByNine) {
  auto& g = world().create("cam");
  g.transform().setPosition({3, 2, 0});
  auto& cam = g.add<eng::Camera>();
  // The object was placed at z 0, so adding the camera is what moved it to -10.
  EXPECT_FLOAT_EQ(g.transform().position().z, -10.f);
  EXPECT_EQ(eng::Camera::main(), &cam);
  // The size is half the view's height: 4.5 gives 9 units, and 9 * 16/9 gives 16 across. Around
  // (3, 2) that is x -5 to 11 and y -2.5 to 6.5.
  cam.orthographicSize = 4.5f;
  EXPECT_NEAR(cam.aspect(), 16.f / 9.f, 1e-6f);
  eng::Rect v = cam.viewRect();
  EXPECT_NEAR(v.h, 9.f, 1e-5f);
  EXPECT_NEAR(v.w, 16.f, 1e-5f);
  expectNear(v.center(), {3, 2}, "centre");
  EXPECT_TRUE(cam.sees({10.9f, 0, 1, 1}));   // pokes in at the right edge (x 11)
  EXPECT_FALSE(cam.sees({11.1f, 0, 1, 1}));
  EXPECT_FALSE(cam.sees({0, -4.f, 1, 1}));    // ends below the bottom edge (y -2.5)
}

TEST_F(RenderCamera, ConvertsBetweenWorldCanvasScreenAndViewport) {
  auto& cam = makeCamera({10, 5}, 5.625f);  // 64 canvas pixels per unit
  struct Case {
    const char* what;
    Vec2 window;   // the window the platform reports
    Vec2 world;
    Vec2 canvas;
    Vec2 screen;
  };
  // Canvas y grows downwards, so one unit left and up from the centre is (640 - 64, 360 - 64). The
  // 1920 window scales by 1.5, turning 704 into 1056. A height of 1000 leaves 280 spare, a bar of
  // 140 at the top, so 360 becomes 500; a width of 2000 gives side bars of 360.
  const Case cases[] = {
      {"reference window, centre", {1280, 720}, {10, 5}, {640, 360}, {640, 360}},
      {"reference window, up and left", {1280, 720}, {9, 6}, {576, 296}, {576, 296}},
      {"larger 16:9 window scales", {1920, 1080}, {11, 4}, {704, 424}, {1056, 636}},
      {"tall window gets bars top and bottom", {1280, 1000}, {10, 5}, {640, 360}, {640, 500}},
      {"wide window gets bars left and right", {2000, 720}, {0, 5}, {0, 360}, {360, 360}},
  };
  for (const auto& c : cases) {
    engine().input().setWindowSize(c.window);
    expectNear(cam.worldToCanvas(c.world), c.canvas, c.what);
    expectNear(cam.canvasToWorld(c.canvas), c.world, c.what);
    expectNear(cam.worldToScreen(c.world), c.screen, c.what);
    expectNear(cam.screenToWorld(c.screen), c.world, c.what);
  }
  engine().input().setWindowSize({1280, 720});
  expectNear(cam.worldToViewport({10, 5}), {0.5f, 0.5f}, "viewport centre");
  // Viewport (0, 0) is the bottom-left corner, half a view away from the centre: 5.625 down and
  // 5.625 * 16/9 = 10 to the left.
  expectNear(cam.viewportToWorld({0, 0}), {10 - 10, 5 - 5.625f}, "viewport bottom-left");
  expectNear(cam.worldToViewport(cam.viewportToWorld({0.25f, 0.9f})), {0.25f, 0.9f}, "viewport round trip");
}

TEST_F(RenderCamera, PrefersTheTaggedCameraAndForgetsSwitchedOffOnes) {
  auto& a = world().create("other").add<eng::Camera>();
  EXPECT_EQ(eng::Camera::main(), &a);
  auto& main = makeCamera();
  // The camera from makeCamera takes over although the other one was there first and is still
  // active.
  EXPECT_EQ(eng::Camera::main(), &main);
  main.gameObject().setActive(false);
  EXPECT_EQ(eng::Camera::main(), &a);
  // The remaining camera still exists but is switched off, so there is no main camera at all.
  world().destroyImmediate(&a.gameObject());
  EXPECT_EQ(eng::Camera::main(), nullptr);
}

TEST_F(RenderCamera, UnboxedCanvasWidensWithTheWindow) {
  rs->setLetterbox(false);
  engine().input().setWindowSize({1440, 720});
  EXPECT_EQ(rs->canvasSize(), (Vec2{1440, 720}));
  auto& cam = makeCamera({0, 0}, 5);
  // The canvas is now 2:1, so a view 10 units high becomes 20 wide.
  EXPECT_NEAR(cam.viewRect().w, 20.f, 1e-4f);
  EXPECT_EQ(cam.worldToScreen({0, 0}), (Vec2{720, 360}));
  // Turning the bars back on restores the reference canvas even though the window is still 1440
  // wide.
  rs->setLetterbox(true);
  EXPECT_EQ(rs->canvasSize(), (Vec2{1280, 720}));
}

}  // namespace
