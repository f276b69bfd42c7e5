#pragma once
// A headless engine that reads the baked content (rigs, animators, atlases) and knows the
// characters' state hooks, for tests of the figures as the game builds them.
#include <string>

#include "engine/assets/resources.hpp"
#include "engine/install.hpp"
#include "game/player/player_anim_hooks.hpp"
#include "support/engine_fixture.hpp"

namespace holdout {

class BakedContentTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().resources().setRoot(std::string(HOLDOUT_BINARY_DIR) + "/content");
    eng::installAll(engine(), {true});
    InstallCharacterAnimation();
  }
};

}  // namespace holdout
