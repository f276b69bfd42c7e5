// The sound manager on a headless engine with the null audio device, over a content folder of
// its own with short generated effects and longer tracks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/audio/audio_engine.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio_test_support.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "engine/platform/prefs.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/frontend/sound_scene_music.hpp"
#include "support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using holdout::SMSoundPtr;
using holdout::SoundManager;

// Checks the sound manager through its static calls and the handles they return, and confirms the
// outcome in the audio engine's list of voices. The fixture writes short tones into a temporary
// content folder, points the resources at it and installs the audio; each test then builds a
// manager itself, after any preferences or settings file it should read. Requests take effect at
// once on the manager's lists, while clip loading, fades and clean-up advance with frames, so the
// frame counts matter. Sixty frames make one second: a half-second effect lasts thirty, the
// default two-second fade a hundred and twenty.
constexpr int kRate = 8000;

// Writes a mono 16-bit file and creates its folders on the way; half a second at this rate is 4000
// samples.
void writeTone(const fs::path& file, double seconds, double freq) {
  fs::create_directories(file.parent_path());
  audio_test::writeFile(file.string(), audio_test::wavBytes(kRate, 1, audio_test::WavFormat::Pcm16,
                                                            audio_test::tone(kRate, 1, seconds, freq)));
}

class SoundManagerTest : public testing_support::EngineTest {
 protected:
  // The twenty numbered effects cover the eighteen different names the cap test asks for. The
  // tracks last four seconds, longer than a fade. The files are written before the resource root
  // is set to their folder.
  void SetUp() override {
    EngineTest::SetUp();
    content = testing_support::makeTempDir("holdout-sound");
    const fs::path sounds = fs::path(content) / "SoundManager" / "Sounds";
    for (int i = 0; i < 20; ++i) writeTone(sounds / "Test" / ("fx" + std::to_string(i) + ".wav"), 0.5, 220 + 20 * i);
    writeTone(sounds / "GameSounds" / "punch1.wav", 0.5, 300);
    writeTone(sounds / "Interface" / "click1.wav", 0.5, 900);
    writeTone(sounds / "GameSounds" / "engine start.wav", 0.5, 120);
    writeTone(sounds / "Weapon" / "shot.wav", 0.5, 150);
    writeTone(sounds / "Weapon" / "pistol.wav", 0.5, 180);
    for (const char* track : {"Menu", "Level01", "Baza"}) writeTone(fs::path(content) / "SoundManager" / "Music" / (std::string(track) + ".wav"), 4.0, 110);
    engine().resources().setRoot(content);
    eng::installAudio(engine(), {true});
    audio = engine().system<eng::AudioEngine>();
  }
  // The engine is shut down before its content folder is deleted. The error code keeps a failed
  // deletion from throwing out of the teardown.
  void TearDown() override {
    EngineTest::TearDown();
    std::error_code ec;
    fs::remove_all(content, ec);
  }
  // Builds the manager with its gunshot sources as children, all inside one batch that lasts until
  // the function returns. The sources do not play on awake, so they stay silent until a shot. The
  // world owns the result; if a manager already lives, the new one removes itself, and its
  // reference must not be kept.
  SoundManager& makeManager() {
    eng::Batch batch(world());
    auto& go = world().create("SoundManager");
    auto& sm = go.add<SoundManager>();
    for (std::size_t i = 0; i < sm.shoot.size(); ++i) {
      auto& src = world().create("Shoot" + std::to_string(i), &go).add<eng::AudioSource>();
      src.setPlayOnAwake(false);
      sm.shoot[i] = &src;
    }
    return sm;
  }
  // A refused or finished sound has a handle but no source, so the source is tested first.
  static bool playing(const SMSoundPtr& h) { return h->Source && h->Source->isPlaying(); }
  std::vector<std::string> voicePaths() const {
    std::vector<std::string> out;
    for (auto& v : audio->voices()) out.push_back(v.path);
    return out;
  }
  // The part may match anywhere in a path: "Music/" counts every track, "Music/Level01" just the
  // one, and "fx1" would count fx10 as well.
  std::size_t voicesOf(const std::string& part) const {
    std::size_t n = 0;
    for (auto& p : voicePaths()) n += p.find(part) != std::string::npos;
    return n;
  }
  // Needs a live manager with a current track, since music() is null when there is none.
  float musicVolume() const { return SoundManager::s->music()->Source->volume(); }

  std::string content;
  // Owned by the engine and set once the audio is installed.
  eng::AudioEngine* audio = nullptr;
};

// ---------------------------------------------------------------- effects and their caps

TEST_F(SoundManagerTest, TheTenthCopyAndTheEighteenthSoundAreRefusedWithTheirMessages) {
  struct Case {
    const char* what;
    bool sameName;
    int requests, accepted;
    const char* message;
  };
  const Case cases[] = {
      {"ten copies of one effect", true, 10, 9, "Too much duplicates for sound: GameSounds/punch1"},
      {"eighteen different effects", false, 18, 17, "Too much sounds"},
  };
  // Each round uses a fresh manager, so sounds accepted in one case do not count towards the cap
  // in the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeManager();
    // Cleared after the manager is built, so the single expected message must come from this
    // round's requests.
    logs->clear();
    std::vector<SMSoundPtr> handles;
    for (int i = 0; i < c.requests; ++i)
      handles.push_back(SoundManager::PlaySound(c.sameName ? "GameSounds/punch1" : "Test/fx" + std::to_string(i)));
    int valid = 0;
    for (auto& h : handles) valid += h->IsValid;
    EXPECT_EQ(valid, c.accepted);
    EXPECT_FALSE(handles.back()->IsValid);
    EXPECT_FALSE(handles.back()->Source);
    EXPECT_EQ(logs->count(c.message), 1u);
    // Calls on a refused handle are harmless.
    handles.back()->SetVolume(0.3f).SetLooped(true).Stop();

    // Loading goes one clip at a time, so give every accepted one its frames.
    frames(c.accepted + 3);
    // That was twelve or twenty frames, fewer than the thirty a clip lasts, so the first sound is
    // still playing when the last has started.
    int sounding = 0;
    for (auto& h : handles) sounding += playing(h);
    EXPECT_EQ(sounding, c.accepted);
    EXPECT_EQ(int(audio->voices().size()), c.accepted);
    // Removed at once, not at the end of a frame; otherwise the next round's manager would find
    // this one alive and remove itself.
    world().destroyImmediate(&SoundManager::s->gameObject());
    frames(1);
  }
}

TEST_F(SoundManagerTest, FinishedSoundsLeaveTheListOnePerFrame) {
  auto& sm = makeManager();
  std::vector<SMSoundPtr> handles;
  for (int i = 0; i < 3; ++i) handles.push_back(SoundManager::PlaySound("Test/fx" + std::to_string(i)));
  frames(6);
  ASSERT_EQ(sm.sounds().size(), 3u);
  SoundManager::StopAllSounds();
  // Stopping silences the sounds together, but the list gives up one entry a frame, so three
  // sounds need three frames.
  for (std::size_t left : {2u, 1u, 0u}) {
    frames(1);
    EXPECT_EQ(sm.sounds().size(), left);
  }
  for (auto& h : handles) EXPECT_FALSE(h->IsValid);
  frames(1);
  EXPECT_EQ(sm.gameObject().childCount(), 4u) << "only the gunshot sources are left";
}

TEST_F(SoundManagerTest, ASoundThatEndsOnItsOwnIsCleanedUpAndAFreshCopyIsAcceptedAgain) {
  auto& sm = makeManager();
  for (int i = 0; i < 9; ++i) SoundManager::PlaySound("GameSounds/punch1");
  // The last of the nine starts about nine frames in and plays for thirty, which leaves room for
  // the clean-up. Nine is the cap, so a tenth copy would be refused if the finished ones still
  // counted.
  frames(60);  // each clip lasts half a second
  EXPECT_TRUE(sm.sounds().empty());
  EXPECT_TRUE(SoundManager::PlaySound("GameSounds/punch1")->IsValid);
}

TEST_F(SoundManagerTest, ClipsLoadOneAtATimeAndAStoppedLoadingSoundReleasesTheLock) {
  auto& sm = makeManager();
  auto first = SoundManager::PlaySound("Test/fx1");
  auto second = SoundManager::PlaySound("Test/fx2");
  // The manager has one loading lock. The first request takes it and the second waits, still valid
  // but without the lock.
  EXPECT_TRUE(sm.loadingInProgress());
  EXPECT_TRUE(first->IsPossessedLoading);
  EXPECT_FALSE(second->IsPossessedLoading);

  // Stopping must hand the lock back in the same call. If it stayed taken, the second sound would
  // never load.
  first->Stop();
  EXPECT_FALSE(first->IsLoading);
  EXPECT_FALSE(first->IsPossessedLoading);
  EXPECT_FALSE(sm.loadingInProgress());

  frames(10);
  EXPECT_TRUE(playing(second));
  EXPECT_EQ(voicesOf("fx1"), 0u) << "the stopped sound never plays";
  EXPECT_FALSE(first->IsValid);
  EXPECT_FALSE(sm.loadingInProgress());
}

TEST_F(SoundManagerTest, EachFailureIsALogLineAndSilence) {
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* message;
  };
  const Case cases[] = {
      {"an empty effect name", [] { SoundManager::PlaySound(""); }, "Sound null or empty"},
      {"an effect without a file", [] { SoundManager::PlaySound("GameSounds/nothing"); }, "Sound not loaded: GameSounds/nothing"},
      {"an empty track name", [] { SoundManager::PlayMusic("", 1); }, "Music empty or null"},
  };
  // This content folder has no settings file, so the manager reports that it falls back on its
  // defaults.
  makeManager();
  EXPECT_TRUE(logs->contains("SoundManagerSettings not foundin resources. Using default settings"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logs->clear();
    c.act();
    // A missing file shows up during loading and not in the call itself, so frames have to pass
    // before the log is read.
    frames(4);
    EXPECT_TRUE(logs->contains(c.message));
    EXPECT_TRUE(audio->voices().empty());
  }
  frames(2);
  // A sound that failed to load must also leave the list, or it would go on counting towards the
  // cap.
  EXPECT_TRUE(SoundManager::s->sounds().empty());
}

TEST_F(SoundManagerTest, NamesWithSpacesPlayAndStoppingByNameSparesInterfaceSounds) {
  auto& sm = makeManager();
  auto a = SoundManager::PlaySound("GameSounds/engine start", true);
  auto b = SoundManager::PlaySound("GameSounds/engine start", true);
  auto c = SoundManager::PlaySound("GameSounds/engine start", true);
  auto ui = SoundManager::PlaySoundUI("GameSounds/engine start");
  frames(8);
  EXPECT_EQ(voicesOf("engine start"), 4u);

  // Stops the oldest matches first: a and b go, c plays on. The interface sound has the same name
  // but is passed over.
  SoundManager::StopNumberOfSoundsWithName("GameSounds/engine start", 2);
  EXPECT_FALSE(playing(a));
  EXPECT_FALSE(playing(b));
  EXPECT_TRUE(playing(c));
  SoundManager::StopSoundWithName("GameSounds/engine start");
  EXPECT_FALSE(playing(c));
  EXPECT_TRUE(playing(ui));
  // The pausable stop spares interface sounds too; StopAllSounds is the call that reaches them.
  SoundManager::StopAllPausableSounds();
  EXPECT_TRUE(playing(ui));
  SoundManager::StopAllSounds();
  EXPECT_FALSE(playing(ui));
  (void)sm;
}

TEST_F(SoundManagerTest, AClipObjectPlaysAtOnceWithoutLoading) {
  makeManager();
  auto clip = eng::makeClip("direct", kRate, 1, audio_test::tone(kRate, 1, 0.5, 440));
  auto h = SoundManager::PlaySoundUI(clip);
  // No frame runs before these checks: a ready clip skips the loading queue and sounds within the
  // call.
  EXPECT_TRUE(h->IsValid);
  EXPECT_FALSE(h->IsLoading);
  EXPECT_TRUE(playing(h));
  EXPECT_TRUE(h->Source->ignoreListenerPause());
}

TEST_F(SoundManagerTest, DelayedSoundsWaitGameTimeWhenPausableAndRealTimeOtherwise) {
  auto& sm = makeManager();
  // Game time stands still while real time runs on. Half a second is thirty frames, so nothing is
  // due after twenty, and after forty the real-time sound alone has started.
  engine().time().setScale(0);
  SoundManager::PlaySoundWithDelay("Test/fx1", 0.5f, true);
  SoundManager::PlaySoundWithDelay("Interface/click1", 0.5f, false);
  frames(20);
  EXPECT_TRUE(sm.sounds().empty());
  frames(20);
  ASSERT_EQ(sm.sounds().size(), 1u);
  EXPECT_EQ(sm.sounds()[0]->Name, "Interface/click1");
  engine().time().setScale(1);
  // The pausable delay begins to count now; thirty-five frames cover its thirty and a few for
  // loading.
  frames(35);
  EXPECT_EQ(voicesOf("fx1"), 1u);

  SoundManager::PlaySoundWithDelay("Test/fx3", 0, true);
  // Without a delay the sound is in the list before the call returns; no frame runs in between.
  EXPECT_EQ(sm.sounds().back()->Name, "Test/fx3");
}

// ---------------------------------------------------------------- music

TEST_F(SoundManagerTest, MusicFadesInCrossFadesAndARequestForThePlayingTrackIsIgnored) {
  auto& sm = makeManager();
  SoundManager::PlayMusic("Menu", 1);
  ASSERT_NE(sm.music(), nullptr);
  // A track starts silent and the fade raises it from there.
  EXPECT_EQ(musicVolume(), 0.f);
  frames(60);  // half the two-second fade
  EXPECT_NEAR(musicVolume(), 0.5f, 0.02f);
  // One frame more than the second half of the fade, so rounding in the summed frame times cannot
  // leave it just short.
  frames(61);
  EXPECT_FLOAT_EQ(musicVolume(), 1.f);
  EXPECT_FALSE(sm.music()->FadingIn);

  SoundManager::PlayMusic("Menu", 1);
  EXPECT_TRUE(logs->contains("Music already playing: Menu"));
  EXPECT_EQ(sm.music()->_name, "Menu");
  EXPECT_TRUE(sm.musicFadingsOut().empty());

  // A reference of the test's own, because the manager's current track is about to change. It
  // turns false once the source is destroyed, which is how the end of the fade-out is seen below.
  eng::Ref<eng::AudioSource> menu = sm.music()->Source;
  SoundManager::PlayMusic("Level01", 1);
  ASSERT_EQ(sm.musicFadingsOut().size(), 1u);
  EXPECT_EQ(sm.musicFadingsOut()[0]._name, "Menu");
  frames(60);
  // Both fades run over the same two seconds, so halfway through the old and the new track are
  // each at half volume.
  EXPECT_NEAR(menu->volume(), 0.5f, 0.02f);
  EXPECT_NEAR(musicVolume(), 0.5f, 0.02f);
  EXPECT_EQ(voicesOf("Music/"), 2u);
  frames(62);
  EXPECT_FALSE(menu);
  EXPECT_TRUE(sm.musicFadingsOut().empty());
  EXPECT_EQ(voicesOf("Music/Level01"), 1u);
  EXPECT_EQ(voicesOf("Music/Menu"), 0u);

  // After a fade-out the same track may start again, with a fade-in of its own.
  SoundManager::StopMusic();
  // The name is empty as soon as the stop is asked for, although the track is still fading out.
  // That is why the same name is accepted again straight away.
  EXPECT_EQ(sm.currentMusicName(), "");
  SoundManager::PlayMusic("Level01", 1);
  EXPECT_EQ(sm.currentMusicName(), "Level01");
  EXPECT_TRUE(sm.music()->FadingIn);
}

TEST_F(SoundManagerTest, FadesRunOnRealTimeSoThePausedGameStillFinishesThem) {
  auto& sm = makeManager();
  SoundManager::PlayMusic("Baza", 1);
  engine().time().setScale(0);
  // Two seconds of real time and five frames to spare; with the scale at zero, a fade counting
  // game time would still be at its start.
  frames(125);
  EXPECT_FLOAT_EQ(musicVolume(), 1.f);
  EXPECT_FALSE(sm.music()->FadingIn);
}

TEST_F(SoundManagerTest, AnImmediateStopAllowsTheSameTrackAgain) {
  auto& sm = makeManager();
  SoundManager::PlayMusic("Level01", 1);
  frames(2);
  sm.StopMusicImmediatly();
  // The manager forgets the track within the call; the voice is gone after the next frame.
  EXPECT_EQ(sm.music(), nullptr);
  frames(1);
  EXPECT_EQ(voicesOf("Music/"), 0u);
  logs->clear();
  SoundManager::PlayMusic("Level01", 1);
  EXPECT_FALSE(logs->containsSubstring("Music already playing"));
  ASSERT_NE(sm.music(), nullptr);
  frames(1);
  EXPECT_EQ(voicesOf("Music/Level01"), 1u);
}

TEST_F(SoundManagerTest, ChangingTheMusicVolumeSetsTheFullCorrectedVolumeAndEndsTheFade) {
  auto& sm = makeManager();
  SoundManager::PlayMusic("Level01", 0.5f);
  EXPECT_FLOAT_EQ(sm.music()->TargetVolume, 0.5f);
  // A quarter of the fade, so the volume is near 0.125 when the new setting replaces it.
  frames(30);
  SoundManager::SetMusicVolume(0.8f);
  EXPECT_FALSE(sm.music()->FadingIn);
  EXPECT_FLOAT_EQ(sm.music()->TargetVolume, 0.8f);
  EXPECT_FLOAT_EQ(musicVolume(), 0.8f);
  // Further frames show that no leftover fade pulls the volume back.
  frames(10);
  EXPECT_FLOAT_EQ(musicVolume(), 0.8f);
}

// ---------------------------------------------------------------- settings

TEST_F(SoundManagerTest, VolumesAndMutesComeFromThePreferencesAndGoBackThere) {
  auto& p = engine().prefs();
  // Stored before the manager exists, because it takes its volumes and mutes from the preferences
  // when it starts.
  p.setFloat("SM_MusicVolume", 0.3f);
  p.setFloat("SM_SoundVolume", 0.6f);
  p.setInt("SM_MusicMute", 1);
  p.setInt("SM_SoundMute", 2);  // only exactly 1 mutes
  auto& sm = makeManager();
  EXPECT_FLOAT_EQ(SoundManager::GetMusicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(SoundManager::GetSoundVolume(), 0.6f);
  EXPECT_TRUE(SoundManager::GetMusicMuted());
  EXPECT_FALSE(SoundManager::GetSoundMuted());

  auto fx = SoundManager::PlaySound("Test/fx1", true);
  SoundManager::PlayMusic("Menu", 1);
  frames(3);
  EXPECT_FLOAT_EQ(fx->Source->volume(), 0.6f);
  EXPECT_FALSE(fx->Source->mute());
  EXPECT_TRUE(sm.music()->Source->mute());
  EXPECT_FLOAT_EQ(sm.music()->TargetVolume, 0.3f);
  fx->SetVolume(0.5f);
  // A sound's own factor multiplies the general volume: 0.5 × 0.6 = 0.3. After the general volume
  // drops to 0.4 below, the same factor gives 0.2.
  EXPECT_FLOAT_EQ(fx->Source->volume(), 0.3f);

  SoundManager::SetSoundMuted(true);
  SoundManager::SetSoundVolume(0.4f);
  SoundManager::SetMusicMuted(false);
  EXPECT_TRUE(fx->Source->mute());
  EXPECT_FLOAT_EQ(fx->Source->volume(), 0.2f) << "its own factor stays";
  EXPECT_FALSE(sm.music()->Source->mute());
  // The setters write through to the preferences at once. The default of -1 would show a key that
  // was never stored.
  EXPECT_EQ(p.getInt("SM_SoundMute", -1), 1);
  EXPECT_EQ(p.getInt("SM_MusicMute", -1), 0);
  EXPECT_FLOAT_EQ(p.getFloat("SM_SoundVolume", -1), 0.4f);
  EXPECT_FLOAT_EQ(p.getFloat("SM_MusicVolume", -1), 0.3f);

  // A new sound starts muted and at the new volume.
  auto later = SoundManager::PlaySound("Test/fx2");
  EXPECT_TRUE(later->Source->mute());
  EXPECT_FLOAT_EQ(later->Source->volume(), 0.4f);
}

TEST_F(SoundManagerTest, ASettingsAssetOverridesTheDefaults) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // manager looks for it.
  std::ofstream(fs::path(content) / "SoundManagerSettings.json")
      << R"({"AutoPause": true, "MusicVolumeCorrection": 0.5, "SoundVolumeCorrection": 0.25, "MusicFadeTime": 1})";
  auto& sm = makeManager();
  // Looks for the start of the fallback message, which is enough to match the whole line.
  EXPECT_FALSE(logs->containsSubstring("SoundManagerSettings not found"));
  auto fx = SoundManager::PlaySound("Test/fx1");
  // The correction multiplies the stored volume, here 1 × 0.25; the music below gets 1 × 0.5 in
  // the same way.
  EXPECT_FLOAT_EQ(fx->Source->volume(), 0.25f);
  SoundManager::PlayMusic("Menu", 1);
  EXPECT_FLOAT_EQ(sm.music()->TargetVolume, 0.5f);
  // The file sets a one-second fade, so sixty-one frames finish it where the default would need
  // twice as many.
  frames(61);
  EXPECT_FALSE(sm.music()->FadingIn);
  EXPECT_FLOAT_EQ(SoundManager::GetMusicVolume(), 1.f) << "getters give the stored value, not the corrected one";
}

TEST_F(SoundManagerTest, ThePausedGameHoldsEffectsAndMusicButNotInterfaceSounds) {
  makeManager();
  auto fx = SoundManager::PlaySound("Test/fx1", true);
  auto click = SoundManager::PlaySoundUI("Interface/click1");
  click->SetLooped(true);
  SoundManager::PlayMusic("Menu", 1);
  frames(4);
  // Reports on the first voice whose path contains the part. A missing voice fails the test, so
  // that "not held" cannot pass merely because nothing is playing.
  auto held = [&](const std::string& part) {
    for (auto& v : audio->voices())
      if (v.path.find(part) != std::string::npos) return v.heldByListener;
    ADD_FAILURE() << "no voice for " << part;
    return false;
  };
  // With automatic pausing on, a time scale of zero makes the manager hold the listener on the
  // next frame. Interface sounds ignore the listener's pause.
  engine().time().setScale(0);
  frames(1);
  EXPECT_TRUE(held("fx1"));
  EXPECT_TRUE(held("Music/Menu"));
  EXPECT_FALSE(held("click1"));
  engine().time().setScale(1);
  frames(1);
  EXPECT_FALSE(held("fx1"));

  // Without the automatic pause only Pause and UnPause hold the listener.
  SoundManager::s->GetSettings().AutoPause = false;
  engine().time().setScale(0);
  frames(1);
  EXPECT_FALSE(held("fx1"));
  // The time scale stays at zero from here to the end, so the hold and its release come from these
  // two calls alone.
  SoundManager::Pause();
  frames(1);
  EXPECT_TRUE(held("fx1"));
  SoundManager::UnPause();
  frames(1);
  EXPECT_FALSE(held("fx1"));
}

// ---------------------------------------------------------------- gunshots and the instance

TEST_F(SoundManagerTest, MainWeaponShotsTakeTurnsOnThreeSourcesAndPistolShotsCutEachOther) {
  auto& sm = makeManager();
  sm.InitShootSound(0, "Weapon/shot");
  sm.InitShootSound(1, "Weapon/pistol");
  // The numbers cross over: weapon 0, the main one, fills sources 1 to 3, and weapon 1, the
  // pistol, has source 0 to itself.
  EXPECT_EQ(sm.shoot[0]->clipPath(), "SoundManager/Sounds/Weapon/pistol");
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(sm.shoot[std::size_t(k)]->clipPath(), "SoundManager/Sounds/Weapon/shot");

  std::vector<int> order;
  for (int i = 0; i < 4; ++i) {
    // Read before the shot, so it names the source that shot will use. After 3 it returns to 1,
    // never to the pistol's 0.
    order.push_back(sm.shootIndex);
    sm.PlayShoot(0);
    frames(1);
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1}));
  EXPECT_EQ(voicesOf("Weapon/shot"), 3u) << "three main-weapon shots overlap";
  // The source just restarted is at the start of its clip again.
  EXPECT_LT(sm.shoot[1]->time(), 0.02);

  sm.PlayShoot(1);
  frames(1);
  sm.PlayShoot(1);
  // The pistol has a single source, so the second shot restarts it and no second voice appears.
  EXPECT_EQ(voicesOf("Weapon/pistol"), 1u);
}

TEST_F(SoundManagerTest, OneLiveInstanceAndSilenceOnceItIsGone) {
  auto& first = makeManager();
  makeManager();
  // The second manager needs this frame to remove itself.
  frames(1);
  EXPECT_EQ(SoundManager::s.get(), &first);
  EXPECT_TRUE(SoundManager::IsValid()) << "the copy that removed itself does not count as the manager going";
  EXPECT_EQ(world().findObjectsOfType<SoundManager>().size(), 1u);

  world().destroy(&first.gameObject());
  frames(1);
  EXPECT_FALSE(SoundManager::IsValid());
  // With no manager the static calls must still be usable: a sound request returns an invalid
  // handle instead of null, and the music and stop calls do nothing.
  auto h = SoundManager::PlaySound("Test/fx1");
  EXPECT_FALSE(h->IsValid);
  h->SetVolume(1).Stop();
  SoundManager::PlayMusic("Menu", 1);
  SoundManager::StopAllSounds();
  EXPECT_TRUE(audio->voices().empty());
}

TEST_F(SoundManagerTest, AnAttachedSoundFollowsItsObjectUntilTheObjectGoes) {
  makeManager();
  auto& zombie = world().create("Zombie");
  auto fx = SoundManager::PlaySound("Test/fx1", true);
  fx->AttachToTransform(&zombie);
  zombie.transform().setPosition({3, 1, 0});
  frames(1);
  EXPECT_FLOAT_EQ(fx->Source->transform().position().x, 3.f);
  world().destroy(&zombie);
  frames(2);
  // The sound keeps the last position it was given and lets go of the destroyed object.
  EXPECT_FLOAT_EQ(fx->Source->transform().position().x, 3.f);
  EXPECT_FALSE(fx->IsAttachedToTransform);
}

TEST_F(SoundManagerTest, AScenePicksItsTrackByNameOrByItsOwnSceneName) {
  // The manager has to outlive the scene loads below, as its list of fading tracks is checked
  // across both.
  world().dontDestroyOnLoad(makeManager().gameObject());
  // No track is set here, so the name comes from the scene, with "_streamed" dropped: Level01. The
  // camp scene names its own track, which wins over the scene name.
  engine().scenes().add("Level01_streamed", [](eng::World& w) { w.create("Music").add<holdout::SceneMusic>(); });
  engine().scenes().add("Camp", [](eng::World& w) { w.create("Music").add<holdout::SceneMusic>().music = "Baza"; });
  engine().scenes().load("Level01_streamed");
  frames(2);
  EXPECT_EQ(SoundManager::s->currentMusicName(), "Level01");
  engine().scenes().load("Camp");
  frames(2);
  EXPECT_EQ(SoundManager::s->currentMusicName(), "Baza");
  // Just Level01 is fading: it had no track before it to replace, and two frames are far too few
  // to finish the fade.
  EXPECT_EQ(SoundManager::s->musicFadingsOut().size(), 1u);
}

TEST(SoundNames, SurvivorSoundsAndSceneTracks) {
  // Survivor 1 has sounds of her own, while 0 and 3 get the common ones here. The numbers in the
  // file names start at one, so a 0 as the second argument still gives a valid name, herohurt1.
  EXPECT_EQ(holdout::SoundContainer::GetHeroHurtSound(1, 5), "GameSounds/MirelPain2");
  EXPECT_EQ(holdout::SoundContainer::GetHeroHurtSound(3, 0), "GameSounds/herohurt1");
  EXPECT_EQ(holdout::SoundContainer::GetHeroDeathSoundName(1), "GameSounds/MirelDeath");
  EXPECT_EQ(holdout::SoundContainer::GetHeroDeathSoundName(0), "GameSounds/GGDeath");
  EXPECT_EQ(holdout::MusicNameForScene("MainMenu"), "Menu");
  EXPECT_EQ(holdout::MusicNameForScene("Level03_streamed"), "Level03");
}

}  // namespace
