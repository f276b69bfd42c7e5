#pragma once
// Writing and reading the sound files the game loads: Ogg Vorbis, and WAV for listening checks.
#include <cstdint>
#include <string>
#include <vector>

namespace bake::sfx {

struct Audio {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved
  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Quality is libvorbis's -0.1..1 scale (0.4 is about 128 kbit/s stereo). The stream serial comes
// from `serialSeed`, so the same input always makes the same file. Throws std::runtime_error.
void writeOgg(const std::string& path, const Audio& audio, float quality, std::uint32_t serialSeed);
std::vector<std::uint8_t> encodeOgg(const Audio& audio, float quality, std::uint32_t serialSeed);
Audio decodeOgg(const std::vector<std::uint8_t>& bytes);
void writeWav(const std::string& path, const Audio& audio);

}  // namespace bake::sfx
