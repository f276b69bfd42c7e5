#pragma once
// Music as note patterns: the JSON of one looping track, flattened into timed notes per track.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bake::music {

inline constexpr int kTicksPerBeat = 480;

struct ScoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Note {
  std::int64_t start = 0;   // ticks
  std::int64_t length = 0;  // ticks
  int pitch = 60;           // MIDI note number, 60 = C4
  int velocity = 100;
};

struct Track {
  std::string name;
  int program = 1;   // General MIDI numbering, 1..128
  int channel = 1;   // 1..16; 10 plays drums
  int volume = 100;  // controller 7
  int pan = 64;      // controller 10
  int reverb = 40;   // controller 91
  int chorus = 0;    // controller 93
  std::vector<Note> notes;  // sorted by start; notes of one pitch never overlap
};

struct Score {
  double tempo = 120;  // quarter notes per minute
  int beatsPerBar = 4;
  int bars = 8;
  double tail = 4;     // seconds rendered past the loop end and folded back into its start
  double peak = -1;    // dBFS after normalising
  double gain = 0.5;   // synthesiser gain while rendering
  std::vector<Track> tracks;
  std::vector<std::string> warnings;

  std::int64_t loopTicks() const { return static_cast<std::int64_t>(bars) * beatsPerBar * kTicksPerBeat; }
  // The tempo as a Standard MIDI File stores it; every time below follows from this.
  std::uint32_t microsPerBeat() const;
  // Loop length in samples at `rate`, from the stored tempo so the cut lands on the beat.
  std::int64_t loopSamples(int rate) const;
};

Score parseScore(const nlohmann::json& j);

// "C4" = 60, "F#3", "Bb2", "E-1"; drum names such as "kick" and "snare"; a MIDI number as text.
// Throws ScoreError for anything else.
int parsePitch(const std::string& name);

}  // namespace bake::music
