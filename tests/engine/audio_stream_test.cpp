// Long tracks are streamed: decoded while they play, never held whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/assets/resources.hpp"
#include "engine/audio/audio_engine.hpp"
#include "engine/audio_test_support.hpp"
#include "engine/install.hpp"
#include "support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;

class AudioStreamTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (std::system("command -v oggenc >/dev/null 2>&1") != 0) GTEST_SKIP() << "oggenc (vorbis-tools) is not installed";
    content = testing_support::makeTempDir("holdout-audio-stream");
    engine().resources().setRoot(content);
    eng::installAudio(engine(), {});
    audio = engine().system<eng::AudioEngine>();
    ASSERT_NE(audio, nullptr);
    // Fifteen seconds of stereo: 2.6 MB decoded, past what is kept whole.
    fs::create_directories(fs::path(content) / "SoundManager/Music");
    const std::string wav = content + "/SoundManager/Music/Long.wav";
    audio_test::writeFile(wav, audio_test::wavBytes(44100, 2, audio_test::WavFormat::Pcm16,
                                                    audio_test::tone(44100, 2, kSeconds, 441)));
    const std::string ogg = content + "/SoundManager/Music/Long.ogg";
    ASSERT_EQ(std::system(("oggenc -Q -q 4 -o '" + ogg + "' '" + wav + "'").c_str()), 0);
    fs::remove(wav);
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::error_code ec;
    if (!content.empty()) fs::remove_all(content, ec);
  }
  static constexpr double kSeconds = 15.0;
  std::string content;
  eng::AudioEngine* audio = nullptr;
  std::vector<float> captured;
};

TEST_F(AudioStreamTest, ALongTrackKeepsItsFileNotItsSamples) {
  auto clip = audio->loadClip("SoundManager/Music/Long");
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->streamed());
  EXPECT_TRUE(clip->samples.empty());
  EXPECT_NEAR(clip->length(), kSeconds, 0.01);
  ASSERT_NE(clip->encoded, nullptr);
  EXPECT_LT(clip->encoded->size(), clip->decodedBytes() / 4) << "the compressed file, not the samples";
}

// Started near the end with loop on: the tone goes on through the wrap without a gap, and the
// reported place comes back to the start.
TEST_F(AudioStreamTest, ALoopedTrackPlaysOnThroughItsEndWithoutAGap) {
  eng::PlayOptions o;
  o.loop = true;
  o.music = true;
  o.startAt = kSeconds - 0.3;
  auto v = audio->play("SoundManager/Music/Long", o);
  ASSERT_TRUE(v);
  audio->captureOutput(&captured);
  frames(40);  // two thirds of a second: 0.3 s before the wrap and the rest after
  audio->captureOutput(nullptr);
  const int rate = audio->sampleRate();
  ASSERT_GT(captured.size(), std::size_t(rate));
  // Every 10 ms of the output sounds at the tone's level (no silence, no clicks to full scale).
  const std::size_t window = std::size_t(rate / 100) * 2;
  for (std::size_t at = window; at + window <= captured.size(); at += window) {
    const double r = audio_test::rms(captured, at, at + window);
    ASSERT_NEAR(r, 0.5 / std::sqrt(2.0), 0.05) << "at " << double(at / 2) / rate << " s";
  }
  EXPECT_NEAR(audio_test::frequency(captured, 2, 0, rate), 441.0, 2.0);
  EXPECT_TRUE(audio->isPlaying(v));
  EXPECT_LT(audio->position(v), 1.0) << "past the end and round again";
}

// Without loop the track ends at its end, and a second play of the same clip has its own place.
TEST_F(AudioStreamTest, PlaysOfOneTrackKeepTheirOwnPlaces) {
  eng::PlayOptions late;
  late.startAt = kSeconds - 0.2;
  auto a = audio->play("SoundManager/Music/Long", late);
  auto b = audio->play("SoundManager/Music/Long", {});
  ASSERT_TRUE(a && b);
  frames(30);
  EXPECT_FALSE(audio->isPlaying(a)) << "ran to its end";
  EXPECT_TRUE(audio->isPlaying(b));
  EXPECT_NEAR(audio->position(b), 0.5, 0.05);
}

}  // namespace
