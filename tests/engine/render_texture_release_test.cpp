// Decoded pictures follow what the world can draw: those nothing uses any more go, the ones in
// use stay, and a picture that went comes back whole at its next use, decoded in the
// background when it was asked for ahead.
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/engine/render_test_support.hpp"

namespace {

using render_test::near;
using render_test::Rgb;
using render_test::TestRegion;

constexpr Rgb kRed{200, 0, 0}, kBlue{0, 0, 200}, kGreen{0, 180, 0}, kYellow{220, 220, 0};

class TextureRelease : public render_test::RenderTest {
 protected:
  void prepareContent(const std::string& dir) override {
    render_test::writeAtlas(dir, "near", 64, 64, {TestRegion{"crate", 0, 0, 64, 64, kRed, kBlue, 0.5f, 0.5f, 64}});
    render_test::writeAtlas(dir, "far", 64, 64, {TestRegion{"crate", 0, 0, 64, 64, kGreen, kYellow, 0.5f, 0.5f, 64}});
  }
  eng::SpriteRenderer& sprite(const char* name, eng::Vec2 at) {
    auto& s = world().create(name).add<eng::SpriteRenderer>();
    s.gameObject().transform().setPosition({at.x, at.y, 0});
    s.setSprite(name);
    return s;
  }
  // The canvas pixel at world (x, 0): 64 px per unit, world 0 in the middle.
  eng::Color at(float x) {
    eng::Bitmap b;
    EXPECT_TRUE(rs->capture(b));
    return b.color(int(640 + x * 64), 360);
  }
  eng::TextureId page(const char* atlas) { return rs->atlases().sprite(std::string(atlas) + "/crate").texture; }
};

TEST_F(TextureRelease, WhatNothingDrawsGoesAndComesBackWholeAtItsNextUse) {
  makeCamera();
  sprite("near/crate", {-1, 0});
  auto& far = sprite("far/crate", {1, 0});
  frames(1);
  ASSERT_TRUE(near(at(1.25f), kYellow));
  const std::size_t both = rs->residentTextureBytes();
  EXPECT_GE(both, std::size_t(2 * 64 * 64 * 4));

  EXPECT_EQ(rs->releaseUnusedTextures(), 0u) << "both pictures are drawn";
  world().destroy(&far.gameObject());
  frames(2);
  EXPECT_EQ(rs->releaseUnusedTextures(), 1u) << "the destroyed sprite's page goes";
  EXPECT_EQ(rs->residentTextureBytes(), both - std::size_t(64 * 64 * 4));
  EXPECT_TRUE(near(at(-1.25f), kRed)) << "the page in use is still drawn";

  // Asked for again: decoded ahead, in the background, and drawn as before.
  auto& back = sprite("far/crate", {1, 0});
  rs->prefetchTextures(back.gameObject());
  EXPECT_TRUE(rs->textures().prefetching(page("far")));
  frames(1);
  EXPECT_TRUE(near(at(0.75f), kGreen));
  EXPECT_TRUE(near(at(1.25f), kYellow));
  EXPECT_FALSE(rs->textures().prefetching(page("far"))) << "the decode was taken by its first use";
  EXPECT_EQ(rs->residentTextureBytes(), both);
}

// A switched-off sprite draws nothing, so its page may go, and it is drawn again when back on.
TEST_F(TextureRelease, ASwitchedOffSpriteLetsGoAndDrawsAgainWhenBackOn) {
  makeCamera();
  auto& s = sprite("near/crate", {0, 0});
  frames(1);
  ASSERT_TRUE(near(at(0.25f), kBlue));
  s.gameObject().setActive(false);
  frames(1);
  EXPECT_EQ(rs->releaseUnusedTextures(), 1u);
  EXPECT_EQ(rs->residentTextureBytes(), 0u);
  s.gameObject().setActive(true);
  frames(1);
  EXPECT_TRUE(near(at(-0.25f), kRed));
}

}  // namespace
