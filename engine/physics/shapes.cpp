// Turning collider outlines into Box2D shapes: matrices, mirroring, and splitting polygons
// into the small convex pieces Box2D accepts.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.hpp"

namespace eng::detail {

namespace {

// Box2D refuses vertices closer than its slop; stay clear of that.
constexpr float kWeld = 2.0f * b2_linearSlop;
constexpr float kMinArea = 1e-5f;

float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

float signedArea(const std::vector<Vec2>& p) {
  float s = 0;
  for (std::size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % n];
    s += a.x * b.y - b.x * a.y;
  }
  return s * 0.5f;
}

// Drops points that sit on their predecessor (and a closing point equal to the first).
void weld(std::vector<Vec2>& p, bool closed) {
  std::vector<Vec2> out;
  out.reserve(p.size());
  for (auto& v : p)
    if (out.empty() || (v - out.back()).sqrLength() > kWeld * kWeld) out.push_back(v);
  if (closed)
    while (out.size() > 1 && (out.back() - out.front()).sqrLength() <= kWeld * kWeld) out.pop_back();
  p = std::move(out);
}

bool convex(const std::vector<Vec2>& p) {
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i)
    if (cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < -1e-6f) return false;
  return true;
}

bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon.
void triangulate(const std::vector<Vec2>& p, std::vector<std::vector<Vec2>>& out) {
  std::vector<std::size_t> idx(p.size());
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  std::size_t guard = 0;
  while (idx.size() > 3 && guard++ < p.size() * p.size()) {
    bool clipped = false;
    for (std::size_t i = 0; i < idx.size(); ++i) {
      std::size_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      const Vec2 &a = p[ia], &b = p[ib], &c = p[ic];
      if (cross(a, b, c) <= 1e-7f) continue;
      bool ear = true;
      for (std::size_t j : idx)
        if (j != ia && j != ib && j != ic && inTriangle(p[j], a, b, c)) {
          ear = false;
          break;
        }
      if (!ear) continue;
      out.push_back({a, b, c});
      idx.erase(idx.begin() + std::ptrdiff_t(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not simple; keep what was clipped
  }
  if (idx.size() == 3) out.push_back({p[idx[0]], p[idx[1]], p[idx[2]]});
}

bool addPolygon(std::vector<Vec2> piece, std::vector<BuiltShape>& out) {
  // Box2D also welds anywhere in the piece, not only neighbours.
  std::vector<Vec2> uniq;
  for (auto& v : piece) {
    bool dup = false;
    for (auto& u : uniq)
      if ((v - u).sqrLength() <= kWeld * kWeld) dup = true;
    if (!dup) uniq.push_back(v);
  }
  if (uniq.size() < 3 || std::fabs(signedArea(uniq)) < kMinArea) return false;
  BuiltShape s;
  s.type = b2Shape::e_polygon;
  b2Vec2 v[b2_maxPolygonVertices];
  int n = int(std::min<std::size_t>(uniq.size(), b2_maxPolygonVertices));
  for (int i = 0; i < n; ++i) v[i].Set(uniq[std::size_t(i)].x, uniq[std::size_t(i)].y);
  s.polygon.Set(v, n);
  out.push_back(std::move(s));
  return true;
}

void addOutline(std::vector<Vec2> pts, std::vector<BuiltShape>& out) {
  weld(pts, true);
  if (pts.size() < 3) return;
  float area = signedArea(pts);
  if (std::fabs(area) < kMinArea) return;
  if (area < 0) std::reverse(pts.begin(), pts.end());
  if (convex(pts)) {
    const std::size_t n = pts.size();
    if (n <= std::size_t(b2_maxPolygonVertices)) {
      addPolygon(pts, out);
      return;
    }
    // A fan of pieces that share the first vertex; each is convex as a part of a convex whole.
    for (std::size_t start = 1; start + 1 < n; start += b2_maxPolygonVertices - 2) {
      std::vector<Vec2> piece{pts[0]};
      for (std::size_t k = start; k < n && piece.size() < std::size_t(b2_maxPolygonVertices); ++k) piece.push_back(pts[k]);
      addPolygon(piece, out);
    }
    return;
  }
  std::vector<std::vector<Vec2>> tris;
  triangulate(pts, tris);
  for (auto& t : tris) addPolygon(t, out);
}

}  // namespace

bool Affine2::near(const Affine2& o, float eps) const {
  return std::fabs(a - o.a) <= eps && std::fabs(b - o.b) <= eps && std::fabs(c - o.c) <= eps &&
         std::fabs(d - o.d) <= eps && std::fabs(tx - o.tx) <= eps && std::fabs(ty - o.ty) <= eps;
}

Affine2 relativeTo(const b2Transform& f, const Affine2& m) {
  // Inverse rotation of the frame applied to m's columns and to its translation less the frame's.
  const float cs = f.q.c, sn = f.q.s;
  auto rot = [&](float x, float y) { return Vec2{cs * x + sn * y, -sn * x + cs * y}; };
  Vec2 c0 = rot(m.a, m.b), c1 = rot(m.c, m.d), t = rot(m.tx - f.p.x, m.ty - f.p.y);
  return {c0.x, c0.y, c1.x, c1.y, t.x, t.y};
}

Pose2 poseOf(const Mat4& m) {
  Pose2 p;
  p.p.Set(m.m[12], m.m[13]);
  float det = m.m[0] * m.m[5] - m.m[1] * m.m[4];
  p.mirrored = det < 0;
  p.angle = p.mirrored ? std::atan2(-m.m[1], -m.m[0]) : std::atan2(m.m[1], m.m[0]);
  return p;
}

void buildShapes(const std::vector<Collider2D::Part>& parts, const Affine2& m, std::vector<BuiltShape>& out) {
  out.clear();
  const bool flip = m.det() < 0;
  const float scale = std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
  for (auto& part : parts) {
    std::vector<Vec2> pts;
    pts.reserve(part.points.size());
    for (auto& v : part.points) pts.push_back(m.apply(v));
    switch (part.kind) {
      case Collider2D::Part::Kind::Circle: {
        float r = part.radius * scale;
        if (pts.empty() || !(r > b2_linearSlop * 0.5f)) break;
        BuiltShape s;
        s.type = b2Shape::e_circle;
        s.circle.m_p.Set(pts[0].x, pts[0].y);
        s.circle.m_radius = r;
        out.push_back(std::move(s));
        break;
      }
      case Collider2D::Part::Kind::Polygon:
        addOutline(std::move(pts), out);
        break;
      case Collider2D::Part::Kind::Edges:
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
          if ((pts[i + 1] - pts[i]).sqrLength() <= kWeld * kWeld) continue;
          BuiltShape s;
          s.type = b2Shape::e_edge;
          s.edge.SetTwoSided({pts[i].x, pts[i].y}, {pts[i + 1].x, pts[i + 1].y});
          out.push_back(std::move(s));
        }
        break;
      case Collider2D::Part::Kind::Chain: {
        weld(pts, part.loop);
        if (part.loop) {
          if (pts.size() < 3 || std::fabs(signedArea(pts)) < kMinArea) break;
          // Box2D's loop is solid outside when counter-clockwise.
          if (signedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
        } else {
          if (pts.size() < 2) break;
          // Box2D's open chain is solid on the right of travel; ours on the left, and a mirror
          // turns travel around.
          if (!flip) std::reverse(pts.begin(), pts.end());
        }
        BuiltShape s;
        s.type = b2Shape::e_chain;
        s.loop = part.loop;
        for (auto& v : pts) s.chain.emplace_back(v.x, v.y);
        out.push_back(std::move(s));
        break;
      }
    }
  }
}

}  // namespace eng::detail
