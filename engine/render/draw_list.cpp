#include "engine/core/engine.hpp"
#include "engine/render/draw_types.hpp"
#include "engine/render/render_system.hpp"

namespace eng {

void DrawList::add(DrawSpace space, int sortingLayer, int order, TextureId texture, std::span<const Vertex> vertices,
                   std::span<const std::uint32_t> indices, float depth) {
  if (vertices.empty() || indices.empty()) return;
  Item it{space, sortingLayer, order, std::uint32_t(items_.size()), texture, std::uint32_t(vertices_.size()),
          std::uint32_t(vertices.size()), std::uint32_t(indices_.size()), std::uint32_t(indices.size()), depth};
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  items_.push_back(it);
}

void DrawList::quad(DrawSpace space, int sortingLayer, int order, TextureId texture, const Vec2 c[4], const Rect& uv,
                    Color color, float depth) {
  // uv is y-down like the image: the bottom corners take the rect's larger v.
  const Vertex v[4] = {{c[0], color, {uv.x, uv.y + uv.h}},
                       {c[1], color, {uv.x + uv.w, uv.y + uv.h}},
                       {c[2], color, {uv.x + uv.w, uv.y}},
                       {c[3], color, {uv.x, uv.y}}};
  add(space, sortingLayer, order, texture, v, kQuadIndices, depth);
}

void DrawList::screenRect(int sortingLayer, int order, TextureId texture, const Rect& r, const Rect& uv, Color color) {
  const Vec2 c[4] = {{r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}, {r.x, r.y}};
  quad(DrawSpace::Screen, sortingLayer, order, texture, c, uv, color);
}

void DrawList::clear() {
  items_.clear();
  vertices_.clear();
  indices_.clear();
}

RendererComponent::~RendererComponent() {
  if (listed_ && Engine::exists())
    if (auto* rs = Engine::current().system<RenderSystem>()) rs->unlist(*this);
}

void RendererComponent::onActiveChanged(bool active) {
  if (Engine::exists())
    if (auto* rs = Engine::current().system<RenderSystem>()) {
      if (active)
        rs->list(*this);
      else
        rs->unlist(*this);
    }
  // Switching an object off hides what it draws, and says so.
  if (!active) setVisible(false);
  onRendererActive(active);
}

void RendererComponent::onDetach() {
  if (Engine::exists())
    if (auto* rs = Engine::current().system<RenderSystem>()) rs->unlist(*this);
  if (visible_ && hasOwner() && !gameObject().pendingDestroy()) setVisible(false);
  visible_ = false;
}

namespace {

void tellVisibility(GameObject& go, bool v, bool ownerActive) {
  auto& comps = go.components();
  for (std::size_t i = 0; i < comps.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(comps[i].get());
    if (!b) continue;
    if (v) {
      if (b->isActiveAndEnabled()) b->onBecameVisible();
    } else if (b->isActiveAndEnabled() || (b->enabled() && !ownerActive)) {
      // Deactivation counts as leaving the view: the object's own scripts, just switched off
      // with it, still hear that they went out of sight.
      b->onBecameInvisible();
    }
  }
}

}  // namespace

void RendererComponent::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  if (!hasOwner()) return;
  GameObject& go = gameObject();
  // A teardown says nothing: the scripts that would hear it are being destroyed too.
  if (go.pendingDestroy()) return;
  tellVisibility(go, v, go.activeInHierarchy());
  if (visibilityToParent)
    if (GameObject* parent = go.parent(); parent && !parent->pendingDestroy())
      tellVisibility(*parent, v, go.activeInHierarchy());
}

}  // namespace eng
