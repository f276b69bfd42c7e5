#pragma once
// A sound that belongs to a scene object: its settings live here, the sound itself on a voice of
// the audio engine. Changes to a playing source reach its voice at once. Disabling or destroying
// the object stops it; a copy of the object copies the settings, never the playing sound.
#include <string>

#include "engine/audio/audio_engine.hpp"
#include "engine/core/object.hpp"

namespace eng {

class AudioSource final : public Behaviour {
  ENG_COMPONENT(AudioSource)
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);

  // The clip by resource path (loaded at the first play) or as a loaded clip. Changing the clip
  // stops the source.
  const std::string& clipPath() const { return clipPath_; }
  void setClipPath(const std::string& path);
  const ClipPtr& clip() const { return clip_; }
  void setClip(ClipPtr clip);

  bool loop() const { return loop_; }
  void setLoop(bool on);
  float pitch() const { return pitch_; }
  void setPitch(float p);
  float volume() const { return volume_; }
  void setVolume(float v);
  bool mute() const { return mute_; }
  void setMute(bool on);
  int priority() const { return priority_; }
  void setPriority(int p);
  bool ignoreListenerPause() const { return ignoreListenerPause_; }
  void setIgnoreListenerPause(bool on);
  const std::string& group() const { return group_; }  // "" is no group
  void setGroup(const std::string& name);
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }
  // Asks for one of the music voices, so a track is never the one taken for an effect.
  bool music() const { return music_; }
  void setMusic(bool on) { music_ = on; }

  // Starts from the beginning (again, when already playing). Without a clip it stays silent.
  void play();
  void stop();
  void pause();
  void unPause();
  bool isPlaying() const;
  // Seconds into the clip.
  double time() const;
  void setTime(double seconds);
  Voice voice() const { return voice_; }

  void onEnable() override;
  void onDisable() override;
  void onDetach() override;

 private:
  AudioEngine& engineAudio() const;
  PlayOptions options(AudioEngine& a) const;

  std::string clipPath_;
  ClipPtr clip_;
  bool loop_ = false;
  float pitch_ = 1;
  float volume_ = 1;
  bool mute_ = false;
  int priority_ = kDefaultPriority;
  bool ignoreListenerPause_ = false;
  std::string group_;
  bool playOnAwake_ = true;
  bool music_ = false;
  Voice voice_;
};

}  // namespace eng
