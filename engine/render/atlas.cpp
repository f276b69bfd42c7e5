/*
 * Turns atlas descriptions in JSON into sprites looked up by "atlas/region" names. Each atlas is
 * read on first use and then kept, whether loading worked or not, so the lookups share one parsed
 * copy and a broken file is not read again. A sprite that cannot be found comes back as a checker
 * placeholder with the requested name, and callers can draw it like any other. Missing names are
 * logged once each through a shared set.
 */
#include "engine/render/atlas.hpp"

#include <algorithm>

#include "engine/assets/json_fields.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/render/textures.hpp"

namespace eng {

namespace {

constexpr int kCheckerTexels = 16;
constexpr int kCheckerCell = 4;

// Keeps the trailing slash so an image name can be appended directly: "art/ui.json" gives "art/",
// and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

Atlases::Atlases(Textures& textures) : textures_(textures) {}

// The checker texture is built on the first call and shared by later placeholders; only the name
// differs. At 64 pixels and 64 pixels per unit the sprite covers one unit.
Sprite Atlases::placeholder(std::string_view name) {
  if (!checker_) {
    Bitmap b(kCheckerTexels, kCheckerTexels);
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) {
        // Cells are 4 texels wide: texel (5, 2) is in cell (1, 0), sum 1, so black; texel (5, 6)
        // is in cell (1, 1), sum 2, so magenta.
        bool magenta = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 == 0;
        std::uint8_t* p = b.at(x, y);
        p[0] = magenta ? 255 : 0;
        p[1] = 0;
        p[2] = magenta ? 255 : 0;
        p[3] = 255;
      }
    checker_ = textures_.fromPixels(std::move(b), "missing-art checker", true);
  }
  Sprite s;
  s.texture = checker_;
  s.uv = {0, 0, 1, 1};
  s.pixelSize = {64, 64};
  s.pixelsPerUnit = 64;
  s.name = std::string(name);
  s.placeholder = true;
  return s;
}

Atlases::Atlas& Atlases::get(std::string_view atlasName) {
  std::string key(atlasName);
  if (auto it = atlases_.find(key); it != atlases_.end()) return *it->second;
  auto atlas = std::make_unique<Atlas>();
  Atlas& a = *atlas;
  // Stored before anything is read, so an early return below leaves a remembered failure. The
  // Atlas lives on the heap, so the reference survives the move of its pointer.
  atlases_[key] = std::move(atlas);

  const std::string path = pathOf(atlasName);
  auto fail = [&](const std::string& why) -> Atlas& {
    log::error("Atlas \"" + path + "\" " + why);
    return a;
  };
  auto text = textures_.resources().readText(path);
  if (!text) return fail("is missing");
  jsonf::Json j;
  if (!jsonf::parseObject(*text, path, j)) return fail("is not valid JSON");
  const jsonf::Fields top(j, path);

  // Page images, in page order; an atlas of one page may name it only as "image".
  struct Page {
    TextureId texture = 0;
    float w = 0, h = 0;
  };
  std::vector<Page> pages;
  const std::string folder = folderOf(path);
  // No page of any real device is wider than this; beyond it sizes stop being sizes.
  constexpr int kMaxPageSide = 1 << 16;
  auto addPage = [&](const jsonf::Json& pj, const std::string& where) {
    const jsonf::Fields f(pj, path, where);
    Page p;
    std::string image = f.string("image");
    if (image.empty()) return false;
    int w = f.integer("w", 0, 0, kMaxPageSide), h = f.integer("h", 0, 0, kMaxPageSide);
    p.texture = textures_.fromFile(folder + image, w, h);
    Vec2 size = textures_.size(p.texture);
    p.w = size.x;
    p.h = size.y;
    // One unusable page fails the whole atlas. The check also keeps the divisions by page size
    // below from dividing by zero.
    if (p.w <= 0 || p.h <= 0) {
      log::error("Atlas page \"" + folder + image + "\" of \"" + path + "\" is missing or unreadable");
      return false;
    }
    pages.push_back(p);
    return true;
  };
  if (const jsonf::Json* list = top.array("pages")) {
    for (std::size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].is_object() && !addPage((*list)[i], "pages/" + std::to_string(i) + "/")) return a;
  } else if (top.has("image")) {
    if (!addPage(j, "")) return a;
  }
  if (pages.empty()) return fail("names no page image");

  const jsonf::Json* regions = top.object("regions");
  if (!regions) return fail("has no regions");
  for (auto& [regionName, r] : regions->items()) {
    if (!r.is_object()) continue;
    const jsonf::Fields f(r, path, "regions/" + regionName + "/");
    // Defaults to 0, so regions of an atlas with one page need not name it.
    int page = f.integer("page", 0);
    if (page < 0 || std::size_t(page) >= pages.size()) {
      log::error("Atlas \"" + path + "\": region \"" + regionName + "\" is on a page that does not exist");
      continue;
    }
    const Page& pg = pages[std::size_t(page)];
    Sprite s;
    s.texture = pg.texture;
    const float side = float(kMaxPageSide);
    float x = f.number("x", 0.f, 0, side), y = f.number("y", 0.f, 0, side);
    float w = f.number("w", 0.f, 0, side), h = f.number("h", 0.f, 0, side);
    // Stored as origin and size in fractions of the page, not as two corners. A 32 by 32 region at
    // (64, 0) on a 256 by 128 page gives {0.25, 0, 0.125, 0.25}.
    s.uv = {x / pg.w, y / pg.h, w / pg.w, h / pg.h};
    s.pixelSize = {w, h};
    if (const jsonf::Json* pv = f.array("pivot")) {
      // A pivot that does not have exactly two elements is ignored and the sprite's default stays.
      if (pv->size() == 2) s.pivot = {f.element(*pv, 0, "pivot", s.pivot.x), f.element(*pv, 1, "pivot", s.pivot.y)};
    }
    s.pixelsPerUnit = f.number("ppu", 64.f, 1e-3f, 1e6f);
    s.name = key + "/" + regionName;
    a.regions[regionName] = std::move(s);
  }
  // Set only once pages and regions are in. Bad single regions were skipped above and do not
  // prevent it.
  a.ok = true;
  if (onPage_)
    for (auto& pg : pages) onPage_(pg.texture);
  return a;
}

bool Atlases::load(std::string_view atlas) { return get(atlas).ok; }

Sprite Atlases::sprite(std::string_view atlas, std::string_view region) {
  Atlas& a = get(atlas);
  std::string full = std::string(atlas) + "/" + std::string(region);
  // The failure was already logged when the atlas was loaded, so nothing is logged here.
  if (!a.ok) return placeholder(full);
  if (auto it = a.regions.find(std::string(region)); it != a.regions.end()) return it->second;
  if (reported_.insert(full).second)
    log::error("Sprite \"" + std::string(region) + "\" is not in atlas \"" + pathOf(atlas) + "\"");
  return placeholder(full);
}

// Splits at the first slash, so the region part may contain more: "ui/icons/gold" is region
// "icons/gold" of atlas "ui". An empty atlas or region part is refused.
Sprite Atlases::sprite(std::string_view name) {
  auto slash = name.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 >= name.size()) {
    if (reported_.insert(std::string(name)).second)
      log::error("Sprite name \"" + std::string(name) + "\" is not of the form atlas/region");
    return placeholder(name);
  }
  return sprite(name.substr(0, slash), name.substr(slash + 1));
}

// May load the atlas, page textures included, when its file exists. A missing file is not
// remembered here, so a later call looks for it again.
bool Atlases::has(std::string_view name) {
  auto slash = name.find('/');
  if (slash == std::string_view::npos) return false;
  std::string atlas(name.substr(0, slash));
  auto it = atlases_.find(atlas);
  // Probing must not log: read the file only if it is there.
  if (it == atlases_.end() && !textures_.resources().exists(pathOf(atlas))) return false;
  Atlas& a = get(atlas);
  return a.ok && a.regions.count(std::string(name.substr(slash + 1))) > 0;
}

std::vector<std::string> Atlases::regions(std::string_view atlas) {
  std::vector<std::string> out;
  if (atlases_.find(std::string(atlas)) == atlases_.end() && !textures_.resources().exists(pathOf(atlas))) return out;
  for (auto& [k, v] : get(atlas).regions) out.push_back(k);
  // Sorted so that callers get the same order whatever the container holds.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace eng
