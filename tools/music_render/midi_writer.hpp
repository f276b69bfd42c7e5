#pragma once
// Standard MIDI File (format 1) for a score: a tempo track, then one track per score track.
#include <cstdint>
#include <vector>

#include "tools/music_render/music_score.hpp"

namespace bake::music {

// Every track ends `tailTicks` after the loop so the synthesiser renders the ringing-out too.
std::vector<std::uint8_t> writeMidi(const Score& score, std::int64_t tailTicks);

// Ticks that `seconds` take at the score's tempo, rounded up.
std::int64_t ticksFor(const Score& score, double seconds);

}  // namespace bake::music
