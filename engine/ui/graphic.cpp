#include "engine/ui/graphic.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.hpp"

namespace eng {

UiMesh::Part& UiMesh::part(TextureId texture) {
  if (parts.empty() || parts.back().texture != texture) parts.push_back(Part{texture, {}, {}});
  return parts.back();
}

void UiMesh::fan(TextureId texture, const std::vector<Vertex>& polygon) {
  if (polygon.size() < 3) return;
  Part& p = part(texture);
  auto base = std::uint32_t(p.vertices.size());
  p.vertices.insert(p.vertices.end(), polygon.begin(), polygon.end());
  for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i) {
    p.indices.push_back(base);
    p.indices.push_back(base + i);
    p.indices.push_back(base + i + 1);
  }
}

void UiMesh::quad(TextureId texture, const Rect& r, const Rect& uv, Color c) {
  // uv is y-down as in the image: the rectangle's top edge takes uv.y.
  fan(texture, {{{r.x, r.y}, c, {uv.x, uv.yMax()}},
                {{r.xMax(), r.y}, c, {uv.xMax(), uv.yMax()}},
                {{r.xMax(), r.yMax()}, c, {uv.xMax(), uv.y}},
                {{r.x, r.yMax()}, c, {uv.x, uv.y}}});
}

bool UiMesh::empty() const {
  for (auto& p : parts)
    if (!p.indices.empty()) return false;
  return true;
}

float UiMesh::area() const {
  float a = 0;
  for (auto& p : parts)
    for (std::size_t i = 0; i + 2 < p.indices.size(); i += 3) {
      Vec2 A = p.vertices[p.indices[i]].pos, B = p.vertices[p.indices[i + 1]].pos, C = p.vertices[p.indices[i + 2]].pos;
      a += std::fabs((B.x - A.x) * (C.y - A.y) - (C.x - A.x) * (B.y - A.y)) * 0.5f;
    }
  return a;
}

Image& Image::setFill(FillMethod method, FillOrigin origin, bool cw) {
  type = ImageType::Filled;
  fillMethod = method;
  fillOrigin = origin;
  clockwise = cw;
  return *this;
}

void Image::setNativeSize() {
  if (!hasOwner() || !sprite.valid()) return;
  if (auto* rt = gameObject().get<RectTransform>()) rt->setSize(sprite.pixelSize);
}

namespace {

// A point of the rectangle given in unit coordinates (0..1 across, 0..1 up), with the
// matching place in the sprite.
Vertex at(const Rect& r, const Rect& uv, Vec2 t, Color c) {
  return {{r.x + t.x * r.w, r.y + t.y * r.h}, c, {uv.x + t.x * uv.w, uv.y + (1 - t.y) * uv.h}};
}

float startAngle(FillOrigin o) {
  switch (o) {
    case FillOrigin::Right: return 0;
    case FillOrigin::Top: return 90;
    case FillOrigin::Left: return 180;
    case FillOrigin::Bottom: return 270;
  }
  return 90;
}

// Where the ray from the centre at this angle leaves the unit square (unit coordinates).
// Angles are taken in the square the rectangle is stretched from, so an eighth of a turn
// always ends in a corner, whatever the rectangle's aspect.
Vec2 edgePoint(float deg) {
  float c = std::cos(deg * kDeg2Rad), s = std::sin(deg * kDeg2Rad);
  float m = std::max(std::fabs(c), std::fabs(s));
  return {0.5f + 0.5f * c / m, 0.5f + 0.5f * s / m};
}

float wrap360(float d) {
  d = std::fmod(d, 360.f);
  return d < 0 ? d + 360.f : d;
}

}  // namespace

void Image::populate(UiMesh& out, const Rect& r, const UiContext&) const {
  Color c = drawColor();
  Rect uv = sprite.valid() ? sprite.uv : Rect{0, 0, 1, 1};
  TextureId tex = sprite.valid() ? sprite.texture : 0;
  if (r.w <= 0 || r.h <= 0) return;
  if (type == ImageType::Simple) {
    out.quad(tex, r, uv, c);
    return;
  }
  float f = clamp01(fillAmount);
  if (f <= 0) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    bool horizontal = fillMethod == FillMethod::Horizontal;
    bool fromFar = horizontal ? fillOrigin == FillOrigin::Right : fillOrigin == FillOrigin::Top;
    float a = fromFar ? 1 - f : 0, b = fromFar ? 1 : f;
    Vec2 t0 = horizontal ? Vec2{a, 0} : Vec2{0, a};
    Vec2 t1 = horizontal ? Vec2{b, 1} : Vec2{1, b};
    out.fan(tex, {at(r, uv, {t0.x, t0.y}, c), at(r, uv, {t1.x, t0.y}, c), at(r, uv, {t1.x, t1.y}, c),
                  at(r, uv, {t0.x, t1.y}, c)});
    return;
  }
  // Radial: a fan from the centre over the swept part of the square's outline, through every
  // corner the sweep passes.
  float sweep = 360.f * f;
  float start = startAngle(fillOrigin);
  float dir = clockwise ? -1.f : 1.f;
  std::vector<std::pair<float, Vec2>> corners;
  for (float corner : {45.f, 135.f, 225.f, 315.f}) {
    float along = wrap360(dir * (corner - start));
    if (along > 0 && along < sweep) corners.emplace_back(along, edgePoint(corner));
  }
  std::sort(corners.begin(), corners.end(), [](auto& x, auto& y) { return x.first < y.first; });
  std::vector<Vertex> poly;
  poly.push_back(at(r, uv, {0.5f, 0.5f}, c));
  poly.push_back(at(r, uv, edgePoint(start), c));
  for (auto& [along, p] : corners) poly.push_back(at(r, uv, p, c));
  poly.push_back(at(r, uv, edgePoint(start + dir * sweep), c));
  out.fan(tex, poly);
}

}  // namespace eng
