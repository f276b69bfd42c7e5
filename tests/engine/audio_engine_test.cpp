// The audio engine on the null device, driven by the frame loop as the game drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "engine/assets/resources.hpp"
#include "engine/audio/audio_engine.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio_test_support.hpp"
#include "engine/install.hpp"
#include "support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using audio_test::WavFormat;

// Plays made-up clips and small files through the audio engine and checks both what it reports and
// the samples it mixes. SetUp points the resources at an empty temporary folder; tests add files
// there or build clips in memory. The frame loop drives the sound, 60 frames to a second, so
// elapsed times and endings can be counted in frames. Where the output matters, a test hands over
// the captured buffer, runs frames, reads the last stereo pair and then ends the capture.
class AudioTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content = testing_support::makeTempDir("holdout-audio");
    engine().resources().setRoot(content);
    eng::installAudio(engine(), {});
    audio = engine().system<eng::AudioEngine>();
    ASSERT_NE(audio, nullptr);
  }
  void TearDown() override {
    // The engine goes down first, so nothing is still using the content folder when it is deleted.
    // The error code keeps a failed removal from throwing.
    EngineTest::TearDown();
    std::error_code ec;
    fs::remove_all(content, ec);
  }
  // Writes a WAV under the content root and returns its resource path without the extension.
  std::string addWav(const std::string& path, int rate, int channels, const std::vector<float>& samples,
                     WavFormat f = WavFormat::Pcm16) {
    fs::create_directories(fs::path(content) / fs::path(path).parent_path());
    audio_test::writeFile(content + "/" + path + ".wav", audio_test::wavBytes(rate, channels, f, samples));
    return path;
  }
  // The output is interleaved stereo, so the last two samples are the newest left and right. At
  // least one frame must have run since the capture began, or there is nothing to step back over.
  std::vector<float> lastFrame() const { return {captured.end() - 2, captured.end()}; }

  std::string content;
  eng::AudioEngine* audio = nullptr;
  // The engine is given a pointer to this vector, so tests end the capture with nullptr when they
  // are finished with it.
  std::vector<float> captured;
};

// ---- the pause group

struct PauseCase {
  float timeScale;
  bool gameHeld;
  // The test framework prints parameters with this operator, which puts the time scale in the
  // report of a failed case.
  friend std::ostream& operator<<(std::ostream& o, const PauseCase& c) { return o << "time scale " << c.timeScale; }
};

class AudioPause : public AudioTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(AudioPause, GameSoundsFollowTheTimeScaleAndInterfaceSoundsPlayOn) {
  // The game sound is on the left alone and the interface sound on the right alone, so each can be
  // read from the mix without the other.
  auto game = audio->play(eng::makeClip("game", 48000, 2, audio_test::level(48000, 1, 0.5f, 0)), {.loop = true});
  auto ui = audio->play(eng::makeClip("ui", 48000, 2, audio_test::level(48000, 1, 0, 0.5f)),
                        {.loop = true, .ignoreListenerPause = true});
  audio->captureOutput(&captured);
  frames(10);
  engine().time().setScale(GetParam().timeScale);
  frames(2);  // the pause fades in within a frame
  // Taken after the two frames, so that sound played while the pause fades in does not count
  // against the held voice.
  const double gameAt = audio->info(game)->elapsed, uiAt = audio->info(ui)->elapsed;
  frames(30);

  EXPECT_EQ(audio->listenerPaused(), GetParam().gameHeld);
  EXPECT_TRUE(audio->isPlaying(game));  // held, not stopped: the sound picks up where it was
  EXPECT_TRUE(audio->isPlaying(ui));
  EXPECT_NEAR(audio->info(ui)->elapsed - uiAt, 0.5, 1e-3);
  EXPECT_NEAR(lastFrame()[1], 0.5f, 1e-3f);
  if (GetParam().gameHeld) {
    // Exact equality is meant: a held voice does not advance by even one sample, and its channel
    // below is exactly 0.
    EXPECT_EQ(audio->info(game)->elapsed, gameAt);
    EXPECT_TRUE(audio->info(game)->heldByListener);
    EXPECT_EQ(lastFrame()[0], 0.0f);
  } else {
    EXPECT_NEAR(audio->info(game)->elapsed - gameAt, 0.5, 1e-3);
    EXPECT_NEAR(lastFrame()[0], 0.5f, 1e-3f);
  }

  engine().time().setScale(1);
  frames(30);
  EXPECT_FALSE(audio->listenerPaused());
  EXPECT_NEAR(lastFrame()[0], 0.5f, 1e-3f);
  audio->captureOutput(nullptr);
}

// The two middle rows pin the switching point between them: at 0.05 the game is held, at 0.1 it
// plays on. A slowed game therefore keeps its sound at normal speed, and a nearly stopped one
// falls silent.
INSTANTIATE_TEST_SUITE_P(TimeScales, AudioPause,
                         ::testing::Values(PauseCase{0.0f, true}, PauseCase{0.05f, true}, PauseCase{0.1f, false},
                                           PauseCase{1.0f, false}));

TEST_F(AudioTest, WithoutAutoPauseTheGameHoldsTheListenerItself) {
  auto game = audio->play(eng::makeClip("game", 48000, 1, audio_test::level(48000, 1, 0.5f, 0.5f)), {.loop = true});
  audio->setAutoPause(false);
  engine().time().setScale(0);
  frames(30);
  // Half a second goes by in the sound although the game's time stands still, so voices do not run
  // on scaled time.
  EXPECT_NEAR(audio->info(game)->elapsed, 0.5, 1e-3);
  audio->setListenerPaused(true);
  frames(30);
  EXPECT_TRUE(audio->info(game)->heldByListener);
  // A voice that was not held would be near 1.0 by now. The 0.01 leaves room for the short fade
  // into the pause.
  EXPECT_LT(audio->info(game)->elapsed, 0.51);
}

// ---- music cross-fade

TEST_F(AudioTest, TracksCrossFadeAsTheCallerRampsTheirVolumes) {
  // The old track sounds only on the left and the new one only on the right, so each output
  // channel shows one track's gain.
  auto oldTrack = eng::makeClip("Music/Menu", 48000, 2, audio_test::level(48000, 3, 0.5f, 0));
  auto newTrack = eng::makeClip("Music/Level01", 48000, 2, audio_test::level(48000, 3, 0, 0.5f));
  auto a = audio->play(oldTrack, {.loop = true, .priority = 0, .music = true});
  frames(10);
  // Starts at volume 0 so that the new track adds nothing before the ramp begins.
  auto b = audio->play(newTrack, {.volume = 0, .loop = true, .priority = 0, .music = true});
  ASSERT_TRUE(a && b);
  // Music takes the first two slots, kept apart from the voices used for effects.
  EXPECT_LT(a.slot, 2u);
  EXPECT_LT(b.slot, 2u);

  audio->captureOutput(&captured);
  const int fadeFrames = 120;  // two seconds
  for (int i = 1; i <= fadeFrames; ++i) {
    const float t = float(i) / fadeFrames;
    audio->setVolume(a, 1 - t);
    audio->setVolume(b, t);
    frames(1);
    // Volumes set before a frame must be fully reached by its end. One step of the ramp changes
    // the output by 0.5 / 120, about 0.0042, so a gain running a frame late would be outside the
    // tolerance of 0.002.
    ASSERT_NEAR(lastFrame()[0], 0.5f * (1 - t), 2e-3f) << "frame " << i;
    ASSERT_NEAR(lastFrame()[1], 0.5f * t, 2e-3f) << "frame " << i;
    if (i == fadeFrames / 2) {
      EXPECT_FLOAT_EQ(audio->info(a)->volume, 0.5f);
      EXPECT_FLOAT_EQ(audio->info(b)->volume, 0.5f);
    }
  }
  audio->stop(a);
  // The stopped voice leaves the list once a frame has run, and by the end of that frame the left
  // channel is silent.
  frames(1);
  auto playing = audio->voices();
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(playing[0].path, "Music/Level01");
  EXPECT_FLOAT_EQ(playing[0].effectiveVolume, 1.0f);
  EXPECT_NEAR(lastFrame()[0], 0.0f, 1e-6f);
  audio->captureOutput(nullptr);
}

TEST_F(AudioTest, AThirdTrackStillFadesWhenBothMusicVoicesAreBusy) {
  auto clip = eng::makeClip("Music/x", 48000, 1, audio_test::level(48000, 1, 0.1f, 0.1f));
  auto a = audio->play(clip, {.loop = true, .priority = 0, .music = true});
  auto b = audio->play(clip, {.loop = true, .priority = 0, .music = true});
  auto c = audio->play(clip, {.loop = true, .priority = 0, .music = true});
  // The third track finds a voice elsewhere and takes it from neither of the first two.
  EXPECT_TRUE(audio->isPlaying(a) && audio->isPlaying(b) && audio->isPlaying(c));
}

// ---- pitch and duration

struct DurationCase {
  int clipRate;
  float pitch;
  friend std::ostream& operator<<(std::ostream& o, const DurationCase& c) {
    return o << c.clipRate << " Hz clip at pitch " << c.pitch;
  }
};

class AudioDuration : public AudioTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(AudioDuration, AOneSecondClipLastsOneOverItsPitch) {
  const auto c = GetParam();
  auto clip = eng::makeClip("one-second", c.clipRate, 1, audio_test::tone(c.clipRate, 1, 1.0, 220));
  auto v = audio->play(clip, {.pitch = c.pitch});
  // The duration is in seconds of listening, not of clip: 0.5 s at pitch 2, 2 s at pitch 0.5.
  EXPECT_NEAR(audio->info(v)->duration, 1.0 / c.pitch, 1e-6);

  // The frame in which the sound runs out, rounded up: at pitch 1.7 it is 60 / 1.7 = 35.3, so
  // frame 36. The small subtraction keeps a quotient that should be whole, such as 60 or 120, from
  // being rounded up to one frame more.
  const int endFrame = int(std::ceil(60.0 / c.pitch - 1e-9));
  // Stops one frame short, so the checks catch a sound that ends early as well as one that ends
  // late.
  frames(endFrame - 1);
  ASSERT_TRUE(audio->isPlaying(v));
  EXPECT_NEAR(audio->info(v)->elapsed, (endFrame - 1) / 60.0, 1e-3);
  frames(1);
  EXPECT_FALSE(audio->isPlaying(v));
  EXPECT_TRUE(audio->voices().empty());
}

// The uneven pitches end partway through a frame, and the lower clip rates show that resampling to
// the output does not change how long a sound lasts.
INSTANTIATE_TEST_SUITE_P(Pitches, AudioDuration,
                         ::testing::Values(DurationCase{48000, 1.0f}, DurationCase{48000, 2.0f}, DurationCase{48000, 0.5f},
                                           DurationCase{48000, 1.7f}, DurationCase{48000, 1.9f},
                                           DurationCase{48000, 3.3f}, DurationCase{22050, 1.7f},
                                           DurationCase{44100, 3.3f}));

TEST_F(AudioTest, PitchChangedWhilePlayingShortensWhatIsLeft) {
  auto v = audio->play(eng::makeClip("one-second", 48000, 1, audio_test::tone(48000, 1, 1.0, 220)));
  frames(30);  // half of it at pitch 1
  audio->setPitch(v, 2);
  // At pitch 2 a frame uses up two frames' worth of the clip: 30 + 28 = 58 of 60 are gone after
  // these 14, and the next one finishes it.
  frames(14);
  EXPECT_TRUE(audio->isPlaying(v));
  frames(1);  // the other half at pitch 2 takes a quarter second
  EXPECT_FALSE(audio->isPlaying(v));
}

// ---- voices: cap and stealing

TEST_F(AudioTest, WhenEveryVoiceIsBusyTheLeastImportantOldestSoundMakesRoom) {
  ASSERT_GE(audio->capacity(), 32);
  auto clip = eng::makeClip("hum", 48000, 1, audio_test::tone(48000, 1, 0.1, 100));
  auto music = audio->play(clip, {.loop = true, .priority = 0, .music = true});
  std::vector<eng::Voice> v;
  // Fills the capacity with effects while a music voice is already playing. All of them start, so
  // the music voice is not counted in the capacity.
  for (int i = 0; i < audio->capacity(); ++i) v.push_back(audio->play(clip, {.loop = true}));
  for (auto& x : v) ASSERT_TRUE(audio->isPlaying(x));
  frames(1);

  auto newcomer = audio->play(clip, {.loop = true});
  EXPECT_TRUE(audio->isPlaying(newcomer));
  EXPECT_FALSE(audio->isPlaying(v[0])) << "the oldest of equals goes";
  EXPECT_TRUE(audio->isPlaying(v[1]));

  // A higher number means less important. At 200 this sound ranks below the voices playing, so it
  // is turned away and the handle it gets tests false.
  auto unimportant = audio->play(clip, {.loop = true, .priority = 200});
  EXPECT_FALSE(unimportant) << "nothing less important to take";
  EXPECT_FALSE(audio->isPlaying(unimportant));

  // Makes a voice from the middle the least important. The next sound must take that one and not
  // the oldest, so priority is weighed before age.
  audio->setPriority(v[20], 256);
  auto urgent = audio->play(clip, {.priority = 10});
  EXPECT_TRUE(audio->isPlaying(urgent));
  EXPECT_FALSE(audio->isPlaying(v[20]));
  EXPECT_TRUE(audio->isPlaying(v[2]));

  EXPECT_TRUE(audio->isPlaying(music)) << "effects never take a music voice";
  EXPECT_EQ(int(audio->voices().size()), audio->capacity() + 1);

  // A stale handle is harmless everywhere.
  audio->setVolume(v[0], 0.3f);
  // The newcomer took this sound's place. Stopping through the old handle must not reach it, which
  // the last check confirms.
  audio->stop(v[0]);
  EXPECT_FALSE(audio->info(v[0]));
  EXPECT_TRUE(audio->isPlaying(newcomer));
}

TEST_F(AudioTest, PausedVoiceKeepsItsPlaceAndResumes) {
  auto v = audio->play(eng::makeClip("one-second", 48000, 1, audio_test::tone(48000, 1, 1.0, 220)));
  frames(15);
  audio->pause(v);
  frames(60);
  EXPECT_TRUE(audio->isPaused(v));
  // A paused voice does not count as playing, although it is still held by the engine and can be
  // resumed.
  EXPECT_FALSE(audio->isPlaying(v));
  EXPECT_NEAR(audio->position(v), 0.25, 0.01);
  audio->resume(v);
  // 15 of the clip's 60 frames were used before the pause, so 45 remain: it still plays after 44
  // and is gone after 46. The 60 frames spent paused cost it nothing.
  frames(44);
  EXPECT_TRUE(audio->isPlaying(v));
  frames(2);
  EXPECT_FALSE(audio->alive(v));
}

// ---- clips: missing, broken, formats, background loading

TEST_F(AudioTest, MissingClipIsLoggedOnceWithItsPathAndStaysSilent) {
  audio->captureOutput(&captured);
  auto& go = world().create("speaker");
  auto& src = go.add<eng::AudioSource>();
  src.setClipPath("SoundManager/Sounds/Interface/Nope");
  frames(1);
  // The same missing path is asked for through the component, directly, in the background and
  // through the component again. All of these have to share one record of the failure for the log
  // to show a single line.
  src.play();
  EXPECT_FALSE(audio->play("SoundManager/Sounds/Interface/Nope"));
  auto req = audio->loadClipAsync("SoundManager/Sounds/Interface/Nope");
  frames(5);
  src.play();

  EXPECT_FALSE(src.isPlaying());
  // A failed background load still finishes, with a null clip, so code waiting for it does not
  // wait for ever.
  EXPECT_TRUE(req->done());
  EXPECT_EQ(req->clip(), nullptr);
  EXPECT_TRUE(audio->voices().empty());
  EXPECT_EQ(logs->count("Audio clip not found: SoundManager/Sounds/Interface/Nope"), 1u);
  for (float s : captured) ASSERT_EQ(s, 0.0f);
  audio->captureOutput(nullptr);
}

TEST_F(AudioTest, BrokenClipIsReportedOnceAndStaysSilent) {
  fs::create_directories(fs::path(content) / "Sounds");
  // Both files begin with the real signature of their format and then break off, so they are found
  // and opened and fail in the decoder.
  audio_test::writeFile(content + "/Sounds/bad.ogg", {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5});
  audio_test::writeFile(content + "/Sounds/worse.wav", {'R', 'I', 'F', 'F', 9, 9});
  EXPECT_FALSE(audio->play("Sounds/bad"));
  EXPECT_FALSE(audio->play("Sounds/bad"));
  EXPECT_FALSE(audio->play("Sounds/worse"));
  frames(2);
  auto texts = logs->texts();
  // One line for each file, although the first was asked for twice.
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](auto& t) { return t.find("could not be decoded") != t.npos; }), 2);
  EXPECT_TRUE(logs->containsSubstring("Audio clip could not be decoded: Sounds/bad ("));
  EXPECT_TRUE(logs->containsSubstring("Audio clip could not be decoded: Sounds/worse ("));
}

// One file format to write and read back. The tolerance follows the coarsest step on the way:
// 8-bit samples are 1/128 apart, about 0.0078, so that row allows 0.01, while a 16-bit step is
// about 0.00003 and 0.0001 is enough.
struct WavCase {
  WavFormat format;
  int rate, channels;
  float tolerance;
  friend std::ostream& operator<<(std::ostream& o, const WavCase& c) {
    const char* f = c.format == WavFormat::Pcm8 ? "8-bit" : c.format == WavFormat::Pcm16 ? "16-bit" : "float";
    return o << f << " " << c.rate << " Hz x" << c.channels;
  }
};

class AudioWav : public AudioTest, public ::testing::WithParamInterface<WavCase> {};

TEST_P(AudioWav, DecodesToTheSamePcm) {
  const auto c = GetParam();
  auto samples = audio_test::tone(c.rate, c.channels, 0.25, 300);
  addWav("Sounds/beep", c.rate, c.channels, samples, c.format);
  auto clip = audio->loadClip("Sounds/beep");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->path, "Sounds/beep");
  EXPECT_EQ(clip->sampleRate, c.rate);
  EXPECT_EQ(clip->channels, c.channels);
  // Counts samples over all channels, and must hold before the loop indexes both lists together.
  ASSERT_EQ(clip->samples.size(), samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i)
    ASSERT_NEAR(clip->samples[i] / 32768.0f, samples[i], c.tolerance) << "sample " << i;
  // Compares pointers, so a second decode with equal contents would fail.
  EXPECT_EQ(audio->loadClip("Sounds/beep"), clip) << "loaded once, then cached";
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioWav,
                         ::testing::Values(WavCase{WavFormat::Pcm16, 22050, 1, 1e-4f},
                                           WavCase{WavFormat::Pcm16, 44100, 2, 1e-4f},
                                           WavCase{WavFormat::Pcm8, 11025, 1, 1.0f / 100},
                                           WavCase{WavFormat::Float32, 48000, 2, 1e-4f}));

// Asks the shell whether the encoder can be found; status 0 means yes. The output is thrown away
// to keep the test log tidy.
bool haveOggenc() { return std::system("command -v oggenc >/dev/null 2>&1") == 0; }

TEST_F(AudioTest, DecodesOggVorbisAndPrefersItOverWav) {
  if (!haveOggenc()) GTEST_SKIP() << "oggenc (vorbis-tools) is not installed";
  // Half a second as OGG, a full second as WAV beside it: the length tells which was read.
  addWav("SoundManager/Sounds/Interface/Buy", 44100, 2, audio_test::tone(44100, 2, 0.5, 441));
  std::string wav = content + "/SoundManager/Sounds/Interface/Buy.wav";
  std::string ogg = content + "/SoundManager/Sounds/Interface/Buy.ogg";
  // The encoder reads the half-second WAV, so it has to run before the longer WAV is written over
  // the same name.
  ASSERT_EQ(std::system(("oggenc -Q -q 6 -o '" + ogg + "' '" + wav + "'").c_str()), 0);
  addWav("SoundManager/Sounds/Interface/Buy", 44100, 2, audio_test::tone(44100, 2, 1.0, 441));

  auto clip = audio->loadClip("SoundManager/Sounds/Interface/Buy");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->sampleRate, 44100);
  EXPECT_EQ(clip->channels, 2);
  // An OGG need not give back exactly the number of samples that went in, so a hundredth of a
  // second is allowed. The WAV's full second is still far outside that.
  EXPECT_NEAR(clip->length(), 0.5, 0.01);
  std::vector<float> pcm(clip->samples.begin(), clip->samples.end());
  EXPECT_NEAR(audio_test::frequency(pcm, 2, 0, 44100), 441.0, 1.0);
  // A sine with a peak of 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The division by 32768
  // brings the 16-bit samples to the same scale.
  EXPECT_NEAR(audio_test::rms(pcm, 0, pcm.size()) / 32768.0, 0.5 / std::sqrt(2.0), 0.02);
}

TEST_F(AudioTest, BackgroundLoadIsDoneAtTheNextFrame) {
  addWav("Sounds/step", 22050, 1, audio_test::tone(22050, 1, 0.2, 200));
  auto req = audio->loadClipAsync("Sounds/step");
  EXPECT_EQ(audio->loadClipAsync("Sounds/step"), req) << "one load per path at a time";
  // Holds however fast the file is read, because a finished load is handed over during a frame and
  // none has run yet.
  EXPECT_FALSE(req->done());
  frames(1);
  ASSERT_TRUE(req->done());
  ASSERT_NE(req->clip(), nullptr);
  EXPECT_EQ(req->clip()->sampleRate, 22050);
  // The background load fills the same cache that direct loads use.
  EXPECT_EQ(audio->cachedClip("Sounds/step"), req->clip());

  auto again = audio->loadClipAsync("Sounds/step");
  EXPECT_TRUE(again->done()) << "already loaded";
  EXPECT_EQ(again->clip(), req->clip());
}

TEST_F(AudioTest, UnusedClipsAreForgottenAndPlayingOnesKept) {
  addWav("Sounds/a", 22050, 1, audio_test::tone(22050, 1, 0.2, 200));
  addWav("Sounds/b", 22050, 1, audio_test::tone(22050, 1, 0.2, 200));
  // The returned pointer is dropped, so nothing outside the cache holds this clip. The other one
  // is held by its looping voice.
  audio->loadClip("Sounds/a");
  auto v = audio->play("Sounds/b", {.loop = true});
  EXPECT_EQ(audio->unloadUnusedClips(), 1u);
  EXPECT_EQ(audio->cachedClip("Sounds/a"), nullptr);
  EXPECT_NE(audio->cachedClip("Sounds/b"), nullptr);
  EXPECT_TRUE(audio->isPlaying(v));
}

TEST_F(AudioTest, MixerGroupGainScalesItsVoices) {
  auto sfx = audio->group("Sound");
  // Asking for a name a second time gives the same group, so callers need not keep the id.
  EXPECT_EQ(audio->group("Sound"), sfx);
  EXPECT_NE(sfx, eng::GroupId(0));
  auto v = audio->play(eng::makeClip("lvl", 48000, 1, audio_test::level(48000, 1, 0.5f, 0.5f)),
                       {.volume = 0.5f, .loop = true, .group = sfx});
  // Set after the voice has started, so the gain has to reach sounds already playing. The
  // effective volume becomes 0.5 * 0.5 = 0.25, and the clip's level of 0.5 comes out at 0.125.
  audio->setGroupGain(sfx, 0.5f);
  audio->captureOutput(&captured);
  frames(3);
  EXPECT_FLOAT_EQ(audio->info(v)->effectiveVolume, 0.25f);
  EXPECT_NEAR(lastFrame()[0], 0.125f, 1e-3f);
  EXPECT_EQ(audio->info(v)->group, "Sound");
  audio->captureOutput(nullptr);
}

}  // namespace
