// Audio sources on scene objects: their lifecycle and settings reaching the voice.
#include <gtest/gtest.h>

#include "engine/audio/audio_engine.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio_test_support.hpp"
#include "engine/install.hpp"
#include "support/engine_fixture.hpp"

namespace {

class AudioSourceTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::installAudio(engine(), {});
    audio = engine().system<eng::AudioEngine>();
    hum = eng::makeClip("hum", 48000, 1, audio_test::tone(48000, 1, 1.0, 110));
  }
  // Builds a source that is already playing when it is returned. The batch stays open until the
  // return, so the clip and loop flag are set before the new object is expected to start.
  eng::AudioSource& speaker(const std::string& name, bool loop = true) {
    eng::Batch batch(world());
    auto& src = world().create(name).add<eng::AudioSource>();
    src.setClip(hum);
    src.setLoop(loop);
    return src;
  }
  eng::AudioEngine* audio = nullptr;
  eng::ClipPtr hum;
};

TEST_F(AudioSourceTest, PlaysOnAwakeStopsWhenHiddenAndStartsOverWhenShown) {
  auto& src = speaker("radio");
  EXPECT_TRUE(src.isPlaying());
  // Thirty frames of 1/60 s make the half second checked next.
  frames(30);
  EXPECT_NEAR(src.time(), 0.5, 1e-3);

  src.gameObject().setActive(false);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_TRUE(audio->voices().empty());

  src.gameObject().setActive(true);
  EXPECT_TRUE(src.isPlaying());
  frames(1);
  // One frame after being shown again the time is 1/60 s; a source that resumed would read a
  // little over 0.5.
  EXPECT_NEAR(src.time(), 1 / 60.0, 1e-3);
}

TEST_F(AudioSourceTest, WithoutPlayOnAwakeItWaitsToBeTold) {
  eng::AudioSource* src = nullptr;
  {
    // The inner scope closes the batch before the first check, with play-on-awake already switched
    // off by then.
    eng::Batch batch(world());
    src = &world().create("quiet").add<eng::AudioSource>();
    src->setClip(hum);
    src->setPlayOnAwake(false);
  }
  EXPECT_FALSE(src->isPlaying());
  src->play();
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioSourceTest, ACopyPlaysASoundOfItsOwn) {
  auto& original = speaker("steam");
  auto& copy = world().instantiate(original.gameObject());
  auto* other = copy.get<eng::AudioSource>();
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->isPlaying());
  EXPECT_NE(other->voice(), original.voice());
  EXPECT_TRUE(other->loop());

  // The reference to the original is not used past this point. One remaining voice shows that the
  // copy's sound did not depend on it.
  world().destroy(&original.gameObject());
  frames(1);
  EXPECT_TRUE(other->isPlaying());
  EXPECT_EQ(audio->voices().size(), 1u);
}

TEST_F(AudioSourceTest, SettingsReachThePlayingVoice) {
  auto& src = speaker("engine");
  src.setVolume(0.3f);
  src.setPitch(1.9f);
  src.setMute(true);
  src.setIgnoreListenerPause(true);
  src.setGroup("Sound");
  // No frame runs between the setters and this query, so the settings must reach the voice at
  // once.
  auto info = audio->info(src.voice());
  ASSERT_TRUE(info);
  EXPECT_FLOAT_EQ(info->volume, 0.3f);
  EXPECT_FLOAT_EQ(info->pitch, 1.9f);
  EXPECT_TRUE(info->mute);
  // Mute silences the effective volume while the set volume stays at 0.3.
  EXPECT_EQ(info->effectiveVolume, 0.0f);
  EXPECT_TRUE(info->ignoreListenerPause);
  EXPECT_EQ(info->group, "Sound");

  src.setLoop(false);
  // At pitch 1.9 the second lasts about 0.526 s, or 31.6 frames, so 32 frames just pass the end.
  frames(32);  // the rest of a one-second clip at pitch 1.9
  EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioSourceTest, PlayingAgainCutsTheLastShotOnTheSameVoice) {
  auto& gun = speaker("pistol", false);
  frames(20);
  auto voice = gun.voice();
  gun.play();
  EXPECT_EQ(gun.voice(), voice);
  frames(1);
  // The replay starts from zero: had the first shot run on, the time would be 21/60 s.
  EXPECT_NEAR(gun.time(), 1 / 60.0, 1e-3);
  EXPECT_EQ(audio->voices().size(), 1u);

  // With the frame above this makes 61, one more than the one-second clip needs.
  frames(60);
  EXPECT_FALSE(gun.isPlaying());
  gun.play();  // after the end a shot still sounds
  EXPECT_TRUE(gun.isPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheSource) {
  auto& src = speaker("tape");
  src.setClip(eng::makeClip("other", 48000, 1, audio_test::tone(48000, 1, 0.5, 220)));
  EXPECT_FALSE(src.isPlaying());
  src.play();
  // The path reported for a clip made in memory is the name given to makeClip.
  EXPECT_EQ(audio->info(src.voice())->path, "other");
}

}  // namespace
