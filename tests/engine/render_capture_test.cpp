// A headless screenshot of a small world: ground polygons, sprites (one mirrored), a screen
// panel and a line of text, checked by pixels at known places; then the same frame in the
// death screen's grey, where the world turns grey and the interface keeps its colours.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/driver.hpp"
#include "engine/render/shapes.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/engine/render_test_support.hpp"

namespace {

using render_test::near;
using render_test::Rgb;
using render_test::TestRegion;

constexpr Rgb kAsphalt{0x3a, 0x38, 0x36};
constexpr Rgb kOutline{0x15, 0x16, 0x1a};
constexpr Rgb kRuin{0xc8, 0x74, 0x4a};
constexpr Rgb kSky{0x1b, 0x22, 0x33};
constexpr Rgb kAccent{0xf2, 0x9e, 0x38};
constexpr Rgb kRed{200, 0, 0};
constexpr Rgb kBlue{0, 0, 200};

Rgb grey(Rgb c) {
  auto y = std::uint8_t(std::lround(0.299 * c.r + 0.587 * c.g + 0.114 * c.b));
  return {y, y, y};
}

eng::Color color(Rgb c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1}; }

class RenderCapture : public render_test::RenderTest {
 protected:
  void prepareContent(const std::string& dir) override {
    render_test::writeAtlas(dir, "props", 64, 32, {TestRegion{"crate", 0, 0, 32, 16, kRed, kBlue, 0.5f, 0.f, 32}});
  }

  // Canvas: 64 px per unit, world (0, 0) at (640, 360), y up in the world and down on screen.
  void buildWorld() {
    auto& cam = makeCamera({0, 0});
    cam.background = color(kSky);

    auto& ground = world().create("ground").add<eng::PolygonRenderer>();
    ground.setPoints({{-11, -6}, {11, -6}, {11, -2}, {-11, -2}});
    ground.fillColor = color(kAsphalt);
    ground.outlineColor = color(kOutline);
    ground.outlineWidth = 0.125f;  // 8 px across the top edge at y 488

    // A concave ruin: an L whose notch must stay empty.
    auto& ruin = world().create("ruin").add<eng::PolygonRenderer>();
    ruin.gameObject().transform().setPosition({-8, -2, 0});
    ruin.setPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
    ruin.fillColor = color(kRuin);

    auto& crate = world().create("crate").add<eng::SpriteRenderer>();
    crate.gameObject().transform().setPosition({3, 0, 0});
    crate.setSprite("props/crate");

    // Facing left the way characters do: a half turn about the vertical axis.
    auto& mirrored = world().create("mirrored crate").add<eng::SpriteRenderer>();
    mirrored.gameObject().transform().setPosition({-3, 0, 0});
    mirrored.gameObject().transform().setEulerAngles({0, 180, 0});
    mirrored.setSprite("props/crate");

    // Missing art shows as the checker, in the world where it was meant to be.
    auto& missing = world().create("missing").add<eng::SpriteRenderer>();
    missing.gameObject().transform().setPosition({0, 3, 0});
    missing.setSprite("props/nothing");

    rs->addScreenLayer([this](eng::DrawList& out) {
      out.screenRect(0, 0, 0, {20, 20, 200, 60}, {}, color(kAccent));
      textWidth = rs->text().draw(out, "Holdout Привет", 32, {40, 120}, eng::Color::white());
    });
    frames(1);
  }

  eng::Bitmap shoot(const std::string& name) {
    std::string path = content + "/" + name;
    eng::ScriptDriver driver(engine());
    eng::addRenderCommands(driver);
    std::string error;
    EXPECT_TRUE(driver.load("screenshot " + path + "\n", &error)) << error;
    EXPECT_EQ(driver.run(&error), 0) << error;
    eng::Bitmap b;
    EXPECT_TRUE(eng::loadPngFile(path, b)) << path;
    return b;
  }

  float textWidth = 0;
};

struct Probe {
  const char* what;
  int x, y;
  Rgb colour;
  bool staysInColour;  // interface pixels
};

const Probe kProbes[] = {
    {"sky behind everything", 1200, 300, kSky, false},
    {"asphalt below the outline", 640, 600, kAsphalt, false},
    {"outline on the ground's top edge", 640, 488, kOutline, false},
    {"ruin, lower arm", 300, 470, kRuin, false},
    {"ruin, upright arm", 150, 360, kRuin, false},
    {"ruin's notch stays open", 250, 400, kSky, false},
    {"crate, left half", 816, 344, kRed, false},
    {"crate, right half", 848, 344, kBlue, false},
    {"mirrored crate shows its right half on the left", 432, 344, kBlue, false},
    {"mirrored crate, the other side", 464, 344, kRed, false},
    {"checker where the art is missing, magenta corner", 610, 170, {255, 0, 255}, false},
    {"interface panel", 120, 50, kAccent, true},
};

TEST_F(RenderCapture, ScreenshotShowsTheWorldAndTheInterface) {
  buildWorld();
  eng::Bitmap b = shoot("render_world.png");
  ASSERT_EQ(b.width, 1280);
  ASSERT_EQ(b.height, 720);
  for (const auto& p : kProbes) {
    eng::Color c = b.color(p.x, p.y);
    EXPECT_TRUE(near(c, p.colour, 4)) << p.what << ": got " << c.r * 255 << "," << c.g * 255 << "," << c.b * 255;
  }
  // The line of text: light pixels inside its measured box, none just past its end.
  int lit = 0, beyond = 0;
  for (int y = 120; y < 160; ++y) {
    for (int x = 40; x < 40 + int(textWidth); ++x) lit += b.color(x, y).r > 0.8f;
    for (int x = 40 + int(textWidth) + 2; x < 40 + int(textWidth) + 40; ++x) beyond += b.color(x, y).r > 0.8f;
  }
  EXPECT_GT(textWidth, 150.f);
  EXPECT_GT(lit, 200);
  EXPECT_EQ(beyond, 0);
  EXPECT_LE(rs->stats().batches, 6u) << "a handful of geometry calls";
}

TEST_F(RenderCapture, DeathScreenGreyLeavesTheInterfaceInColour) {
  buildWorld();
  rs->setGreyscale(true);
  frames(1);
  eng::Bitmap b = shoot("render_world_grey.png");
  ASSERT_FALSE(b.empty());
  for (const auto& p : kProbes) {
    Rgb want = p.staysInColour ? p.colour : grey(p.colour);
    eng::Color c = b.color(p.x, p.y);
    EXPECT_TRUE(near(c, want, 4)) << p.what << ": got " << c.r * 255 << "," << c.g * 255 << "," << c.b * 255;
  }
  // The colour transform itself, on the prepared vertices: world items grey, screen items not.
  const auto& f = rs->renderer().lastFrame();
  ASSERT_FALSE(f.vertices.empty());
  const eng::OutVertex& firstWorld = f.vertices.front();
  EXPECT_TRUE(firstWorld.r == firstWorld.g && firstWorld.g == firstWorld.b);

  rs->setGreyscale(false);
  eng::Camera::main()->greyscale = true;  // the same switch, on the camera
  frames(1);
  eng::Bitmap again = shoot("render_world_grey_camera.png");
  EXPECT_TRUE(near(again.color(816, 344), grey(kRed), 4));
  EXPECT_TRUE(near(again.color(120, 50), kAccent, 4));
}

TEST_F(RenderCapture, OtherShapesOfOutputGetBlackBars) {
  buildWorld();
  struct Case {
    int w, h;
    int barX, barY;    // a pixel in a bar
    int skyX, skyY;    // the sky probe, moved with the canvas
  };
  const Case cases[] = {
      {1280, 1000, 640, 60, 1200, 440},  // the canvas sits 140 px down
      {1600, 720, 60, 360, 1360, 300},   // and here 160 px across
      {640, 360, -1, -1, 600, 150},      // half size, no bars
  };
  for (const auto& c : cases) {
    eng::Bitmap b;
    ASSERT_TRUE(rs->capture(b, c.w, c.h));
    ASSERT_EQ(b.width, c.w);
    ASSERT_EQ(b.height, c.h);
    if (c.barX >= 0) {
      EXPECT_TRUE(near(b.color(c.barX, c.barY), {0, 0, 0})) << c.w << "x" << c.h;
    }
    EXPECT_TRUE(near(b.color(c.skyX, c.skyY), kSky)) << c.w << "x" << c.h;
  }
}

TEST_F(RenderCapture, ScreenshotCommandRejectsOtherFileKinds) {
  eng::ScriptDriver driver(engine());
  eng::addRenderCommands(driver);
  std::string error;
  EXPECT_FALSE(driver.load("screenshot shot.jpg\n", &error));
  EXPECT_EQ(error, "line 1: \"shot.jpg\" is not a .png file name");
  EXPECT_FALSE(driver.load("screenshot\n", &error));
}

}  // namespace
