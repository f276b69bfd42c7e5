/*
 * Draws a skeleton inside the interface: the renderer fills a scratch draw list in canvas pixels,
 * and each item's vertices are tinted and copied into the mesh part for its texture.
 */
#include "engine/anim/rig_image.hpp"

#include "engine/core/object.hpp"

namespace eng {

void RigImage::populate(UiMesh& out, const Rect&, const UiContext&) const {
  SkeletonRenderer* r = rig ? rig.get() : gameObject().get<SkeletonRenderer>();
  if (!r || !r->ready()) return;
  scratch_.clear();
  r->submitWith(scratch_, DrawSpace::Screen, Mat4::trs({0, 0, 0}, Quat::identity(), {pixelsPerUnit, pixelsPerUnit, 1}));
  const Color tint = drawColor();
  const auto& verts = scratch_.vertices();
  const auto& idx = scratch_.indices();
  // Items come in the rig's slot order; each keeps its own part so the order survives.
  for (const DrawList::Item& item : scratch_.items()) {
    UiMesh::Part& p = out.part(item.texture);
    // Item indices count from the item's own first vertex, so they shift by what the part already
    // holds: with 8 vertices there, index 2 becomes 10.
    const auto base = std::uint32_t(p.vertices.size());
    for (std::uint32_t i = 0; i < item.vertexCount; ++i) {
      Vertex v = verts[item.firstVertex + i];
      v.color = v.color * tint;
      p.vertices.push_back(v);
    }
    for (std::uint32_t i = 0; i < item.indexCount; ++i) p.indices.push_back(base + idx[item.firstIndex + i]);
  }
}

void RigImage::remapRefs(const CloneMap& map) { map.remap(rig); }

}  // namespace eng
