#pragma once
// A sprite on its object's transform: pivot at the object's origin, one world unit per
// pixelsPerUnit source pixels, tinted. A half turn about Y (or a negative scale) mirrors it;
// flipX/flipY mirror it about the origin without touching the transform.
//
// Draw modes: Simple draws the sprite at its own size. Sliced stretches it to `size` (world
// units, before the transform), Tiled repeats it at its own size over `size`, one tile where the
// Simple sprite would be and the rest laid out from it, so the tile at the pivot stays put while
// the rest grows or shrinks (a rope hanging from its top keeps its top strands still). In both the pivot keeps
// its place in the drawn rectangle.
#include <string_view>

#include "engine/render/draw_types.hpp"

namespace eng {

enum class SpriteDrawMode : std::uint8_t { Simple, Sliced, Tiled };

class SpriteRenderer final : public RendererComponent {
  ENG_COMPONENT(SpriteRenderer)
 public:
  Sprite sprite;
  Color color = Color::white();  // tint; its alpha is the sprite's opacity
  bool flipX = false, flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec2 size{1, 1};  // drawn size in the Sliced and Tiled modes; negative parts count as 0

  // The drawn size before the transform: the sprite's own in Simple mode, else `size`.
  Vec2 drawnSize() const;
  // Switches to a mode that draws `size`, starting from the sprite's own size (as an editor does).
  void setDrawMode(SpriteDrawMode mode);

  // By "atlas/region" through the render system's atlases (the checker if missing).
  void setSprite(std::string_view name);
  void setSprite(const Sprite& s) { sprite = s; }
  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }

  // The sprite's rectangle before the transform, in local units (flips applied).
  Rect localBounds() const;
  // World-space axis-aligned bounds of the drawn quad.
  Rect bounds() const override;
  Vec2 boundsCenter() const { return bounds().center(); }
  Vec2 boundsSize() const { return bounds().size(); }
  float top() const { return bounds().yMax(); }
  float bottom() const { return bounds().y; }
  float pixelsPerUnit() const { return sprite.pixelsPerUnit; }

  void submit(DrawList& out) override;
  void usedTextures(std::vector<TextureId>& out) const override {
    if (sprite.texture) out.push_back(sprite.texture);
  }

 private:
  // The drawn rectangle before the transform, flips applied: x0, y0, x1, y1.
  void localRect(float r[4]) const;
  void corners(Vec2 out[4]) const;
  void submitTiled(DrawList& out);
};

}  // namespace eng
