#include "engine/render/sprite_renderer.hpp"

#include <algorithm>

#include "engine/render/render_system.hpp"

namespace eng {

void SpriteRenderer::setSprite(std::string_view name) {
  if (RenderSystem* rs = renderSystem())
    sprite = rs->atlases().sprite(name);
  else
    sprite = Sprite{};
}

Rect SpriteRenderer::localBounds() const {
  Vec2 size = sprite.worldSize();
  float x0 = -sprite.pivot.x * size.x, x1 = x0 + size.x;
  float y0 = -sprite.pivot.y * size.y, y1 = y0 + size.y;
  if (flipX) std::swap(x0, x1), x0 = -x0, x1 = -x1;
  if (flipY) std::swap(y0, y1), y0 = -y0, y1 = -y1;
  return Rect::fromMinMax({x0, y0}, {x1, y1});
}

void SpriteRenderer::corners(Vec2 out[4]) const {
  Vec2 size = sprite.worldSize();
  float x0 = -sprite.pivot.x * size.x, x1 = x0 + size.x;
  float y0 = -sprite.pivot.y * size.y, y1 = y0 + size.y;
  // A flip mirrors about the origin and keeps the image's own corners with it.
  if (flipX) x0 = -x0, x1 = -x1;
  if (flipY) y0 = -y0, y1 = -y1;
  const Mat4& m = transform().localToWorld();
  const Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int i = 0; i < 4; ++i) out[i] = m.point({local[i].x, local[i].y, 0}).xy();
}

Rect SpriteRenderer::bounds() const {
  Vec2 c[4];
  corners(c);
  Rect r{c[0].x, c[0].y, 0, 0};
  for (int i = 1; i < 4; ++i) r = r.encapsulate(c[i]);
  return r;
}

void SpriteRenderer::submit(DrawList& out) {
  if (!sprite.valid() || color.a <= 0) return;
  Vec2 c[4];
  corners(c);
  out.quad(DrawSpace::World, sortingLayer, orderInLayer, sprite.texture, c, sprite.uv, color, transform().position().z);
}

}  // namespace eng
