// Sprites drawn at a size of their own: stretched (Sliced) or repeated (Tiled), the way ropes
// between a fixed top and a moving platform are drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/render/draw_types.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "support/engine_fixture.hpp"

namespace {

// rope() builds the sprite by hand, without loading a picture, and quads() submits it directly to
// a private list, so no frame has to run.
class SpriteModes : public testing_support::EngineTest {
 protected:
  // A 1 m x 0.5 m picture hanging from its top edge, like a rope strand.
  eng::SpriteRenderer& rope(eng::Vec2 at) {
    auto& go = world().create("Rope");
    go.transform().setPosition({at.x, at.y, 0});
    auto& sr = go.add<eng::SpriteRenderer>();
    sr.sprite.texture = 7;
    // Covers u 0.25 to 0.75 and v 0.5 to 0.75. Keeping away from the texture's borders makes a
    // quad that takes the whole texture stand out.
    sr.sprite.uv = {0.25f, 0.5f, 0.5f, 0.25f};
    sr.sprite.pixelSize = {64, 32};
    sr.sprite.pivot = {0.5f, 1};
    return sr;
  }
  struct Quad {
    float x0, y0, x1, y1;    // world corners
    float u0, v0, u1, v1;    // texture corners, v down
  };
  // Takes the smallest and largest value over each group of four vertices, so the corner order
  // does not matter, but a flipped quad looks the same as an unflipped one.
  std::vector<Quad> quads(eng::SpriteRenderer& sr) {
    eng::DrawList list;
    sr.submit(list);
    std::vector<Quad> out;
    const auto& v = list.vertices();
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
      Quad q{v[i].pos.x, v[i].pos.y, v[i].pos.x, v[i].pos.y, v[i].uv.x, v[i].uv.y, v[i].uv.x, v[i].uv.y};
      for (std::size_t k = i; k < i + 4; ++k) {
        q.x0 = std::min(q.x0, v[k].pos.x), q.x1 = std::max(q.x1, v[k].pos.x);
        q.y0 = std::min(q.y0, v[k].pos.y), q.y1 = std::max(q.y1, v[k].pos.y);
        q.u0 = std::min(q.u0, v[k].uv.x), q.u1 = std::max(q.u1, v[k].uv.x);
        q.v0 = std::min(q.v0, v[k].uv.y), q.v1 = std::max(q.v1, v[k].uv.y);
      }
      out.push_back(q);
    }
    // Highest top edge first: q[0] is the tile at the rope's pivot and the last one is the cut
    // end.
    std::sort(out.begin(), out.end(), [](const Quad& a, const Quad& b) { return a.y1 > b.y1; });
    return out;
  }
};

TEST_F(SpriteModes, SimpleDrawsTheSpritesOwnSize) {
  auto& sr = rope({2, 5});
  sr.size = {3, 9};  // ignored in Simple mode
  auto q = quads(sr);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_FLOAT_EQ(q[0].x0, 1.5f);
  EXPECT_FLOAT_EQ(q[0].y0, 4.5f);
  EXPECT_FLOAT_EQ(q[0].y1, 5.f);
}

TEST_F(SpriteModes, SlicedStretchesToItsSizeAroundThePivot) {
  auto& sr = rope({2, 5});
  sr.setDrawMode(eng::SpriteDrawMode::Sliced);
  // setDrawMode() fills in the size, so the tests that assign drawMode directly set size
  // themselves.
  EXPECT_FLOAT_EQ(sr.size.y, 0.5f) << "switching the mode starts from the sprite's own size";
  sr.size = {0.2f, 3};
  auto q = quads(sr);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_FLOAT_EQ(q[0].x0, 1.9f);
  EXPECT_FLOAT_EQ(q[0].x1, 2.1f);
  EXPECT_FLOAT_EQ(q[0].y1, 5.f) << "the top (the pivot) stays";
  EXPECT_FLOAT_EQ(q[0].y0, 2.f);
  EXPECT_FLOAT_EQ(q[0].v0, 0.5f);
  EXPECT_FLOAT_EQ(q[0].v1, 0.75f);
  EXPECT_FLOAT_EQ(sr.bounds().size().y, 3.f);
}

TEST_F(SpriteModes, TiledRepeatsFromThePivotAndCutsTheLastTile) {
  auto& sr = rope({0, 0});
  sr.drawMode = eng::SpriteDrawMode::Tiled;
  sr.size = {1, 1.25f};
  auto q = quads(sr);
  // 1.25 / 0.5 is two and a half tiles, so three quads. The last shows half of the v range: 0.5 +
  // 0.25 / 2 = 0.625.
  ASSERT_EQ(q.size(), 3u);
  // Two whole strands from the top, then the upper half of a third.
  EXPECT_FLOAT_EQ(q[0].y1, 0.f);
  EXPECT_FLOAT_EQ(q[0].y0, -0.5f);
  EXPECT_FLOAT_EQ(q[1].y0, -1.f);
  EXPECT_FLOAT_EQ(q[2].y0, -1.25f);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(q[std::size_t(i)].v0, 0.5f);
    EXPECT_FLOAT_EQ(q[std::size_t(i)].v1, 0.75f);
  }
  EXPECT_FLOAT_EQ(q[2].v0, 0.5f) << "the picture's top half: v runs down";
  EXPECT_FLOAT_EQ(q[2].v1, 0.625f);
  EXPECT_FLOAT_EQ(q[2].u0, 0.25f);
  EXPECT_FLOAT_EQ(q[2].u1, 0.75f);
  EXPECT_FLOAT_EQ(sr.bounds().size().y, 1.25f);
}

TEST_F(SpriteModes, TiledFollowsTheTransformAndDrawsNothingAtZeroSize) {
  auto& sr = rope({0, 0});
  sr.drawMode = eng::SpriteDrawMode::Tiled;
  sr.size = {1, 1};
  sr.transform().setLocalScale({1, 2, 1});
  auto q = quads(sr);
  // The size is in local units: 1 / 0.5 gives two tiles, and the scale then doubles each to one
  // unit, ending at -2. Scaling must not add tiles.
  ASSERT_EQ(q.size(), 2u);
  EXPECT_FLOAT_EQ(q[1].y0, -2.f);
  sr.size = {1, 0};
  EXPECT_TRUE(quads(sr).empty());
  sr.size = {1, -3};
  EXPECT_TRUE(quads(sr).empty()) << "a negative height is nothing, never a flipped rope";
}

TEST_F(SpriteModes, AnAbsurdTileCountIsDrawnStretchedInOnePiece) {
  auto& sr = rope({0, 0});
  sr.drawMode = eng::SpriteDrawMode::Tiled;
  sr.size = {1, 50000};
  // Repeating would take 50000 / 0.5 = 100000 quads.
  EXPECT_EQ(quads(sr).size(), 1u);
}

}  // namespace
