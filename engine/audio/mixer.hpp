#pragma once
// The real-time mixer: a fixed table of voices rendered into float stereo, each voice resampled
// on its own (cubic interpolation), so every voice can have its own pitch.
//
// Threads: one producer (the game thread) calls the control functions, which only queue
// commands; one consumer (the audio device's thread) calls render(). render() never allocates,
// locks or logs, and decodes only streamed clips (music), through the decoder of that play's own
// instance. Status is published through atomics after every render.
//
// Invariants:
// - A clip handed to start() must stay alive until renderedThrough() reaches the sequence number
//   of a later command that replaced or stopped it (AudioEngine keeps clips alive that way).
// - Commands take effect in the order they were given, at the start of the next render().
// - Pausing fades out over a millisecond and resuming fades in over one render, so neither
//   clicks; a stop or a restart fades the old sound out the same way.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace eng {

struct VoiceParams {
  float volume = 1;
  float pitch = 1;  // playback speed: 2 is an octave up and half as long; clamped to [0, 16]
  bool loop = false;
  bool mute = false;  // silent, but time goes on
  bool paused = false;
  bool ignoreListenerPause = false;
  std::uint8_t group = 0;  // 0: no group (gain 1)
};

struct VoiceStatus {
  std::uint32_t playId = 0;  // the start this describes; 0 before the mixer has seen any
  bool finished = false;     // that start ran to its end
  double position = 0;       // seconds into the clip
  double elapsed = 0;        // seconds of sound produced since the start (pauses excluded)
};

class Mixer {
 public:
  static constexpr int kMaxGroups = 32;
  static constexpr int kChannels = 2;

  Mixer(int sampleRate, int voices);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int sampleRate() const { return rate_; }
  int voiceCount() const { return int(voices_.size()); }

  // Game thread. playId tells this start from earlier ones of the same voice (never 0).
  void start(int voice, std::uint32_t playId, const AudioClip* clip, const VoiceParams& p, double startSeconds = 0);
  void update(int voice, const VoiceParams& p);
  void seek(int voice, double seconds);
  void stop(int voice);
  void setGroupGain(int group, float gain);
  void setMasterGain(float gain);
  // Pauses every voice that does not ignore the listener pause.
  void setListenerPaused(bool paused);
  // Moves commands that did not fit in the queue into it; call once a frame.
  void flush();

  VoiceStatus status(int voice) const;
  // Sequence numbers: commands given so far, and commands whose render has completed.
  std::uint64_t submitted() const { return submitted_; }
  std::uint64_t renderedThrough() const { return renderedThrough_.load(std::memory_order_acquire); }

  // Audio thread: fills frames of interleaved stereo.
  void render(float* out, int frames);

 private:
  struct Command {
    enum class Kind : std::uint8_t { Start, Update, Seek, Stop, GroupGain, MasterGain, ListenerPause } kind;
    int voice = 0;
    std::uint32_t playId = 0;
    const AudioClip* clip = nullptr;
    VoiceParams params;
    double seconds = 0;
    float gain = 1;
  };
  struct Voice {
    const AudioClip* clip = nullptr;
    std::uint64_t pos = 0;   // clip frames, 32.32 fixed point
    std::uint64_t step = 0;  // clip frames per output frame, 32.32
    std::uint64_t elapsed = 0;
    VoiceParams p;
    std::uint32_t playId = 0;
    float gain = 0;  // the gain reached at the end of the last render
    bool active = false;
    bool fresh = false;    // started since the last render: no fade-in, keep the attack
    bool audible = false;  // sounded in the last render (a pause then fades it out)
  };
  struct Status {
    std::atomic<std::uint32_t> playId{0};
    std::atomic<std::uint32_t> finishedPlayId{0};
    std::atomic<std::uint64_t> pos{0};
    std::atomic<std::uint64_t> elapsed{0};
    std::atomic<int> rate{0};
  };

  void submit(const Command& c);
  void apply(const Command& c);
  void retire(Voice& v);  // keeps a short fade-out of a voice that is being replaced
  float targetGain(const Voice& v) const;
  bool held(const Voice& v) const { return v.p.paused || (listenerPaused_ && !v.p.ignoreListenerPause); }
  // Mixes up to frames and returns how many were produced; clears active at the clip's end.
  int mixVoice(Voice& v, float* out, int frames, float endGain);
  void setStep(Voice& v) const;

  int rate_;
  // Producer side.
  std::uint64_t submitted_ = 0;
  std::deque<Command> overflow_;
  // The queue.
  std::vector<Command> ring_;
  std::atomic<std::uint64_t> head_{0}, tail_{0};
  std::atomic<std::uint64_t> renderedThrough_{0};
  // Consumer side.
  std::vector<Voice> voices_;
  std::vector<Voice> tails_;
  int tailCount_ = 0;
  float groupGain_[kMaxGroups];
  float master_ = 1;
  bool listenerPaused_ = false;
  std::unique_ptr<Status[]> status_;
};

}  // namespace eng
