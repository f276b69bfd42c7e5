// A headless screenshot of a test canvas over the world: a translucent window with English
// and Russian labels, a filled bar, a radial pip and buttons, checked by pixels at known
// places. The picture is kept in the build folder to be looked at.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/driver.hpp"
#include "engine/render/shapes.hpp"
#include "engine/render_test_support.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/utf8.hpp"

namespace {

using render_test::near;
using render_test::Rgb;

constexpr Rgb kSky{0x1b, 0x22, 0x33};
constexpr Rgb kAsphalt{0x3a, 0x38, 0x36};
constexpr Rgb kRuin{0xc8, 0x74, 0x4a};
constexpr Rgb kBorder{0x2b, 0x31, 0x3b};
constexpr Rgb kAccent{0xf2, 0x9e, 0x38};
constexpr Rgb kGood{0x5f, 0xbf, 0x6e};
constexpr Rgb kBad{0xe0, 0x52, 0x4d};

eng::Color color(Rgb c, float a = 1) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, a}; }

class UiScreenshot : public render_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    eng::installUi(engine(), {});
  }

  eng::GameObject& element(eng::GameObject& parent, const std::string& name, eng::Vec2 centre, eng::Vec2 size) {
    auto& go = world().create(name, &parent);
    go.add<eng::RectTransform>().place({0, 1}, {0.5f, 0.5f}, {centre.x, -centre.y}, size);
    return go;
  }
  eng::Label& label(eng::GameObject& parent, const std::string& name, eng::Vec2 centre, eng::Vec2 size,
                    const std::string& text, int fontSize) {
    auto& l = element(parent, name, centre, size).add<eng::Label>();
    l.setText(text).setBestFit(8, fontSize);
    l.alignment = eng::TextAnchor::MiddleCenter;
    l.color = eng::Color::hex("#f4f1ea");
    return l;
  }
  eng::Button& button(eng::GameObject& parent, const std::string& name, eng::Vec2 centre, const std::string& text) {
    auto& go = element(parent, name, centre, {200, 64});
    go.add<eng::Image>().color = color(kAccent);
    auto& b = go.add<eng::Button>();
    label(go, "Text", {100, 32}, {180, 50}, text, 30).color = eng::Color::hex("#15161a");
    return b;
  }

  // Pixels of the capture brighter than the panel in every channel, in a canvas rectangle.
  static int brightPixels(const eng::Bitmap& img, eng::Rect r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.yMax()); ++y)
      for (int x = int(r.x); x < int(r.xMax()); ++x) {
        eng::Color c = img.color(x, y);
        if (c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) ++n;
      }
    return n;
  }
};

TEST_F(UiScreenshot, ATestCanvasDrawsOverTheWorld) {
  makeCamera().background = color(kSky);
  // The world: ground below the window (canvas y 584 down) and a ruin half behind its right
  // edge (canvas x 960..1088).
  auto& ground = world().create("ground").add<eng::PolygonRenderer>();
  ground.setPoints({{-11, -6}, {11, -6}, {11, -3.5f}, {-11, -3.5f}});
  ground.fillColor = color(kAsphalt);
  auto& ruin = world().create("ruin").add<eng::PolygonRenderer>();
  ruin.setPoints({{5, -3.5f}, {7, -3.5f}, {7, 3}, {5, 3}});
  ruin.fillColor = color(kRuin);
  auto& hud = world().create("HUD");
  hud.add<eng::Canvas>();
  auto& window = element(hud, "Window", {640, 330}, {760, 460});  // x 260..1020, y 100..560
  window.add<eng::Image>().color = eng::Color::hex("#101318d9");
  label(window, "Title", {380, 50}, {700, 60}, "Survivors' camp", 44);
  label(window, "TitleRu", {380, 110}, {700, 50}, "Лагерь выживших: ёж и щётка", 36);

  auto& back = element(window, "Bar", {380, 190}, {500, 30});  // x 390..890, y 275..305
  back.add<eng::Image>().color = color(kBorder);
  auto& fill = world().create("Fill", &back);
  fill.add<eng::RectTransform>().stretch();
  auto& fillImage = fill.add<eng::Image>();
  fillImage.color = color(kGood);
  fillImage.setFill(eng::FillMethod::Horizontal, eng::FillOrigin::Left).fillAmount = 0.6f;

  auto& pip = element(window, "Pip", {140, 300}, {60, 60}).add<eng::Image>();  // centre (400, 400)
  pip.color = color(kBad);
  pip.setFill(eng::FillMethod::Radial360, eng::FillOrigin::Top).fillAmount = 0.75f;

  button(window, "Play", {380, 300}, eng::utf8::toUpper("играть"));  // x 540..740, y 368..432
  button(window, "Back", {600, 300}, "BACK").setInteractable(false);  // x 760..960

  frames(2);
  std::string file = std::string(HOLDOUT_BINARY_DIR) + "/ui_test_canvas.png";
  ASSERT_EQ(rs->screenshot(file), "");
  eng::Bitmap img;
  ASSERT_TRUE(rs->capture(img));
  ASSERT_EQ(img.width, 1280);

  // The world's sky around the window; the window's 85 % panel over it.
  EXPECT_TRUE(near(img.color(100, 100), kSky));
  EXPECT_TRUE(near(img.color(300, 530), Rgb{18, 21, 28})) << "panel";
  EXPECT_TRUE(near(img.color(100, 650), kAsphalt));
  EXPECT_TRUE(near(img.color(1050, 300), kRuin));
  EXPECT_TRUE(near(img.color(990, 530), Rgb{43, 33, 31})) << "panel over the ruin";
  // The bar: filled to 60 % from the left.
  EXPECT_TRUE(near(img.color(400, 290), kGood));
  EXPECT_TRUE(near(img.color(685, 290), kGood));
  EXPECT_TRUE(near(img.color(695, 290), kBorder));
  EXPECT_TRUE(near(img.color(880, 290), kBorder));
  // The pip: three quarters clockwise from the top leave its top-left quarter empty.
  EXPECT_TRUE(near(img.color(415, 385), kBad));
  EXPECT_TRUE(near(img.color(415, 415), kBad));
  EXPECT_TRUE(near(img.color(385, 415), kBad));
  EXPECT_TRUE(near(img.color(385, 385), Rgb{18, 21, 28}));
  // Buttons: the live one in the accent colour, the locked one in the disabled tint.
  EXPECT_TRUE(near(img.color(545, 372), kAccent));
  eng::Color locked = img.color(765, 372);
  EXPECT_LT(locked.r, kAccent.r / 255.f - 0.2f);
  EXPECT_GT(locked.r, 0.3f);
  // Both labels drew glyphs inside their boxes.
  EXPECT_GT(brightPixels(img, {290, 120, 700, 60}), 500);
  EXPECT_GT(brightPixels(img, {290, 185, 700, 50}), 500);
  EXPECT_EQ(brightPixels(img, {290, 240, 700, 30}), 0) << "text spilled out of its box";
}

}  // namespace
