#pragma once
// The game's sound: clips by resource path (OGG or WAV, loaded at once or in the background),
// a table of voices with their own volume, pitch, loop, mute and priority, mixer groups, the
// listener pause, and two voices kept for music so one track can fade out while the next fades in
// (the caller sets both volumes every frame).
//
// Invariants:
// - Voice handles go stale when the sound ends, is stopped or its voice is taken; a stale or
//   empty handle is accepted everywhere and does nothing.
// - A missing or broken clip logs one line with its path (once per path) and plays silence.
// - Game-thread only; the mixing runs wherever the device wants it.
// - With the null device, sound advances by the unscaled frame time at the end of each frame,
//   and a background load requested in one frame is done at the start of the next.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/engine.hpp"

namespace eng {

class AudioDevice;
class Mixer;

struct Voice {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: no voice
  explicit operator bool() const { return generation != 0; }
  bool operator==(const Voice&) const = default;
};

using GroupId = std::uint8_t;  // 0: no group

inline constexpr int kDefaultPriority = 128;

struct PlayOptions {
  float volume = 1;
  float pitch = 1;  // 2 plays an octave up in half the time
  bool loop = false;
  bool mute = false;  // silent, but the sound goes on
  int priority = kDefaultPriority;  // 0 most important .. 256 least; who keeps a voice when all are busy
  bool ignoreListenerPause = false;  // interface sounds play on while the game is paused
  GroupId group = 0;
  bool music = false;  // one of the music voices (or a general one when both are busy)
  bool paused = false;
  double startAt = 0;  // seconds into the clip
};

struct VoiceInfo {
  Voice voice;
  std::string path;
  std::string group;
  float volume = 1, pitch = 1;
  float effectiveVolume = 1;  // volume x group gain x master, 0 when muted
  bool loop = false, mute = false, ignoreListenerPause = false, music = false;
  bool paused = false;          // paused by the caller
  bool heldByListener = false;  // paused by the listener pause
  int priority = kDefaultPriority;
  double position = 0;  // seconds into the clip
  double elapsed = 0;   // seconds heard since the start
  double duration = 0;  // seconds one pass takes at this pitch
};

// A background load. done turns true at the start of a frame (at once when the path was loaded
// before); clip is then the clip, or null when it was missing or could not be decoded (logged).
class ClipLoad {
 public:
  const std::string& path() const { return path_; }
  bool done() const { return done_; }
  const ClipPtr& clip() const { return clip_; }

 private:
  friend class AudioEngine;
  std::string path_;
  bool done_ = false;
  ClipPtr clip_;
  // Written by the loading thread before ready_.
  std::atomic<bool> ready_{false};
  ClipPtr result_;
  bool missing_ = false;
  std::string error_;
};

struct AudioConfig {
  int voices = 48;  // general voices
  int musicVoices = 2;
  int nullSampleRate = 48000;
};

class AudioEngine final : public System {
 public:
  // The null device unless one is given.
  explicit AudioEngine(Engine& engine, AudioConfig cfg = {}, std::unique_ptr<AudioDevice> device = nullptr);
  ~AudioEngine() override;
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;
  const char* name() const override { return "audio"; }

  // Clips. A path without an extension is tried with ".ogg", then ".wav".
  ClipPtr loadClip(const std::string& path);
  std::shared_ptr<const ClipLoad> loadClipAsync(const std::string& path);
  ClipPtr cachedClip(const std::string& path) const;
  // Forgets cached clips nothing else holds; returns how many.
  std::size_t unloadUnusedClips();
  // Bytes the cached clips hold: decoded samples, or the compressed file of a streamed one.
  std::size_t cachedBytes() const;

  // Voices. An empty handle when the clip is null or every voice is busy with more important sounds.
  Voice play(const ClipPtr& clip, const PlayOptions& o = {});
  Voice play(const std::string& path, const PlayOptions& o = {});
  // Starts again from o.startAt on the same voice, with this clip. False when v is stale.
  bool restart(Voice v, const ClipPtr& clip, const PlayOptions& o);
  void stop(Voice v);
  void stopAll();
  void pause(Voice v);
  void resume(Voice v);
  // True from play until the end or stop, also while the listener pause holds it; false while paused.
  bool isPlaying(Voice v) const;
  bool isPaused(Voice v) const;
  bool alive(Voice v) const { return isPlaying(v) || isPaused(v); }

  void setVolume(Voice v, float volume);
  void setPitch(Voice v, float pitch);
  void setLoop(Voice v, bool loop);
  void setMute(Voice v, bool mute);
  void setPriority(Voice v, int priority);
  void setIgnoreListenerPause(Voice v, bool ignore);
  void setGroup(Voice v, GroupId group);
  double position(Voice v) const;
  void setPosition(Voice v, double seconds);
  std::optional<VoiceInfo> info(Voice v) const;
  // Every voice playing or paused, in voice order.
  std::vector<VoiceInfo> voices() const;

  // Mixer groups (gain only), made on first use; "" is no group.
  GroupId group(const std::string& name);
  const std::string& groupName(GroupId g) const;
  void setGroupGain(GroupId g, float gain);
  float groupGain(GroupId g) const;
  void setMasterVolume(float v);
  float masterVolume() const { return master_; }

  // The listener pause holds every voice that does not ignore it. With auto pause on (the
  // default) it follows the game: paused exactly while the time scale is below 0.1.
  void setListenerPaused(bool paused);
  bool listenerPaused() const { return listenerPaused_; }
  void setAutoPause(bool on) { autoPause_ = on; }
  bool autoPause() const { return autoPause_; }

  int capacity() const { return cfg_.voices; }
  int musicCapacity() const { return cfg_.musicVoices; }
  const char* backendName() const;
  bool isNullBackend() const;
  int sampleRate() const;
  // Null device only: every rendered frame (interleaved stereo) is appended to sink.
  void captureOutput(std::vector<float>* sink);
  Mixer& mixer() { return *mixer_; }

  void beginFrame() override;
  void endFrame() override;
  void sceneLoaded() override;

 private:
  enum class State : std::uint8_t { Free, Playing, Paused };
  struct Slot {
    std::uint32_t generation = 0;
    std::uint32_t playId = 0;
    State state = State::Free;
    ClipPtr clip;
    PlayOptions o;
    std::uint64_t order = 0;
  };
  struct Loaded {
    ClipPtr clip;
    bool missing = false;
    std::string error;
  };

  Slot* live(Voice v);
  const Slot* live(Voice v) const;
  bool finished(std::size_t i) const;
  int allocate(const PlayOptions& o, const std::string& path);
  void release(std::size_t i);
  void reapFinished();
  void pushParams(std::size_t i);
  void startSlot(std::size_t i, const ClipPtr& clip, const PlayOptions& o);
  VoiceInfo describe(std::size_t i) const;
  void report(const std::string& path, const Loaded& r);
  static Loaded readClip(const Resources& res, const std::string& path);
  void worker();
  void pollLoads(bool waitForAll);

  Engine& engine_;
  AudioConfig cfg_;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<Slot> slots_;  // music voices first
  std::uint64_t order_ = 0;
  std::uint32_t nextGeneration_ = 0;
  std::vector<std::pair<std::uint64_t, ClipPtr>> retired_;  // kept until the mixer is past them

  std::unordered_map<std::string, ClipPtr> cache_;  // null: known missing or broken
  std::unordered_set<std::string> reported_;
  std::vector<std::string> groupNames_{""};
  std::vector<float> groupGains_{1.0f};
  float master_ = 1;
  bool listenerPaused_ = false, autoPause_ = true;

  // Background loading: one worker, one clip at a time, in request order.
  std::vector<std::shared_ptr<ClipLoad>> pending_;
  std::mutex jobsMutex_;
  std::condition_variable jobsCv_, idleCv_;
  std::deque<std::shared_ptr<ClipLoad>> jobs_;
  bool busy_ = false, stopWorker_ = false;
  std::thread worker_;
};

// The current engine's audio. When none was installed, a silent stand-in answers (with a log
// line), so a missing install costs sound, not a crash.
AudioEngine& audio();

}  // namespace eng
