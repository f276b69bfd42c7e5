// Pictures as big as the screen, cut from far inside a large atlas page, drawn headless through
// the software renderer: title art laid out the way the interface does it, a whole-screen world
// backdrop, mirrored, and a big turned sprite. Each is painted as a grid of coloured blocks in a
// one-texel white frame, on a page that is magenta everywhere else, so a shifted or smeared
// triangle shows as a wrong block, a missing frame or magenta.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/sprite_renderer.hpp"
#include "tests/engine/render_test_support.hpp"

namespace {

using render_test::near;
using render_test::Rgb;

constexpr int kPage = 2048;
constexpr Rgb kFrame{255, 255, 255};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kSky{0x1b, 0x22, 0x33};

struct Region {
  const char* name;
  int x, y, w, h;
  int cols, rows;
};
// The backdrop fills the 1280x720 canvas at 64 pixels per unit and ends near the page's corner.
constexpr Region kBackdrop{"backdrop", 700, 1300, 1280, 720, 8, 4};
constexpr Region kWheel{"wheel", 1400, 8, 640, 640, 4, 4};

Rgb blockColour(int col, int row) {
  return {std::uint8_t(30 + col * 28), std::uint8_t(40 + row * 50), std::uint8_t((col + row) % 2 ? 210 : 70)};
}

void writePage(const std::string& contentDir) {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(contentDir) / "atlases");
  eng::Bitmap page(kPage, kPage);
  for (int y = 0; y < kPage; ++y)
    for (int x = 0; x < kPage; ++x) {
      std::uint8_t* p = page.at(x, y);
      p[0] = kMagenta.r, p[1] = kMagenta.g, p[2] = kMagenta.b, p[3] = 255;
    }
  nlohmann::json regions = nlohmann::json::object();
  for (const Region& r : {kBackdrop, kWheel}) {
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x) {
        bool frame = x == 0 || y == 0 || x == r.w - 1 || y == r.h - 1;
        Rgb c = frame ? kFrame : blockColour(x * r.cols / r.w, y * r.rows / r.h);
        std::uint8_t* p = page.at(r.x + x, r.y + y);
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
      }
    regions[r.name] = {{"page", 0}, {"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}, {"pivot", {0.5, 0.5}}, {"ppu", 64}};
  }
  ASSERT_TRUE(eng::savePngFile((fs::path(contentDir) / "atlases" / "art.png").string(), page));
  nlohmann::json j = {{"name", "art"},
                      {"image", "art.png"},
                      {"padding", 0},
                      {"pages", {{{"image", "art.png"}, {"w", kPage}, {"h", kPage}}}},
                      {"regions", regions}};
  std::ofstream(fs::path(contentDir) / "atlases" / "art.json") << j.dump();
}

std::string describe(eng::Color c) {
  return std::to_string(std::lround(c.r * 255)) + "," + std::to_string(std::lround(c.g * 255)) + "," +
         std::to_string(std::lround(c.b * 255));
}

int countMagenta(const eng::Bitmap& b) {
  int n = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) n += near(b.color(x, y), kMagenta, 40);
  return n;
}

class RenderLargeSprite : public render_test::RenderTest {
 protected:
  void prepareContent(const std::string& dir) override { writePage(dir); }

  eng::Sprite sprite(const Region& r) {
    eng::Sprite s = rs->atlases().sprite(std::string("art/") + r.name);
    EXPECT_FALSE(s.placeholder);
    return s;
  }

  // The interface's meshes hand a rectangle over as a fan from its bottom-left corner, split
  // along the diagonal the software renderer does not take for a plain copy.
  int screenPictureAsFan(const eng::Sprite& s) {
    return rs->addScreenLayer([s](eng::DrawList& out) {
      const eng::Rect& uv = s.uv;
      const eng::Color white = eng::Color::white();
      const eng::Vertex v[4] = {{{0, 720}, white, {uv.x, uv.yMax()}},
                                {{1280, 720}, white, {uv.xMax(), uv.yMax()}},
                                {{1280, 0}, white, {uv.xMax(), uv.y}},
                                {{0, 0}, white, {uv.x, uv.y}}};
      const std::uint32_t fan[6] = {0, 1, 2, 0, 2, 3};
      out.add(eng::DrawSpace::Screen, 0, 0, s.texture, v, fan);
    });
  }

  eng::SpriteRenderer& worldSprite(const Region& r, eng::Vec3 euler) {
    auto& g = world().create(r.name);
    g.transform().setEulerAngles(euler);
    auto& sr = g.add<eng::SpriteRenderer>();
    sr.setSprite(sprite(r));
    return sr;
  }
};

enum class Drawn { InterfaceFan, WorldSprite, WorldSpriteFacingLeft };

TEST_F(RenderLargeSprite, WholeScreenPictureLandsPixelExact) {
  struct Case {
    const char* what;
    Drawn drawn;
    int width, height;
  };
  const Case cases[] = {
      {"title art laid out by the interface", Drawn::InterfaceFan, 1280, 720},
      {"title art at 1920x1080", Drawn::InterfaceFan, 1920, 1080},
      {"title art at 2560x1440", Drawn::InterfaceFan, 2560, 1440},
      {"world backdrop", Drawn::WorldSprite, 1280, 720},
      {"world backdrop at 1920x1080", Drawn::WorldSprite, 1920, 1080},
      {"world backdrop turned to face left", Drawn::WorldSpriteFacingLeft, 1920, 1080},
  };
  makeCamera().background = {kSky.r / 255.f, kSky.g / 255.f, kSky.b / 255.f, 1};
  const eng::Sprite backdrop = sprite(kBackdrop);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::SpriteRenderer* sr = nullptr;
    int layer = 0;
    if (c.drawn == Drawn::InterfaceFan)
      layer = screenPictureAsFan(backdrop);
    else
      sr = &worldSprite(kBackdrop, {0, c.drawn == Drawn::WorldSpriteFacingLeft ? 180.f : 0.f, 0});
    frames(1);
    eng::Bitmap b;
    ASSERT_TRUE(rs->capture(b, c.width, c.height));
    const float scale = float(c.width) / 1280.f;
    const bool mirrored = c.drawn == Drawn::WorldSpriteFacingLeft;

    // Every block at its centre, in canvas pixels.
    for (int row = 0; row < kBackdrop.rows; ++row)
      for (int col = 0; col < kBackdrop.cols; ++col) {
        const float cx = (col + 0.5f) * 1280.f / kBackdrop.cols, cy = (row + 0.5f) * 720.f / kBackdrop.rows;
        const Rgb want = blockColour(mirrored ? kBackdrop.cols - 1 - col : col, row);
        const eng::Color got = b.color(int(cx * scale), int(cy * scale));
        EXPECT_TRUE(near(got, want, 4)) << "block " << col << "," << row << ": got " << describe(got);
      }
    // The frame on the outermost output pixels and the blocks just inside it: the picture is
    // neither shifted nor shrunk by a pixel at any corner or edge.
    const int w = c.width, h = c.height, in = int(std::ceil(scale)) + 1;
    struct Edge {
      const char* where;
      int x, y;
      int col, row;  // the block just inside, unmirrored
    };
    const Edge edges[] = {
        {"top left", 0, 0, 0, 0},           {"top right", w - 1, 0, 7, 0},     {"bottom left", 0, h - 1, 0, 3},
        {"bottom right", w - 1, h - 1, 7, 3}, {"top middle", w / 2 + 4, 0, 4, 0}, {"left middle", 0, h / 2 + 4, 0, 2},
    };
    for (const Edge& e : edges) {
      const eng::Color onFrame = b.color(e.x, e.y);
      EXPECT_TRUE(near(onFrame, kFrame, 8)) << e.where << " frame: got " << describe(onFrame);
      const int ix = e.x == 0 ? in : e.x == w - 1 ? w - 1 - in : e.x;
      const int iy = e.y == 0 ? in : e.y == h - 1 ? h - 1 - in : e.y;
      const eng::Color inside = b.color(ix, iy);
      const int col = mirrored ? kBackdrop.cols - 1 - e.col : e.col;
      EXPECT_TRUE(near(inside, blockColour(col, e.row), 4)) << e.where << " inside: got " << describe(inside);
    }
    EXPECT_EQ(countMagenta(b), 0) << "texels from beyond the region";

    if (layer) rs->removeScreenLayer(layer);
    if (sr) sr->gameObject().setActive(false);
  }
}

TEST_F(RenderLargeSprite, TurnedSpriteKeepsEveryBlockInPlace) {
  makeCamera().background = {kSky.r / 255.f, kSky.g / 255.f, kSky.b / 255.f, 1};
  constexpr float kTurn = 30;
  worldSprite(kWheel, {0, 0, kTurn});
  frames(1);
  for (int width : {1280, 1920}) {
    SCOPED_TRACE(width);
    eng::Bitmap b;
    ASSERT_TRUE(rs->capture(b, width, width * 9 / 16));
    const float scale = float(width) / 1280.f;
    const float c = std::cos(kTurn * eng::kDeg2Rad), s = std::sin(kTurn * eng::kDeg2Rad);
    const float units = float(kWheel.w) / 64.f;
    for (int row = 0; row < kWheel.rows; ++row)
      for (int col = 0; col < kWheel.cols; ++col) {
        // The block's centre in the sprite (units, y up), turned about the sprite's centre.
        const float lx = ((col + 0.5f) / kWheel.cols - 0.5f) * units;
        const float ly = (0.5f - (row + 0.5f) / kWheel.rows) * units;
        const float wx = lx * c - ly * s, wy = lx * s + ly * c;
        const int px = int((640 + wx * 64) * scale), py = int((360 - wy * 64) * scale);
        const eng::Color got = b.color(px, py);
        EXPECT_TRUE(near(got, blockColour(col, row), 4))
            << "block " << col << "," << row << " at " << px << "," << py << ": got " << describe(got);
      }
    EXPECT_TRUE(near(b.color(8, 8), kSky)) << "the sky past the turned corners";
    // Cut into pieces, the sprite must still be whole: no sky through it anywhere inside.
    int holes = 0;
    for (int py = 0; py < b.height; ++py)
      for (int px = 0; px < b.width; ++px) {
        const float wx = ((px + 0.5f) / scale - 640) / 64, wy = (360 - (py + 0.5f) / scale) / 64;
        const float lx = wx * c + wy * s, ly = wy * c - wx * s;
        const float inside = units * 0.5f - 2.f / 64;
        if (std::fabs(lx) < inside && std::fabs(ly) < inside) holes += near(b.color(px, py), kSky, 8);
      }
    EXPECT_EQ(holes, 0) << "sky pixels inside the sprite";
    EXPECT_EQ(countMagenta(b), 0) << "texels from beyond the region";
  }
}

}  // namespace
