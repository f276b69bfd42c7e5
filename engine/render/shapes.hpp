#pragma once
// Flat-coloured geometry: filled polygons with an outline (level ground and walls) and lines
// with a width. Points are in the object's local space; the shape follows its transform.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/draw_types.hpp"

namespace eng {

// Triangle indices for a simple polygon (either winding, concave allowed). A polygon that
// crosses itself still gets triangles covering it roughly, never an empty result for three or
// more distinct points.
std::vector<std::uint32_t> triangulate(std::span<const Vec2> polygon);

// A stroke of the given width centred on the polyline, with mitred joins (clipped at sharp
// corners so they never spike). Appends to the vertex and index lists.
void strokePolyline(std::span<const Vec2> points, bool closed, float width, Color color, std::vector<Vertex>& vertices,
                    std::vector<std::uint32_t>& indices);

class PolygonRenderer final : public RendererComponent {
  ENG_COMPONENT(PolygonRenderer)
 public:
  Color fillColor = Color::white();
  Color outlineColor = Color::black();
  float outlineWidth = 0;  // world units; 0: no outline
  bool filled = true;
  // Edge i runs from point i to point i + 1 (the last back to the first). An edge set here gets
  // no outline: where a shape was cut in two, the cut is no edge anybody should see.
  std::vector<bool> bareEdges;

  void setPoints(std::vector<Vec2> points);
  const std::vector<Vec2>& points() const { return points_; }

  Rect bounds() const override;
  void submit(DrawList& out) override;

 private:
  void rebuild();
  std::vector<Vec2> points_;
  std::vector<std::uint32_t> triangles_;
  std::vector<Vec2> world_;
  std::vector<std::uint32_t> outlineIdx_;
  std::vector<Vertex> scratch_;
  std::vector<Vec2> run_;  // one outlined run between bare edges, kept so a frame allocates nothing
  bool dirty_ = true;
};

class LineRenderer final : public RendererComponent {
  ENG_COMPONENT(LineRenderer)
 public:
  Color color = Color::white();
  float width = 0.05f;   // world units
  bool loop = false;     // joins the last point back to the first
  bool worldSpace = false;  // points are world positions, not local ones

  void setPoints(std::vector<Vec2> points) { points_ = std::move(points); }
  const std::vector<Vec2>& points() const { return points_; }

  Rect bounds() const override;
  void submit(DrawList& out) override;

 private:
  std::vector<Vec2> points_;
  std::vector<Vec2> world_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace eng
