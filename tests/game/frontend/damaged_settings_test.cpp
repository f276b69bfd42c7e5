// Wrong types in the baked settings files start the game with the defaults and a line naming
// the file and the key, instead of stopping it.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/frontend/advert_manager.hpp"
#include "game/frontend/localization_manager.hpp"
#include "game/frontend/sound_manager.hpp"

namespace holdout {
namespace {

// Each key is judged separately: one bad value falls back to its default while the others are
// still read, and the read as a whole succeeds.
TEST(DamagedSettings, SoundSettingsOfTheWrongTypeKeepTheirDefaults) {
  eng::log::setEcho(false);
  // Has to exist before the settings are read, as it is what the expected lines are looked up in.
  eng::LogCapture log;
  SoundManagerSettings s;
  // 1e39 is a valid JSON number but larger than a float can hold, so it counts as out of range and
  // not as a wrong type. The 0.5 beside it is good and must be kept.
  ASSERT_TRUE(ReadSoundManagerSettings(R"({"AutoPause": "yes", "MusicVolumeCorrection": 0.5, "SoundVolumeCorrection": 1e39,
                                           "MusicFadeTime": -1, "MusicAudioMixerGroup": 3})",
                                       "SoundManagerSettings.json", s));
  EXPECT_TRUE(s.AutoPause);
  EXPECT_FLOAT_EQ(s.MusicVolumeCorrection, 0.5f);
  EXPECT_FLOAT_EQ(s.SoundVolumeCorrection, 1.f);
  EXPECT_FLOAT_EQ(s.MusicFadeTime, 2.f);
  EXPECT_EQ(s.MusicAudioMixerGroup, "");
  EXPECT_TRUE(log.contains("\"SoundManagerSettings.json\": \"AutoPause\" is not true or false; using the default"));
  EXPECT_TRUE(log.contains("\"SoundManagerSettings.json\": \"SoundVolumeCorrection\" is out of range; using the default"));
  EXPECT_TRUE(log.contains("\"SoundManagerSettings.json\": \"MusicFadeTime\" is out of range; using the default"));
  EXPECT_TRUE(log.contains("\"SoundManagerSettings.json\": \"MusicAudioMixerGroup\" is not a string; using the default"));
  SoundManagerSettings untouched;
  // The text is valid JSON, but a list at the top has no keys to read, so the whole read fails and
  // there is no falling back key by key.
  EXPECT_FALSE(ReadSoundManagerSettings("[true]", "SoundManagerSettings.json", untouched));
}

TEST(DamagedSettings, ServiceSettingsAndLanguagePacksOfTheWrongType) {
  eng::log::setEcho(false);
  eng::LogCapture log;
  // The number given as the key is dropped, while the good address next to it is kept.
  const AdvertSettings a = ReadAdvertSettings(R"({"advertAppKey": 12, "advertPrivacyPolicyUrl": "https://x.example/p"})", "data/services.json");
  EXPECT_EQ(a.appKey, "");
  EXPECT_EQ(a.privacyPolicyUrl, "https://x.example/p");
  EXPECT_TRUE(log.contains("\"data/services.json\": \"advertAppKey\" is not a string; using the default"));
  auto pack = LanguagePack::FromJson(R"({"languageCode": "EN", "encoding": 1e20, "mainFont": ["x"]})", "EN.json");
  // Stops the test here if no pack came back, since the lines below dereference it.
  ASSERT_TRUE(pack);
  // 1e20 does not fit an integer, so it has to be refused before it is turned into an enum value.
  EXPECT_EQ(pack->encoding, LanguagePack::EncodingFormat::Unicode);
  EXPECT_TRUE(log.containsSubstring("\"EN.json\": \"encoding\" is out of range"));
  EXPECT_TRUE(log.contains("\"EN.json\": \"mainFont\" is not a string; using the default"));
}

}  // namespace
}  // namespace holdout
