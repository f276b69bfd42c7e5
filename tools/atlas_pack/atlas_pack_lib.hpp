#pragma once
// Atlas packing: where each sprite goes on which page, and the pixel work around it.
// Invariants: a region's padded rectangle (content grown by `padding` on every side) lies
// inside its page and overlaps no other padded rectangle; pages are powers of two, at most
// maxSize on a side.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace bake::atlas {

struct Size {
  int w = 0;
  int h = 0;
};

struct Placement {
  int page = 0;
  int x = 0;  // top-left of the content (inside the padding), in page pixels
  int y = 0;
};

struct PackOptions {
  int padding = 2;
  int maxSize = 4096;
  int minSize = 64;
  // A set that would need a page of more pixels than this may go on several smaller pages
  // when together they are smaller: a backdrop just past a power of two then costs what it
  // holds, not twice that. 0: one page whenever one will do.
  long long splitAbove = 0;
};

struct PackResult {
  std::vector<Size> pages;
  std::vector<Placement> placements;  // one per input size, same order
};

// A sprite that can never be packed (empty, or too big for a page with its padding).
struct PackError : std::runtime_error {
  PackError(std::size_t i, const std::string& what) : std::runtime_error(what), index(i) {}
  std::size_t index;
};

// Throws PackError for a sprite that cannot fit on any page.
PackResult pack(const std::vector<Size>& sizes, const PackOptions& options);

// Packs each set of sprites (indices into sizes) on pages of its own, in the order given; every
// sprite must be in exactly one set. Page numbers run on from one set to the next.
PackResult packGroups(const std::vector<Size>& sizes, const std::vector<std::vector<std::size_t>>& groups,
                      const PackOptions& options);

// Who draws a sprite, as the streamed levels say: a streamed scene ("Level010", there all level
// long) or one of its pieces ("Level010/p3", there while the survivor is near it).
struct User {
  std::string folder;  // the streamed scene
  int piece = -1;      // -1: the scene itself
  bool operator<(const User& o) const { return folder != o.folder ? folder < o.folder : piece < o.piece; }
  bool operator==(const User& o) const { return folder == o.folder && piece == o.piece; }
};
User parseUser(const std::string& name);

// The sprite keys of atlas `group` a map names: every string in it of the form "group/key", alone
// or in a comma-separated list ("level01/far_0, level01/far_1").
std::set<std::string> spritesNamed(const nlohmann::json& map, const std::string& group);

struct GroupOptions {
  int window = 5;              // pieces loaded at once around the survivor
  long long pageCost = 65536;  // bytes a page is worth on its own (a texture, a draw batch more)
  PackOptions pages;           // how the sets will be packed: a set costs the pages it needs
};
// Splits the sprites into page sets by what draws them, so that a streamed level holds only the
// pages of the pieces around the survivor: what a scene draws on pages of its own, what only
// pieces draw grouped by the pieces that draw it, and whatever no streamed map names (drawn by
// code, or by full levels only) on pages of its own. usersOf[i] lists who draws sprite i.
// Returns the non-empty sets, each in input order.
std::vector<std::vector<std::size_t>> groupByUse(const std::vector<Size>& sizes,
                                                 const std::vector<std::set<User>>& usersOf,
                                                 const GroupOptions& options);

// An RGBA8 image, rows top to bottom, no row padding.
struct Image {
  int w = 0;
  int h = 0;
  std::vector<std::uint8_t> rgba;
  std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
  const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
};

// Gives fully transparent pixels the colour of their visible neighbours (alpha stays 0), so
// filtering at a shape's edge does not pull in black from the transparent background.
void bleedColour(Image& image, int passes);
// Copies src to (x, y) of dst and repeats its outermost rows and columns `padding` times outward.
void blitExtruded(const Image& src, Image& dst, int x, int y, int padding);

// What the root <svg> element says about the sprite: data-pivot="x y" (0..1, from the left
// and from the bottom) and data-ppu="pixels per metre".
struct SvgHints {
  std::optional<float> pivotX, pivotY;
  std::optional<float> ppu;
};
// Throws std::runtime_error when there is no <svg> element or a hint cannot be read.
SvgHints readSvgHints(std::string_view svgText);

struct Region {
  std::string key;
  Placement place;
  Size size;
  float pivotX = 0.5f;
  float pivotY = 0.5f;
  float ppu = 64.0f;
};

// The page image name for page i of atlas `name`: name.png, name_2.png, name_3.png, ...
std::string pageFileName(const std::string& name, int page);
nlohmann::ordered_json atlasJson(const std::string& name, const std::vector<Size>& pages,
                                 const std::vector<Region>& regions, int padding);

}  // namespace bake::atlas
