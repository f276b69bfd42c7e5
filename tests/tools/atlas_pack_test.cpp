/*
 * Checks the atlas packer, its pixel helpers and its SVG hint reader on small inputs built in
 * code. Layout cases share one test that compares each pair of sprites on a page, and hint cases
 * share another; the remaining tests check single results worked out by hand. Random sizes come
 * from fixed seeds, so a failing case fails again on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tools/atlas_pack/atlas_pack_lib.hpp"

namespace {

using namespace bake::atlas;

struct PackCase {
  const char* name;
  std::vector<Size> sizes;
  PackOptions options;
  std::size_t minPages;
};

// Both bounds are included: for 4 and 48 the remainder is taken by 45, giving 0..44 to add to 4.
// hi must not be below lo, since lo - 1 would make the divisor zero.
std::vector<Size> randomSizes(int count, int lo, int hi, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<Size> s;
  for (int i = 0; i < count; ++i)
    s.push_back({lo + static_cast<int>(gen() % static_cast<unsigned>(hi - lo + 1)), lo + static_cast<int>(gen() % static_cast<unsigned>(hi - lo + 1))});
  return s;
}

// A power of two has a single bit set, which v & (v - 1) clears: 64 & 63 is 0, but 96 & 95 is 64.
// Zero would pass that test too, hence v > 0.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

class PackLayout : public ::testing::TestWithParam<PackCase> {};

// Every padded rectangle stays on its page and clear of every other one: that is what keeps
// bilinear sampling of one sprite from reaching into its neighbour.
TEST_P(PackLayout, RegionsKeepTheirPaddingAndNeverOverlap) {
  const PackCase& c = GetParam();
  const PackResult r = pack(c.sizes, c.options);
  ASSERT_EQ(r.placements.size(), c.sizes.size());
  EXPECT_GE(r.pages.size(), c.minPages);
  for (const Size& p : r.pages) {
    EXPECT_TRUE(isPowerOfTwo(p.w) && isPowerOfTwo(p.h)) << p.w << "x" << p.h;
    EXPECT_LE(p.w, c.options.maxSize);
    EXPECT_LE(p.h, c.options.maxSize);
  }
  const int pad = c.options.padding;
  for (std::size_t i = 0; i < c.sizes.size(); ++i) {
    const Placement& a = r.placements[i];
    // A negative page turns into a huge number in the cast, so this one check guards both ends of
    // the index used next.
    ASSERT_LT(static_cast<std::size_t>(a.page), r.pages.size());
    const Size page = r.pages[static_cast<std::size_t>(a.page)];
    EXPECT_GE(a.x - pad, 0) << i;
    EXPECT_GE(a.y - pad, 0) << i;
    EXPECT_LE(a.x + c.sizes[i].w + pad, page.w) << i;
    EXPECT_LE(a.y + c.sizes[i].h + pad, page.h) << i;
    for (std::size_t j = i + 1; j < c.sizes.size(); ++j) {
      const Placement& b = r.placements[j];
      if (a.page != b.page) continue;
      // Two sprites are apart when the padding of one ends at or before the padding of the other
      // on either axis. With padding 2, a sprite at x 2 that is 10 wide ends at 14, so a neighbour
      // in the same rows may start at x 16.
      const bool apart = a.x + c.sizes[i].w + pad <= b.x - pad || b.x + c.sizes[j].w + pad <= a.x - pad ||
                         a.y + c.sizes[i].h + pad <= b.y - pad || b.y + c.sizes[j].h + pad <= a.y - pad;
      EXPECT_TRUE(apart) << "regions " << i << " and " << j << " touch";
    }
  }
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. A side of 4092 is the largest that fits by default;
// ASpriteTooBigForAPageNamesItself expects 4093 to be refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackLayout,
    ::testing::Values(PackCase{"one", {{10, 20}}, {}, 1},
                      PackCase{"many_small", randomSizes(300, 4, 48, 1), {}, 1},
                      PackCase{"mixed", randomSizes(80, 8, 400, 2), {}, 1},
                      PackCase{"page_sized", {{4092, 4092}}, {}, 1},
                      PackCase{"wide_padding", randomSizes(40, 1, 30, 3), {8, 4096, 64}, 1},
                      PackCase{"spills_to_more_pages", randomSizes(60, 40, 120, 4), {2, 256, 64}, 5},
                      PackCase{"split_into_smaller_pages", randomSizes(60, 100, 700, 5), {2, 4096, 64, 1 << 20}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AtlasPack, SmallSetsGetSmallPages) {
  const PackResult r = pack({{30, 30}, {20, 10}}, {});
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0].w, 64);
  EXPECT_EQ(r.pages[0].h, 64);
}

TEST(AtlasPack, ASpriteTooBigForAPageNamesItself) {
  try {
    pack({{10, 10}, {4093, 8}, {5, 5}}, {});
    FAIL() << "expected a PackError";
  } catch (const PackError& e) {
    EXPECT_EQ(e.index, 1u);
  }
}

// Red tells the column and green the row, so a pixel copied from the wrong place shows: (2, 1)
// holds 81 and 41.
Image patterned(int w, int h) {
  Image img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.at(x, y);
      p[0] = static_cast<std::uint8_t>(x * 40 + 1);
      p[1] = static_cast<std::uint8_t>(y * 40 + 1);
      p[2] = 7;
      p[3] = 255;
    }
  return img;
}

TEST(AtlasPack, PaddingRepeatsTheEdgePixels) {
  const Image src = patterned(3, 2);
  Image page{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 0)};
  blitExtruded(src, page, 5, 6, 2);
  // The 3 by 2 sprite at (5, 6) with 2 pixels of padding covers x 3..9 and y 4..9. Clamping finds
  // the nearest source pixel, so the corner (3, 4) must repeat (0, 0).
  for (int y = 6 - 2; y < 6 + 2 + 2; ++y) {
    for (int x = 5 - 2; x < 5 + 3 + 2; ++x) {
      const int sx = std::clamp(x - 5, 0, 2), sy = std::clamp(y - 6, 0, 1);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(page.at(x, y)[k], src.at(sx, sy)[k]) << x << "," << y;
    }
  }
  // Nothing is written outside the padding.
  EXPECT_EQ(page.at(2, 6)[3], 0);
  EXPECT_EQ(page.at(5, 3)[3], 0);
  EXPECT_EQ(page.at(10, 6)[3], 0);
}

TEST(AtlasPack, TransparentPixelsBorrowTheirNeighboursColour) {
  Image img{3, 1, {200, 100, 50, 255, 0, 0, 0, 0, 0, 0, 0, 0}};
  // The pass must not feed on its own results: spreading in place from left to right would carry
  // the 200 on to the last pixel.
  bleedColour(img, 1);
  EXPECT_EQ(img.at(1, 0)[0], 200);
  EXPECT_EQ(img.at(1, 0)[3], 0);  // still invisible
  EXPECT_EQ(img.at(2, 0)[0], 0);  // one pass reaches one pixel
}

// An empty optional expects the hint to be absent, which is not the same as a hint of 0.
struct HintCase {
  const char* svg;
  std::optional<float> px, py, ppu;
};

class SvgHintCases : public ::testing::TestWithParam<HintCase> {};

TEST_P(SvgHintCases, ReadsTheRootElement) {
  const HintCase& c = GetParam();
  const SvgHints h = readSvgHints(c.svg);
  EXPECT_EQ(h.pivotX, c.px);
  EXPECT_EQ(h.pivotY, c.py);
  EXPECT_EQ(h.ppu, c.ppu);
}

// The third source has a decoy tag inside a comment, and the fourth an attribute whose name merely
// ends in data-pivot; neither may be taken for the hint.
INSTANTIATE_TEST_SUITE_P(
    Cases, SvgHintCases,
    ::testing::Values(HintCase{R"(<svg width="4" height="4"/>)", {}, {}, {}},
                      HintCase{R"(<svg data-pivot="0.5 0" width="4"></svg>)", 0.5f, 0.0f, {}},
                      HintCase{"<?xml version=\"1.0\"?>\n<!-- a <svg data-pivot=\"9 9\"> in a comment -->\n"
                               "<!DOCTYPE svg>\n<svg\n  data-ppu='128'\n  data-pivot=\"0.25,1\">",
                               0.25f, 1.0f, 128.0f},
                      HintCase{R"(<svg xdata-pivot="1 1" data-pivot = "0 0.75">)", 0.0f, 0.75f, {}}));

TEST(AtlasPack, BadHintsAreRefused) {
  for (const char* svg : {"<html/>", "no markup", R"(<svg data-pivot="0.5">)", R"(<svg data-pivot="a b">)",
                          R"(<svg data-ppu="-3">)", R"(<svgx data-pivot="0 0">)"})
    EXPECT_THROW(readSvgHints(svg), std::runtime_error) << svg;
}

}  // namespace
