#pragma once
// A headless engine with drawing installed over a content folder of its own, and the means to
// bake a tiny atlas into it the way the content pipeline would (PNG page plus region JSON).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.hpp"
#include "engine/install.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "support/engine_fixture.hpp"

namespace render_test {

struct Rgb {
  std::uint8_t r, g, b;
};

struct TestRegion {
  std::string name;
  int x, y, w, h;
  Rgb left, right;  // the left half in one colour, the right half in another, to see mirroring
  float pivotX = 0.5f, pivotY = 0.5f;
  float ppu = 64;
};

// Writes content/atlases/<name>.png and .json with the regions painted in their colours.
inline void writeAtlas(const std::string& contentDir, const std::string& name, int w, int h,
                       const std::vector<TestRegion>& regions) {
  std::filesystem::create_directories(std::filesystem::path(contentDir) / "atlases");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
  nlohmann::json regionsJson = nlohmann::json::object();
  for (const auto& r : regions) {
    SDL_Rect left{r.x, r.y, r.w / 2, r.h}, right{r.x + r.w / 2, r.y, r.w - r.w / 2, r.h};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, r.left.r, r.left.g, r.left.b, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, r.right.r, r.right.g, r.right.b, 255));
    regionsJson[r.name] = {{"page", 0}, {"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h},
                           {"pivot", {r.pivotX, r.pivotY}}, {"ppu", r.ppu}};
  }
  std::string png = (std::filesystem::path(contentDir) / "atlases" / (name + ".png")).string();
  ASSERT_EQ(IMG_SavePNG(s, png.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  nlohmann::json j = {{"name", name},
                      {"image", name + ".png"},
                      {"padding", 0},
                      {"pages", {{{"image", name + ".png"}, {"w", w}, {"h", h}}}},
                      {"regions", regionsJson}};
  std::ofstream(std::filesystem::path(contentDir) / "atlases" / (name + ".json")) << j.dump(2);
}

class RenderTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content = testing_support::makeTempDir("holdout-render");
    // The font the content pipeline copies in, so text draws as in the game.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(content) / "fonts", ec);
    std::filesystem::copy_file(eng::Text::kSystemFallback, std::filesystem::path(content) / "fonts" / "DejaVuSans.ttf",
                               ec);
    prepareContent(content);
    engine().resources().setRoot(content);
    eng::InstallOptions o;
    o.headless = true;
    eng::installRender(engine(), o);
    rs = eng::renderSystem();
    ASSERT_NE(rs, nullptr);
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(content, ec);
  }
  // Runs before drawing is installed: the place to bake atlases.
  virtual void prepareContent(const std::string&) {}

  eng::Camera& makeCamera(eng::Vec2 at = {0, 0}, float size = 5.625f) {
    auto& g = world().create("Main Camera");
    g.setTag("MainCamera");
    g.transform().setPosition({at.x, at.y, -10});
    auto& c = g.add<eng::Camera>();
    c.orthographicSize = size;
    return c;
  }

  std::string content;
  eng::RenderSystem* rs = nullptr;
};

inline bool near(eng::Color c, Rgb want, int tolerance = 3) {
  auto d = [&](float v, std::uint8_t w) { return std::abs(int(std::lround(v * 255)) - int(w)) <= tolerance; };
  return d(c.r, want.r) && d(c.g, want.g) && d(c.b, want.b);
}

}  // namespace render_test
