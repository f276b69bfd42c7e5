#pragma once
// A decoded sound: 16-bit PCM, mono or stereo interleaved, at the rate it was recorded.
// Clips are shared and never change once decoded, so the mixer thread may read them freely.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

struct AudioClip {
  std::string path;  // the resource path it was asked for
  int sampleRate = 0;
  int channels = 0;  // 1 or 2
  std::vector<std::int16_t> samples;

  std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
  double length() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Decodes OGG Vorbis or WAV (told apart by their first bytes). Null on failure, with the reason
// in *error. More than two channels are folded to the first two.
ClipPtr decodeAudio(std::span<const std::uint8_t> bytes, const std::string& path, std::string* error = nullptr);

// A clip from samples in [-1, 1] (tests, benchmarks, generated sounds); channels 1 or 2,
// else null.
ClipPtr makeClip(std::string path, int sampleRate, int channels, std::span<const float> interleaved);

}  // namespace eng
