// The streamed Level010 holds the street's pictures as it goes: the backdrop all along, the art
// of the far end only while the far end is loaded around the survivor.
#include <gtest/gtest.h>

#include "engine/render/render_system.hpp"
#include "tests/game/level/level_test_support.hpp"

namespace {

class StreamedPages : public level_test::LoadedLevelTest {
 protected:
  eng::RenderSystem& rs() { return *eng::renderSystem(); }
  eng::TextureId pageOf(const char* sprite) { return rs().atlases().sprite(sprite).texture; }
  bool held(const char* sprite) { return rs().renderer().resident(pageOf(sprite)); }
  // Draws the frame as a screen would, so the pictures in view are decoded.
  void look() {
    frames(1);
    eng::Bitmap shot;
    ASSERT_TRUE(rs().capture(shot));
  }
  // Carried along the street a few metres at a time, looking around at each stop.
  void carryTo(float to) {
    float at = x();
    while (std::abs(to - at) > 0.01f) {
      at += std::clamp(to - at, -8.f, 8.f);
      for (int i = 0; i < 30; ++i) {
        putSurvivor({at, 1.0f});
        frames(1);
      }
      look();
    }
  }
};

TEST_F(StreamedPages, TheFarEndsArtIsHeldOnlyWhileTheFarEndIsNear) {
  loadLevel("Level010");
  // The backdrop, and the barricade at x 176 that only the far end of the street has.
  ASSERT_NE(pageOf("level01/far_0"), pageOf("level01/barricade"));
  carryTo(16);
  EXPECT_TRUE(held("level01/far_0"));
  EXPECT_FALSE(held("level01/barricade")) << "the far end is not loaded at the start";

  carryTo(180);
  EXPECT_TRUE(held("level01/far_0")) << "the backdrop is drawn all along";
  EXPECT_TRUE(held("level01/barricade"));

  carryTo(16);
  EXPECT_TRUE(held("level01/far_0"));
  EXPECT_FALSE(held("level01/barricade")) << "let go once its stretch was dropped";
}

}  // namespace
