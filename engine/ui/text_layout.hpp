#pragma once
// Laying text out in a rectangle: fonts by name, line breaking, best fit and alignment. The
// measuring (and drawing) of glyphs sits behind TextEngine so layout can be tested with a
// fake and the real font code lives with the renderer.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/draw_types.hpp"

namespace eng {

struct UiMesh;

enum class FontStyle : std::uint8_t { Normal, Bold };

// One font file at one pixel size; files are resource paths ("fonts/DejaVuSans.ttf").
struct FontFace {
  std::string file;
  int size = 14;
  bool operator==(const FontFace&) const = default;
};

class TextEngine {
 public:
  virtual ~TextEngine() = default;
  // Width in pixels of one line of UTF-8 text (no line breaks in it).
  virtual float lineWidth(const FontFace& face, std::string_view line) = 0;
  // Distance from one line's top to the next one's.
  virtual float lineHeight(const FontFace& face) = 0;
  // Appends the glyphs of one line whose box has its top-left corner at topLeft (local
  // rectangle space, y up). Engines that only measure draw nothing.
  virtual void drawLine(const FontFace& /*face*/, std::string_view /*line*/, Vec2 /*topLeft*/, Color /*color*/,
                        UiMesh& /*out*/) {}
  // Bumped when what the engine measures changes (fonts loaded), so cached layouts redo.
  virtual std::uint64_t generation() const { return 0; }
};

// Measures with fixed proportions of the size, close to DejaVu Sans; used where no font code
// is available (headless runs without a renderer) and draws nothing.
class ApproximateTextEngine final : public TextEngine {
 public:
  float lineWidth(const FontFace& face, std::string_view line) override;
  float lineHeight(const FontFace& face) override;
};

// Font names as labels know them ("DejaVu Sans") to files, per style.
class FontLibrary {
 public:
  static constexpr const char* kDefaultName = "DejaVu Sans";
  FontLibrary();
  void add(std::string name, std::string regularFile, std::string boldFile = {});
  bool has(std::string_view name) const;
  // The file for a name and style; an unknown name falls back to the default font, with one
  // warning per name; a missing bold falls back to the regular file.
  std::string file(std::string_view name, FontStyle style) const;

 private:
  struct Files {
    std::string regular, bold;
  };
  std::map<std::string, Files, std::less<>> fonts_;
  mutable std::set<std::string, std::less<>> warned_;
};

enum class TextAnchor : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct TextSettings {
  std::string file;           // font file
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;           // break lines at the rectangle's width
  bool bestFit = false;       // choose the largest size in [minSize, maxSize] that fits
  int minSize = 2, maxSize = 40;
  float lineSpacing = 1;
};

struct TextLayout {
  struct Line {
    std::string text;
    Vec2 topLeft;  // local rectangle space, y up
    float width = 0;
  };
  int size = 0;  // the size used
  float lineHeight = 0;
  std::vector<Line> lines;
  bool fits = true;  // every line within the width and the block within the height
};

TextLayout layoutText(std::string_view text, const Rect& rect, const TextSettings& s, TextEngine& engine);

}  // namespace eng
