#pragma once
// The one place the game plays music and effects. Effects are named by resource path below
// "SoundManager/Sounds/", load in the background one at a time, and each plays on a short-lived
// source of its own; at most 17 effects live at once and at most 9 of one name. Music plays one
// track at a time below "SoundManager/Music/", fading in and out in real time so a paused game
// still finishes its fades. Volumes and mutes are the player's settings, kept in the preferences.
// Four pre-placed sources play the gunshots of the two weapon slots without any loading delay.
//
// Every failure is a log line and silence, never an error to the caller: a refused effect still
// returns a handle (invalid, without a source) on which every call is harmless.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace holdout {

struct SoundManagerSettings {
  bool AutoPause = true;
  float MusicVolumeCorrection = 1;
  float SoundVolumeCorrection = 1;
  float MusicFadeTime = 2;  // seconds
  std::string MusicAudioMixerGroup;
  std::string SoundAudioMixerGroup;
  float _volumeMusic = 1;
  float _volumeSound = 1;
  bool _mutedMusic = false;
  bool _mutedSound = false;

  void LoadSettings();
  void SaveSettings() const;
  float GetMusicVolumeCorrected() const { return _volumeMusic * MusicVolumeCorrection; }
  float GetSoundVolumeCorrected() const { return _volumeSound * SoundVolumeCorrection; }
};

// Reads the settings asset's text over out (absent values keep theirs; wrong ones are logged and
// keep theirs too). False when the text is not a JSON object.
bool ReadSoundManagerSettings(std::string_view text, const std::string& file, SoundManagerSettings& out);

class SMSound;
using SMSoundPtr = std::shared_ptr<SMSound>;

// One effect as its caller sees it. Every operation returns the handle again, for chaining.
class SMSound {
 public:
  std::string Name;
  eng::Ref<eng::AudioSource> Source;
  bool IsLoading = true;
  std::uint64_t LoadingRoutine = 0;
  bool IsPossessedLoading = false;
  float SelfVolume = 1;
  bool IsAttachedToTransform = false;
  eng::Ref<eng::GameObject> Attach;
  bool IsValid = false;
  bool IsPausable = true;

  SMSound& SetVolume(float volume);
  SMSound& SetLooped(bool looped);
  SMSound& Stop();
  // The source follows that object's position after every frame.
  SMSound& AttachToTransform(eng::GameObject* target);
};

struct SMMusic {
  std::string _name;
  eng::Ref<eng::AudioSource> Source;
  float Timer = 0;
  float FadingTime = 0;
  float TargetVolume = 1;
  bool FadingIn = false;
};

struct SMMusicFadingOut {
  std::string _name;
  eng::Ref<eng::AudioSource> Source;
  float Timer = 0;
  float FadingTime = 0;
  float StartVolume = 1;
};

class SoundManager final : public eng::Behaviour {
  ENG_COMPONENT(SoundManager)
 public:
  SoundManager() = default;
  // A copy takes the set-up, never the sounds and the track that play.
  SoundManager(const SoundManager& o) : Behaviour(o), shoot(o.shoot), shootIndex(o.shootIndex), _settings(o._settings) {}

  static constexpr int kMaxDuplicates = 9;
  static constexpr int kMaxSounds = 17;

  static inline eng::Ref<SoundManager> s;
  static inline eng::Ref<SoundManager> Instance;
  static inline bool applicationIsQuitting = false;

  // Index 0 plays the slot 1 (pistol) shot; 1 to 3 take turns for the slot 0 shot.
  std::array<eng::Ref<eng::AudioSource>, 4> shoot;
  int shootIndex = 1;

  // Effects, pausable with the game unless they are interface sounds.
  static SMSoundPtr PlaySound(const std::string& name, bool loop_ = false, float pitch_ = 1);
  static SMSoundPtr PlaySoundUI(const std::string& name);
  static SMSoundPtr PlaySound(const eng::ClipPtr& clip);
  static SMSoundPtr PlaySoundUI(const eng::ClipPtr& clip);
  // After delay seconds of game time when pausable, of real time otherwise.
  static void PlaySoundWithDelay(const std::string& name, float delay, bool pausable);
  static void StopSoundWithName(const std::string& name);
  static void StopNumberOfSoundsWithName(const std::string& name, int count);
  static void StopSMSound(const SMSoundPtr& sound);
  static void StopSMSound(SMSound* sound);
  static void StopAllPausableSounds();
  static void StopAllSounds();
  // Only while the automatic pause is off; otherwise the time scale decides.
  static void Pause();
  static void UnPause();

  static void PlayMusic(const std::string& name, float vol = 1);
  static void StopMusic();

  static void SetMusicVolume(float v);
  static float GetMusicVolume();
  static void SetSoundVolume(float v);
  static float GetSoundVolume();
  static void SetMusicMuted(bool m);
  static bool GetMusicMuted();
  static void SetSoundMuted(bool m);
  static bool GetSoundMuted();
  static bool IsValid();

  void StopMusicImmediatly();
  void InitShootSound(int i_, const std::string& clip_);
  void PlayShoot(int i_);
  SoundManagerSettings& GetSettings() { return _settings; }
  void Stop(SMSound* sound) { StopSoundInternal(sound); }

  // What plays now, for tests and tools.
  const std::vector<SMSoundPtr>& sounds() const { return _sounds; }
  const std::string& currentMusicName() const { return _currentMusicName; }
  const SMMusic* music() const { return _music ? &*_music : nullptr; }
  const std::vector<SMMusicFadingOut>& musicFadingsOut() const { return _musicFadingsOut; }
  bool loadingInProgress() const { return _loadingInProgress; }

  void awake() override;
  void update() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  SMSoundPtr PlaySoundInternal(const std::string& name, bool pausable, bool loop, float pitch);
  SMSoundPtr PlayClipInternal(const eng::ClipPtr& clip, bool pausable);
  void StopSoundInternal(SMSound* sound);
  eng::AudioSource& MakeSoundSource(const std::string& name, bool pausable);
  eng::Task LoadSound(SMSoundPtr sound);
  eng::Task DelayedSound(std::string name, float delay, bool pausable);
  void PlayMusicInternal(const std::string& name, float vol);
  void StopMusicInternal();
  void ApplySoundVolume();
  void ApplyMusicVolume();
  void ApplySoundMuted();
  void ApplyMusicMuted();
  void ApplyAutoPause();

  SoundManagerSettings _settings;
  std::vector<SMSoundPtr> _sounds;
  std::optional<SMMusic> _music;
  std::string _currentMusicName;
  std::vector<SMMusicFadingOut> _musicFadingsOut;
  bool _loadingInProgress = false;
};

// The hurt and death sounds of the survivors.
struct SoundContainer {
  static std::string GetHeroDeathSoundName(int heroIndex);
  static std::string GetHeroHurtSound(int heroIndex, int soundIndex);
};

// The track a scene plays: "Menu" for the main menu, otherwise the first seven characters of
// the scene's name, so a streamed variant shares its level's track.
std::string MusicNameForScene(const std::string& sceneName);

}  // namespace holdout
