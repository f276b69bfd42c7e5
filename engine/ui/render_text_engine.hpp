#pragma once
// Label text through the renderer's fonts: the same glyph advances measure and draw.
#include <map>
#include <string>

#include "engine/render/draw_types.hpp"
#include "engine/render/text.hpp"
#include "engine/ui/text_layout.hpp"

namespace eng {

class RenderTextEngine final : public TextEngine {
 public:
  explicit RenderTextEngine(Text& text) : text_(text) {}
  float lineWidth(const FontFace& face, std::string_view line) override;
  float lineHeight(const FontFace& face) override;
  void drawLine(const FontFace& face, std::string_view line, Vec2 topLeft, Color color, UiMesh& out) override;

 private:
  FontId fontOf(const std::string& file);
  Text& text_;
  std::map<std::string, FontId, std::less<>> fonts_;
  DrawList scratch_;
};

}  // namespace eng
