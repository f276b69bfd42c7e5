// Draw-order areas, the stairs' approach ends and the wrapping foreground strip.
#include <gtest/gtest.h>

#include "engine/anim/skeleton_renderer.hpp"
#include "engine/install.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/enemies/crowd.hpp"
#include "game/level/draw_order.hpp"
#include "game/level/level_backdrop.hpp"
#include "game/enemies/zombie_fixture.hpp"

namespace holdout::test {
namespace {

// Checks three pieces of drawing: the rule that picks an order next to the scenery, the trigger
// area that applies it to zombies, and the foreground strip that wraps round as the camera moves.
// The area tests put a zombie with a drawn figure in or out of an area and read the figure's order
// after some frames. The strip test moves the camera in steps, each starting from the tile
// positions the last one left.
TEST(DrawOrder, ACharacterGoesOneStepToTheFarSideOfTheScenery) {
  struct Case {
    int def, target, expected;
  };
  // A target at or above the default gives the default minus one, a lower target gives it plus
  // one. Only the direction counts, not the distance: 5 with -100 gives 6. Equal orders (20, 20)
  // go down to 19.
  for (const Case& c : {Case{20, 50, 19}, Case{20, 0, 21}, Case{20, 20, 19}, Case{-3, -2, -4}, Case{5, -100, 6}})
    EXPECT_EQ(FarSideOrder(c.def, c.target), c.expected) << c.def << " -> " << c.target;
}

class DrawOrderAreaTest : public ZombieTest {
 protected:
  SimpleZombieEnemy& figure(float x) {
    auto& z = zombie(x);
    auto& rig = world().create("Figure", &z.gameObject()).add<eng::SkeletonRenderer>();
    // 30 differs from the scenery's 20 and from the 19 given inside the area, so a change and a
    // return to it both show.
    rig.orderInLayer = 30;
    return z;
  }
  static int orderOf(const Enemy& z) { return z.gameObject().getInChildren<eng::SkeletonRenderer>(true)->orderInLayer; }
  DynamicSoringLayerChanger& area(eng::Vec2 at) {
    auto& go = world().create("BehindCar");
    go.transform().setPosition({at, 0});
    go.setLayer(eng::layers().index(kZombieAreaLayer));
    go.add<eng::BoxCollider2D>(eng::Vec2{3, 3}).setTrigger(true);
    auto& scenery = world().create("Car").add<eng::SpriteRenderer>();
    // Starts away from the default of 20, so the test can see the area set it.
    scenery.orderInLayer = -8;
    auto& c = go.add<DynamicSoringLayerChanger>();
    c.defaultLayerOrder = 20;
    // Above the default of 20, so a zombie inside must get 19.
    c.targetLayerOrder = 50;
    c.rends.emplace_back(&scenery);
    car = &scenery;
    return c;
  }
  eng::SpriteRenderer* car = nullptr;
};

TEST_F(DrawOrderAreaTest, ALivingZombieInsideIsDrawnBehindTheSceneryAndBackOnLeaving) {
  begin();
  area({10, 1});
  auto& z = figure(10);
  frames(2);
  EXPECT_EQ(car->orderInLayer, 20) << "the scenery takes its default order";
  EXPECT_EQ(orderOf(z), 19);
  z.transform().setPosition({20, 0, 0});
  // The zombie was moved by its transform, so the physics is brought up to date before the frames
  // that must notice it has left.
  eng::physics().syncTransforms();
  frames(2);
  EXPECT_EQ(orderOf(z), 30);
}

TEST_F(DrawOrderAreaTest, ADeadZombieKeepsItsOrder) {
  begin();
  area({10, 1});
  auto& z = figure(20);
  // He dies outside the area and is moved in afterwards. Alive on entry, he would have been given
  // 19.
  z.Health = 0;
  frames(1);
  z.transform().setPosition({10, 0, 0});
  eng::physics().syncTransforms();
  frames(2);
  EXPECT_EQ(orderOf(z), 30);
}

class FrontPlaneTest : public testing_support::EngineTest {};

TEST_F(FrontPlaneTest, ATileMovedPastTheEdgeComesBackOnTheOtherSide) {
  eng::installRender(engine(), {});
  auto& camGo = world().create("Camera");
  camGo.setTag("MainCamera");
  camGo.add<eng::Camera>();
  auto& strip = world().create("FrontPlane");
  auto& fp = strip.add<FrontPlane>();
  // With a speed of 1 the tiles slide exactly as far as the camera moves, which keeps the sums
  // below simple.
  fp.vel = 1;
  for (int i = 0; i < 4; ++i) {
    auto& t = world().create("Tile", &strip);
    // Centres the four tiles on the strip, at -30.72, -10.24, 10.24 and 30.72. Together they are
    // 81.92 wide, the distance a tile jumps when it wraps, and half of that, 40.96, is the edge.
    t.transform().setLocalPosition({FrontPlane::kTileWidth * (float(i) - 1.5f), 0, 0});
    fp.tr.emplace_back(&t);
  }
  // One frame before the camera moves, so the slides below come from its moves alone.
  frames(1);
  // The camera moves 10 right: every tile slides 10 left, the first to -40.72, still inside.
  camGo.transform().setPosition({10, 0, eng::Camera::kDefaultZ});
  frames(1);
  // The strip itself follows the camera, so the tiles are checked by their local positions.
  EXPECT_NEAR(strip.transform().position().x, 10, 1e-4);
  EXPECT_NEAR(fp.tr[0]->transform().localPosition().x, -40.72f, 1e-3);
  // 2 more: it goes past -40.96 and re-enters at the far right of the strip.
  camGo.transform().setPosition({12, 0, eng::Camera::kDefaultZ});
  frames(1);
  // -42.72 + 81.92 = 39.2, one tile width right of the last tile at 18.72, so no gap opens.
  EXPECT_NEAR(fp.tr[0]->transform().localPosition().x, -42.72f + 81.92f, 1e-3);
  EXPECT_NEAR(fp.tr[1]->transform().localPosition().x, -10.24f - 12, 1e-3);
  EXPECT_NEAR(fp.tr[3]->transform().localPosition().x, 30.72f - 12, 1e-3);
  // Back left by 14: it slides past 40.96 and returns to the left end.
  camGo.transform().setPosition({-2, 0, eng::Camera::kDefaultZ});
  frames(1);
  // 39.2 + 14 = 53.2 is past the right edge, so the tile lands at -28.72.
  EXPECT_NEAR(fp.tr[0]->transform().localPosition().x, 39.2f + 14 - 81.92f, 1e-3);
}

}  // namespace
}  // namespace holdout::test
