// Sprites by "atlas/region" from baked atlases, and what a gap in the art looks like: the
// checker, plus one log line naming the path.
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.hpp"
#include "tests/engine/render_test_support.hpp"

namespace {

using render_test::TestRegion;

// Bakes one small atlas for the tests to look sprites up in. The sheet is 64 by 32 pixels with two
// regions, and the expected UVs, sizes and bounds are worked out from those pixel rectangles.
// Names outside the atlas serve for the missing art cases.
class RenderAtlas : public render_test::RenderTest {
 protected:
  void prepareContent(const std::string& dir) override {
    render_test::writeAtlas(dir, "props", 64, 32,
                            {TestRegion{"crate", 0, 0, 32, 16, {200, 0, 0}, {0, 0, 200}, 0.5f, 0.f, 32},
                             TestRegion{"signs/stop", 32, 8, 16, 24, {0, 200, 0}, {0, 200, 0}}});
  }
};

TEST_F(RenderAtlas, FindsRegionsWithTheirPlacePivotAndScale) {
  eng::Sprite crate = rs->atlases().sprite("props/crate");
  EXPECT_FALSE(crate.placeholder);
  EXPECT_EQ(crate.name, "props/crate");
  // UVs are pixels divided by the sheet size: 32 / 64 and 16 / 32 give a half each way.
  EXPECT_EQ(crate.uv, (eng::Rect{0, 0, 0.5f, 0.5f}));
  EXPECT_EQ(crate.pixelSize, (eng::Vec2{32, 16}));
  EXPECT_EQ(crate.pivot, (eng::Vec2{0.5f, 0}));
  // At 32 pixels per unit, 32 by 16 pixels become 1 by 0.5 world units.
  EXPECT_EQ(crate.worldSize(), (eng::Vec2{1, 0.5f}));

  // The region part of a name may hold its own folders.
  eng::Sprite sign = rs->atlases().sprite("props/signs/stop");
  // The region at (32, 8) sized 16 by 24 gives 32/64, 8/32, 16/64 and 24/32. Only the first slash
  // separates the atlas from the region.
  EXPECT_EQ(sign.uv, (eng::Rect{0.5f, 0.25f, 0.25f, 0.75f}));
  EXPECT_EQ(sign.texture, crate.texture);
  EXPECT_EQ(rs->atlases().regions("props"), (std::vector<std::string>{"crate", "signs/stop"}));

  // Bounds follow the pivot: a bottom pivot puts the sprite on its object's position.
  auto& g = world().create("crate");
  g.transform().setPosition({4, 1, 0});
  auto& s = g.add<eng::SpriteRenderer>();
  s.setSprite("props/crate");
  EXPECT_FLOAT_EQ(s.bottom(), 1.f);
  EXPECT_FLOAT_EQ(s.top(), 1.5f);
  // The sprite stands on y 1 and is 0.5 high, so its centre is at 1.25.
  EXPECT_EQ(s.boundsCenter(), (eng::Vec2{4, 1.25f}));
  EXPECT_EQ(s.boundsSize(), (eng::Vec2{1, 0.5f}));
  EXPECT_FLOAT_EQ(s.pixelsPerUnit(), 32.f);
  EXPECT_TRUE(logs->texts().empty());
}

TEST_F(RenderAtlas, MissingArtIsTheCheckerAndOneLineWithItsPath) {
  struct Case {
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {"props/barrel", "Sprite \"barrel\" is not in atlas \"atlases/props.json\""},
      {"ruins/wall", "Atlas \"atlases/ruins.json\" is missing"},
  };
  for (const auto& c : cases) {
    logs->clear();
    // Asking three times must still leave a single log line, while each answer is a full
    // placeholder that keeps the requested name.
    for (int i = 0; i < 3; ++i) {
      eng::Sprite s = rs->atlases().sprite(c.name);
      EXPECT_TRUE(s.placeholder) << c.name;
      EXPECT_TRUE(s.valid()) << "the checker draws: " << c.name;
      EXPECT_EQ(s.name, c.name);
      EXPECT_EQ(s.worldSize(), (eng::Vec2{1, 1}));
    }
    // The whole log is compared, so a repeated or additional line fails too.
    EXPECT_EQ(logs->texts(), std::vector<std::string>{c.line}) << c.name;
  }
  // Asking whether art exists is silent.
  logs->clear();
  EXPECT_FALSE(rs->atlases().has("props/barrel"));
  EXPECT_FALSE(rs->atlases().has("nowhere/thing"));
  EXPECT_TRUE(rs->atlases().has("props/crate"));
  EXPECT_TRUE(logs->texts().empty());
}

TEST_F(RenderAtlas, TheCheckerIsMagentaAndBlack) {
  eng::Sprite s = rs->atlases().sprite("props/barrel");
  eng::Bitmap b;
  // The placeholder's texture loads like any other, which lets its pixels be read back.
  ASSERT_TRUE(rs->textures().load(s.texture, b));
  ASSERT_FALSE(b.empty());
  EXPECT_TRUE(render_test::near(b.color(0, 0), {255, 0, 255}));
  // The two ends of the top row differ in colour, so a plain magenta image would not pass.
  EXPECT_TRUE(render_test::near(b.color(b.width - 1, 0), {0, 0, 0}));
}

}  // namespace
