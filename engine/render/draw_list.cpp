#include "engine/render/draw_types.hpp"

namespace eng {

void DrawList::add(DrawSpace space, int sortingLayer, int order, TextureId texture, std::span<const Vertex> vertices,
                   std::span<const std::uint32_t> indices) {
  if (vertices.empty() || indices.empty()) return;
  Item it{space, sortingLayer, order, std::uint32_t(items_.size()), texture, std::uint32_t(vertices_.size()),
          std::uint32_t(vertices.size()), std::uint32_t(indices_.size()), std::uint32_t(indices.size())};
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  items_.push_back(it);
}

void DrawList::quad(DrawSpace space, int sortingLayer, int order, TextureId texture, const Vec2 c[4], const Rect& uv,
                    Color color) {
  // uv is y-down like the image: the bottom corners take the rect's larger v.
  const Vertex v[4] = {{c[0], color, {uv.x, uv.y + uv.h}},
                       {c[1], color, {uv.x + uv.w, uv.y + uv.h}},
                       {c[2], color, {uv.x + uv.w, uv.y}},
                       {c[3], color, {uv.x, uv.y}}};
  static const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  add(space, sortingLayer, order, texture, v, idx);
}

void DrawList::clear() {
  items_.clear();
  vertices_.clear();
  indices_.clear();
}

void RendererComponent::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  for (auto& c : gameObject().components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      if (!b->isActiveAndEnabled()) continue;
      if (v)
        b->onBecameVisible();
      else
        b->onBecameInvisible();
    }
}

}  // namespace eng
