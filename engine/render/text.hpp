#pragma once
// Text drawing for labels: TrueType fonts (DejaVu Sans by default) rasterised glyph by glyph
// into cached atlas pages, UTF-8 in (Latin and Cyrillic alike), one line at a time. Wrapping,
// best fit and alignment belong to the UI on top of layoutLine and measure.
//
// Sizes are whole pixels of the canvas the text lands on. All metrics come from the same glyph
// advances the drawing uses, so what was measured is what is drawn.
//
// A font that cannot be read is logged once with its path; text then falls back to the default
// font, and without any font it draws nothing while measuring with a rough per-letter width.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw_types.hpp"

namespace eng {

class Textures;

using FontId = int;  // 0: the default font

// Code points of a UTF-8 string with the byte offset each starts at; malformed bytes read as
// U+FFFD, one per byte.
struct CodePoint {
  char32_t value;
  std::uint32_t offset;
};
std::vector<CodePoint> decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t cp);

struct LaidOutGlyph {
  char32_t codepoint;
  std::uint32_t offset;  // byte offset in the source string
  float x;               // pen position of the glyph's origin from the line start (kerning applied)
  float advance;         // to the next pen position
};

struct LineLayout {
  std::vector<LaidOutGlyph> glyphs;
  float width = 0;       // pen position after the last glyph
  float height = 0;      // the font's line height at this size
  float ascent = 0;      // from the line top to the baseline
  int pixelSize = 0;
  FontId font = 0;
};

struct TextDrawOptions {
  FontId font = 0;
  DrawSpace space = DrawSpace::Screen;
  int sortingLayer = 0;
  int order = 0;
  float depth = 0;
  // Drawn size per font pixel: 1 for canvas text; world text uses units per pixel (1/64)
  // and grows downward from pos in world space (y up).
  float scale = 1;
};

class Text {
 public:
  explicit Text(Textures& textures);
  ~Text();
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  // Loads a font by resource path ("fonts/DejaVuSans.ttf"); the same path gives the same id.
  // A font that cannot be read answers with the default font's id.
  FontId font(const std::string& resourcePath);
  bool hasFont() const;
  static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";
  static constexpr const char* kSystemFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  float lineHeight(int pixelSize, FontId font = 0);
  float ascent(int pixelSize, FontId font = 0);
  // {width, line height} of one line.
  Vec2 measure(std::string_view utf8, int pixelSize, FontId font = 0);
  LineLayout layoutLine(std::string_view utf8, int pixelSize, FontId font = 0);

  // Draws one line with its top-left corner at pos; returns the drawn width.
  float draw(DrawList& out, std::string_view utf8, int pixelSize, Vec2 pos, Color color,
             const TextDrawOptions& options = {});
  // Draws a laid-out line (or a part of it: glyphs [first, last)).
  void drawLayout(DrawList& out, const LineLayout& line, Vec2 pos, Color color, const TextDrawOptions& options = {},
                  std::size_t first = 0, std::size_t last = std::size_t(-1));

  // Output pixels per canvas pixel (1 at 1280x720, 1.5 at 1920x1080): screen text is rasterised
  // at that size so it stays sharp. The render system sets it at the start of each frame.
  void setRasterScale(float outputPixelsPerCanvasPixel);
  float rasterScale() const;

  // Glyph pages made so far (textures of white glyphs on transparent).
  std::size_t pageCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
