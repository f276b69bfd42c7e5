#pragma once
// A decoded sound: 16-bit PCM, mono or stereo interleaved, at the rate it was recorded.
// Clips are shared and never change once decoded, so the mixer thread may read them freely.
//
// Long Ogg tracks (music) are not decoded whole: such a clip keeps the compressed file and its
// length, and each play gets an instance of its own (openStream) whose decoder the mixer thread
// alone reads from, a few thousand frames at a time.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

class AudioStream;

struct AudioClip {
  std::string path;  // the resource path it was asked for
  int sampleRate = 0;
  int channels = 0;  // 1 or 2
  std::vector<std::int16_t> samples;
  // Streamed clips: the compressed file and its length in frames; samples stays empty.
  std::shared_ptr<const std::vector<std::uint8_t>> encoded;
  std::size_t streamFrames = 0;
  // Set only on a play's own instance (openStream); used by the mixer thread alone.
  std::shared_ptr<AudioStream> stream;

  bool streamed() const { return encoded != nullptr; }
  std::size_t frames() const {
    if (streamed()) return streamFrames;
    return channels > 0 ? samples.size() / std::size_t(channels) : 0;
  }
  double length() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
  // Decoded size in bytes, what the clip would hold if it were not streamed.
  std::size_t decodedBytes() const { return frames() * std::size_t(channels) * sizeof(std::int16_t); }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Ogg files that would decode to more than this are streamed (about 11 s of 48 kHz stereo).
inline constexpr std::size_t kStreamAboveBytes = std::size_t(2) << 20;

// A streamed clip's decoder for one play: opened (and sought) on the game thread, then read by
// the mixer thread only. Frames are addressed by their place in the clip; at() answers from a
// window of decoded frames that moves forwards, and a loop is decoded straight through.
class AudioStream {
 public:
  AudioStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::size_t frames, int channels);
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;
  bool ok() const { return ok_; }
  // The next frames come from this frame of the clip; the window is emptied.
  void seek(std::size_t frame);
  // The sample of channel c at frame k of the clip, for frames at or after the last seek, in
  // increasing order give or take the few neighbours interpolation needs; loop wraps the clip.
  float at(std::int64_t k, int c, bool loop);

 private:
  struct Impl;
  bool fill(std::int64_t upTo, bool loop);
  std::unique_ptr<Impl> impl_;
  bool ok_ = false;
};

// A play's own instance of a streamed clip, its decoder placed at startSeconds; null when the
// file cannot be opened. Non-streamed clips come back as they are.
ClipPtr openStream(const ClipPtr& clip, double startSeconds, bool loop);

// Decodes OGG Vorbis or WAV (told apart by their first bytes). Null on failure, with the reason
// in *error. More than two channels are folded to the first two.
ClipPtr decodeAudio(std::span<const std::uint8_t> bytes, const std::string& path, std::string* error = nullptr);

// A clip from samples in [-1, 1] (tests, benchmarks, generated sounds); channels 1 or 2,
// else null.
ClipPtr makeClip(std::string path, int sampleRate, int channels, std::span<const float> interleaved);

}  // namespace eng
