// The mixer rendered straight into a buffer: what a voice at a pitch really sounds like.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/audio/mixer.hpp"
#include "engine/audio_test_support.hpp"

namespace {

// The buffer holds two floats per frame, left then right. Playback state lives in the mixer, so
// successive calls on one mixer carry on where the last one stopped. A request for 4800 frames
// goes out as nine blocks of 512 and a last one of 192.
std::vector<float> render(eng::Mixer& m, int frames) {
  std::vector<float> out(std::size_t(frames) * 2);
  // In device-sized pieces, as a sound card would ask for them.
  for (int at = 0; at < frames; at += 512) m.render(out.data() + std::size_t(at) * 2, std::min(512, frames - at));
  return out;
}

struct PitchCase {
  int clipRate, outRate, channels;
  float pitch;
  // GoogleTest prints the parameter through this operator, so a failing case shows its rates and
  // pitch.
  friend std::ostream& operator<<(std::ostream& o, const PitchCase& c) {
    return o << c.clipRate << " Hz x" << c.channels << " into " << c.outRate << " Hz at pitch " << c.pitch;
  }
};

class MixerPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(MixerPitch, ToneComesOutAtThePitchedFrequencyAndLength) {
  const auto c = GetParam();
  const double f0 = 441, seconds = 1.0;
  auto clip = eng::makeClip("tone", c.clipRate, c.channels, audio_test::tone(c.clipRate, c.channels, seconds, f0));
  eng::Mixer m(c.outRate, 4);
  eng::VoiceParams p;
  p.pitch = c.pitch;
  m.start(0, 1, clip.get(), p);
  // The slowest case, pitch 0.5, sounds for 2 s. Rendering 2.5 s leaves silence after the tone,
  // which the length and finished checks need.
  auto out = render(m, int(c.outRate * seconds * 2.5));

  // The clip's own rate drops out: 44100 Hz into 48000 Hz at pitch 1.9 should sound for 48000 /
  // 1.9, about 25263 frames.
  const double expectedLength = seconds / c.pitch * c.outRate;
  EXPECT_NEAR(double(audio_test::soundingFrames(out)), expectedLength, 3.0);
  // The cast truncates to whole frames before doubling, so the cut cannot split a stereo pair.
  // Trailing silence left in would pull the measured level down.
  std::vector<float> sounding(out.begin(), out.begin() + std::ptrdiff_t(expectedLength) * 2);
  EXPECT_NEAR(audio_test::frequency(sounding, 2, 0, c.outRate), f0 * c.pitch, f0 * c.pitch * 0.002);
  EXPECT_NEAR(audio_test::frequency(sounding, 2, 1, c.outRate), f0 * c.pitch, f0 * c.pitch * 0.002);
  // A pure tone keeps its level through the resampling.
  EXPECT_NEAR(audio_test::rms(sounding, 2000, sounding.size() - 2000), 0.5 / std::sqrt(2.0), 0.01);
  EXPECT_TRUE(m.status(0).finished);
  EXPECT_NEAR(m.status(0).elapsed, seconds / c.pitch, 2.0 / c.outRate);
}

INSTANTIATE_TEST_SUITE_P(Pitches, MixerPitch,
                         ::testing::Values(PitchCase{48000, 48000, 1, 1.0f}, PitchCase{48000, 48000, 1, 1.7f},
                                           PitchCase{44100, 48000, 1, 1.9f}, PitchCase{44100, 48000, 2, 3.3f},
                                           PitchCase{22050, 44100, 2, 0.5f}, PitchCase{48000, 44100, 1, 1.25f}));

TEST(Mixer, LoopingVoiceWrapsWithoutEnding) {
  // 0.1 s is 4800 frames and exactly 48 cycles of 480 Hz, so the end meets the start in phase and
  // the wrap disturbs neither frequency nor level.
  auto clip = eng::makeClip("tone", 48000, 1, audio_test::tone(48000, 1, 0.1, 480));
  eng::Mixer m(48000, 2);
  eng::VoiceParams p;
  p.loop = true;
  m.start(0, 7, clip.get(), p);
  auto out = render(m, 48000);
  EXPECT_FALSE(m.status(0).finished);
  EXPECT_EQ(m.status(0).playId, 7u);
  EXPECT_NEAR(m.status(0).position, 0.0, 1e-3);  // ten whole passes
  EXPECT_NEAR(audio_test::frequency(out, 2, 0, 48000), 480.0, 0.5);
  EXPECT_NEAR(audio_test::rms(out, 0, out.size()), 0.5 / std::sqrt(2.0), 0.01);
}

TEST(Mixer, VolumeGroupAndMasterGainsMultiply) {
  auto clip = eng::makeClip("level", 48000, 2, audio_test::level(48000, 0.2, 0.5f, 0.5f));
  eng::Mixer m(48000, 2);
  eng::VoiceParams p;
  p.loop = true;
  p.volume = 0.8f;
  p.group = 3;
  m.setGroupGain(3, 0.5f);
  m.setMasterGain(0.5f);
  m.start(0, 1, clip.get(), p);
  auto out = render(m, 2048);
  // The product is 0.1. Checking just the last sample gives the gains 2048 frames to settle.
  EXPECT_NEAR(out.back(), 0.5f * 0.8f * 0.5f * 0.5f, 1e-3f);

  p.mute = true;
  m.update(0, p);
  out = render(m, 2048);
  EXPECT_NEAR(out.back(), 0.0f, 1e-6f);
  // The two renders make 4096 frames, so the total passes 4000 only if the muted one counted too.
  EXPECT_GT(m.status(0).elapsed, 4000.0 / 48000);  // muted still runs on
}

TEST(Mixer, ListenerPauseHoldsOnlyVoicesThatHeedIt) {
  // Each clip is silent on the other's side, so the left output shows the game voice and the right
  // one the ui voice.
  auto left = eng::makeClip("game", 48000, 2, audio_test::level(48000, 0.5, 0.5f, 0.0f));
  auto right = eng::makeClip("ui", 48000, 2, audio_test::level(48000, 0.5, 0.0f, 0.5f));
  eng::Mixer m(48000, 2);
  eng::VoiceParams game, ui;
  game.loop = ui.loop = true;
  ui.ignoreListenerPause = true;
  m.start(0, 1, left.get(), game);
  m.start(1, 1, right.get(), ui);
  render(m, 960);
  m.setListenerPaused(true);
  auto out = render(m, 4800);
  // Taken after one paused render, so the exact comparison below covers a stretch that was paused
  // from start to end.
  double heldAt = m.status(0).elapsed;
  out = render(m, 4800);
  EXPECT_EQ(m.status(0).elapsed, heldAt);
  EXPECT_NEAR(out[out.size() - 2], 0.0f, 1e-6f);
  EXPECT_NEAR(out.back(), 0.5f, 1e-3f);
  m.setListenerPaused(false);
  out = render(m, 4800);
  EXPECT_NEAR(out[out.size() - 2], 0.5f, 1e-3f);
  EXPECT_GT(m.status(0).elapsed, heldAt);
}

}  // namespace
