#pragma once
// What drawing is made of: textured, coloured triangles with a sort key. Every renderer
// component (sprites, rigs, particles, lines, UI) writes into a DrawList; the backend sorts it
// by (space, sorting layer, order in layer, depth, submission order) and merges runs that share
// a texture into as few geometry calls as it can.
//
// Spaces: World items are in world units, y up. Screen items are in canvas pixels (the
// 1280x720 reference, see RenderSystem::canvasSize), origin top-left, y down, and are always
// drawn after every world item and never turned grey.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace eng {

using TextureId = std::uint32_t;  // 0: no texture (flat colour)

struct Vertex {
  Vec2 pos;  // world units for world items, canvas pixels (1280x720 reference) for UI items
  Color color;
  Vec2 uv;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y: the minimum corner
  static constexpr Rect fromMinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
  static constexpr Rect fromCenter(Vec2 c, Vec2 size) {
    return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
  }
  constexpr float xMax() const { return x + w; }
  constexpr float yMax() const { return y + h; }
  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + w, y + h}; }
  constexpr Vec2 size() const { return {w, h}; }
  constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  constexpr bool overlaps(const Rect& o) const {
    return x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h && o.y <= y + h;
  }
  // The smallest rect holding this one and p.
  constexpr Rect encapsulate(Vec2 p) const {
    Vec2 lo{p.x < x ? p.x : x, p.y < y ? p.y : y};
    Vec2 hi{p.x > xMax() ? p.x : xMax(), p.y > yMax() ? p.y : yMax()};
    return fromMinMax(lo, hi);
  }
  constexpr bool operator==(const Rect&) const = default;
};

// A region of a texture (an atlas entry): where it is, how big it is in the world, and its pivot.
struct Sprite {
  TextureId texture = 0;
  Rect uv;                  // 0..1 texture coordinates, y down as in the image
  Vec2 pixelSize;           // size in source pixels
  Vec2 pivot{0.5f, 0.5f};   // 0..1 from the bottom-left corner
  float pixelsPerUnit = 64;
  std::string name;         // "atlas/region", for messages and the dump
  bool placeholder = false; // the checker that stands in for a missing atlas or region
  bool valid() const { return texture != 0; }
  Vec2 worldSize() const { return pixelSize / pixelsPerUnit; }
};

enum class DrawSpace : std::uint8_t { World, Screen };

// The two triangles of a quad given as (bottom-left, bottom-right, top-right, top-left). Split
// along this diagonal, SDL's software renderer recognises an upright quad and copies it as a
// rectangle, about ten times faster than rasterising the triangles; other backends do not care.
inline constexpr std::uint32_t kQuadIndices[6] = {0, 1, 3, 1, 2, 3};
inline void appendQuadIndices(std::vector<std::uint32_t>& out, std::uint32_t first) {
  for (std::uint32_t i : kQuadIndices) out.push_back(first + i);
}

class DrawList {
 public:
  // Appends triangles: vertices plus indices into them (0-based within this call). Depth is the
  // world z: among equal layer and order, the farther item (larger z) is drawn first.
  void add(DrawSpace space, int sortingLayer, int order, TextureId texture, std::span<const Vertex> vertices,
           std::span<const std::uint32_t> indices, float depth = 0);
  // A textured or flat quad from four corners as seen on screen (bottom-left, bottom-right,
  // top-right, top-left); the top of the uv rect goes to the top corners.
  void quad(DrawSpace space, int sortingLayer, int order, TextureId texture, const Vec2 corners[4], const Rect& uv,
            Color color, float depth = 0);
  // An axis-aligned screen rectangle in canvas pixels (y down), the uv rect upright on it.
  void screenRect(int sortingLayer, int order, TextureId texture, const Rect& r, const Rect& uv, Color color);
  void clear();

  struct Item {
    DrawSpace space;
    int sortingLayer;
    int order;
    std::uint32_t seq;
    TextureId texture;
    std::uint32_t firstVertex, vertexCount;
    std::uint32_t firstIndex, indexCount;
    float depth = 0;
  };
  const std::vector<Item>& items() const { return items_; }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }

 private:
  std::vector<Item> items_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

// Base of everything that draws in the world: sprites, rigs, particles, lines.
//
// Invariants: a renderer is in the render system's list exactly while its object is active in
// the hierarchy; it is visible only while listed, enabled and inside the main camera's view;
// the became-visible/invisible hooks fire on edges only.
class RendererComponent : public Component {
 public:
  RendererComponent() = default;
  // A copy starts unlisted and invisible; the engine lists it when it becomes active.
  RendererComponent(const RendererComponent& o)
      : Component(o),
        sortingLayer(o.sortingLayer),
        orderInLayer(o.orderInLayer),
        enabled(o.enabled),
        visibilityToParent(o.visibilityToParent) {}
  ~RendererComponent() override;

  int sortingLayer = 0;
  int orderInLayer = 0;
  bool enabled = true;
  // A figure drawn by a child object: its visibility hooks reach the parent's behaviours too,
  // where the character's logic lives.
  bool visibilityToParent = false;

  // World-space bounds, for the camera's visibility test.
  virtual Rect bounds() const = 0;
  virtual void submit(DrawList& out) = 0;
  // Advances what moves on its own (particles), once per frame in scaled time, while listed.
  virtual void tick(float /*dt*/) {}
  // Adds the textures it may draw with, drawn or not (the render system keeps those decoded
  // when it lets go of the rest).
  virtual void usedTextures(std::vector<TextureId>& /*out*/) const {}

  bool isVisible() const { return visible_; }
  // Set by the render system when the camera test changes; sends the visibility hooks.
  void setVisible(bool v);

  void onActiveChanged(bool activeInHierarchy) override;
  void onDetach() override;

 protected:
  // For subclasses that need to hear about activation (the base keeps the render list).
  virtual void onRendererActive(bool /*active*/) {}

 private:
  friend class RenderSystem;
  bool visible_ = false;
  bool listed_ = false;
  std::size_t listIndex_ = 0;
};

}  // namespace eng
