// Rectangles on the canvas: anchors, pivot and offsets, resizing around the pivot, rotation,
// positions written by game code, cell layouts, and what the canvas hands to the renderer.
#include <gtest/gtest.h>

#include "engine/render/draw_types.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui_test_support.hpp"

namespace {

using eng::Rect;
using eng::Vec2;
using ui_testing::UiTest;

// Compares side by side with a small tolerance, since the rectangles come out of float arithmetic;
// the label tells which side is off.
void expectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << "x";
  EXPECT_NEAR(got.y, want.y, 1e-3) << "y";
  EXPECT_NEAR(got.w, want.w, 1e-3) << "w";
  EXPECT_NEAR(got.h, want.h, 1e-3) << "h";
}

class UiLayoutTest : public UiTest {
 protected:
  // A 400x200 panel in the middle of the canvas: canvas pixels x 440..840, y 260..460.
  eng::GameObject& panel() { return element(canvas(), "Panel", {640, 360}, {400, 200}); }
};

TEST_F(UiLayoutTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  struct Case {
    const char* what;
    // Anchors and pivot are fractions with y up: anchors of the parent, the pivot of the rectangle
    // itself. The position runs from anchor to pivot, and sizeDelta is added to the span between
    // the anchors. With the 10 px inset, 400 - 20 = 380 wide, starting at 440 + 10 = 450. For the
    // bottom-right case the pivot is at (840 - 5, 460 - 5) = (835, 455), so a 30x30 box starts at
    // (805, 425).
    Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    Rect canvasRect;  // y down
  } cases[] = {
      {"centred point anchor", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
      {"stretched with a 10 px inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {450, 270, 380, 180}},
      {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 20}, {450, 270, 50, 20}},
      {"bottom-right corner, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {30, 30}, {805, 425, 30, 30}},
      {"bar along the bottom", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 40}, {440, 420, 400, 40}},
      {"pivot at the lower-left on the centre", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 50}, {640, 310, 100, 50}},
  };
  auto& p = panel();
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& go = world().create("Child", &p);
    auto& rt = go.add<eng::RectTransform>();
    rt.setAnchors(c.anchorMin, c.anchorMax).setPivot(c.pivot).setAnchoredPosition(c.pos).setSizeDelta(c.sizeDelta);
    expectRect(rt.canvasRect(), c.canvasRect);
    EXPECT_NEAR(rt.width(), c.canvasRect.w, 1e-3);
    // Removed at once so that the panel holds just the child of the current case.
    world().destroyImmediate(&go);
  }
}

// With y up, a positive minimum and a negative maximum both move the edges inwards, leaving 400 -
// 10 - 30 = 360 by 200 - 20 - 40 = 140.
TEST_F(UiLayoutTest, OffsetsAreTheCornersDistancesFromTheirAnchors) {
  auto& go = world().create("Inset", &panel());
  auto& rt = go.add<eng::RectTransform>().stretch();
  rt.setOffsetMin({10, 20}).setOffsetMax({-30, -40});
  EXPECT_EQ(rt.offsetMin(), (Vec2{10, 20}));
  EXPECT_EQ(rt.offsetMax(), (Vec2{-30, -40}));
  // y up in the panel: 20 from its bottom (460) and 40 from its top (260).
  expectRect(rt.canvasRect(), {450, 300, 360, 140});
}

TEST_F(UiLayoutTest, SetSizeResizesAroundThePivot) {
  for (Vec2 pivot : {Vec2{0, 0}, Vec2{.5f, .5f}, Vec2{1, 1}, Vec2{0, 1}, Vec2{.25f, .75f}}) {
    SCOPED_TRACE(testing::Message() << "pivot " << pivot.x << "," << pivot.y);
    auto& go = world().create("Picture", &panel());
    auto& rt = go.add<eng::RectTransform>();
    rt.setPivot(pivot).setAnchoredPosition({20, -10}).setSizeDelta({100, 80});
    Rect before = rt.canvasRect();
    // The pivot counts from the bottom while canvas y runs down, so its height is taken off the
    // lower edge. A pivot y of 0.75 is 60 px above that edge at height 80 and 30 px above it at
    // height 40, yet has to stay at the same canvas point.
    Vec2 pivotPoint{before.x + pivot.x * before.w, before.yMax() - pivot.y * before.h};
    rt.setSize({200, 40});
    Rect after = rt.canvasRect();
    EXPECT_NEAR(after.w, 200, 1e-3);
    EXPECT_NEAR(after.h, 40, 1e-3);
    EXPECT_NEAR(after.x + pivot.x * after.w, pivotPoint.x, 1e-3);
    EXPECT_NEAR(after.yMax() - pivot.y * after.h, pivotPoint.y, 1e-3);
    // Resizing may change only the size delta; moving the anchored position would shift the pivot.
    EXPECT_EQ(rt.anchoredPosition(), (Vec2{20, -10}));
  }
  // Stretched rectangles grow the same way, by their size delta.
  auto& go = world().create("Fill", &panel());
  auto& rt = go.add<eng::RectTransform>().stretch();
  // 400x200 becomes 480x240 around the centre (640, 360). The anchors already span 400x200, so the
  // delta has to become just (80, 40).
  rt.setSize({rt.width() * 1.2f, rt.height() * 1.2f});
  expectRect(rt.canvasRect(), {400, 240, 480, 240});
}

TEST_F(UiLayoutTest, ALocalPositionWrittenByTheGameStaysAndMovesTheAnchoredPosition) {
  auto& p = panel();
  auto& go = element(p, "Delimiter", {200, 100}, {4, 20});  // the panel's centre
  auto* rt = go.get<eng::RectTransform>();
  // A local position is measured from the panel's pivot, its centre, and not from the anchor. That
  // puts the middle at canvas (590, 360) and the 4x20 rectangle at (588, 350).
  go.transform().setLocalPosition({-50, 0, 0});
  // Gives the layout the chance to overwrite the written position, which it must not do.
  frames(2);
  EXPECT_EQ(go.transform().localPosition(), (eng::Vec3{-50, 0, 0}));
  expectRect(rt->canvasRect(), {588, 350, 4, 20});
  // The panel widens around its centre; the delimiter moves with its anchor, the panel's
  // top-left corner, 100 px to the left.
  p.get<eng::RectTransform>()->setSize({600, 200});
  frames(1);
  expectRect(rt->canvasRect(), {488, 350, 4, 20});
  rt->setLocalPosition({10, 5});
  EXPECT_EQ(go.transform().localPosition(), (eng::Vec3{10, 5, 0}));
}

TEST_F(UiLayoutTest, RotationAboutZTurnsTheRectangleAndWhereItIsHit) {
  auto& hud = canvas();
  auto& bar = button(hud, "Needle", {640, 360}, {200, 20});
  bar.gameObject().transform().setLocalEulerAngles({0, 0, 90});
  expectRect(bar.gameObject().get<eng::RectTransform>()->canvasRect(), {630, 260, 20, 200});
  // This point is inside only because the bar now stands upright. The next one, (720, 360), would
  // hit the unturned bar, which spans x 540..740. No frame runs in between, so the hit test has to
  // use the current rotation.
  EXPECT_EQ(ui->raycast({640, 280}).control, &bar);
  EXPECT_EQ(ui->raycast({720, 360}).control, nullptr);
}

TEST_F(UiLayoutTest, GridLayoutFillsRowsOfCells) {
  auto& grid = element(canvas(), "Grid", {640, 360}, {330, 400});  // x 475..805, y 160..560
  auto& g = grid.add<eng::GridLayout>();
  g.cellSize = {100, 50};
  g.spacing = {10, 10};
  g.padding = {5, 5, 5, 5};
  std::vector<eng::RectTransform*> cells;
  for (int i = 0; i < 8; ++i) cells.push_back(&world().create("Cell", &grid).add<eng::RectTransform>());
  cells[2]->gameObject().setActive(false);  // a hidden cell leaves no gap
  frames(1);
  // The padding leaves 330 - 10 = 320 px, exactly three cells and two gaps: 3 * 100 + 2 * 10. A
  // fourth would need 430.
  EXPECT_EQ(g.columns(), 3);
  expectRect(cells[0]->canvasRect(), {480, 165, 100, 50});
  expectRect(cells[3]->canvasRect(), {700, 165, 100, 50});  // third shown cell
  expectRect(cells[4]->canvasRect(), {480, 225, 100, 50});
  // With cells[2] skipped this is the seventh shown cell, so it opens the third row: 165 + 2 * (50
  // + 10) = 285.
  expectRect(cells[7]->canvasRect(), {480, 285, 100, 50});

  g.constraint = eng::GridConstraint::FixedColumnCount;
  g.constraintCount = 2;
  // Two columns take 2 * 100 + 10 = 210 px, so they start (320 - 210) / 2 = 55 px in, at x 535,
  // and the second column is at 645. The new settings are picked up by the next frame.
  g.childAlignment = eng::TextAnchor::UpperCenter;  // the 210 px block centred in 320
  frames(1);
  expectRect(cells[1]->canvasRect(), {645, 165, 100, 50});
  expectRect(cells[3]->canvasRect(), {535, 225, 100, 50});
}

TEST_F(UiLayoutTest, VerticalLayoutStacksChildrenFromTheTop) {
  auto& list = element(canvas(), "List", {640, 360}, {300, 400});  // x 490..790, y 160..560
  auto& v = list.add<eng::VerticalLayout>();
  v.spacing = 5;
  // In the order left, right, top, bottom: the rows start at x 490 + 10 = 500 and y 160 + 20 =
  // 180.
  v.padding = {10, 10, 20, 0};
  std::vector<eng::RectTransform*> rows;
  for (float h : {30.f, 50.f, 20.f}) {
    auto& rt = world().create("Row", &list).add<eng::RectTransform>();
    // The width of 10 is replaced by the list's inner width, 300 - 20 = 280, while each height is
    // kept. The tops follow from heights and spacing: 180, then 180 + 30 + 5 = 215, then 215 + 50
    // + 5 = 270.
    rt.setSizeDelta({10, h});
    rows.push_back(&rt);
  }
  frames(1);
  expectRect(rows[0]->canvasRect(), {500, 180, 280, 30});
  expectRect(rows[1]->canvasRect(), {500, 215, 280, 50});
  expectRect(rows[2]->canvasRect(), {500, 270, 280, 20});
}

TEST_F(UiLayoutTest, TheCanvasDrawsShownGraphicsInHierarchyOrderAsScreenItems) {
  // The number is the canvas's sort order; it comes back as the order of the draw items checked
  // below.
  auto& back = canvas("Back", 0);
  auto& front = canvas("Front", 3);
  auto& panelA = element(back, "PanelA", {100, 100}, {100, 100});
  panelA.add<eng::Image>().color = eng::Color::hex("#101318d9");
  element(panelA, "Icon", {50, 50}, {20, 20}).add<eng::Image>();
  auto& hidden = element(back, "Hidden", {300, 300}, {50, 50});
  hidden.add<eng::Image>();
  hidden.setActive(false);
  element(front, "Touch", {640, 360}, {1280, 720}).add<eng::TouchArea>();
  element(front, "Top", {10, 700}, {20, 20}).add<eng::Image>();
  frames(1);
  eng::DrawList list;
  ui->submit(list);
  // What remains is PanelA, its Icon and Top, in that order: a parent is drawn before its child,
  // and the canvas with the higher order comes last.
  ASSERT_EQ(list.items().size(), 3u);  // the touch area and the hidden panel draw nothing
  const auto& it = list.items();
  for (auto& item : it) EXPECT_EQ(item.space, eng::DrawSpace::Screen);
  EXPECT_EQ(it[0].order, 0);
  EXPECT_EQ(it[2].order, 3);
  // PanelA's first corner is its bottom-left: canvas pixels (50, 150), y down.
  const auto& v0 = list.vertices()[it[0].firstVertex];
  EXPECT_NEAR(v0.pos.x, 50, 1e-3);
  EXPECT_NEAR(v0.pos.y, 150, 1e-3);
  // The last two hex digits of the colour are its alpha, 0xd9 = 217, about 0.85.
  EXPECT_NEAR(v0.color.a, 0xd9 / 255.f, 1e-3);
  const auto& icon = list.vertices()[it[1].firstVertex];
  // Icon is centred at (100, 100) on the canvas and is 20 px wide and high, so its bottom-left
  // corner is (90, 110).
  EXPECT_NEAR(icon.pos.x, 90, 1e-3);
  EXPECT_NEAR(icon.pos.y, 110, 1e-3);
}

}  // namespace
