#pragma once
// What the interface draws: graphics make triangles in their object's local rectangle; the UI
// system carries them into canvas pixels and hands them to the draw list. A graphic marked as
// a raycast target also takes touches, whether it draws anything or not.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/render/draw_types.hpp"

namespace eng {

class TextEngine;
class FontLibrary;

// Triangles in local rectangle space, grouped by texture.
struct UiMesh {
  struct Part {
    TextureId texture = 0;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
  };
  std::vector<Part> parts;

  Part& part(TextureId texture);
  // A convex polygon as a fan from its first point.
  void fan(TextureId texture, const std::vector<Vertex>& polygon);
  void quad(TextureId texture, const Rect& r, const Rect& uv, Color c);
  void clear() { parts.clear(); }
  bool empty() const;
  // Sum of the triangle areas, for checks and tests.
  float area() const;
};

// What graphics need from the UI while they build their triangles.
struct UiContext {
  TextEngine* text = nullptr;
  const FontLibrary* fonts = nullptr;
};

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  bool enabled = true;
  // False: draws nothing yet still takes touches where it stands, so a control kept for its
  // keys stays reachable by a finger that brings it back into sight.
  bool drawn = true;

  virtual void populate(UiMesh& out, const Rect& rect, const UiContext& ctx) const = 0;
  // The colour drawn: the graphic's own times the tint of the control that owns it.
  Color drawColor() const { return color * tint_; }
  Color tint() const { return tint_; }
  void setTint(Color c) { tint_ = c; }

 private:
  Color tint_ = Color::white();
};

enum class ImageType : std::uint8_t { Simple, Filled };
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };
// Horizontal fills start at Left or Right, vertical ones at Bottom or Top; radial fills start
// from the rectangle's centre towards the named edge.
enum class FillOrigin : std::uint8_t { Left, Right, Bottom, Top };

// A sprite (or a flat colour rectangle without one) stretched over the rectangle; filled
// images show only the fraction fillAmount of it.
class Image final : public Graphic {
  ENG_COMPONENT(Image)
 public:
  Sprite sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Left;
  bool clockwise = true;
  float fillAmount = 1;  // 0..1, clamped when drawn

  // A filled image in one call: image.setFill(FillMethod::Radial360, FillOrigin::Top).
  Image& setFill(FillMethod method, FillOrigin origin, bool clockwise = true);
  // Sizes the rectangle to the sprite's pixel size (one sprite pixel per reference pixel).
  void setNativeSize();
  void populate(UiMesh& out, const Rect& rect, const UiContext& ctx) const override;
};

// Draws nothing and takes touches: an invisible touch area for buttons.
class TouchArea final : public Graphic {
  ENG_COMPONENT(TouchArea)
 public:
  void populate(UiMesh&, const Rect&, const UiContext&) const override {}
};

}  // namespace eng
