/*
 * Generates interleaved float samples, which tests can wrap in a clip directly or pass through
 * wavBytes and writeFile to get a real file for the loader. The measuring functions work the other
 * way, reducing rendered output to a frequency, a length or a level that can be compared within a
 * tolerance. Nothing here keeps state between calls. Generators take seconds, soundingFrames
 * answers in stereo frames, and rms takes indices of single samples.
 */
#pragma once
// Sound fixtures for the audio tests: generated tones, WAV files written by hand, and simple
// measurements of rendered output.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace audio_test {

// Every channel carries the same sine, starting at phase zero. At the default amplitude of 0.5 its
// rms is 0.5 / sqrt(2), about 0.354.
inline std::vector<float> tone(int rate, int channels, double seconds, double freq, float amp = 0.5f) {
  auto frames = std::size_t(std::llround(seconds * rate));
  std::vector<float> out(frames * std::size_t(channels));
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      out[i * std::size_t(channels) + std::size_t(c)] = amp * float(std::sin(2 * std::numbers::pi * freq * double(i) / rate));
  return out;
}

// A constant level per channel, so each channel of the output shows one voice's gain.
inline std::vector<float> level(int rate, double seconds, float left, float right) {
  auto frames = std::size_t(std::llround(seconds * rate));
  std::vector<float> out(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    out[2 * i] = left;
    out[2 * i + 1] = right;
  }
  return out;
}

enum class WavFormat { Pcm8, Pcm16, Float32 };

// Builds a 44-byte header followed by the samples. Samples are expected within -1 to 1, since the
// integer formats do not clamp.
inline std::vector<std::uint8_t> wavBytes(int rate, int channels, WavFormat f, const std::vector<float>& samples) {
  const int bytesPer = f == WavFormat::Pcm8 ? 1 : f == WavFormat::Pcm16 ? 2 : 4;
  std::vector<std::uint8_t> out;
  // Copies the value's bytes as they lie in memory, so the little-endian fields of a WAV file come
  // out right on a little-endian host.
  auto put = [&](const void* p, std::size_t n) {
    auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  };
  auto u32 = [&](std::uint32_t v) { put(&v, 4); };
  auto u16 = [&](std::uint16_t v) { put(&v, 2); };
  const auto dataBytes = std::uint32_t(samples.size() * std::size_t(bytesPer));
  put("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36.
  u32(36 + dataBytes);
  put("WAVEfmt ", 8);
  u32(16);
  // Format tag 3 is IEEE float and 1 is integer PCM.
  u16(f == WavFormat::Float32 ? 3 : 1);
  u16(std::uint16_t(channels));
  u32(std::uint32_t(rate));
  u32(std::uint32_t(rate * channels * bytesPer));
  u16(std::uint16_t(channels * bytesPer));
  u16(std::uint16_t(bytesPer * 8));
  put("data", 4);
  u32(dataBytes);
  for (float s : samples) {
    if (f == WavFormat::Pcm8) {
      // Eight-bit WAV is unsigned around 128: -1 becomes 1, 0 becomes 128 and 1 becomes 255.
      auto v = std::uint8_t(std::lround(128 + s * 127));
      put(&v, 1);
    } else if (f == WavFormat::Pcm16) {
      auto v = std::int16_t(std::lround(s * 32767));
      put(&v, 2);
    } else {
      put(&s, 4);
    }
  }
  return out;
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Frequency from the upward zero crossings of one channel (interpolated between samples).
inline double frequency(const std::vector<float>& interleaved, int channels, int channel, int rate) {
  double first = -1, last = -1;
  int crossings = 0;
  std::size_t frames = interleaved.size() / std::size_t(channels);
  for (std::size_t i = 1; i < frames; ++i) {
    float a = interleaved[(i - 1) * std::size_t(channels) + std::size_t(channel)];
    float b = interleaved[i * std::size_t(channels) + std::size_t(channel)];
    // The strict test on one side counts a sample of exactly zero once, not twice.
    if (a < 0 && b >= 0) {
      // With a = -0.1 and b = 0.3 the crossing lies 0.25 of the way from a to b.
      double t = (double(i - 1) + double(a / (a - b))) / rate;
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  // Crossings enclose one period fewer than their count: three between 0.1 s and 0.3 s give 2 /
  // 0.2 = 10 Hz. Fewer than two give 0.
  return crossings > 1 ? (crossings - 1) / (last - first) : 0.0;
}

// Frames up to and including the last one that is not silent.
inline std::size_t soundingFrames(const std::vector<float>& stereo, float threshold = 1e-4f) {
  // Here i is one past the frame tested, so the unsigned counter can stop at 0 without wrapping.
  for (std::size_t i = stereo.size() / 2; i > 0; --i)
    if (std::fabs(stereo[2 * (i - 1)]) > threshold || std::fabs(stereo[2 * (i - 1) + 1]) > threshold) return i;
  return 0;
}

// Covers the half-open range of samples with all channels pooled. The end must not exceed the
// buffer's size, and an empty range gives 0.
inline double rms(const std::vector<float>& interleaved, std::size_t fromSample, std::size_t toSample) {
  double sum = 0;
  for (std::size_t i = fromSample; i < toSample; ++i) sum += double(interleaved[i]) * interleaved[i];
  return toSample > fromSample ? std::sqrt(sum / double(toSample - fromSample)) : 0.0;
}

}  // namespace audio_test
