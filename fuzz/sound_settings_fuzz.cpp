// The sound manager's settings asset: settings within their bounds, never a crash.
#include <cmath>

#include "fuzz/fuzz_support.hpp"
#include "game/frontend/sound_manager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  holdout::SoundManagerSettings s;
  holdout::ReadSoundManagerSettings(fuzz::text(data, size), "SoundManagerSettings.json", s);
  if (!std::isfinite(s.MusicVolumeCorrection) || !std::isfinite(s.SoundVolumeCorrection) || !std::isfinite(s.MusicFadeTime))
    __builtin_trap();
  return 0;
}
