// The sound settings asset the build bakes: the game finds it under its bare name, so no
// warning prints at start, and it holds the sound manager's own defaults (no correction, a
// two-second music fade, pausing with the game).
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/resources.hpp"
#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "game/frontend/sound_manager.hpp"
#include "support/engine_fixture.hpp"

namespace {

class SoundSettingsAssetTest : public testing_support::EngineTest {};

TEST_F(SoundSettingsAssetTest, TheBakedAssetIsFoundAndHoldsTheDefaults) {
  engine().resources().setRoot(std::string(HOLDOUT_BINARY_DIR) + "/content");
  eng::installAudio(engine(), {true});
  auto& sm = world().create("SoundManager").add<holdout::SoundManager>();
  frames(1);
  EXPECT_FALSE(logs->containsSubstring("SoundManagerSettings not found"));
  const auto& s = sm.GetSettings();
  EXPECT_TRUE(s.AutoPause);
  EXPECT_FLOAT_EQ(s.MusicVolumeCorrection, 1.0f);
  EXPECT_FLOAT_EQ(s.SoundVolumeCorrection, 1.0f);
  EXPECT_FLOAT_EQ(s.MusicFadeTime, 2.0f);
  EXPECT_EQ(s.MusicAudioMixerGroup, "");
  EXPECT_EQ(s.SoundAudioMixerGroup, "");
}

}  // namespace
