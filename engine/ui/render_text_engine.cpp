/*
 * Measures label lines and turns them into mesh vertices through the renderer's text code, with
 * both paths resolving the face's file to one font id in fontOf.
 */
#include "engine/ui/render_text_engine.hpp"

#include "engine/ui/graphic.hpp"

namespace eng {

// Ids are kept in fonts_, so text_.font runs once per file; an empty name gives id 0 without a
// lookup.
FontId RenderTextEngine::fontOf(const std::string& file) {
  if (file.empty()) return 0;
  auto it = fonts_.find(file);
  if (it != fonts_.end()) return it->second;
  FontId id = text_.font(file);
  fonts_.emplace(file, id);
  return id;
}

float RenderTextEngine::lineWidth(const FontFace& face, std::string_view line) {
  return text_.measure(line, face.size, fontOf(face.file)).x;
}

float RenderTextEngine::lineHeight(const FontFace& face) { return text_.lineHeight(face.size, fontOf(face.file)); }

void RenderTextEngine::drawLine(const FontFace& face, std::string_view line, Vec2 topLeft, Color color, UiMesh& out) {
  scratch_.clear();
  TextDrawOptions o;
  o.font = fontOf(face.file);
  text_.draw(scratch_, line, face.size, {0, 0}, color, o);
  // The renderer lays glyphs out y down from the line's top-left; labels build y up.
  const auto& verts = scratch_.vertices();
  const auto& idx = scratch_.indices();
  for (const auto& item : scratch_.items()) {
    UiMesh::Part& p = out.part(item.texture);
    auto base = std::uint32_t(p.vertices.size());
    for (std::uint32_t i = 0; i < item.vertexCount; ++i) {
      Vertex v = verts[item.firstVertex + i];
      // With topLeft.y 50, a glyph vertex at y 12 lands at 38.
      v.pos = {topLeft.x + v.pos.x, topLeft.y - v.pos.y};
      p.vertices.push_back(v);
    }
    // Indices count from the item's first vertex, so base shifts them past vertices the part
    // already held.
    for (std::uint32_t i = 0; i < item.indexCount; ++i) p.indices.push_back(base + idx[item.firstIndex + i]);
  }
}

}  // namespace eng
