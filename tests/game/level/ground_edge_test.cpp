// The edge drawings along a walking line lie on the line and nowhere else, however the line
// begins and ends: a street cut into streamed pieces ends at a wall on one side only.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/level/level_test_support.hpp"

namespace holdout {
namespace {

struct EdgeCase {
  const char* name;
  const char* what;
  const char* polyline;  // Tiled pixels, y down; the object sits at (0, 0)
  float x0, x1;          // the walking line runs from x0 to x1 (metres)
  float y0, y1;          // at these heights
  int pieces;            // a 2 m edge drawing every 2 m along it
};

class GroundEdges : public level_test::LevelTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(GroundEdges, LieOnTheWalkingLineOnly) {
  const EdgeCase& c = GetParam();
  build(level_test::mapWith(std::string(R"([{"id":1,"name":"Street","type":"Ground","x":0,"y":0,"polyline":)") +
                            c.polyline + "}]"));
  auto* street = world().find("Street");
  ASSERT_TRUE(street);
  int pieces = 0;
  for (std::size_t i = 0; i < street->transform().childCount(); ++i) {
    auto* t = street->transform().child(i);
    if (t->gameObject().name().rfind("Edge", 0) != 0) continue;
    ++pieces;
    const float x = t->position().x, y = t->position().y;
    EXPECT_GE(x, c.x0 - 0.01f) << c.what;
    EXPECT_LE(x, c.x1 + 0.01f) << c.what;
    const float onLine = c.y0 + (c.y1 - c.y0) * (x - c.x0) / (c.x1 - c.x0);
    EXPECT_NEAR(y, onLine, 0.01f) << c.what << ": a piece at x " << x;
  }
  EXPECT_EQ(pieces, c.pieces) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GroundEdges,
    ::testing::Values(
        EdgeCase{"PlainStreet", "a plain street", R"([{"x":0,"y":0},{"x":768,"y":0}])", 0, 12, 0, 0, 6},
        EdgeCase{"WallAtItsLeftEnd", "a wall rising at its left end", R"([{"x":0,"y":-960},{"x":0,"y":0},{"x":768,"y":0}])", 0, 12, 0, 0, 6},
        EdgeCase{"WallAtItsRightEnd", "a wall rising at its right end", R"([{"x":0,"y":0},{"x":768,"y":0},{"x":768,"y":-960}])", 0, 12, 0, 0, 6},
        EdgeCase{"BetweenTwoWalls", "between two walls", R"([{"x":0,"y":-960},{"x":0,"y":0},{"x":768,"y":0},{"x":768,"y":-960}])", 0, 12, 0, 0, 6},
        EdgeCase{"SlopeUpToAWall", "a slope up, a wall at its top", R"([{"x":0,"y":0},{"x":640,"y":-128},{"x":640,"y":-640}])", 0, 10, 0, 2, 6}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace holdout
