#pragma once
// A headless engine with the animation system, the animation fixtures as its content, and a
// small fake atlas standing in for the render system's.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_assets.hpp"
#include "engine/anim/anim_system.hpp"
#include "engine/assets/resources.hpp"
#include "engine/install.hpp"
#include "support/engine_fixture.hpp"

namespace anim_testing {

// Regions of the fake atlas: 64 px per unit, so "fig/body" is 1 x 2 units.
inline eng::Sprite fakeSprite(std::string_view name) {
  struct Entry {
    const char* name;
    eng::TextureId texture;
    float w, h, pivotX;
  };
  static const Entry entries[] = {{"fig/body", 1, 64, 128, 0.5f},
                                  {"fig/head_green", 2, 32, 32, 0.5f},
                                  {"fig/head_red", 3, 32, 32, 0.5f},
                                  {"fig/gun", 4, 64, 32, 0.0f}};
  for (const Entry& e : entries)
    if (name == e.name) {
      eng::Sprite s;
      s.texture = e.texture;
      s.uv = {0, 0, 0.5f, 0.5f};
      s.pixelSize = {e.w, e.h};
      s.pivot = {e.pivotX, 0.5f};
      s.name = e.name;
      return s;
    }
  return {};
}

class AnimTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::installAnimation(engine(), {});
    engine().resources().setRoot(std::string(HOLDOUT_SOURCE_DIR) + "/tests/data/anim");
    eng::setSpriteSource(fakeSprite);
  }
  void TearDown() override {
    eng::setSpriteSource(nullptr);
    EngineTest::TearDown();
  }
  // Frames for `seconds` of game time at 60 frames a second.
  void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }
};

}  // namespace anim_testing
