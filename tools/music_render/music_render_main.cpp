// music_render: turns one track's note patterns into a Standard MIDI File for fluidsynth.
//
//   music_render SCORE.json OUT.mid [--rate 44100]
//
// Prints what the bake script needs to cut the loop: loop_samples, tail_seconds, peak, gain.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/music_render/midi_writer.hpp"
#include "tools/music_render/music_score.hpp"

namespace fs = std::filesystem;
using namespace bake::music;

namespace {

int run(int argc, char** argv) {
  // The rate is accepted only after both paths, so the argument count is either 3 or 5.
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--rate"))
    throw std::runtime_error("usage: music_render SCORE.json OUT.mid [--rate 44100]");
  const std::string in = argv[1];
  const fs::path out = argv[2];
  const int rate = argc == 5 ? std::stoi(argv[4]) : 44100;

  std::ifstream f(in, std::ios::binary);
  if (!f) throw std::runtime_error(in + ": cannot open");
  Score score;
  try {
    score = parseScore(nlohmann::json::parse(f));
  } catch (const std::exception& ex) {
    // Parse errors and score errors alike gain the input path here; main then puts the program's
    // name in front.
    throw std::runtime_error(in + ": " + ex.what());
  }
  for (const std::string& w : score.warnings) std::cerr << "music_render: warning: " << in << ": " << w << '\n';

  // parseScore has already capped the tail at the length of the loop, so the value used here can
  // differ from the one in the JSON.
  const std::vector<std::uint8_t> midi = writeMidi(score, ticksFor(score, score.tail));
  if (out.has_parent_path()) fs::create_directories(out.parent_path());
  std::ofstream o(out, std::ios::binary | std::ios::trunc);
  // Writing to a stream that failed to open leaves it in a failed state, so the check below covers
  // the open too.
  o.write(reinterpret_cast<const char*>(midi.data()), static_cast<std::streamsize>(midi.size()));
  if (!o) throw std::runtime_error(out.string() + ": cannot write");

  // Warnings and errors go to stderr, which leaves these key=value lines alone on stdout for a
  // script to read.
  std::printf("loop_samples=%lld\ntail_seconds=%.6f\npeak=%.3f\ngain=%.3f\n", static_cast<long long>(score.loopSamples(rate)),
              score.tail, score.peak, score.gain);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& ex) {
    std::cerr << "music_render: error: " << ex.what() << '\n';
    return 1;
  }
}
