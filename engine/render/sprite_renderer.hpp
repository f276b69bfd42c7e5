#pragma once
// A sprite on its object's transform: pivot at the object's origin, one world unit per
// pixelsPerUnit source pixels, tinted. A half turn about Y (or a negative scale) mirrors it;
// flipX/flipY mirror it about the origin without touching the transform.
#include <string_view>

#include "engine/render/draw_types.hpp"

namespace eng {

enum class SpriteDrawMode : std::uint8_t { Simple };

class SpriteRenderer final : public RendererComponent {
  ENG_COMPONENT(SpriteRenderer)
 public:
  Sprite sprite;
  Color color = Color::white();  // tint; its alpha is the sprite's opacity
  bool flipX = false, flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;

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

 private:
  void corners(Vec2 out[4]) const;
};

}  // namespace eng
