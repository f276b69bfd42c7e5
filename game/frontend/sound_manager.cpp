/*
 * Keeps effects and music as child audio sources of one manager object, reached through static
 * calls that do nothing or return a refused handle when no manager exists. A named effect enters
 * _sounds as a handle, loads in a coroutine and then plays; a clip passed in directly plays at
 * once. Stopping an effect silences it or cancels its load, and update later destroys the source
 * and drops the entry. Music lives apart in _music, and a replaced track moves to
 * _musicFadingsOut, where update lowers it to silence. awake must have run before the static calls
 * have any effect.
 */
#include "game/frontend/sound_manager.hpp"

#include <algorithm>
#include <optional>


#include "engine/assets/json_fields.hpp"
#include "engine/assets/resources.hpp"
#include "engine/audio/audio_engine.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/prefs.hpp"

namespace holdout {

namespace {

constexpr const char* kSoundsRoot = "SoundManager/Sounds/";
constexpr const char* kMusicRoot = "SoundManager/";
constexpr const char* kMusicFolder = "Music/";
constexpr const char* kSettingsAsset = "SoundManagerSettings.json";
constexpr float kPauseBelowScale = 0.1f;

// IsLoading is cleared because a new SMSound starts with it set, and a caller waiting for the load
// to end would wait forever. The handle never enters _sounds.
SMSoundPtr refused(const std::string& name) {
  auto h = std::make_shared<SMSound>();
  h->Name = name;
  h->IsLoading = false;
  h->IsValid = false;
  return h;
}

bool sourcePlaying(const SMSound& s) { return s.Source && s.Source->isPlaying(); }

}  // namespace

// ---------------------------------------------------------------- settings

void SoundManagerSettings::LoadSettings() {
  auto& p = eng::prefs();
  _volumeMusic = p.getFloat("SM_MusicVolume", 1.0f);
  _volumeSound = p.getFloat("SM_SoundVolume", 1.0f);
  // Only a stored 1 counts as muted, which matches the 1 or 0 SaveSettings writes; an absent key
  // means audible.
  _mutedMusic = p.getInt("SM_MusicMute", 0) == 1;
  _mutedSound = p.getInt("SM_SoundMute", 0) == 1;
}

// Stores just the player's four values. The corrections, fade time and mixer groups come from the
// settings asset and are not written back.
void SoundManagerSettings::SaveSettings() const {
  auto& p = eng::prefs();
  p.setFloat("SM_MusicVolume", _volumeMusic);
  p.setFloat("SM_SoundVolume", _volumeSound);
  p.setInt("SM_MusicMute", _mutedMusic ? 1 : 0);
  p.setInt("SM_SoundMute", _mutedSound ? 1 : 0);
}

// ---------------------------------------------------------------- SMSound

SMSound& SMSound::SetVolume(float volume) {
  // SelfVolume is kept even without a source, and ApplySoundVolume multiplies by it again when the
  // player's volume changes. With a player volume of 0.5, a correction of 1 and a volume of 0.4
  // the source gets 0.2.
  SelfVolume = volume;
  if (IsValid && Source && SoundManager::Instance)
    Source->setVolume(SoundManager::Instance->GetSettings().GetSoundVolumeCorrected() * volume);
  return *this;
}

SMSound& SMSound::SetLooped(bool looped) {
  if (IsValid && Source) Source->setLoop(looped);
  return *this;
}

SMSound& SMSound::Stop() {
  if (IsValid) SoundManager::StopSMSound(this);
  return *this;
}

SMSound& SMSound::AttachToTransform(eng::GameObject* target) {
  // A null target ends the following, and the source stays at its last position.
  Attach = target;
  IsAttachedToTransform = target != nullptr;
  return *this;
}

// ---------------------------------------------------------------- creation

bool ReadSoundManagerSettings(std::string_view text, const std::string& file, SoundManagerSettings& out) {
  // A text that does not parse returns before the first assignment, so out is untouched on
  // failure. Each field passes its present value as the fallback.
  eng::jsonf::Json j;
  if (!eng::jsonf::parseObject(text, file, j)) return false;
  const eng::jsonf::Fields f(j, file);
  // A correction beyond 16 or a fade of over an hour is a typing slip, not a setting.
  out.AutoPause = f.boolean("AutoPause", out.AutoPause);
  out.MusicVolumeCorrection = f.number("MusicVolumeCorrection", out.MusicVolumeCorrection, 0, 16);
  out.SoundVolumeCorrection = f.number("SoundVolumeCorrection", out.SoundVolumeCorrection, 0, 16);
  out.MusicFadeTime = f.number("MusicFadeTime", out.MusicFadeTime, 0, 3600);
  out.MusicAudioMixerGroup = f.string("MusicAudioMixerGroup", out.MusicAudioMixerGroup);
  out.SoundAudioMixerGroup = f.string("SoundAudioMixerGroup", out.SoundAudioMixerGroup);
  return true;
}

void SoundManager::awake() {
  // A second manager removes its own object and returns before touching the statics, so the first
  // one keeps its sounds and track.
  if (Instance && Instance.get() != this) {
    gameObject().world().destroy(&gameObject());
    return;
  }
  Instance = this;
  s = this;
  // Cleared here because an earlier manager's onDestroy may have set it, and IsValid would
  // otherwise stay false for this one.
  applicationIsQuitting = false;

  std::optional<std::string> text = eng::resources().readText(kSettingsAsset);
  const bool loaded = text && ReadSoundManagerSettings(*text, kSettingsAsset, _settings);
  if (!loaded) {
    eng::log::warn("SoundManagerSettings not foundin resources. Using default settings");
    // Also drops values that the copy constructor may have carried over from another manager.
    _settings = SoundManagerSettings{};
  }
  // The player's values must be read after the asset step, since the reset to defaults above
  // overwrites the volume and mute fields as well.
  _settings.LoadSettings();
  ApplySoundVolume();
  ApplyMusicVolume();
  ApplySoundMuted();
  ApplyMusicMuted();
  ApplyAutoPause();
}

void SoundManager::onDestroy() {
  // A second copy that removes itself must not report the live manager as gone.
  if (Instance.get() != this) return;
  applicationIsQuitting = true;
  Instance.reset();
  s.reset();
}

bool SoundManager::IsValid() { return Instance && !applicationIsQuitting; }

// ---------------------------------------------------------------- effects

eng::AudioSource& SoundManager::MakeSoundSource(const std::string& name, bool pausable) {
  // The source hangs on a child object of its own, so update can destroy that object when the
  // effect ends without touching other sounds.
  auto& go = gameObject().world().create("Sound: " + name, &gameObject());
  auto& src = go.add<eng::AudioSource>();
  src.setPlayOnAwake(false);
  src.setGroup(_settings.SoundAudioMixerGroup);
  src.setPriority(128);
  src.setMute(_settings._mutedSound);
  src.setVolume(_settings.GetSoundVolumeCorrected());
  // Interface sounds ignore the listener's pause and so stay audible while the game is paused.
  src.setIgnoreListenerPause(!pausable);
  return src;
}

// Runs the refusal checks before any source is made, so a refused call leaves nothing to clean up.
// IsValid stays false on those handles and turns true only once a source exists.
SMSoundPtr SoundManager::PlaySoundInternal(const std::string& name, bool pausable, bool loop, float pitch) {
  auto h = std::make_shared<SMSound>();
  h->Name = name;
  h->IsLoading = true;
  h->SelfVolume = 1;
  h->IsPausable = pausable;
  if (name.empty()) {
    eng::log::warn("Sound null or empty");
    h->IsLoading = false;
    return h;
  }
  // Counts entries that are still loading or finished but not yet removed. With 9 of one name
  // listed, the tenth request is refused.
  const auto copies = std::count_if(_sounds.begin(), _sounds.end(), [&](const SMSoundPtr& x) { return x->Name == name; });
  if (copies >= kMaxDuplicates) {
    eng::log::warn("Too much duplicates for sound: " + name);
    h->IsLoading = false;
    return h;
  }
  if (int(_sounds.size()) >= kMaxSounds) {
    eng::log::warn("Too much sounds");
    h->IsLoading = false;
    return h;
  }
  auto& src = MakeSoundSource(name, pausable);
  src.setLoop(loop);
  src.setPitch(pitch);
  h->Source = &src;
  h->IsValid = true;
  // The entry counts towards both limits from here on, even while its clip is still loading, so a
  // burst of calls within one frame cannot pass them.
  _sounds.push_back(h);
  // The routine's id is kept so that StopSoundInternal can cancel the load.
  h->LoadingRoutine = startRoutine(LoadSound(h));
  return h;
}

// Loads one clip at a time, using _loadingInProgress as a lock held across frames. The handle is
// taken by value, so it stays alive while the coroutine waits, even if the caller drops its copy.
eng::Task SoundManager::LoadSound(SMSoundPtr sound) {
  while (_loadingInProgress) co_await eng::NextFrame{};
  _loadingInProgress = true;
  // Marks which handle holds the lock, so that stopping this sound can release it.
  sound->IsPossessedLoading = true;
  auto req = eng::audio().loadClipAsync(kSoundsRoot + sound->Name);
  while (!req->done()) co_await eng::NextFrame{};
  sound->IsPossessedLoading = false;
  _loadingInProgress = false;
  if (!req->clip()) eng::log::warn("Sound not loaded: " + sound->Name);
  // Cleared in the same step that starts playback, with no wait between. If a frame passed here,
  // update would see a sound neither loading nor playing and destroy it.
  sound->IsLoading = false;
  if (sound->Source) {
    sound->Source->setClip(req->clip());
    sound->Source->play();
  }
}

// Plays a clip that is already loaded, so there is no coroutine. Only the total limit applies
// here, not the one per name. A null clip gives an empty name.
SMSoundPtr SoundManager::PlayClipInternal(const eng::ClipPtr& clip, bool pausable) {
  const std::string name = clip ? clip->path : std::string();
  if (int(_sounds.size()) >= kMaxSounds) {
    eng::log::warn("Too much sounds");
    return refused(name);
  }
  auto h = std::make_shared<SMSound>();
  h->Name = name;
  h->IsPausable = pausable;
  h->IsLoading = false;
  auto& src = MakeSoundSource(name, pausable);
  src.setClip(clip);
  h->Source = &src;
  h->IsValid = true;
  _sounds.push_back(h);
  src.play();
  return h;
}

// Leaves the entry in _sounds for update to remove, which is why the callers can loop over that
// list while stopping sounds.
void SoundManager::StopSoundInternal(SMSound* sound) {
  if (!sound) return;
  if (sound->IsLoading) {
    // The coroutine must be stopped first, or it would resume later and play a sound that was
    // already stopped.
    if (sound->LoadingRoutine) stopRoutine(sound->LoadingRoutine);
    sound->LoadingRoutine = 0;
    // A cancelled load that held the lock has to give it back, otherwise all later named effects
    // would wait in LoadSound forever.
    if (sound->IsPossessedLoading) {
      sound->IsPossessedLoading = false;
      _loadingInProgress = false;
    }
    sound->IsLoading = false;
  } else if (sound->Source) {
    sound->Source->stop();
  }
}

SMSoundPtr SoundManager::PlaySound(const std::string& name, bool loop_, float pitch_) {
  if (!Instance) return refused(name);
  return Instance->PlaySoundInternal(name, true, loop_, pitch_);
}

SMSoundPtr SoundManager::PlaySoundUI(const std::string& name) {
  if (!Instance) return refused(name);
  return Instance->PlaySoundInternal(name, false, false, 1);
}

SMSoundPtr SoundManager::PlaySound(const eng::ClipPtr& clip) {
  if (!Instance) return refused(clip ? clip->path : std::string());
  return Instance->PlayClipInternal(clip, true);
}

SMSoundPtr SoundManager::PlaySoundUI(const eng::ClipPtr& clip) {
  if (!Instance) return refused(clip ? clip->path : std::string());
  return Instance->PlayClipInternal(clip, false);
}

// The name is taken by value because the coroutine outlives the call, and a reference could dangle
// after the first wait. The sound limits are checked when the delay ends, not when it is
// requested.
eng::Task SoundManager::DelayedSound(std::string name, float delay, bool pausable) {
  float timer = delay;
  while (timer > 0) {
    co_await eng::NextFrame{};
    // Scaled time stretches a pausable delay: 0.5 seconds at a time scale of 0.5 takes one real
    // second, and at scale 0 it does not advance.
    timer -= pausable ? eng::time().delta() : eng::time().unscaledDelta();
  }
  PlaySoundInternal(name, pausable, false, 1);
}

void SoundManager::PlaySoundWithDelay(const std::string& name, float delay, bool pausable) {
  if (!Instance) return;
  // No delay means the effect starts within this call instead of waiting a frame.
  if (delay <= 0) {
    Instance->PlaySoundInternal(name, pausable, false, 1);
    return;
  }
  Instance->startRoutine(Instance->DelayedSound(name, delay, pausable));
}

// Interface sounds of the same name are left alone, because only pausable entries match.
void SoundManager::StopSoundWithName(const std::string& name) {
  if (!Instance) return;
  for (auto& x : Instance->_sounds)
    if (x->IsPausable && x->Name == name) Instance->StopSoundInternal(x.get());
}

void SoundManager::StopNumberOfSoundsWithName(const std::string& name, int count) {
  if (!Instance) return;
  // Entries stand in the order they were started, so the oldest matches are stopped first. A count
  // of zero or less stops nothing.
  for (auto& x : Instance->_sounds) {
    if (count <= 0) break;
    if (x->IsPausable && x->Name == name) {
      Instance->StopSoundInternal(x.get());
      --count;
    }
  }
}

void SoundManager::StopSMSound(const SMSoundPtr& sound) { StopSMSound(sound.get()); }

void SoundManager::StopSMSound(SMSound* sound) {
  if (Instance) Instance->StopSoundInternal(sound);
}

void SoundManager::StopAllPausableSounds() {
  if (!Instance) return;
  for (auto& x : Instance->_sounds)
    if (x->IsPausable) Instance->StopSoundInternal(x.get());
}

void SoundManager::StopAllSounds() {
  if (!Instance) return;
  for (auto& x : Instance->_sounds) Instance->StopSoundInternal(x.get());
}

void SoundManager::Pause() {
  // With AutoPause on, update sets the listener's pause every frame and would overwrite a manual
  // one, so the call is ignored.
  if (Instance && !Instance->_settings.AutoPause) eng::audio().setListenerPaused(true);
}

void SoundManager::UnPause() {
  if (Instance && !Instance->_settings.AutoPause) eng::audio().setListenerPaused(false);
}

// ---------------------------------------------------------------- every frame

void SoundManager::update() {
  // Removes at most one finished sound per frame. The erase invalidates the iterator, so the loop
  // must leave right after it.
  for (auto it = _sounds.begin(); it != _sounds.end(); ++it) {
    SMSound& x = **it;
    if (x.IsLoading || sourcePlaying(x)) continue;
    x.IsValid = false;
    if (x.Source) gameObject().world().destroy(&x.Source->gameObject());
    x.Source.reset();
    _sounds.erase(it);
    break;
  }

  ApplyAutoPause();
  // The listener is silenced below a time scale of 0.1, so slow motion at 0.2 is still heard.
  if (_settings.AutoPause) eng::audio().setListenerPaused(eng::time().scale() < kPauseBelowScale);

  // Real time keeps the fades moving while the time scale is 0.
  const float dt = eng::time().unscaledDelta();
  for (auto it = _musicFadingsOut.begin(); it != _musicFadingsOut.end();) {
    // The source can vanish from outside, for instance with its object; the record is then dropped
    // without being used.
    if (!it->Source) {
      it = _musicFadingsOut.erase(it);
      continue;
    }
    it->Timer += dt;
    // Checked before the division below, so a fade time of 0 ends the fade at once and never
    // divides by zero.
    if (it->Timer >= it->FadingTime) {
      gameObject().world().destroy(&it->Source->gameObject());
      it = _musicFadingsOut.erase(it);
      continue;
    }
    // A track that started its fade at 0.8 with a fade time of 2 has 0.6 left after 0.5 seconds.
    it->Source->setVolume(eng::lerp(it->StartVolume, 0.f, it->Timer / it->FadingTime));
    ++it;
  }

  // The new track rises from 0 to TargetVolume while the old one falls in the loop above; together
  // they make the cross-fade. On the last step v is exactly the target.
  if (_music && _music->FadingIn) {
    _music->Timer += dt;
    float v = _music->TargetVolume;
    if (_music->Timer >= _music->FadingTime)
      _music->FadingIn = false;
    else
      v = eng::lerp(0.f, _music->TargetVolume, _music->Timer / _music->FadingTime);
    if (_music->Source) _music->Source->setVolume(v);
  }
}

void SoundManager::lateUpdate() {
  for (auto& x : _sounds) {
    if (!x->IsAttachedToTransform || !x->Source) continue;
    // A followed object that is gone leaves the sound where it last was.
    if (!x->Attach) {
      x->IsAttachedToTransform = false;
      continue;
    }
    x->Source->transform().setPosition(x->Attach->transform().position());
  }
}

// ---------------------------------------------------------------- music

void SoundManager::PlayMusic(const std::string& name, float vol) {
  if (Instance) Instance->PlayMusicInternal(name, vol);
}

void SoundManager::StopMusic() {
  if (Instance) Instance->StopMusicInternal();
}

// A request for the current track returns early and does not restart it, so scenes sharing a track
// play on without a break.
void SoundManager::PlayMusicInternal(const std::string& name, float vol) {
  if (name.empty()) {
    eng::log::warn("Music empty or null");
    return;
  }
  if (name == _currentMusicName) {
    eng::log::info("Music already playing: " + name);
    return;
  }
  // Must come before the name is set, because StopMusicInternal clears _currentMusicName.
  StopMusicInternal();
  _currentMusicName = name;
  eng::ClipPtr clip = eng::audio().loadClip(std::string(kMusicRoot) + kMusicFolder + name);

  auto& go = gameObject().world().create("Music: " + name, &gameObject());
  auto& src = go.add<eng::AudioSource>();
  src.setPlayOnAwake(false);
  src.setMusic(true);
  src.setGroup(_settings.MusicAudioMixerGroup);
  src.setLoop(true);
  src.setPriority(0);
  src.setMute(_settings._mutedMusic);
  src.setIgnoreListenerPause(false);
  src.setClip(clip);
  // Starts silent; update raises the volume from here.
  src.setVolume(0);
  src.play();

  _music.emplace();
  _music->_name = name;
  _music->Source = &src;
  _music->Timer = 0;
  _music->FadingTime = _settings.MusicFadeTime;
  _music->TargetVolume = _settings.GetMusicVolumeCorrected() * vol;
  _music->FadingIn = true;
}

void SoundManager::StopMusicInternal() {
  // Cleared even while the track is still fading out, so the same name can be asked for again and
  // starts afresh.
  _currentMusicName.clear();
  if (!_music) return;
  if (_music->Source) {
    SMMusicFadingOut f;
    f._name = _music->_name;
    f.Source = _music->Source;
    f.Timer = 0;
    f.FadingTime = _settings.MusicFadeTime;
    // The fade starts from the present volume, so a track stopped halfway through its fade-in does
    // not jump. Stopped at 0.25, it falls from 0.25 over the full fade time.
    f.StartVolume = _music->Source->volume();
    _musicFadingsOut.push_back(f);
  }
  _music.reset();
}

void SoundManager::StopMusicImmediatly() {
  // The name goes with the track: otherwise the same track asked for again would be refused
  // as already playing and the scene would stay silent.
  _currentMusicName.clear();
  // Affects only the current track; those already in _musicFadingsOut finish their fades.
  if (!_music) return;
  if (_music->Source) {
    _music->Source->stop();
    gameObject().world().destroy(&_music->Source->gameObject());
  }
  _music.reset();
}

// ---------------------------------------------------------------- settings at run time

void SoundManager::SetMusicVolume(float v) {
  // Each setter stores the value, saves it and then applies it to what plays now. Without a
  // manager nothing is stored, and the getters answer full volume and not muted.
  if (!Instance) return;
  Instance->_settings._volumeMusic = v;
  Instance->_settings.SaveSettings();
  Instance->ApplyMusicVolume();
}
float SoundManager::GetMusicVolume() { return Instance ? Instance->_settings._volumeMusic : 1.f; }

void SoundManager::SetSoundVolume(float v) {
  if (!Instance) return;
  Instance->_settings._volumeSound = v;
  Instance->_settings.SaveSettings();
  Instance->ApplySoundVolume();
}
float SoundManager::GetSoundVolume() { return Instance ? Instance->_settings._volumeSound : 1.f; }

void SoundManager::SetMusicMuted(bool m) {
  if (!Instance) return;
  Instance->_settings._mutedMusic = m;
  Instance->_settings.SaveSettings();
  Instance->ApplyMusicMuted();
}
bool SoundManager::GetMusicMuted() { return Instance && Instance->_settings._mutedMusic; }

void SoundManager::SetSoundMuted(bool m) {
  if (!Instance) return;
  Instance->_settings._mutedSound = m;
  Instance->_settings.SaveSettings();
  Instance->ApplySoundMuted();
}
bool SoundManager::GetSoundMuted() { return Instance && Instance->_settings._mutedSound; }

void SoundManager::ApplySoundVolume() {
  for (auto& x : _sounds)
    if (x->Source) x->Source->setVolume(_settings.GetSoundVolumeCorrected() * x->SelfVolume);
}

void SoundManager::ApplyMusicVolume() {
  if (!_music) return;
  // The fade-in is ended here, or update would overwrite the new volume on the next frame.
  _music->FadingIn = false;
  _music->TargetVolume = _settings.GetMusicVolumeCorrected();
  if (_music->Source) _music->Source->setVolume(_music->TargetVolume);
}

void SoundManager::ApplySoundMuted() {
  for (auto& x : _sounds)
    if (x->Source) x->Source->setMute(_settings._mutedSound);
}

void SoundManager::ApplyMusicMuted() {
  if (_music && _music->Source) _music->Source->setMute(_settings._mutedMusic);
}

void SoundManager::ApplyAutoPause() {
  // The engine's own pause would undo a manual one every frame, so it follows the setting,
  // also when the setting changes while the game runs.
  eng::audio().setAutoPause(_settings.AutoPause);
}

// ---------------------------------------------------------------- gunshots

void SoundManager::InitShootSound(int i_, const std::string& clip_) {
  // The clip is loaded here, ahead of the first shot, so PlayShoot only has to start a source.
  eng::ClipPtr clip = eng::audio().loadClip(kSoundsRoot + clip_);
  auto setUp = [&](eng::Ref<eng::AudioSource>& r) {
    if (!r) return;
    r->setPlayOnAwake(false);
    r->setGroup(_settings.SoundAudioMixerGroup);
    r->setMute(_settings._mutedSound);
    r->setVolume(_settings.GetSoundVolumeCorrected());
    r->setClip(clip);
  };
  // Slot 1 uses the single source 0; any other value gives the same clip to sources 1 to 3.
  if (i_ == 1) {
    setUp(shoot[0]);
  } else {
    for (std::size_t k = 1; k < shoot.size(); ++k) setUp(shoot[k]);
  }
}

void SoundManager::PlayShoot(int i_) {
  if (i_ == 1) {
    if (shoot[0]) shoot[0]->play();
    return;
  }
  // shootIndex is a public field, so a value outside 1 to 3 is brought back before it is used as
  // an index.
  if (shootIndex < 1 || shootIndex > 3) shootIndex = 1;
  if (auto& src = shoot[std::size_t(shootIndex)]) {
    // Up to three shots can overlap; the fourth cuts off the first if that one still sounds.
    if (src->isPlaying()) src->stop();
    src->play();
  }
  // Cycles 1, 2, 3, 1: 2 % 3 + 1 is 3, and 3 % 3 + 1 is 1.
  shootIndex = shootIndex % 3 + 1;
}

// ---------------------------------------------------------------- names

std::string SoundContainer::GetHeroDeathSoundName(int heroIndex) {
  return heroIndex == 1 ? "GameSounds/MirelDeath" : "GameSounds/GGDeath";
}

std::string SoundContainer::GetHeroHurtSound(int heroIndex, int soundIndex) {
  // Out-of-range indices are clamped to the numbers used here: hero 1 with sound 3 gives
  // MirelPain2, another hero with sound 0 gives herohurt1.
  if (heroIndex == 1) return "GameSounds/MirelPain" + std::to_string(std::clamp(soundIndex, 1, 2));
  return "GameSounds/herohurt" + std::to_string(std::clamp(soundIndex, 1, 3));
}

std::string MusicNameForScene(const std::string& sceneName) {
  if (sceneName == "MainMenu") return "Menu";
  if (sceneName == "Base") return "Baza";
  // A name shorter than seven characters is returned whole.
  return sceneName.substr(0, 7);
}

}  // namespace holdout
