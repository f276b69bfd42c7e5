/*
 * Gives a game object one sound with settings that outlast any single play. Setters store the
 * value and, while a voice handle is held, pass it on to the audio engine; play gathers the stored
 * values into PlayOptions. The handle may go stale when the sound ends or its voice is taken,
 * which is harmless because the engine ignores stale handles. Disabling or detaching the source
 * stops its sound.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/core/log.hpp"

namespace eng {

AudioEngine& AudioSource::engineAudio() const {
  // The engine this source's world belongs to, which need not be the current one.
  if (hasOwner())
    if (auto* a = gameObject().world().engine().system<AudioEngine>()) return *a;
  return audio();
}

// voice_ is left out on purpose of the list: a copy sharing the handle would stop or change the
// original's sound. The copy starts with no voice.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      clipPath_(o.clipPath_),
      clip_(o.clip_),
      loop_(o.loop_),
      pitch_(o.pitch_),
      volume_(o.volume_),
      mute_(o.mute_),
      priority_(o.priority_),
      ignoreListenerPause_(o.ignoreListenerPause_),
      group_(o.group_),
      playOnAwake_(o.playOnAwake_),
      music_(o.music_) {}

void AudioSource::setClipPath(const std::string& path) {
  // Setting the same path again does not interrupt the sound once the clip is loaded. Otherwise
  // the old clip is dropped and play loads the new one on demand.
  if (path == clipPath_ && (clip_ || path.empty())) return;
  stop();
  clipPath_ = path;
  clip_.reset();
}

void AudioSource::setClip(ClipPtr clip) {
  if (clip == clip_ && clip) return;
  stop();
  clip_ = std::move(clip);
  clipPath_ = clip_ ? clip_->path : std::string();
}

void AudioSource::setLoop(bool on) {
  loop_ = on;
  if (voice_) engineAudio().setLoop(voice_, on);
}

void AudioSource::setPitch(float p) {
  pitch_ = p;
  if (voice_) engineAudio().setPitch(voice_, p);
}

void AudioSource::setVolume(float v) {
  volume_ = v;
  if (voice_) engineAudio().setVolume(voice_, v);
}

void AudioSource::setMute(bool on) {
  mute_ = on;
  if (voice_) engineAudio().setMute(voice_, on);
}

void AudioSource::setPriority(int p) {
  priority_ = p;
  if (voice_) engineAudio().setPriority(voice_, p);
}

void AudioSource::setIgnoreListenerPause(bool on) {
  ignoreListenerPause_ = on;
  if (voice_) engineAudio().setIgnoreListenerPause(voice_, on);
}

void AudioSource::setGroup(const std::string& name) {
  group_ = name;
  if (voice_) {
    AudioEngine& a = engineAudio();
    a.setGroup(voice_, a.group(name));
  }
}

// startAt and paused keep their defaults, so play begins at 0 and unpaused even if the source was
// paused before.
PlayOptions AudioSource::options(AudioEngine& a) const {
  PlayOptions o;
  o.volume = volume_;
  o.pitch = pitch_;
  o.loop = loop_;
  o.mute = mute_;
  o.priority = priority_;
  o.ignoreListenerPause = ignoreListenerPause_;
  o.group = a.group(group_);
  o.music = music_;
  return o;
}

void AudioSource::play() {
  if (!hasOwner() || !gameObject().activeInHierarchy() || !enabled()) {
    log::warn("Audio source on \"" + (hasOwner() ? gameObject().name() : std::string()) +
              "\" cannot play while it is inactive or disabled");
    return;
  }
  AudioEngine& a = engineAudio();
  if (!clip_ && !clipPath_.empty()) clip_ = a.loadClip(clipPath_);
  if (!clip_) {
    // Without a clip, an earlier sound must not keep playing as if it were the new one.
    stop();
    return;
  }
  PlayOptions o = options(a);
  // restart reuses the voice while the handle still owns its slot, so repeated plays cut
  // themselves off instead of piling up. Otherwise a new voice is requested, and voice_ ends up
  // empty if none can be had.
  if (!a.restart(voice_, clip_, o)) voice_ = a.play(clip_, o);
}

void AudioSource::stop() {
  if (!voice_) return;
  engineAudio().stop(voice_);
  voice_ = {};
}

void AudioSource::pause() {
  if (voice_) engineAudio().pause(voice_);
}

void AudioSource::unPause() {
  if (voice_) engineAudio().resume(voice_);
}

bool AudioSource::isPlaying() const { return voice_ && engineAudio().isPlaying(voice_); }

double AudioSource::time() const { return voice_ ? engineAudio().position(voice_) : 0.0; }

void AudioSource::setTime(double seconds) {
  if (voice_) engineAudio().setPosition(voice_, seconds);
}

void AudioSource::onEnable() {
  // Happens on each enable, not just the first, and starts from the beginning since onDisable
  // stopped the sound.
  if (playOnAwake_) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDetach() { stop(); }

}  // namespace eng
