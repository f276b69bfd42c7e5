#include "engine/render/sprite_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/render_system.hpp"

namespace eng {

namespace {
// More tiles than this in one sprite means a wrong size, not a rope; draw it stretched instead.
constexpr int kMaxTiles = 4096;
}  // namespace

void SpriteRenderer::setSprite(std::string_view name) {
  if (RenderSystem* rs = renderSystem())
    sprite = rs->atlases().sprite(name);
  else
    sprite = Sprite{};
}

Vec2 SpriteRenderer::drawnSize() const {
  if (drawMode == SpriteDrawMode::Simple) return sprite.worldSize();
  return {std::max(0.f, size.x), std::max(0.f, size.y)};
}

void SpriteRenderer::setDrawMode(SpriteDrawMode mode) {
  if (drawMode == SpriteDrawMode::Simple && mode != SpriteDrawMode::Simple) size = sprite.worldSize();
  drawMode = mode;
}

void SpriteRenderer::localRect(float r[4]) const {
  const Vec2 s = drawnSize();
  float x0 = -sprite.pivot.x * s.x, x1 = x0 + s.x;
  float y0 = -sprite.pivot.y * s.y, y1 = y0 + s.y;
  // A flip mirrors about the origin and keeps the image's own corners with it.
  if (flipX) x0 = -x0, x1 = -x1;
  if (flipY) y0 = -y0, y1 = -y1;
  r[0] = x0, r[1] = y0, r[2] = x1, r[3] = y1;
}

Rect SpriteRenderer::localBounds() const {
  float r[4];
  localRect(r);
  return Rect::fromMinMax({std::min(r[0], r[2]), std::min(r[1], r[3])}, {std::max(r[0], r[2]), std::max(r[1], r[3])});
}

void SpriteRenderer::corners(Vec2 out[4]) const {
  float r[4];
  localRect(r);
  const Mat4& m = transform().localToWorld();
  const Vec2 local[4] = {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}};
  for (int i = 0; i < 4; ++i) out[i] = m.point({local[i].x, local[i].y, 0}).xy();
}

Rect SpriteRenderer::bounds() const {
  Vec2 c[4];
  corners(c);
  Rect r{c[0].x, c[0].y, 0, 0};
  for (int i = 1; i < 4; ++i) r = r.encapsulate(c[i]);
  return r;
}

namespace {

// One axis of a tiled sprite: the pieces covering [lo, hi] on a grid of step `tile` through `origin`,
// each with the fraction of the tile it shows (from, to: 0..1 of the tile, along the axis).
struct Piece {
  float a, b;        // local coordinates
  float from, to;    // part of the tile
};
std::vector<Piece> tilePieces(float lo, float hi, float tile, float origin) {
  std::vector<Piece> out;
  if (hi <= lo || tile <= 0) return out;
  const float k = std::floor((lo - origin) / tile + 1e-4f);
  for (float start = origin + k * tile; start < hi - 1e-6f; start += tile) {
    const float a = std::max(lo, start), b = std::min(hi, start + tile);
    if (b - a > 1e-6f) out.push_back({a, b, (a - start) / tile, (b - start) / tile});
  }
  return out;
}

}  // namespace

void SpriteRenderer::submitTiled(DrawList& out) {
  const Vec2 own = sprite.worldSize();
  const Vec2 s = drawnSize();
  const float x0 = -sprite.pivot.x * s.x, y0 = -sprite.pivot.y * s.y;
  // The tile at the pivot sits where the Simple sprite would.
  auto xs = tilePieces(x0, x0 + s.x, own.x, -sprite.pivot.x * own.x);
  auto ys = tilePieces(y0, y0 + s.y, own.y, -sprite.pivot.y * own.y);
  const Mat4& m = transform().localToWorld();
  const float depth = transform().position().z;
  for (const Piece& py : ys)
    for (const Piece& px : xs) {
      float ax = px.a, bx = px.b;
      if (flipX) ax = -ax, bx = -bx;
      float ay = py.a, by = py.b;
      if (flipY) ay = -ay, by = -by;
      const Vec2 local[4] = {{ax, ay}, {bx, ay}, {bx, by}, {ax, by}};
      Vec2 c[4];
      for (int i = 0; i < 4; ++i) c[i] = m.point({local[i].x, local[i].y, 0}).xy();
      // The uv rect runs y down: the tile's bottom is the rect's bottom edge.
      const Rect& uv = sprite.uv;
      const Rect part{uv.x + uv.w * px.from, uv.y + uv.h * (1 - py.to), uv.w * (px.to - px.from),
                      uv.h * (py.to - py.from)};
      out.quad(DrawSpace::World, sortingLayer, orderInLayer, sprite.texture, c, part, color, depth);
    }
}

void SpriteRenderer::submit(DrawList& out) {
  if (!sprite.valid() || color.a <= 0) return;
  if (drawMode == SpriteDrawMode::Tiled) {
    const Vec2 own = sprite.worldSize(), s = drawnSize();
    if (s.x <= 0 || s.y <= 0) return;
    if (own.x > 0 && own.y > 0 && std::ceil(s.x / own.x + 1) * std::ceil(s.y / own.y + 1) <= kMaxTiles) {
      submitTiled(out);
      return;
    }
  }
  Vec2 c[4];
  corners(c);
  out.quad(DrawSpace::World, sortingLayer, orderInLayer, sprite.texture, c, sprite.uv, color, transform().position().z);
}

}  // namespace eng
