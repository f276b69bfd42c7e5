/*
 * Places text in a rectangle: layoutText settles the font size, layoutAt breaks the text at that
 * size and aligns the lines, and breakLines and breakWord do the splitting. Widths and heights
 * come from the TextEngine passed in, so the same steps work with real fonts or with the fixed
 * proportions of ApproximateTextEngine. FontLibrary stands apart from this and only turns a font
 * name and style into the file that the settings carry.
 */
#include "engine/ui/text_layout.hpp"

#include "engine/core/log.hpp"
#include "engine/ui/utf8.hpp"

namespace eng {

float ApproximateTextEngine::lineWidth(const FontFace& face, std::string_view line) {
  float w = 0;
  // utf8::next moves i on by a whole code point. At size 10, "ab c" measures (3 * 0.6 + 0.32) * 10
  // = 21.2.
  for (std::size_t i = 0; i < line.size();) w += utf8::next(line, i) == U' ' ? 0.32f : 0.6f;
  return w * float(face.size);
}

float ApproximateTextEngine::lineHeight(const FontFace& face) { return 1.17f * float(face.size); }

FontLibrary::FontLibrary() { add(kDefaultName, "fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf"); }

void FontLibrary::add(std::string name, std::string regularFile, std::string boldFile) {
  fonts_[std::move(name)] = Files{std::move(regularFile), std::move(boldFile)};
}

bool FontLibrary::has(std::string_view name) const { return fonts_.find(name) != fonts_.end(); }

std::string FontLibrary::file(std::string_view name, FontStyle style) const {
  auto it = fonts_.find(name);
  if (it == fonts_.end()) {
    // The insert succeeds only the first time a name is seen, which limits the warning to one; an
    // empty name falls back silently.
    if (!name.empty() && warned_.insert(std::string(name)).second)
      log::warn("ui: no font named \"" + std::string(name) + "\", using " + kDefaultName);
    it = fonts_.find(std::string_view(kDefaultName));
    if (it == fonts_.end()) return {};
  }
  if (style == FontStyle::Bold && !it->second.bold.empty()) return it->second.bold;
  return it->second.regular;
}

namespace {

// Splits an over-long word into pieces that each fit (at least one code point per piece).
void breakWord(std::string_view word, float maxWidth, const FontFace& face, TextEngine& engine,
               std::vector<std::string>& out) {
  std::size_t start = 0;
  while (start < word.size()) {
    std::size_t end = start, lastGood = start;
    while (end < word.size()) {
      std::size_t next = end;
      utf8::next(word, next);
      // The lastGood test lets the first code point through even when it is wider than maxWidth;
      // without it the piece would be empty and start would never advance.
      if (engine.lineWidth(face, word.substr(start, next - start)) > maxWidth && lastGood > start) break;
      lastGood = end = next;
    }
    out.emplace_back(word.substr(start, lastGood - start));
    start = lastGood;
  }
}

std::vector<std::string> breakLines(std::string_view text, float maxWidth, bool wrap, const FontFace& face,
                                    TextEngine& engine) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (true) {
    std::size_t nl = text.find('\n', pos);
    std::string_view para = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // Text with CRLF line ends would otherwise carry the '\r' into the measured and drawn line.
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (!wrap || maxWidth <= 0 || engine.lineWidth(face, para) <= maxWidth) {
      lines.emplace_back(para);
    } else {
      std::string line;
      bool have = false;
      std::size_t w = 0;
      // The bound includes para.size() so that a trailing space still yields its last, empty word
      // and is kept in the line.
      while (w <= para.size()) {
        std::size_t sp = para.find(' ', w);
        std::string_view word = para.substr(w, sp == std::string_view::npos ? std::string_view::npos : sp - w);
        std::string candidate = have ? line + " " + std::string(word) : std::string(word);
        if (!have || engine.lineWidth(face, candidate) <= maxWidth) {
          line = std::move(candidate);
          have = true;
        } else {
          lines.push_back(std::move(line));
          line = std::string(word);
        }
        // A word too long for a line is cut up; the last piece stays in line so that following
        // words can join it.
        if (engine.lineWidth(face, line) > maxWidth) {
          std::vector<std::string> pieces;
          breakWord(line, maxWidth, face, engine, pieces);
          for (std::size_t i = 0; i + 1 < pieces.size(); ++i) lines.push_back(std::move(pieces[i]));
          line = pieces.empty() ? std::string() : std::move(pieces.back());
        }
        if (sp == std::string_view::npos) break;
        w = sp + 1;
      }
      lines.push_back(std::move(line));
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return lines;
}

TextLayout layoutAt(std::string_view text, const Rect& rect, const TextSettings& s, int size, TextEngine& engine) {
  FontFace face{s.file, size};
  TextLayout out;
  out.size = size;
  out.lineHeight = engine.lineHeight(face) * s.lineSpacing;
  if (text.empty()) return out;
  auto lines = breakLines(text, rect.w, s.wrap, face, engine);
  constexpr float kSlack = 0.01f;
  float blockHeight = out.lineHeight * float(lines.size());
  out.fits = blockHeight <= rect.h + kSlack;
  // TextAnchor lists its values row by row, three to a row: MiddleRight is 5, so column 5 % 3 = 2
  // and row 5 / 3 = 1.
  int column = int(s.alignment) % 3, row = int(s.alignment) / 3;
  // In a rectangle from y 0 to 100, two lines of height 20 centred vertically start at 50 + 20 =
  // 70 and 50.
  float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + blockHeight * 0.5f : rect.y + blockHeight;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    float width = engine.lineWidth(face, lines[i]);
    if (width > rect.w + kSlack) out.fits = false;
    float x = column == 0 ? rect.x : column == 1 ? rect.center().x - width * 0.5f : rect.xMax() - width;
    out.lines.push_back({std::move(lines[i]), {x, top - out.lineHeight * float(i)}, width});
  }
  return out;
}

}  // namespace

TextLayout layoutText(std::string_view text, const Rect& rect, const TextSettings& s, TextEngine& engine) {
  if (!s.bestFit) return layoutAt(text, rect, s, s.fontSize, engine);
  // Sizes stay at 1 or more, and swapped limits collapse to one size: min 20 with max 10 tries
  // only 10.
  int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(lo, s.maxSize);
  TextLayout best = layoutAt(text, rect, s, lo, engine);
  // When even the smallest size overflows, its layout is returned with fits false.
  if (!best.fits) return best;
  // Fitting only gets harder as the size grows, so the largest fitting size can be bisected.
  while (lo < hi) {
    // Rounding up is needed to finish: with lo 2 and hi 3, rounding down would try 2 again and
    // again.
    int mid = lo + (hi - lo + 1) / 2;
    TextLayout l = layoutAt(text, rect, s, mid, engine);
    if (l.fits) {
      lo = mid;
      best = std::move(l);
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

}  // namespace eng
