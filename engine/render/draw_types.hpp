#pragma once
// What drawing is made of: textured, coloured triangles with a sort key. Every renderer
// component (sprites, rigs, particles, UI) writes into a DrawList; the backend sorts it by
// (sorting layer, order in layer, submission order) and merges runs that share a texture into
// as few geometry calls as it can.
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
  constexpr float xMax() const { return x + w; }
  constexpr float yMax() const { return y + h; }
  constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  constexpr bool overlaps(const Rect& o) const {
    return x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h && o.y <= y + h;
  }
};

// A region of a texture (an atlas entry): where it is, how big it is in the world, and its pivot.
struct Sprite {
  TextureId texture = 0;
  Rect uv;                  // 0..1 texture coordinates, y down as in the image
  Vec2 pixelSize;           // size in source pixels
  Vec2 pivot{0.5f, 0.5f};   // 0..1 from the bottom-left corner
  float pixelsPerUnit = 64;
  std::string name;         // "atlas/region", for messages and the dump
  bool valid() const { return texture != 0; }
  Vec2 worldSize() const { return pixelSize / pixelsPerUnit; }
};

enum class DrawSpace : std::uint8_t { World, Screen };

class DrawList {
 public:
  // Appends triangles: vertices plus indices into them (0-based within this call).
  void add(DrawSpace space, int sortingLayer, int order, TextureId texture, std::span<const Vertex> vertices,
           std::span<const std::uint32_t> indices);
  // A textured or flat quad from four corners (bottom-left, bottom-right, top-right, top-left).
  void quad(DrawSpace space, int sortingLayer, int order, TextureId texture, const Vec2 corners[4], const Rect& uv,
            Color color);
  void clear();

  struct Item {
    DrawSpace space;
    int sortingLayer;
    int order;
    std::uint32_t seq;
    TextureId texture;
    std::uint32_t firstVertex, vertexCount;
    std::uint32_t firstIndex, indexCount;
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
class RendererComponent : public Component {
 public:
  int sortingLayer = 0;
  int orderInLayer = 0;
  bool enabled = true;

  // World-space bounds, for the camera's visibility test.
  virtual Rect bounds() const = 0;
  virtual void submit(DrawList& out) = 0;

  bool isVisible() const { return visible_; }
  // Set by the render system when the camera test changes; sends the visibility hooks.
  void setVisible(bool v);

 private:
  bool visible_ = false;
};

}  // namespace eng
