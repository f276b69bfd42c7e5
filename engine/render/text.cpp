/*
 * Lays out UTF-8 lines with SDL_ttf and draws them as textured quads from shared glyph pages.
 * Layout decodes the text, resolves font and size, and records a pen position for each code point,
 * caching metrics but no images. Drawing takes such a layout, renders a glyph's image the first
 * time it is needed, and sends the quads out in batches that share a page. Faces, open sizes,
 * glyphs and pages are kept until the Text object is destroyed, and the vertex lists are scratch
 * shared by all draws, so calls must not overlap.
 */
#include "engine/render/text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/render/textures.hpp"

namespace eng {

// ---------------------------------------------------------------- UTF-8

std::vector<CodePoint> decodeUtf8(std::string_view s) {
  // Malformed input never stops the decoding: a bad byte becomes U+FFFD at its own offset and the
  // scan moves on by one byte. A three-byte character cut off after two bytes therefore gives two
  // marks.
  std::vector<CodePoint> out;
  out.reserve(s.size());
  std::size_t i = 0;
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  while (i < s.size()) {
    unsigned char c = b[i];
    std::uint32_t start = std::uint32_t(i);
    // The lead byte's high bits give the length; 0 marks a stray continuation byte or an
    // impossible lead.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    char32_t cp = 0;
    bool ok = len > 0 && i + std::size_t(len) <= s.size();
    if (ok) {
      // The lead's payload bits come first, then six from each continuation byte: C3 A9 gives 3,
      // then 3 * 64 + 0x29 = 0xE9.
      cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
      for (int k = 1; k < len; ++k) {
        unsigned char cc = b[i + std::size_t(k)];
        if ((cc & 0xc0) != 0x80) {
          ok = false;
          break;
        }
        cp = (cp << 6) | (cc & 0x3f);
      }
      // Overlong forms and surrogates are not characters.
      static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))) ok = false;
    }
    if (!ok) {
      out.push_back({0xfffd, start});
      ++i;
      continue;
    }
    out.push_back({cp, start});
    i += std::size_t(len);
  }
  return out;
}

// Inverse of decodeUtf8() for one character; U+20AC becomes E2 82 AC. The value is not checked, so
// the caller must pass a valid code point.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xc0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += char(0xe0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  } else {
    out += char(0xf0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3f));
    out += char(0x80 | ((cp >> 6) & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  }
}

// ---------------------------------------------------------------- glyph cache

namespace {

constexpr int kPageSize = 1024;
constexpr int kMinPixels = 1;
constexpr int kMaxPixels = 512;

// Open fonts read straight from bytes, which SDL_RWFromConstMem does not copy, so the buffer must
// stay alive and unchanged while a font in sizes is open. A null entry in sizes records an open
// that failed.
struct Face {
  std::string path;
  std::vector<std::uint8_t> bytes;
  std::unordered_map<int, TTF_Font*> sizes;
};

// Filled in two steps: glyph() sets the advance when the entry is made, and rasterise() sets the
// rest at the first draw. Text that is only measured takes no page space.
struct Glyph {
  float advance = 0;
  bool rasterised = false;
  TextureId page = 0;  // 0: nothing to draw (a space)
  Rect uv;
  float x0 = 0, y0 = 0, w = 0, h = 0;  // ink box from the pen x and the line top, in pixels
};

// Glyphs are packed in rows: x and y are the next free spot and shelf is the height of the tallest
// glyph in the current row.
struct Page {
  TextureId texture = 0;
  int x = 0, y = 0, shelf = 0;
};

std::uint64_t glyphKey(FontId f, int px, char32_t cp) {
  // The code point takes the low 22 bits (0x10ffff needs 21), the size the next 20, and the font
  // the bits from 42 up. Sizes are clamped to 512, so the fields cannot run into each other.
  return (std::uint64_t(std::uint32_t(f)) << 42) | (std::uint64_t(std::uint32_t(px)) << 22) | std::uint64_t(cp);
}

bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& out) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return false;
  Sint64 size = SDL_RWsize(rw);
  if (size <= 0) {
    SDL_RWclose(rw);
    return false;
  }
  out.resize(std::size_t(size));
  std::size_t got = SDL_RWread(rw, out.data(), 1, out.size());
  SDL_RWclose(rw);
  // A short read keeps the bytes that did arrive.
  out.resize(got);
  return got > 0;
}

}  // namespace

struct Text::Impl {
  Textures& textures;
  bool ttf = false;
  std::vector<Face> faces;  // FontId; faces[0] is the default, empty bytes when none was found
  std::unordered_map<std::string, FontId> byPath;
  std::unordered_map<std::uint64_t, Glyph> glyphs;
  std::vector<Page> pages;
  std::vector<Vertex> verts;
  std::vector<std::uint32_t> idx;
  float rasterScale = 1;

  explicit Impl(Textures& t) : textures(t) {
    ttf = TTF_Init() == 0;
    if (!ttf) log::error(std::string("Fonts cannot be used: ") + TTF_GetError());
    faces.emplace_back();
    Face& d = faces[0];
    d.path = kDefaultFont;
    if (auto bytes = textures.resources().readBytes(kDefaultFont)) {
      d.bytes = std::move(*bytes);
    } else if (readFileBytes(kSystemFallback, d.bytes)) {
      log::warn(std::string("Font \"") + kDefaultFont + "\" is missing from the content; using \"" + kSystemFallback +
                "\"");
      d.path = kSystemFallback;
    } else {
      log::error(std::string("Font \"") + kDefaultFont + "\" is missing (and \"" + kSystemFallback +
                 "\" too); text will not be drawn");
    }
    // Registered even when the fallback or nothing was loaded, so asking for the default path
    // gives 0 without another read.
    byPath[kDefaultFont] = 0;
  }

  ~Impl() {
    // Fonts must be closed before TTF_Quit() and before the faces release the bytes they read
    // from.
    for (auto& f : faces)
      for (auto& [px, font] : f.sizes)
        if (font) TTF_CloseFont(font);
    if (ttf) TTF_Quit();
  }

  static int clampSize(int px) { return std::clamp(px, kMinPixels, kMaxPixels); }

  // An unknown id or a face without bytes resolves to the default. Face 0 can be empty too, which
  // is why sized() checks again.
  FontId valid(FontId f) const {
    return f >= 0 && std::size_t(f) < faces.size() && !faces[std::size_t(f)].bytes.empty() ? f : 0;
  }

  TTF_Font* sized(FontId f, int px) {
    f = valid(f);
    Face& face = faces[std::size_t(f)];
    if (!ttf || face.bytes.empty()) return nullptr;
    auto it = face.sizes.find(px);
    if (it != face.sizes.end()) return it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(face.bytes.data(), int(face.bytes.size()));
    // The 1 hands rw to SDL_ttf, which closes it even if opening fails.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!font)
      log::error("Font \"" + face.path + "\" could not be opened at " + std::to_string(px) + " px: " + TTF_GetError());
    // A failure is stored as null as well, so it is logged once per face and size and not retried.
    face.sizes[px] = font;
    return font;
  }

  // Characters the font lacks are drawn as the replacement mark, or '?' without one.
  char32_t provided(TTF_Font* font, char32_t cp) {
    if (TTF_GlyphIsProvided32(font, Uint32(cp))) return cp;
    if (TTF_GlyphIsProvided32(font, 0xfffd)) return 0xfffd;
    return U'?';
  }

  Glyph& glyph(FontId f, int px, char32_t cp, TTF_Font* font) {
    // Keyed by the resolved font, size and character. References into the map survive later
    // insertions, so a caller may hold one while other glyphs are added.
    auto [it, fresh] = glyphs.try_emplace(glyphKey(f, px, cp));
    Glyph& g = it->second;
    if (fresh) {
      int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
      if (font && TTF_GlyphMetrics32(font, Uint32(cp), &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = float(adv);
    }
    return g;
  }

  bool place(int w, int h, Page*& page, int& x, int& y) {
    auto fits = [&](Page& p) {
      // Not a pure test: a glyph too wide for the rest of the row closes that row. At x = 1000 a
      // width of 40 would reach 1040, past 1024, so y moves down by the shelf height and x returns
      // to 0.
      if (p.x + w > kPageSize) {
        p.y += p.shelf;
        p.x = 0;
        p.shelf = 0;
      }
      return p.y + h <= kPageSize && p.x + w <= kPageSize;
    };
    // Only the newest page is tried. A glyph larger than a whole page fails even on a fresh one
    // and stays undrawn.
    if (pages.empty() || !fits(pages.back())) {
      Page p;
      p.texture = textures.fromPixels(Bitmap(kPageSize, kPageSize), "glyph page " + std::to_string(pages.size() + 1),
                                      false, true);
      pages.push_back(p);
      if (!fits(pages.back())) return false;
    }
    page = &pages.back();
    x = page->x;
    y = page->y;
    page->x += w;
    page->shelf = std::max(page->shelf, h);
    return true;
  }

  void rasterise(Glyph& g, char32_t cp, TTF_Font* font) {
    // Set before anything can fail, so a glyph that cannot be rendered is not tried again at each
    // draw.
    g.rasterised = true;
    if (!font) return;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    TTF_GlyphMetrics32(font, Uint32(cp), &minx, &maxx, &miny, &maxy, &adv);
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, Uint32(cp), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    auto alphaAt = [&](int x, int y) {
      return static_cast<const std::uint8_t*>(
          rgba->pixels)[std::size_t(y) * std::size_t(rgba->pitch) + std::size_t(x) * 4 + 3];
    };
    // Only the ink goes on the page; the rendered box is as tall as the line.
    int x0 = rgba->w, x1 = -1, y0 = rgba->h, y1 = -1;
    for (int y = 0; y < rgba->h; ++y)
      for (int x = 0; x < rgba->w; ++x)
        if (alphaAt(x, y)) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    // A glyph without ink leaves x1 at -1, so its page stays 0 and drawing skips it.
    if (x1 >= x0 && y1 >= y0) {
      const int w = x1 - x0 + 1, h = y1 - y0 + 1;
      Page* page = nullptr;
      int px = 0, py = 0;
      // A clear texel around each glyph keeps filtering from reaching into its neighbours.
      if (place(w + 2, h + 2, page, px, py)) {
        Bitmap* pix = textures.pixels(page->texture);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            std::uint8_t* d = pix->at(px + 1 + x, py + 1 + y);
            // Colour is plain white and the shape lives in alpha, leaving the tint to the vertex
            // colour.
            d[0] = d[1] = d[2] = 255;
            d[3] = alphaAt(x0 + x, y0 + y);
          }
        textures.changed(page->texture);
        g.page = page->texture;
        g.uv = {float(px + 1) / kPageSize, float(py + 1) / kPageSize, float(w) / kPageSize, float(h) / kPageSize};
        // The rendered box starts at the pen, or left of it for a glyph that overhangs.
        g.x0 = float(std::min(0, minx) + x0);
        g.y0 = float(y0);
        g.w = float(w);
        g.h = float(h);
      }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
  }

  LineLayout layout(std::string_view utf8, int px, FontId f) {
    LineLayout out;
    px = clampSize(px);
    f = valid(f);
    out.pixelSize = px;
    out.font = f;
    TTF_Font* font = sized(f, px);
    if (!font) {
      // Rough metrics keep layouts working without a font.
      out.height = std::round(float(px) * 1.17f);
      out.ascent = std::round(float(px) * 0.93f);
      float x = 0, adv = std::round(float(px) * 0.55f);
      for (auto& c : decodeUtf8(utf8)) {
        float a = c.value < 0x20 ? 0.f : adv;
        out.glyphs.push_back({c.value, c.offset, x, a});
        x += a;
      }
      out.width = x;
      return out;
    }
    out.height = float(TTF_FontLineSkip(font));
    out.ascent = float(TTF_FontAscent(font));
    float x = 0;
    char32_t prev = 0;
    for (auto& c : decodeUtf8(utf8)) {
      if (c.value < 0x20) {
        // Control characters take no width but keep an entry, so glyph indices match the decoded
        // characters; clearing prev stops kerning across them.
        out.glyphs.push_back({c.value, c.offset, x, 0});
        prev = 0;
        continue;
      }
      char32_t cp = provided(font, c.value);
      // Kerning shifts the pen before the position is stored, so it shows in x and the line width
      // but not in an advance.
      if (prev) x += float(TTF_GetFontKerningSizeGlyphs32(font, Uint32(prev), Uint32(cp)));
      const Glyph& g = glyph(f, px, cp, font);
      // The original character is stored, not its substitute, because drawLayout() substitutes
      // again for the font size it renders with.
      out.glyphs.push_back({c.value, c.offset, x, g.advance});
      x += g.advance;
      prev = cp;
    }
    out.width = x;
    return out;
  }
};

// ---------------------------------------------------------------- Text

Text::Text(Textures& textures) : impl_(std::make_unique<Impl>(textures)) {}
// Defined here because the unique_ptr needs the complete Impl to delete it.
Text::~Text() = default;

FontId Text::font(const std::string& path) {
  auto& m = *impl_;
  if (auto it = m.byPath.find(path); it != m.byPath.end()) return it->second;
  FontId id = 0;
  if (auto bytes = m.textures.resources().readBytes(path)) {
    Face f;
    f.path = path;
    f.bytes = std::move(*bytes);
    // Added before the test open, since sized() finds the face by its id.
    m.faces.push_back(std::move(f));
    id = FontId(m.faces.size() - 1);
    // A file that is there but not a font fails here rather than at its first line of text.
    if (!m.sized(id, 16)) {
      m.faces.back().bytes.clear();
      id = 0;
    }
  } else {
    log::error("Font \"" + path + "\" is missing; using the default font");
  }
  // Failures are remembered too: a missing or unusable path gives 0 from now on without another
  // read or message.
  m.byPath[path] = id;
  return id;
}

bool Text::hasFont() const { return impl_->ttf && !impl_->faces[0].bytes.empty(); }

float Text::lineHeight(int px, FontId f) {
  TTF_Font* font = impl_->sized(f, Impl::clampSize(px));
  return font ? float(TTF_FontLineSkip(font)) : std::round(float(Impl::clampSize(px)) * 1.17f);
}

float Text::ascent(int px, FontId f) {
  TTF_Font* font = impl_->sized(f, Impl::clampSize(px));
  return font ? float(TTF_FontAscent(font)) : std::round(float(Impl::clampSize(px)) * 0.93f);
}

Vec2 Text::measure(std::string_view utf8, int px, FontId f) {
  LineLayout l = impl_->layout(utf8, px, f);
  return {l.width, l.height};
}

LineLayout Text::layoutLine(std::string_view utf8, int px, FontId f) { return impl_->layout(utf8, px, f); }

float Text::draw(DrawList& out, std::string_view utf8, int px, Vec2 pos, Color color, const TextDrawOptions& o) {
  LineLayout l = impl_->layout(utf8, px, o.font);
  drawLayout(out, l, pos, color, o);
  // The advance at the nominal size, returned even when nothing could be drawn.
  return l.width * o.scale;
}

void Text::drawLayout(DrawList& out, const LineLayout& line, Vec2 pos, Color color, const TextDrawOptions& o,
                      std::size_t first, std::size_t last) {
  auto& m = *impl_;
  TTF_Font* font = m.sized(line.font, line.pixelSize);
  if (!font || color.a <= 0) return;
  // Glyph images come from the font at the size the text will cover on the output, so text
  // stays sharp in a large window; placement keeps the nominal size's metrics.
  int rasterPx = line.pixelSize;
  if (o.space == DrawSpace::Screen && m.rasterScale > 1.f)
    rasterPx = Impl::clampSize(int(std::lround(float(line.pixelSize) * m.rasterScale)));
  TTF_Font* raster = rasterPx == line.pixelSize ? font : m.sized(line.font, rasterPx);
  if (!raster) raster = font, rasterPx = line.pixelSize;
  const float k = float(rasterPx) / float(line.pixelSize);
  const float rasterAscent = float(TTF_FontAscent(raster));
  last = std::min(last, line.glyphs.size());
  const bool screen = o.space == DrawSpace::Screen;
  // Whole canvas pixels keep unscaled text sharp.
  if (screen && o.scale == 1.f) pos = {std::round(pos.x), std::round(pos.y)};
  // Screen y grows downward and the other spaces upward, so offsets from the line top change sign.
  const float ys = screen ? o.scale : -o.scale;
  TextureId page = 0;
  // One batch can use only one texture, so the quads gathered so far go out whenever the page
  // changes, and once more after the loop.
  auto flush = [&] {
    if (!m.verts.empty()) out.add(o.space, o.sortingLayer, o.order, page, m.verts, m.idx, o.depth);
    m.verts.clear();
    m.idx.clear();
  };
  m.verts.clear();
  m.idx.clear();
  for (std::size_t i = first; i < last; ++i) {
    const LaidOutGlyph& lg = line.glyphs[i];
    if (lg.codepoint < 0x20 || lg.codepoint == U' ') continue;
    char32_t cp = m.provided(raster, lg.codepoint);
    Glyph& g = m.glyph(line.font, rasterPx, cp, raster);
    if (!g.rasterised) m.rasterise(g, cp, raster);
    if (!g.page) continue;
    if (g.page != page) {
      flush();
      page = g.page;
    }
    float x0 = pos.x + (lg.x + g.x0 / k) * o.scale, x1 = x0 + g.w / k * o.scale;
    // Lines up baselines rather than tops: the ink's height above the baseline is scaled down,
    // then measured from the nominal ascent. With ascent 15, raster ascent 30, y0 10 and k 2, the
    // top is 15 - 20 / 2 = 5.
    float top = line.ascent - (rasterAscent - g.y0) / k;
    float yTop = pos.y + top * ys, yBottom = yTop + g.h / k * ys;
    std::uint32_t b = std::uint32_t(m.verts.size());
    const Rect& uv = g.uv;
    m.verts.push_back({{x0, yBottom}, color, {uv.x, uv.y + uv.h}});
    m.verts.push_back({{x1, yBottom}, color, {uv.x + uv.w, uv.y + uv.h}});
    m.verts.push_back({{x1, yTop}, color, {uv.x + uv.w, uv.y}});
    m.verts.push_back({{x0, yTop}, color, {uv.x, uv.y}});
    appendQuadIndices(m.idx, b);
  }
  flush();
}

// Affects only which images are drawn, not layout. A scale of 1.6 becomes 1.5, and anything below
// 1 stays at 1.
void Text::setRasterScale(float s) {
  // Quarter steps keep the number of cached sizes small while a window is dragged.
  impl_->rasterScale = std::clamp(std::round(s * 4.f) / 4.f, 1.f, 4.f);
}

float Text::rasterScale() const { return impl_->rasterScale; }

std::size_t Text::pageCount() const { return impl_->pages.size(); }

}  // namespace eng
