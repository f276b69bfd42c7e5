/*
 * Lays out a label's text and draws it line by line. Both populate and the layout without
 * arguments go through layout(rect, ctx), which rebuilds the single cached layout only when one of
 * its inputs has changed. A call with another rectangle or engine therefore replaces what an
 * earlier returned reference shows.
 */
#include "engine/ui/label.hpp"

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

namespace {
bool sameSettings(const TextSettings& a, const TextSettings& b) {
  return a.file == b.file && a.fontSize == b.fontSize && a.alignment == b.alignment && a.wrap == b.wrap &&
         a.bestFit == b.bestFit && a.minSize == b.minSize && a.maxSize == b.maxSize && a.lineSpacing == b.lineSpacing;
}
bool sameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
}  // namespace

const TextLayout& Label::layout(const Rect& rect, const UiContext& ctx) const {
  static FontLibrary defaultFonts;
  static ApproximateTextEngine approximate;
  TextEngine& engine = ctx.text ? *ctx.text : approximate;
  const FontLibrary& fonts = ctx.fonts ? *ctx.fonts : defaultFonts;
  TextSettings s;
  s.file = fonts.file(font, style);
  s.fontSize = fontSize;
  s.alignment = alignment;
  s.wrap = wrap;
  s.bestFit = bestFit;
  s.minSize = minSize;
  s.maxSize = maxSize;
  s.lineSpacing = lineSpacing;
  // Colour and tint are not compared, so a control changing state does not cause a new layout.
  if (cache_.engine != &engine || cache_.generation != engine.generation() || cache_.text != text ||
      !sameSettings(cache_.settings, s) || !sameRect(cache_.rect, rect)) {
    cache_.layout = layoutText(text, rect, s, engine);
    cache_.text = text;
    cache_.settings = std::move(s);
    cache_.rect = rect;
    cache_.engine = &engine;
    cache_.generation = engine.generation();
  }
  return cache_.layout;
}

const TextLayout& Label::layout() const {
  UiContext ctx;
  if (Engine::exists())
    if (auto* ui = Engine::current().system<UiSystem>()) ctx = ui->context();
  return layout(hasOwner() ? localRectOf(gameObject()) : Rect{}, ctx);
}

void Label::populate(UiMesh& out, const Rect& rect, const UiContext& ctx) const {
  if (!ctx.text) return;
  const TextLayout& l = layout(rect, ctx);
  // Read after layout(), which has just brought cache_.settings up to date; the size is the
  // layout's own, not fontSize.
  FontFace face{cache_.settings.file, l.size};
  Color c = drawColor();
  for (auto& line : l.lines) ctx.text->drawLine(face, line.text, line.topLeft, c, out);
}

}  // namespace eng
