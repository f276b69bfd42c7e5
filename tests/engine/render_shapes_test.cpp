// Flat geometry for level ground and lines, and particle effects that play, stop and switch
// their emission.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/particles.hpp"
#include "engine/render/shapes.hpp"
#include "engine/core/world.hpp"
#include "engine/render/draw_types.hpp"
#include "tests/engine/render_test_support.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using eng::Vec2;

// Shoelace sum over the edges: j starts at the last point and trails i, so the closing edge counts
// too. The absolute value makes the winding irrelevant, and both four by four squares below give
// 16. A path that crosses itself cancels out (the bow tie sums to 0), so that shape is checked
// apart from the table.
float area(const std::vector<Vec2>& p) {
  float a = 0;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
  return std::fabs(a) * 0.5f;
}

// Adds up the size of each triangle without its sign, so an overlap is counted twice and lifts the
// sum above area(), while a gap leaves it below.
float trianglesArea(const std::vector<Vec2>& p, const std::vector<std::uint32_t>& t) {
  float a = 0;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    Vec2 u = p[t[i + 1]] - p[t[i]], v = p[t[i + 2]] - p[t[i]];
    a += std::fabs(u.x * v.y - u.y * v.x) * 0.5f;
  }
  return a;
}

TEST(RenderShapes, TriangulatesGroundPolygonsWithoutGapsOrOverlaps) {
  struct Case {
    const char* what;
    std::vector<Vec2> points;
  };
  // The shapes go from convex to several notches. Worked areas: the L is 3 + 2 = 5, the pit 20 - 3
  // = 17, the comb 5 + 3 * 2 = 11. The slope has points in line along its bottom, where three
  // neighbours span no area.
  const std::vector<Case> cases = {
      {"square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
      {"clockwise square", {{0, 0}, {0, 4}, {4, 4}, {4, 0}}},
      {"concave L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
      {"slope with a straight run", {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {6, 1}, {3, 2.5f}, {0, 1}}},
      {"ground with a pit", {{0, 0}, {10, 0}, {10, 2}, {6, 2}, {6, 0.5f}, {4, 0.5f}, {4, 2}, {0, 2}}},
      {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
  };
  for (const auto& c : cases) {
    auto t = eng::triangulate(c.points);
    ASSERT_EQ(t.size() % 3, 0u) << c.what;
    EXPECT_NEAR(trianglesArea(c.points, t), area(c.points), 1e-4f) << c.what;
  }
  // Two points enclose nothing, so the answer must be an empty list.
  EXPECT_TRUE(eng::triangulate(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
  // A bow tie crosses itself: no ear is clean, yet something is drawn.
  EXPECT_FALSE(eng::triangulate(std::vector<Vec2>{{0, 0}, {2, 2}, {2, 0}, {0, 2}}).empty());
}

TEST(RenderShapes, StrokesKeepTheirWidthAcrossJoins) {
  std::vector<eng::Vertex> v;
  std::vector<std::uint32_t> idx;
  const std::vector<Vec2> path = {{0, 0}, {4, 0}, {4, 4}};
  eng::strokePolyline(path, false, 0.5f, eng::Color::white(), v, idx);
  // Each of the three path points gives a pair of vertices, and each of the two segments two
  // triangles, hence 6 vertices and 12 indices.
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(idx.size(), 12u);
  // Ends are square to their segment; the corner is mitred out to (4.25, -0.25).
  EXPECT_NEAR(std::fabs(v[0].pos.y - v[1].pos.y), 0.5f, 1e-5f);
  // Half the width, 0.25, lies on each side of the path, so the outer borders y = -0.25 and x =
  // 4.25 meet at this vertex.
  EXPECT_NEAR(v[3].pos.x, 4.25f, 1e-5f);
  EXPECT_NEAR(v[3].pos.y, -0.25f, 1e-5f);
  // A needle-sharp turn is clipped instead of spiking far out.
  v.clear(), idx.clear();
  // The path doubles back at about 0.0125 radians. An unclipped mitre would reach roughly 0.25 /
  // sin(0.00625), or 40 units, while the far ends lie just over 4 from the corner, so 5 is a roomy
  // limit.
  eng::strokePolyline(std::vector<Vec2>{{0, 0}, {4, 0}, {0, 0.05f}}, false, 0.5f, eng::Color::white(), v, idx);
  for (auto& q : v) EXPECT_LT((q.pos - Vec2{4, 0}).length(), 4.f + 1.f);
}

class RenderParticles : public render_test::RenderTest {
 protected:
  eng::ParticleEmitter& makeEmitter(eng::ParticleSettings s) {
    auto& g = world().create("fx");
    return g.add<eng::ParticleEmitter>(std::move(s));
  }
};

// A ground face cut in two where a streamed piece ends: the cut is no edge, and an outline down
// it showed as a thin dark line across the street at every piece border.
class RenderShapeOutline : public testing_support::EngineTest {};

TEST_F(RenderShapeOutline, BareEdgesGetNoOutlineAndTheOthersKeepTheirs) {
  struct Case {
    const char* what;
    std::vector<bool> bare;
    bool rightSideDrawn, leftSideDrawn;
  };
  // The square's edges: 0 bottom, 1 right (x 4), 2 top, 3 left (x 0).
  const std::vector<Case> cases = {
      {"every edge outlined", {}, true, true},
      {"the right side cut", {false, true, false, false}, false, true},
      {"both sides cut", {false, true, false, true}, false, false},
      {"a list shorter than the shape", {false, true}, false, true},
  };
  // Edges past the end of bareEdges keep their outline: {false, true} speaks for edges 0 and 1
  // only, so the left side, edge 3, is still drawn.
  for (const auto& c : cases) {
    auto& face = world().create(c.what).add<eng::PolygonRenderer>();
    face.setPoints({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    face.filled = false;
    face.outlineWidth = 0.25f;
    face.bareEdges = c.bare;
    // Faces of earlier cases stay in the world, so this one is submitted by hand into a list of
    // its own.
    eng::DrawList list;
    face.submit(list);
    // Is a point just outside the square, halfway along a side, under the outline's triangles?
    auto covered = [&](Vec2 q) {
      const auto& vs = list.vertices();
      const auto& is = list.indices();
      for (std::size_t i = 0; i + 2 < is.size(); i += 3) {
        const Vec2 a = vs[is[i]].pos, b = vs[is[i + 1]].pos, t = vs[is[i + 2]].pos;
        // Twice the signed area of a triangle. The point is covered unless the three signs are
        // mixed, which works for either winding and counts a point on a border as inside.
        auto side = [](Vec2 u, Vec2 v, Vec2 w) { return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x); };
        const float d1 = side(a, b, q), d2 = side(b, t, q), d3 = side(t, a, q);
        if (!((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0))) return true;
      }
      return false;
    };
    EXPECT_EQ(covered({4.06f, 2}), c.rightSideDrawn) << c.what;
    EXPECT_EQ(covered({-0.06f, 2}), c.leftSideDrawn) << c.what;
    EXPECT_TRUE(covered({2, 4.06f}) && covered({2, -0.06f})) << c.what << ": the top and bottom keep their outline";
  }
}

TEST_F(RenderParticles, PlayStopAndEmissionGateSpawning) {
  makeCamera();
  eng::ParticleSettings s = eng::particle_presets::steam();
  s.rate = 30;
  // Equal limits give every particle exactly half a second, which makes the counts below
  // predictable.
  s.lifetimeMin = s.lifetimeMax = 0.5f;
  s.playOnAwake = false;
  auto& fx = makeEmitter(s);
  frames(10);
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_EQ(fx.particleCount(), 0u);

  fx.play();
  frames(12);  // 0.2 s at 30 per second
  EXPECT_EQ(fx.particleCount(), 6u);

  fx.setEmission(false);  // the vent rests; what was out fades
  // By now 0.6 s have passed since play(), so the earliest puffs are past their half second.
  // Switching emission off leaves isPlaying() true, unlike stop().
  frames(24);
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_LT(fx.particleCount(), 6u);
  frames(30);
  EXPECT_EQ(fx.particleCount(), 0u);

  fx.setEmission(true);
  // A tenth of a second at 30 per second gives 3 new particles.
  frames(6);
  EXPECT_EQ(fx.particleCount(), 3u);
  fx.stop();
  frames(6);
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_TRUE(fx.isAlive()) << "stopped, but the last puffs are still in the air";
  frames(60);
  EXPECT_FALSE(fx.isAlive());

  // A burst needs neither a playing emitter nor a frame to pass, and stop(true) clears the
  // particles just as promptly.
  fx.burst(5);
  EXPECT_EQ(fx.particleCount(), 5u);
  fx.stop(true);
  EXPECT_EQ(fx.particleCount(), 0u);
}

TEST_F(RenderParticles, PresetBurstsEndByThemselvesAndSteamKeepsGoing) {
  makeCamera();
  struct Case {
    const char* name;
    eng::ParticleSettings settings;
    bool oneShot;
  };
  const Case cases[] = {
      {"dust", eng::particle_presets::dust(), true},
      {"sparks", eng::particle_presets::sparks(), true},
      {"blood", eng::particle_presets::blood(), true},
      {"paper", eng::particle_presets::paper(), true},
      {"steam", eng::particle_presets::steam(), false},
  };
  for (const auto& c : cases) {
    auto& fx = makeEmitter(c.settings);  // plays on activation
    frames(4);
    ASSERT_GT(fx.particleCount(), 0u) << c.name;
    EXPECT_TRUE(fx.isVisible()) << c.name;
    eng::DrawList list;
    fx.submit(list);
    EXPECT_EQ(list.items().size(), 1u) << c.name << ": every particle in one item";
    EXPECT_EQ(list.vertices().size(), 4 * fx.particleCount()) << c.name;
    // Four seconds at 60 frames per second, long enough for the one-shot presets to run out while
    // steam keeps refilling.
    frames(240);
    EXPECT_EQ(fx.isAlive(), !c.oneShot) << c.name;
    EXPECT_EQ(fx.particleCount() > 0, !c.oneShot) << c.name;
    world().destroyImmediate(&fx.gameObject());
  }
}

TEST_F(RenderParticles, PausedGameFreezesParticles) {
  makeCamera();
  auto& fx = makeEmitter(eng::particle_presets::steam());
  frames(10);
  std::size_t n = fx.particleCount();
  eng::Rect b = fx.bounds();
  // At scale 0 the 30 frames still run but no game time passes, so nothing may spawn, age or move.
  // The bounds are compared exactly for that reason.
  engine().time().setScale(0);
  frames(30);
  EXPECT_EQ(fx.particleCount(), n);
  EXPECT_EQ(fx.bounds(), b);
}

}  // namespace
