/*
 * Turns point lists into indexed triangles: ear clipping fills a polygon, and a stroker puts a
 * pair of offset vertices at each point and joins the pairs into quads. The polygon component
 * keeps its fill triangles as indices into its local points, so they survive a move of the object
 * and are recomputed only by the first submit() after setPoints() that has enough points. Both
 * components take points to world space before stroking, with member buffers as scratch, and
 * bounds() applies the same transform.
 */
#include "engine/render/shapes.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Twice the signed area of triangle abc: positive when c lies left of the line from a to b, zero
// when the three are in line.
float cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

float signedArea(std::span<const Vec2> p) {
  float a = 0;
  // Shoelace sum with j trailing i, starting at the last point so the closing edge is counted. A
  // counter-clockwise unit square gives 1; an empty span never enters the loop.
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
  return a * 0.5f;
}

bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Counter-clockwise triangle; points on an edge count as inside, which keeps ears honest.
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

Rect grow(Rect r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

}  // namespace

std::vector<std::uint32_t> triangulate(std::span<const Vec2> poly) {
  std::vector<std::uint32_t> out;
  const std::size_t n = poly.size();
  if (n < 3) return out;
  std::vector<std::uint32_t> v(n);
  // Ear clipping on a counter-clockwise copy of the index ring.
  bool ccw = signedArea(poly) >= 0;
  for (std::size_t i = 0; i < n; ++i) v[i] = std::uint32_t(ccw ? i : n - 1 - i);
  std::size_t guard = 0;
  // A pass either removes one index or returns, so the ring shrinks until three are left; guard is
  // a second bound on the loop. For the square (0,0), (1,0), (1,1), (0,1) the first ear is 3, 0, 1
  // and the closing triangle 1, 2, 3.
  while (v.size() > 3 && guard < n * n) {
    ++guard;
    bool clipped = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
      std::uint32_t ia = v[(i + v.size() - 1) % v.size()], ib = v[i], ic = v[(i + 1) % v.size()];
      Vec2 a = poly[ia], b = poly[ib], c = poly[ic];
      float cr = cross(a, b, c);
      if (cr <= 0) {
        // A straight or doubled-back point adds nothing; drop it without a triangle.
        if (cr == 0) {
          v.erase(v.begin() + std::ptrdiff_t(i));
          clipped = true;
          break;
        }
        // A negative cross is a reflex corner, which cannot be an ear until its neighbours are
        // clipped.
        continue;
      }
      bool ear = true;
      for (std::uint32_t k : v) {
        if (k == ia || k == ib || k == ic) continue;
        Vec2 p = poly[k];
        // A point repeated under another index sits exactly on a corner. The edge-inclusive test
        // would count it as inside and block the ear.
        if (p == a || p == b || p == c) continue;
        if (inTriangle(p, a, b, c)) {
          ear = false;
          break;
        }
      }
      if (!ear) continue;
      out.insert(out.end(), {ia, ib, ic});
      v.erase(v.begin() + std::ptrdiff_t(i));
      clipped = true;
      break;
    }
    if (!clipped) {
      // A polygon that crosses itself has no ear left: cover the rest with a fan.
      for (std::size_t i = 1; i + 1 < v.size(); ++i) out.insert(out.end(), {v[0], v[i], v[i + 1]});
      return out;
    }
  }
  if (v.size() == 3 && cross(poly[v[0]], poly[v[1]], poly[v[2]]) != 0) out.insert(out.end(), {v[0], v[1], v[2]});
  return out;
}

void strokePolyline(std::span<const Vec2> pts, bool closed, float width, Color color, std::vector<Vertex>& verts,
                    std::vector<std::uint32_t>& idx) {
  // Drop repeated points: they have no direction to offset along.
  std::vector<Vec2> p;
  p.reserve(pts.size());
  for (auto& q : pts)
    if (p.empty() || (q - p.back()).sqrLength() > 1e-12f) p.push_back(q);
  if (closed && p.size() > 2 && (p.front() - p.back()).sqrLength() <= 1e-12f) p.pop_back();
  const std::size_t n = p.size();
  if (n < 2 || width <= 0) return;
  // Closing two points would lay a second quad over the first, so they become one open segment.
  if (n == 2) closed = false;
  const float hw = width * 0.5f;
  const float limit = hw * 3;  // longest miter before it is clipped
  auto normal = [](Vec2 a, Vec2 b) {
    Vec2 d = (b - a).normalized();
    return Vec2{-d.y, d.x};
  };
  // Indices start after the vertices already there, which lets submit() put several runs into one
  // pair of lists.
  const std::uint32_t base = std::uint32_t(verts.size());
  for (std::size_t i = 0; i < n; ++i) {
    bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
    Vec2 nPrev = hasPrev ? normal(p[(i + n - 1) % n], p[i]) : Vec2{};
    Vec2 nNext = hasNext ? normal(p[i], p[(i + 1) % n]) : Vec2{};
    Vec2 off;
    if (!hasPrev)
      off = nNext * hw;
    else if (!hasNext)
      off = nPrev * hw;
    else {
      // The miter follows the bisector of the two edge normals, and hw / cosHalf keeps both edges
      // hw away from the centre line. A right-angle turn has cosHalf 0.707, so the corner moves
      // 1.41 * hw; the limit takes over once cosHalf drops below 1/3.
      Vec2 m = (nPrev + nNext).normalized();
      float cosHalf = Vec2::dot(m, nNext);
      // When the line doubles back the normals cancel and leave no bisector, so the next edge's
      // normal is used.
      if (m.sqrLength() < 1e-12f || cosHalf < 1e-3f) {
        off = nNext * hw;
      } else {
        float len = std::min(hw / cosHalf, limit);
        off = m * len;
      }
    }
    verts.push_back({p[i] + off, color, {0, 0}});
    verts.push_back({p[i] - off, color, {0, 0}});
  }
  const std::size_t segs = closed ? n : n - 1;
  for (std::size_t s = 0; s < segs; ++s) {
    // Point s owns vertices 2s (left) and 2s + 1 (right); the modulo joins the last pair to the
    // first on a closed stroke.
    std::uint32_t a = base + std::uint32_t(2 * s), b = base + std::uint32_t(2 * ((s + 1) % n));
    idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
  }
}

// ---------------------------------------------------------------- PolygonRenderer

void PolygonRenderer::setPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  dirty_ = true;
}

void PolygonRenderer::rebuild() {
  triangles_ = triangulate(points_);
  dirty_ = false;
}

Rect PolygonRenderer::bounds() const {
  if (points_.empty()) return Rect::fromCenter(transform().position().xy(), {});
  const Mat4& m = transform().localToWorld();
  Vec2 first = m.point({points_[0].x, points_[0].y, 0}).xy();
  Rect r{first.x, first.y, 0, 0};
  for (auto& q : points_) r = r.encapsulate(m.point({q.x, q.y, 0}).xy());
  return grow(r, outlineWidth * 0.5f);
}

void PolygonRenderer::submit(DrawList& out) {
  // Two points have no fill but can still be outlined, as a single segment.
  if (points_.size() < 2) return;
  if (dirty_) rebuild();
  const Mat4& m = transform().localToWorld();
  const float z = transform().position().z;
  if (filled && fillColor.a > 0 && !triangles_.empty()) {
    scratch_.clear();
    for (auto& q : points_) scratch_.push_back({m.point({q.x, q.y, 0}).xy(), fillColor, {0, 0}});
    out.add(DrawSpace::World, sortingLayer, orderInLayer, 0, scratch_, triangles_, z);
  }
  if (outlineWidth > 0 && outlineColor.a > 0) {
    // Stroked in world space so a scaled object keeps the outline width it asked for.
    world_.clear();
    for (auto& q : points_) world_.push_back(m.point({q.x, q.y, 0}).xy());
    scratch_.clear();
    outlineIdx_.clear();
    const std::size_t n = world_.size();
    // The list may be shorter than the points; edges past its end count as outlined.
    auto bare = [&](std::size_t e) { return e < bareEdges.size() && bareEdges[e]; };
    std::size_t first = n;  // an edge with no outline, where the open runs start and end
    for (std::size_t e = 0; e < n && first == n; ++e)
      if (bare(e)) first = e;
    if (first == n) {
      strokePolyline(world_, true, outlineWidth, outlineColor, scratch_, outlineIdx_);
    } else {
      // Each run of outlined edges between two bare ones is stroked as an open line.
      auto& run = run_;
      run.clear();
      // Starts just after a bare edge and ends on it, so a run that passes point 0 stays whole.
      // With four points and edge 1 bare, the walk takes edges 2, 3, 0 and strokes points 2, 3, 0,
      // 1 when k reaches 4.
      for (std::size_t k = 1; k <= n; ++k) {
        const std::size_t e = (first + k) % n;
        if (run.empty()) run.push_back(world_[e]);
        if (bare(e) || k == n) {
          // Two bare edges in a row leave a run of one point, which has nothing to stroke.
          if (run.size() > 1) strokePolyline(run, false, outlineWidth, outlineColor, scratch_, outlineIdx_);
          run.clear();
        } else {
          run.push_back(world_[(e + 1) % n]);
        }
      }
    }
    out.add(DrawSpace::World, sortingLayer, orderInLayer, 0, scratch_, outlineIdx_, z);
  }
}

// ---------------------------------------------------------------- LineRenderer

Rect LineRenderer::bounds() const {
  if (points_.empty()) return Rect::fromCenter(transform().position().xy(), {});
  const Mat4& m = transform().localToWorld();
  // Must pick the space as submit() does, or the bounds would not match the drawn line.
  auto at = [&](Vec2 q) { return worldSpace ? q : m.point({q.x, q.y, 0}).xy(); };
  Vec2 first = at(points_[0]);
  Rect r{first.x, first.y, 0, 0};
  for (auto& q : points_) r = r.encapsulate(at(q));
  return grow(r, width * 0.5f);
}

void LineRenderer::submit(DrawList& out) {
  if (points_.size() < 2 || color.a <= 0) return;
  const Mat4& m = transform().localToWorld();
  world_.clear();
  for (auto& q : points_) world_.push_back(worldSpace ? q : m.point({q.x, q.y, 0}).xy());
  vertices_.clear();
  indices_.clear();
  strokePolyline(world_, loop, width, color, vertices_, indices_);
  out.add(DrawSpace::World, sortingLayer, orderInLayer, 0, vertices_, indices_, transform().position().z);
}

}  // namespace eng
