// Text for labels: what is measured is what is drawn, Cyrillic included; a missing font is
// reported with its path and text goes on in the default one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/engine/render_test_support.hpp"

namespace {

class RenderText : public render_test::RenderTest {};

// The horizontal extent of the quads drawn into a list.
std::pair<float, float> inkSpan(const eng::DrawList& list) {
  // Both ends start beyond any coordinate used here, so the first vertex replaces them. An empty
  // list keeps the inverted pair (1e9, -1e9), whose negative width makes the width check below
  // fail instead of passing on nothing.
  float lo = 1e9f, hi = -1e9f;
  for (auto& v : list.vertices()) lo = std::min(lo, v.pos.x), hi = std::max(hi, v.pos.x);
  return {lo, hi};
}

TEST_F(RenderText, DecodesUtf8WithOffsetsAndReplacesBrokenBytes) {
  struct Case {
    std::string text;
    std::vector<char32_t> codepoints;
    std::vector<std::uint32_t> offsets;
  };
  // Offsets count bytes, not characters: Ж and р take two bytes each, so the three code points of
  // "Жр!" start at 0, 2 and 4. A broken byte gives one U+FFFD and uses up one byte, so the b after
  // \xff is still read, at offset 2. That literal is split in two because b is a hex digit and
  // would otherwise join the escape.
  const Case cases[] = {
      {"Hi", {U'H', U'i'}, {0, 1}},
      {"Жр!", {U'Ж', U'р', U'!'}, {0, 2, 4}},
      {"a\xff" "b", {U'a', 0xfffd, U'b'}, {0, 1, 2}},
      {"\xd0", {0xfffd}, {0}},
      {"\xc0\xaf", {0xfffd, 0xfffd}, {0, 1}},  // an overlong slash
  };
  for (const auto& c : cases) {
    auto cps = eng::decodeUtf8(c.text);
    std::vector<char32_t> got;
    std::vector<std::uint32_t> at;
    std::string back;
    for (auto& cp : cps) got.push_back(cp.value), at.push_back(cp.offset), eng::appendUtf8(back, cp.value);
    EXPECT_EQ(got, c.codepoints) << c.text;
    EXPECT_EQ(at, c.offsets) << c.text;
  }
  std::string round;
  for (auto& cp : eng::decodeUtf8("Выжившие: 3")) eng::appendUtf8(round, cp.value);
  EXPECT_EQ(round, "Выжившие: 3");
}

TEST_F(RenderText, MeasuresWhatItDrawsInLatinAndCyrillic) {
  eng::Text& t = rs->text();
  ASSERT_TRUE(t.hasFont());
  for (const std::string s : {"Holdout", "ВЫЖИВШИЕ", "Day 3 — День 3"}) {
    for (int px : {12, 24, 40}) {
      eng::Vec2 size = t.measure(s, px);
      EXPECT_FLOAT_EQ(size.y, t.lineHeight(px));
      eng::DrawList list;
      float drawn = t.draw(list, s, px, {100, 50}, eng::Color::white());
      EXPECT_FLOAT_EQ(drawn, size.x) << s;
      auto [lo, hi] = inkSpan(list);
      // Ink sits inside the advance box, give or take a pixel of overhang.
      EXPECT_GE(lo, 100.f - 2) << s;
      EXPECT_LE(hi, 100.f + size.x + 2) << s;
      // The bounds above would also hold for text squeezed into a few pixels, so the ink must fill
      // at least 80% of the measured width.
      EXPECT_GT(hi - lo, size.x * 0.8f) << s;
    }
  }
  // Bigger text is wider; the layout's pen positions add up to the width.
  EXPECT_GT(t.measure("Base", 30).x, t.measure("Base", 15).x);
  eng::LineLayout l = t.layoutLine("Жить", 20);
  ASSERT_EQ(l.glyphs.size(), 4u);
  // The second letter starts at byte 2 because Ж is two bytes long in UTF-8.
  EXPECT_EQ(l.glyphs[1].offset, 2u);
  EXPECT_FLOAT_EQ(l.glyphs.back().x + l.glyphs.back().advance, l.width);
  EXPECT_GT(l.ascent, 0.f);
}

TEST_F(RenderText, GlyphsShareAPageSoLabelsBatch) {
  eng::DrawList list;
  for (int i = 0; i < 20; ++i)
    rs->text().draw(list, "Label " + std::to_string(i) + " Метка", 18, {10, 20.f * float(i)}, eng::Color::white());
  // Digits, Latin and Cyrillic at one size fit on one page, and that shared texture is what lets
  // all twenty labels end up in a single batch.
  EXPECT_EQ(rs->text().pageCount(), 1u);
  eng::PreparedFrame f;
  eng::FrameView view;
  eng::prepareFrame(list, view, rs->textures(), f);
  EXPECT_EQ(f.batches.size(), 1u);
}

TEST_F(RenderText, LargeWindowsGetSharperGlyphsInTheSamePlace) {
  eng::Text& t = rs->text();
  auto drawAt = [&](float scale, eng::DrawList& list) {
    // The scale stays set on the shared text object after the lambda returns, so the order of the
    // calls below matters.
    t.setRasterScale(scale);
    t.draw(list, "Holdout", 20, {10, 10}, eng::Color::white());
  };
  eng::DrawList one, two;
  drawAt(1, one);
  drawAt(2, two);
  auto [lo1, hi1] = inkSpan(one);
  auto [lo2, hi2] = inkSpan(two);
  EXPECT_NEAR(lo1, lo2, 1.5f);
  EXPECT_NEAR(hi1, hi2, 1.5f);
  // The same quads sample twice the texels each way.
  const auto& v1 = one.vertices();
  const auto& v2 = two.vertices();
  ASSERT_EQ(v1.size(), v2.size());
  // These are normalised coordinates, so their ratio stands for a ratio of texels only while both
  // glyphs lie on pages of equal width.
  float uv1 = std::fabs(v1[1].uv.x - v1[0].uv.x), uv2 = std::fabs(v2[1].uv.x - v2[0].uv.x);
  EXPECT_NEAR(uv2 / uv1, 2.f, 0.35f);
  // Measured while the scale is still 2, then compared with a measurement at 1; resetting the
  // scale first would compare like with like.
  eng::Vec2 measuredLarge = t.measure("Holdout", 20);
  t.setRasterScale(1);
  EXPECT_EQ(measuredLarge, t.measure("Holdout", 20)) << "layout does not depend on the window";
}

TEST_F(RenderText, MissingFontIsReportedOnceAndFallsBack) {
  logs->clear();
  eng::FontId f = rs->text().font("fonts/Handwriting.ttf");
  EXPECT_EQ(f, 0);
  EXPECT_EQ(rs->text().font("fonts/Handwriting.ttf"), 0);
  // The whole log is compared, so a second line from the repeated request would fail the test;
  // that is also why it is cleared at the start.
  EXPECT_EQ(logs->texts(),
            std::vector<std::string>{"Font \"fonts/Handwriting.ttf\" is missing; using the default font"});
  EXPECT_EQ(rs->text().measure("abc", 20, f), rs->text().measure("abc", 20));
}

}  // namespace
