// The audio decoder (WAV through SDL, Ogg Vorbis through libvorbisfile): a clip or a reason,
// and never more memory than the file could hold.
#include "engine/audio/audio_clip.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  std::string error;
  auto clip = eng::decodeAudio(std::span<const std::uint8_t>(data, size), "fuzz", &error);
  if (!clip && error.empty()) __builtin_trap();
  if (clip && (clip->channels < 1 || clip->channels > 2 || clip->samples.size() % std::size_t(clip->channels) != 0))
    __builtin_trap();
  return 0;
}
