#include "engine/render/software_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_types.hpp"

namespace eng::software_geometry {

namespace {

// Corners this close (output pixels) lie on one edge: a half turn about the vertical axis
// leaves a sprite's corners apart by float noise, far below anything a pixel could show.
constexpr float kSnap = 1.f / 256;
// Each level quarters a triangle: ten make pieces a million times smaller, and pieces off the
// output are dropped on the way down, so even a sprite blown far past the screen stays cheap.
constexpr int kMaxLevel = 10;

bool sameColour(const OutVertex& a, const OutVertex& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool sharesEdge(const int* a, const int* b) {
  int n = 0;
  for (int p = 0; p < 3; ++p)
    for (int q = 0; q < 3; ++q) n += a[p] == b[q];
  return n >= 2;
}

// Two triangles covering an upright rectangle with the texture upright on it (u along x, v
// along y) in one colour, appended as corners (bottom-left, bottom-right, top-right, top-left)
// split by kQuadIndices: the shape SDL copies as a rectangle. False for anything else.
bool appendRectangle(const OutVertex* v, const int* a, const int* b, std::vector<OutVertex>& outV,
                     std::vector<int>& outI) {
  int corners[4];
  int n = 0, shared = 0;
  for (int k = 0; k < 3; ++k) corners[n++] = a[k];
  if (a[0] == a[1] || a[1] == a[2] || a[0] == a[2] || b[0] == b[1] || b[1] == b[2] || b[0] == b[2]) return false;
  for (int k = 0; k < 3; ++k) {
    if (b[k] == a[0] || b[k] == a[1] || b[k] == a[2]) {
      ++shared;
    } else {
      if (n == 4) return false;
      corners[n++] = b[k];
    }
  }
  if (shared != 2 || n != 4) return false;

  float xl = v[corners[0]].x, xr = xl, yt = v[corners[0]].y, yb = yt;
  for (int c : corners) {
    xl = std::min(xl, v[c].x), xr = std::max(xr, v[c].x);
    yt = std::min(yt, v[c].y), yb = std::max(yb, v[c].y);
  }
  if (xr - xl <= kSnap || yb - yt <= kSnap) return false;

  OutVertex q[4];
  int slotOf[4];
  bool seen[4] = {false, false, false, false};
  for (int k = 0; k < 4; ++k) {
    const OutVertex& p = v[corners[k]];
    const bool left = std::fabs(p.x - xl) <= kSnap, right = std::fabs(p.x - xr) <= kSnap;
    const bool top = std::fabs(p.y - yt) <= kSnap, bottom = std::fabs(p.y - yb) <= kSnap;
    if (left == right || top == bottom) return false;
    const int slot = bottom ? (left ? 0 : 1) : (right ? 2 : 3);
    if (seen[slot]) return false;
    seen[slot] = true;
    slotOf[k] = slot;
    q[slot] = p;
  }
  // The shared pair is a diagonal; two triangles on one side would overlap, not tile.
  int sharedSlots[3], m = 0;
  for (int k = 0; k < 3; ++k)
    if (b[0] == a[k] || b[1] == a[k] || b[2] == a[k]) sharedSlots[m++] = slotOf[k];
  if (m != 2 || (sharedSlots[0] + 2) % 4 != sharedSlots[1]) return false;

  if (q[0].u != q[3].u || q[1].u != q[2].u || q[0].v != q[1].v || q[3].v != q[2].v) return false;
  for (int k = 1; k < 4; ++k)
    if (!sameColour(q[0], q[k])) return false;

  q[0].x = q[3].x = xl;
  q[1].x = q[2].x = xr;
  q[0].y = q[1].y = yb;
  q[2].y = q[3].y = yt;
  const int base = int(outV.size());
  outV.insert(outV.end(), q, q + 4);
  for (std::uint32_t i : kQuadIndices) outI.push_back(base + int(i));
  return true;
}

// How many times a textured triangle must be quartered to stay under the overflow.
int levelFor(const OutVertex& a, const OutVertex& b, const OutVertex& c, Vec2 tex) {
  if (tex.x <= 0 || tex.y <= 0) return 0;
  double texel = 0;
  for (const OutVertex* p : {&a, &b, &c})
    texel = std::max({texel, std::fabs(double(p->u)) * tex.x, std::fabs(double(p->v)) * tex.y});
  texel += 1;
  const double area =
      std::fabs(double(b.x - a.x) * double(c.y - a.y) - double(b.y - a.y) * double(c.x - a.x)) * 0.5;
  // Rounding corners outward to the 1/2-pixel grid grows a triangle by up to half its outline.
  const double outline = double(std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x})) +
                         double(std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y}));
  int level = 0;
  double scaleArea = 1, scaleOutline = 1;
  while (level < kMaxLevel && (area * scaleArea + outline * scaleOutline) * texel >= kSafeProduct) {
    ++level;
    scaleArea *= 0.25;
    scaleOutline *= 0.5;
  }
  return level;
}

// Computed the same whichever way round the edge is walked, so neighbours cut along a shared
// edge meet at identical points and leave no cracks.
OutVertex midpoint(const OutVertex& a, const OutVertex& b) {
  auto mid8 = [](std::uint8_t x, std::uint8_t y) { return std::uint8_t((int(x) + int(y) + 1) / 2); };
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, mid8(a.r, b.r), mid8(a.g, b.g), mid8(a.b, b.b), mid8(a.a, b.a),
          (a.u + b.u) * 0.5f, (a.v + b.v) * 0.5f};
}

void appendCut(const OutVertex& a, const OutVertex& b, const OutVertex& c, int level, Vec2 output,
               std::vector<OutVertex>& outV, std::vector<int>& outI) {
  if (std::max({a.x, b.x, c.x}) < 0 || std::min({a.x, b.x, c.x}) > output.x || std::max({a.y, b.y, c.y}) < 0 ||
      std::min({a.y, b.y, c.y}) > output.y)
    return;
  if (level == 0) {
    const int base = int(outV.size());
    outV.push_back(a);
    outV.push_back(b);
    outV.push_back(c);
    outI.push_back(base);
    outI.push_back(base + 1);
    outI.push_back(base + 2);
    return;
  }
  const OutVertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
  appendCut(a, ab, ca, level - 1, output, outV, outI);
  appendCut(ab, b, bc, level - 1, output, outV, outI);
  appendCut(ca, bc, c, level - 1, output, outV, outI);
  appendCut(ab, bc, ca, level - 1, output, outV, outI);
}

}  // namespace

void fit(const OutVertex* v, std::uint32_t vertexCount, const int* idx, std::uint32_t indexCount, Vec2 tex,
         Vec2 output, std::vector<OutVertex>& outV, std::vector<int>& outI) {
  outV.clear();
  outI.clear();
  // Triangles left whole keep their shared corners, so SDL sees them as they were given.
  std::vector<int> remap(vertexCount, -1);
  auto keep = [&](int i) {
    if (remap[std::size_t(i)] < 0) {
      remap[std::size_t(i)] = int(outV.size());
      outV.push_back(v[i]);
    }
    outI.push_back(remap[std::size_t(i)]);
  };
  const std::uint32_t triangles = indexCount / 3;
  std::uint32_t t = 0;
  while (t < triangles) {
    const int* a = idx + 3 * t;
    if (t + 1 < triangles && appendRectangle(v, a, a + 3, outV, outI)) {
      t += 2;
      continue;
    }
    // A run of triangles joined edge to edge (a turned quad, a fan) is cut to one depth, so no
    // corner of one lands mid-edge on its neighbour.
    std::uint32_t end = t + 1;
    while (end < triangles && sharesEdge(idx + 3 * (end - 1), idx + 3 * end)) ++end;
    int level = 0;
    for (std::uint32_t k = t; k < end; ++k) {
      const int* tri = idx + 3 * k;
      level = std::max(level, levelFor(v[tri[0]], v[tri[1]], v[tri[2]], tex));
    }
    for (std::uint32_t k = t; k < end; ++k) {
      const int* tri = idx + 3 * k;
      if (level == 0) {
        for (int n = 0; n < 3; ++n) keep(tri[n]);
      } else {
        appendCut(v[tri[0]], v[tri[1]], v[tri[2]], level, output, outV, outI);
      }
    }
    t = end;
  }
}

}  // namespace eng::software_geometry
