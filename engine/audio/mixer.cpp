/*
 * Carries sound commands from the game thread to the audio thread and mixes the voices they
 * control into stereo. Control calls go through submit() and flush() into a ring, which render()
 * drains through apply() before it mixes. mixVoice() then resamples one voice at a time and moves
 * its position on, and the outcome returns to the game thread through status(). After
 * construction, voice states, tails and gains are changed by render() alone, so they need no lock.
 */
#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

constexpr double kOne = 4294967296.0;  // 1.0 in 32.32 fixed point
constexpr int kQueueSize = 4096;       // power of two
constexpr int kMaxTails = 16;
constexpr int kDeclickFrames = 64;  // about 1.3 ms: short enough to keep a cut sharp, long enough not to pop
constexpr float kFromPcm = 1.0f / 32768.0f;

// Catmull-Rom through four neighbours; x in [0, 1) between p1 and p2.
inline float cubic(float p0, float p1, float p2, float p3, float x) {
  return p1 + 0.5f * x * (p2 - p0 + x * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 + x * (3.0f * (p1 - p2) + p3 - p0)));
}

}  // namespace

Mixer::Mixer(int sampleRate, int voices)
    : rate_(sampleRate > 0 ? sampleRate : 48000),
      ring_(kQueueSize),
      voices_(std::size_t(std::max(voices, 1))),
      tails_(kMaxTails),
      status_(std::make_unique<Status[]>(voices_.size())) {
  std::fill(std::begin(groupGain_), std::end(groupGain_), 1.0f);
}

Mixer::~Mixer() = default;

void Mixer::submit(const Command& c) {
  ++submitted_;
  // Even with room in the ring, a command passes through the overflow first; otherwise it could
  // overtake older ones still waiting there.
  overflow_.push_back(c);
  flush();
}

void Mixer::flush() {
  std::uint64_t tail = tail_.load(std::memory_order_relaxed);
  const std::uint64_t head = head_.load(std::memory_order_acquire);
  // Both counters run on without wrapping and are masked just for indexing: command 4097 lands in
  // slot 1. Their difference is the number of commands waiting, so 4096 means full.
  while (!overflow_.empty() && tail - head < std::uint64_t(kQueueSize)) {
    ring_[std::size_t(tail & (kQueueSize - 1))] = overflow_.front();
    overflow_.pop_front();
    ++tail;
  }
  // The release store comes after the slots are written, so a render that sees the new tail also
  // sees whole commands.
  tail_.store(tail, std::memory_order_release);
}

void Mixer::start(int voice, std::uint32_t playId, const AudioClip* clip, const VoiceParams& p, double startSeconds) {
  if (voice < 0 || voice >= voiceCount()) return;
  submit({Command::Kind::Start, voice, playId, clip, p, startSeconds});
}

void Mixer::update(int voice, const VoiceParams& p) {
  if (voice < 0 || voice >= voiceCount()) return;
  submit({Command::Kind::Update, voice, 0, nullptr, p});
}

void Mixer::seek(int voice, double seconds) {
  if (voice < 0 || voice >= voiceCount()) return;
  submit({Command::Kind::Seek, voice, 0, nullptr, {}, seconds});
}

void Mixer::stop(int voice) {
  if (voice < 0 || voice >= voiceCount()) return;
  submit({Command::Kind::Stop, voice});
}

void Mixer::setGroupGain(int group, float gain) {
  // Group 0 is refused because targetGain() relies on its gain staying 1. The group number travels
  // in the command's voice field.
  if (group <= 0 || group >= kMaxGroups) return;
  submit({Command::Kind::GroupGain, group, 0, nullptr, {}, 0, std::max(gain, 0.0f)});
}

void Mixer::setMasterGain(float gain) { submit({Command::Kind::MasterGain, 0, 0, nullptr, {}, 0, std::max(gain, 0.0f)}); }

void Mixer::setListenerPaused(bool paused) {
  submit({Command::Kind::ListenerPause, 0, 0, nullptr, {}, 0, paused ? 1.0f : 0.0f});
}

VoiceStatus Mixer::status(int voice) const {
  VoiceStatus s;
  if (voice < 0 || voice >= voiceCount()) return s;
  const Status& a = status_[std::size_t(voice)];
  s.playId = a.playId.load(std::memory_order_acquire);
  // Comparing ids keeps the end of an earlier play on this voice from being taken for the end of
  // the current one.
  s.finished = s.playId != 0 && a.finishedPlayId.load(std::memory_order_acquire) == s.playId;
  int rate = a.rate.load(std::memory_order_relaxed);
  // Position counts clip frames and is divided by the clip's rate: frame 22050 at 44100 Hz is 0.5
  // s. Elapsed counts output frames, so it uses the mixer's rate instead.
  s.position = rate > 0 ? double(a.pos.load(std::memory_order_relaxed)) / kOne / rate : 0.0;
  s.elapsed = double(a.elapsed.load(std::memory_order_relaxed)) / rate_;
  return s;
}

void Mixer::setStep(Voice& v) const {
  float pitch = std::isfinite(v.p.pitch) ? std::clamp(v.p.pitch, 0.0f, 16.0f) : 1.0f;
  // The step covers pitch and rate conversion together: a 44100 Hz clip at pitch 2 in a 48000 Hz
  // mix advances 1.8375 clip frames per output frame.
  double ratio = v.clip ? double(pitch) * v.clip->sampleRate / rate_ : 0.0;
  v.step = std::uint64_t(std::llround(ratio * kOne));
}

float Mixer::targetGain(const Voice& v) const {
  if (v.p.mute) return 0.0f;
  float vol = std::isfinite(v.p.volume) ? std::max(v.p.volume, 0.0f) : 0.0f;
  return vol * groupGain_[v.p.group < kMaxGroups ? v.p.group : 0] * master_;
}

void Mixer::retire(Voice& v) {
  // The copy keeps clip, position and gain, so render() can fade it from where it was. The table
  // has a fixed size to avoid allocating; once 16 tails wait for one render, further voices are
  // cut without a fade.
  if (v.active && v.audible && tailCount_ < kMaxTails) tails_[std::size_t(tailCount_++)] = v;
  v.active = false;
  v.clip = nullptr;
}

void Mixer::apply(const Command& c) {
  switch (c.kind) {
    case Command::Kind::Start: {
      Voice& v = voices_[std::size_t(c.voice)];
      // Must come before the fields are overwritten, since the fade-out needs the old sound's
      // state.
      retire(v);
      v.clip = c.clip;
      v.p = c.params;
      v.playId = c.playId;
      v.elapsed = 0;
      v.active = c.clip != nullptr;
      v.fresh = true;
      v.audible = false;
      v.gain = 0;
      setStep(v);
      v.pos = 0;
      Status& s = status_[std::size_t(c.voice)];
      s.rate.store(c.clip ? c.clip->sampleRate : 0, std::memory_order_relaxed);
      // Without a clip the voice never becomes active, so render() would not report its end; it is
      // marked finished here.
      if (!c.clip) s.finishedPlayId.store(c.playId, std::memory_order_release);
      if (c.clip && c.seconds > 0) {
        double at = c.seconds * c.clip->sampleRate;
        double end = double(c.clip->frames());
        // A looping start past the end wraps: 5 s into a 2 s clip begins at 1 s. Without loop it
        // is held at the end, and the next mix finishes the voice.
        if (c.params.loop && end > 0) at = std::fmod(at, end);
        v.pos = std::uint64_t(std::min(at, end) * kOne);
      }
      break;
    }
    case Command::Kind::Update: {
      Voice& v = voices_[std::size_t(c.voice)];
      v.p = c.params;
      setStep(v);
      break;
    }
    case Command::Kind::Seek: {
      Voice& v = voices_[std::size_t(c.voice)];
      // An inactive voice may have no clip to read the length from.
      if (!v.active) break;
      double end = double(v.clip->frames());
      double at = std::max(c.seconds, 0.0) * v.clip->sampleRate;
      if (v.p.loop && end > 0) at = std::fmod(at, end);
      v.pos = std::uint64_t(std::min(at, end) * kOne);
      if (v.clip->stream) v.clip->stream->seek(std::size_t(std::min(at, end)));
      break;
    }
    case Command::Kind::Stop:
      retire(voices_[std::size_t(c.voice)]);
      break;
    case Command::Kind::GroupGain:
      groupGain_[c.voice] = c.gain;
      break;
    case Command::Kind::MasterGain:
      master_ = c.gain;
      break;
    case Command::Kind::ListenerPause:
      listenerPaused_ = c.gain > 0.5f;
      break;
  }
}

namespace {

// The inner loop where all four neighbours lie inside the clip: no wrap, no end, no checks.
template <int Ch>
void mixSpan(const std::int16_t* d, std::uint64_t& pos, std::uint64_t step, float* out, int count, float& g, float dg) {
  std::uint64_t p = pos;
  float gain = g;
  for (int i = 0; i < count; ++i) {
    // Points one frame before the position, so the caller must keep the position at frame 1 or
    // later.
    const std::int16_t* s = d + (std::int64_t(p >> 32) - 1) * Ch;
    const float x = float(std::int64_t(p & 0xffffffffu)) * float(1.0 / kOne);
    const float l = cubic(s[0], s[Ch], s[2 * Ch], s[3 * Ch], x);
    const float r = Ch == 2 ? cubic(s[1], s[Ch + 1], s[2 * Ch + 1], s[3 * Ch + 1], x) : l;
    out[2 * i] += l * gain;
    out[2 * i + 1] += r * gain;
    gain += dg;
    p += step;
  }
  // Position and gain go back to the caller, so the next stretch carries on without a jump in
  // either.
  pos = p;
  g = gain;
}

}  // namespace

int Mixer::mixVoice(Voice& v, float* out, int frames, float endGain) {
  const AudioClip& clip = *v.clip;
  const std::int64_t n = std::int64_t(clip.frames());
  const std::uint64_t end = std::uint64_t(n) << 32;
  // A start or seek can leave the position at the end, so this is settled before any sample is
  // read.
  if (n == 0 || v.pos >= end) {
    if (v.p.loop && n > 0) {
      v.pos %= end;
    } else {
      v.active = false;
      return 0;
    }
  }
  const std::int16_t* d = clip.samples.data();
  const int ch = clip.channels;
  const bool loop = v.p.loop;
  AudioStream* stream = clip.stream.get();
  // Neighbours outside the clip: wrapped when looping, silence otherwise.
  auto at = [&](std::int64_t k, int c) -> float {
    if (stream) return stream->at(k, c, loop);
    if (k < 0 || k >= n) {
      if (!loop) return 0.0f;
      k %= n;
      if (k < 0) k += n;
    }
    return float(d[k * ch + c]);
  };
  // Samples are scaled once through the gain rather than once per tap.
  float g = v.gain * kFromPcm;
  // The gain moves in equal steps from the last render's value to endGain. This divides by frames,
  // which must not be 0; render() returns early in that case.
  const float dg = (endGain - v.gain) * kFromPcm / float(frames);
  const std::uint64_t fastFrom = std::uint64_t(1) << 32;
  // With 10 frames the fast range stops before frame 8: the last start is frame 7, whose furthest
  // neighbour is frame 9.
  const std::uint64_t fastTo = n > 3 ? std::uint64_t(n - 2) << 32 : 0;  // k + 2 < n
  int i = 0;
  while (i < frames) {
    if (!stream && v.pos >= fastFrom && v.pos < fastTo) {
      // Rounded up to count the output frames that begin inside the fast range: with 5 frames left
      // and a step of 2, those at 0, 2 and 4 make 3. At pitch 0 the position never leaves the
      // range, so the whole remainder fits.
      std::uint64_t room = v.step ? (fastTo - v.pos + v.step - 1) / v.step : std::uint64_t(frames - i);
      int count = int(std::min<std::uint64_t>(room, std::uint64_t(frames - i)));
      if (ch == 2)
        mixSpan<2>(d, v.pos, v.step, out + 2 * i, count, g, dg);
      else
        mixSpan<1>(d, v.pos, v.step, out + 2 * i, count, g, dg);
      i += count;
    } else {
      const std::int64_t k = std::int64_t(v.pos >> 32);
      const float x = float(std::int64_t(v.pos & 0xffffffffu)) * float(1.0 / kOne);
      const float l = cubic(at(k - 1, 0), at(k, 0), at(k + 1, 0), at(k + 2, 0), x);
      const float r = ch == 2 ? cubic(at(k - 1, 1), at(k, 1), at(k + 1, 1), at(k + 2, 1), x) : l;
      out[2 * i] += l * g;
      out[2 * i + 1] += r * g;
      g += dg;
      ++i;
      v.pos += v.step;
    }
    if (v.pos >= end) {
      if (loop) {
        // A remainder rather than one subtraction, because a large step can pass a short clip more
        // than once: in a 10-frame clip, 9 plus 16 gives 25, which wraps to 5.
        v.pos %= end;
      } else {
        v.active = false;
        break;
      }
    }
  }
  v.gain = endGain;
  v.elapsed += std::uint64_t(i);
  return i;
}

void Mixer::render(float* out, int frames) {
  if (frames <= 0) return;
  const std::uint64_t tail = tail_.load(std::memory_order_acquire);
  std::uint64_t head = head_.load(std::memory_order_relaxed);
  for (; head != tail; ++head) {
    apply(ring_[std::size_t(head & (kQueueSize - 1))]);
    // Moved on only after apply() has read the slot, since the producer may overwrite it from then
    // on.
    head_.store(head + 1, std::memory_order_release);
  }

  std::memset(out, 0, sizeof(float) * std::size_t(frames) * kChannels);

  const int declick = std::min(frames, kDeclickFrames);
  for (int t = 0; t < tailCount_; ++t) mixVoice(tails_[std::size_t(t)], out, declick, 0.0f);
  tailCount_ = 0;

  for (std::size_t vi = 0; vi < voices_.size(); ++vi) {
    Voice& v = voices_[vi];
    Status& s = status_[vi];
    if (v.active) {
      const float target = targetGain(v);
      if (held(v)) {
        // The first render of a pause still plays up to 64 frames while fading out; after that the
        // position stands still.
        if (v.audible) mixVoice(v, out, declick, 0.0f);
        v.gain = 0;
        v.audible = false;
        v.fresh = false;
      } else {
        // A new voice takes its full gain at once. One that was held has gain 0 and is no longer
        // fresh, so it ramps up over the whole render.
        if (v.fresh) v.gain = target;
        v.fresh = false;
        mixVoice(v, out, frames, target);
        v.audible = true;
      }
      if (!v.active) {
        v.clip = nullptr;
        // Reached when mixVoice() ran out of clip. A voice stopped by command is already inactive
        // before this loop, so it is not reported as finished.
        s.finishedPlayId.store(v.playId, std::memory_order_release);
      }
    }
    s.pos.store(v.pos, std::memory_order_relaxed);
    s.elapsed.store(v.elapsed, std::memory_order_relaxed);
    // Stored last with release, so a reader that sees a new play id also sees the position and
    // elapsed time written for it.
    s.playId.store(v.playId, std::memory_order_release);
  }

  for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  // Published after mixing, not after the commands are applied: the tails above still read samples
  // of clips that this render's commands replaced.
  renderedThrough_.store(head, std::memory_order_release);
}

}  // namespace eng
