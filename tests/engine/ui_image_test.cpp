// Images: fill fractions (horizontal, vertical, radial from each edge both ways), sprite
// coordinates of a partial fill, and native size.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/graphic.hpp"
#include "engine/ui_test_support.hpp"

namespace {

using eng::FillMethod;
using eng::FillOrigin;
using eng::Rect;

// Smallest box around all vertices of all parts, in the mesh's own coordinates. The limits start
// inside out so that the first vertex replaces them; a mesh without vertices would give a negative
// size, so use it only on filled ones.
Rect bounds(const eng::UiMesh& m) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto& p : m.parts)
    for (auto& v : p.vertices) {
      x0 = std::min(x0, v.pos.x), x1 = std::max(x1, v.pos.x);
      y0 = std::min(y0, v.pos.y), y1 = std::max(y1, v.pos.y);
    }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Each case checks area and bounding box together, since neither is enough alone: the radial
// eighth and the radial quarter share the box {100, 50, 100, 50} but cover 2500 and 5000.
TEST(UiImage, FillFractionsCoverThatShareOfTheRectangle) {
  const Rect box{0, 0, 200, 100};  // local, y up
  struct Case {
    const char* what;
    FillMethod method;
    FillOrigin origin;
    bool clockwise;
    // Share of the fill; values above 1 count as 1, so 1.5 still covers 20000.
    float amount;
    // The box holds 200 * 100 = 20000. Radial angles are measured on a square stretched to the
    // box, so an eighth (45 degrees) ends exactly in the corner: a triangle of 100 * 50 / 2 =
    // 2500. For 0.3 it is the 5000 of the first quarter plus a triangle of 100 * 16.246 / 2 =
    // 812.3.
    float area;
    // Bounding box of the filled part with y up, so the upper half starts at y 50.
    Rect covered;
  } cases[] = {
      {"quarter bar from the left", FillMethod::Horizontal, FillOrigin::Left, true, 0.25f, 5000, {0, 0, 50, 100}},
      {"quarter bar from the right", FillMethod::Horizontal, FillOrigin::Right, true, 0.25f, 5000, {150, 0, 50, 100}},
      {"bar up from the bottom", FillMethod::Vertical, FillOrigin::Bottom, true, 0.4f, 8000, {0, 0, 200, 40}},
      {"bar down from the top", FillMethod::Vertical, FillOrigin::Top, true, 0.4f, 8000, {0, 60, 200, 40}},
      {"over-full is full", FillMethod::Horizontal, FillOrigin::Left, true, 1.5f, 20000, {0, 0, 200, 100}},
      {"radial quarter clockwise from the top", FillMethod::Radial360, FillOrigin::Top, true, 0.25f, 5000,
       {100, 50, 100, 50}},
      {"radial quarter counter-clockwise from the top", FillMethod::Radial360, FillOrigin::Top, false, 0.25f, 5000,
       {0, 50, 100, 50}},
      {"radial eighth ends in the corner", FillMethod::Radial360, FillOrigin::Top, true, 0.125f, 2500,
       {100, 50, 100, 50}},
      // Past the corner the edge is cut at 108 degrees of the square: y = 50 - 50 tan 18.
      {"radial 0.3 clockwise", FillMethod::Radial360, FillOrigin::Top, true, 0.3f, 5812.3f, {100, 33.754f, 100, 66.246f}},
      {"radial half is the right half", FillMethod::Radial360, FillOrigin::Top, true, 0.5f, 10000, {100, 0, 100, 100}},
      {"radial three quarters", FillMethod::Radial360, FillOrigin::Top, true, 0.75f, 15000, {0, 0, 200, 100}},
      {"radial full", FillMethod::Radial360, FillOrigin::Top, false, 1.0f, 20000, {0, 0, 200, 100}},
      {"radial quarter clockwise from the left", FillMethod::Radial360, FillOrigin::Left, true, 0.25f, 5000,
       {0, 50, 100, 50}},
      {"radial quarter clockwise from the bottom", FillMethod::Radial360, FillOrigin::Bottom, true, 0.25f, 5000,
       {0, 0, 100, 50}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Image img;
    img.setFill(c.method, c.origin, c.clockwise);
    img.fillAmount = c.amount;
    eng::UiMesh mesh;
    img.populate(mesh, box, {});
    // The wide tolerance allows for expected areas rounded to one decimal.
    EXPECT_NEAR(mesh.area(), c.area, 0.5f);
    Rect b = bounds(mesh);
    EXPECT_NEAR(b.x, c.covered.x, 0.01f);
    EXPECT_NEAR(b.y, c.covered.y, 0.01f);
    EXPECT_NEAR(b.w, c.covered.w, 0.01f);
    EXPECT_NEAR(b.h, c.covered.h, 0.01f);
  }
  // A fill of zero must give no geometry at all, whatever the method, rather than triangles
  // without area.
  for (auto method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
    eng::Image img;
    img.setFill(method, FillOrigin::Top);
    img.fillAmount = 0;
    eng::UiMesh mesh;
    img.populate(mesh, box, {});
    EXPECT_TRUE(mesh.empty());
  }
}

TEST(UiImage, APartialFillShowsThatPartOfTheSprite) {
  eng::Image img;
  img.sprite.texture = 7;
  img.sprite.uv = {0.5f, 0.25f, 0.5f, 0.5f};  // the right half, a middle band
  img.color = eng::Color{1, 0, 0, 0.5f};
  img.setFill(FillMethod::Horizontal, FillOrigin::Left);
  img.fillAmount = 0.25f;
  eng::UiMesh mesh;
  img.populate(mesh, {0, 0, 200, 100}, {});
  ASSERT_EQ(mesh.parts.size(), 1u);
  EXPECT_EQ(mesh.parts[0].texture, 7u);
  // Each starts at the opposite end of the 0..1 range, so that any vertex can move it.
  float uMax = 0, vMin = 1, vMax = 0;
  for (auto& v : mesh.parts[0].vertices) {
    uMax = std::max(uMax, v.uv.x);
    vMin = std::min(vMin, v.uv.y);
    vMax = std::max(vMax, v.uv.y);
    EXPECT_EQ(v.color, img.color);
    // The image's top edge takes the top of the sprite (uv runs down as in the picture).
    if (v.pos.y == 100) {
      // Exact comparison picks out the top edge, which has to stay at exactly 100. The sprite's
      // band starts at v 0.25, its upper side in the picture.
      EXPECT_FLOAT_EQ(v.uv.y, 0.25f);
    }
  }
  // A quarter of the sprite's 0.5 width from its left edge: 0.5 + 0.25 * 0.5 = 0.625. The fill is
  // horizontal, so v keeps its full band, 0.25 to 0.75.
  EXPECT_FLOAT_EQ(uMax, 0.625f);
  EXPECT_FLOAT_EQ(vMin, 0.25f);
  EXPECT_FLOAT_EQ(vMax, 0.75f);
}

// A separate suite name, because GoogleTest does not let TEST and TEST_F share one suite.
class UiImageTest : public ui_testing::UiTest {};

TEST_F(UiImageTest, NativeSizeIsTheSpritesPixelSizeAroundThePivot) {
  auto& go = element(canvas(), "WeaponI", {640, 360}, {10, 10});
  auto& img = go.add<eng::Image>();
  img.sprite.texture = 3;
  img.sprite.pixelSize = {128, 48};
  img.setNativeSize();
  auto* rt = go.get<eng::RectTransform>();
  // The 10x10 size is replaced by the sprite's. The local rectangle is measured from the pivot,
  // here the centre, so it starts at -128 / 2 and -48 / 2.
  EXPECT_EQ(rt->rect(), (Rect{-64, -24, 128, 48}));
  // As the game shrinks a weapon picture after showing it at its native size.
  rt->setSize(rt->size() * 0.5f);
  // Half size is 64x24, still centred on (640, 360): 640 - 32 = 608 and 360 - 12 = 348.
  EXPECT_EQ(rt->canvasRect(), (Rect{608, 348, 64, 24}));
}

}  // namespace
