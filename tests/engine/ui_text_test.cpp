// Text: upper-casing for Latin and Cyrillic, line breaking, best fit and alignment, fonts by
// name. Measuring goes through a fake with fixed widths so sizes can be worked out by hand.
#include <gtest/gtest.h>

#include "engine/ui/label.hpp"
#include "engine/ui/text_layout.hpp"
#include "engine/ui/utf8.hpp"
#include "engine/ui_test_support.hpp"

namespace {

using eng::Rect;
using eng::TextAnchor;

// Every code point is half the size wide; a line is the size high.
class FakeText final : public eng::TextEngine {
 public:
  float lineWidth(const eng::FontFace& f, std::string_view line) override {
    // Length is counted in code points, so a two-byte Cyrillic letter is as wide as a Latin one.
    // "HELLO WORLD" has 11: at size 18 it measures 0.5 * 18 * 11 = 99 px, at size 19 it measures
    // 104.5 px.
    return 0.5f * float(f.size) * float(eng::utf8::length(line));
  }
  float lineHeight(const eng::FontFace& f) override { return float(f.size); }
};

// Keeps only the text of each line, so a test of line breaking doesn't depend on positions or
// widths.
std::vector<std::string> texts(const eng::TextLayout& l) {
  std::vector<std::string> out;
  for (auto& line : l.lines) out.push_back(line.text);
  return out;
}

// The pairs don't share one fixed offset: и to И is 0x20 apart in Unicode, ё to Ё is 0x50, and ÿ
// maps to Ÿ outside the Latin-1 range. In the bad-byte literals the space after \xff is needed,
// because a hex escape would swallow a following b or B as another digit.
TEST(UiText, UpperCasingCoversLatinAndCyrillic) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"john is dead", "JOHN IS DEAD"},
      {"иван", "ИВАН"},
      {"ёлка и щётка", "ЁЛКА И ЩЁТКА"},
      {"Пётр Ильич", "ПЁТР ИЛЬИЧ"},
      {"ґанок, єнот, їжак, ўсё", "ҐАНОК, ЄНОТ, ЇЖАК, ЎСЁ"},
      {"ђ љ њ ћ џ ѕ", "Ђ Љ Њ Ћ Џ Ѕ"},
      {"café àéîõüÿ", "CAFÉ ÀÉÎÕÜŸ"},
      {"łódź żółć ščř", "ŁÓDŹ ŻÓŁĆ ŠČŘ"},
      {"straße", "STRAßE"},  // no single capital: kept
      {"ALREADY ВЕРХ 123 !?", "ALREADY ВЕРХ 123 !?"},
      {"bad \xff byte", "BAD \xff BYTE"},  // not UTF-8: passed through
      {"", ""},
  };
  for (auto& c : cases) EXPECT_EQ(eng::utf8::toUpper(c.in), c.out) << c.in;
}

// The expected sizes follow from the fake's widths. Wrapped "HELLO WORLD" at 25 needs two lines, 2
// * 25 = 50 px, exactly the box height, and 26 would need 52. "ПРИВЕТ" is 6 * 0.5 * 20 = 60 px
// wide, again exactly the box, so a size that just touches the edge counts as fitting.
TEST(UiText, BestFitChoosesTheLargestSizeThatFitsTheBox) {
  FakeText fake;
  struct Case {
    const char* what;
    const char* text;
    Rect box;
    bool wrap;
    int min, max;
    int size;
    // Left empty to mark the case where even the minimum size doesn't fit; the loop then checks
    // only the size and that fits is false.
    std::vector<std::string> lines;
  } cases[] = {
      {"height bound, capped at the maximum", "HELLO", {0, 0, 400, 60}, false, 2, 40, 40, {"HELLO"}},
      {"width bound on one line", "HELLO WORLD", {0, 0, 100, 100}, false, 2, 40, 18, {"HELLO WORLD"}},
      {"wrapping lets it grow onto two lines", "HELLO WORLD", {0, 0, 100, 50}, true, 2, 40, 25, {"HELLO", "WORLD"}},
      {"code points, not bytes, are measured", "ПРИВЕТ", {0, 0, 60, 100}, false, 2, 40, 20, {"ПРИВЕТ"}},
      {"lines of their own count", "A\nB\nC", {0, 0, 100, 60}, false, 2, 40, 20, {"A", "B", "C"}},
      {"nothing fits: the minimum", "LONG TEXT HERE", {0, 0, 10, 10}, true, 12, 40, 12, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    eng::TextSettings s;
    s.wrap = c.wrap;
    s.bestFit = true;
    s.minSize = c.min;
    s.maxSize = c.max;
    auto l = eng::layoutText(c.text, c.box, s, fake);
    EXPECT_EQ(l.size, c.size);
    if (!c.lines.empty()) {
      EXPECT_EQ(texts(l), c.lines);
      ASSERT_TRUE(l.fits);
      for (auto& line : l.lines) EXPECT_LE(line.width, c.box.w);
      EXPECT_LE(l.lineHeight * float(l.lines.size()), c.box.h);
      // Proves the size is the largest, not just one that fits, by laying out again at a fixed
      // size one step up. A result equal to the maximum is left out, because it was stopped by the
      // cap: "HELLO" at 41 would still fit its 400 by 60 box.
      if (l.size < c.max) {
        s.bestFit = false;
        s.fontSize = l.size + 1;
        EXPECT_FALSE(eng::layoutText(c.text, c.box, s, fake).fits) << "one size larger would fit too";
      }
    } else {
      EXPECT_FALSE(l.fits);
    }
  }
}

// "one two" takes 7 code points and adding " three" would make 13, over the 10 that fit, so the
// break falls at that space and the space is dropped. "exactly 10" fills all 50 px and stays
// whole, and an empty line between two newlines is kept.
TEST(UiText, WrappingBreaksAtSpacesAndSplitsWordsLongerThanTheLine) {
  FakeText fake;
  eng::TextSettings s;
  s.fontSize = 10;  // 5 px per code point, so a 50 px box holds 10
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"one two three", {"one two", "three"}},
      {"abcdefghijklmno", {"abcdefghij", "klmno"}},
      {"на базе тихо и темно", {"на базе", "тихо и", "темно"}},
      {"a\n\nb", {"a", "", "b"}},
      {"exactly 10", {"exactly 10"}},
  };
  // These cases rely on wrap being on by default in TextSettings, as nothing has set it yet.
  for (auto& c : cases) EXPECT_EQ(texts(eng::layoutText(c.text, {0, 0, 50, 200}, s, fake)), c.lines) << c.text;
  // Without wrapping the 65 px line stays in one piece although the box is only 50 px wide.
  s.wrap = false;
  EXPECT_EQ(texts(eng::layoutText("one two three", {0, 0, 50, 200}, s, fake)),
            std::vector<std::string>{"one two three"});
}

// Each line is aligned by its own width, but the block moves vertically as a whole. In the 200 by
// 100 box the centred lines start at (200 - 10) / 2 = 95 and (200 - 20) / 2 = 90, and the 20 px
// block centred in height has its top at 60.
TEST(UiText, AlignmentPlacesTheLinesInTheBox) {
  FakeText fake;
  struct Case {
    TextAnchor anchor;
    eng::Vec2 first, second;  // top-left corners of "AB" (10 px) and "ABCD" (20 px), y up
  } cases[] = {
      {TextAnchor::UpperLeft, {0, 100}, {0, 90}},     {TextAnchor::UpperCenter, {95, 100}, {90, 90}},
      {TextAnchor::UpperRight, {190, 100}, {180, 90}}, {TextAnchor::MiddleLeft, {0, 60}, {0, 50}},
      {TextAnchor::MiddleCenter, {95, 60}, {90, 50}},  {TextAnchor::MiddleRight, {190, 60}, {180, 50}},
      {TextAnchor::LowerLeft, {0, 20}, {0, 10}},       {TextAnchor::LowerCenter, {95, 20}, {90, 10}},
      {TextAnchor::LowerRight, {190, 20}, {180, 10}},
  };
  for (auto& c : cases) {
    eng::TextSettings s;
    s.fontSize = 10;
    s.alignment = c.anchor;
    auto l = eng::layoutText("AB\nABCD", {0, 0, 200, 100}, s, fake);
    // Stops here on a wrong count, since the checks below index both lines.
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0].topLeft, c.first) << int(c.anchor);
    EXPECT_EQ(l.lines[1].topLeft, c.second) << int(c.anchor);
  }
}

class UiLabelTest : public ui_testing::UiTest {};

TEST_F(UiLabelTest, ALabelFitsItsOwnRectangleInItsNamedFont) {
  auto fake = std::make_shared<FakeText>();
  // Has to come before the first layout() call, as the sizes expected below hold only for the
  // fake's widths.
  ui->setTextEngine(fake);
  ui->fonts().add("Komika", "fonts/Komika.ttf", "fonts/Komika-Bold.ttf");
  auto& go = element(canvas(), "heroDeadLabel", {640, 360}, {300, 40});
  auto& label = go.add<eng::Label>();
  // Counting bytes would give 16 instead of 12, or 320 px at size 40, too wide for the 300 px
  // rectangle.
  label.setText(eng::utf8::toUpper("иван") + " IS DEAD").setBestFit(2, 40);
  label.alignment = TextAnchor::MiddleCenter;
  EXPECT_EQ(label.layout().size, 40);  // 12 code points at 20 px: 240 px, one 40 px line
  label.text += " AGAIN";               // 18 code points: one line up to 33, two would need 20
  // 18 code points at 33 measure 297 px and at 34 measure 306. The text was changed directly on
  // the field, so layout() must notice that without a setter call.
  EXPECT_EQ(label.layout().size, 33);
  EXPECT_EQ(label.layout().lines.size(), 1u);

  label.font = "Komika";
  label.style = eng::FontStyle::Bold;
  EXPECT_EQ(ui->fonts().file(label.font, label.style), "fonts/Komika-Bold.ttf");
  // An unknown name falls back to the default family but keeps the requested style.
  label.font = "Nowhere Sans";
  EXPECT_EQ(ui->fonts().file(label.font, eng::FontStyle::Normal), "fonts/DejaVuSans.ttf");
  EXPECT_EQ(ui->fonts().file(label.font, eng::FontStyle::Bold), "fonts/DejaVuSans-Bold.ttf");
  // Two lookups of the unknown name were made above, so a count of one means the warning isn't
  // repeated.
  EXPECT_EQ(logs->count("ui: no font named \"Nowhere Sans\", using DejaVu Sans"), 1u);
}

}  // namespace
