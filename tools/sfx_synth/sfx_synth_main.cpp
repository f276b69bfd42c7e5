// sfx_synth: renders one sound effect recipe to Ogg Vorbis (44.1 kHz mono).
//
//   sfx_synth RECIPE.json OUT.ogg [--depfile FILE] [--wav OUT.wav] [--stats] [--quality Q]
//
// --depfile lists every recipe file read (the recipe and what it extends) for the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/sfx_synth/audio_file.hpp"
#include "tools/sfx_synth/sfx_recipe.hpp"
#include "tools/sfx_synth/sfx_render.hpp"

namespace fs = std::filesystem;
using namespace bake::sfx;

namespace {

std::string depEscape(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

std::uint32_t fnv1a(const std::string& s) {
  std::uint32_t h = 2166136261u;
  // Reading bytes as unsigned gives non-ASCII names the same hash whether or not plain char is
  // signed. The multiplication is meant to wrap at 32 bits.
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Does the whole job and reports each failure by throwing; main turns that into a message and an
// exit code.
int run(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string depfile, wav;
  bool stats = false;
  float quality = 0.4f;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Advances i itself, so the loop does not see the option's value as another argument.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error("missing value after " + a);
      return argv[++i];
    };
    if (a == "--depfile") depfile = value();
    else if (a == "--wav") wav = value();
    else if (a == "--stats") stats = true;
    else if (a == "--quality") quality = std::stof(value());
    else if (a.rfind("--", 0) == 0) throw std::runtime_error("unknown option " + a);
    else positional.push_back(a);
  }
  // The output may be left out, for instance to get only --stats or --wav. No dependency file is
  // written then, as it would have no target to name.
  if (positional.empty() || positional.size() > 2)
    throw std::runtime_error("usage: sfx_synth RECIPE.json [OUT.ogg] [--depfile FILE] [--wav OUT.wav] [--stats] [--quality Q]");
  const fs::path recipePath = positional[0];

  std::vector<fs::path> files;
  Recipe recipe;
  try {
    recipe = parseRecipe(loadRecipeJson(recipePath, &files));
  } catch (const RecipeError& ex) {
    // Checks whether the message starts with the recipe's path, to avoid printing it twice. An
    // error that begins with the name of an extended file still gets the recipe's path in front.
    const std::string what = ex.what();
    // Errors from loading already name their file; errors in the merged recipe name a key.
    throw std::runtime_error(what.rfind(recipePath.string(), 0) == 0 ? what : recipePath.string() + ": " + what);
  }

  Audio audio;
  try {
    audio.samples = render(recipe);
  } catch (const RecipeError& ex) {
    throw std::runtime_error(recipePath.string() + ": " + ex.what());
  }
  // Must match what render produces: one channel at kSampleRate.
  audio.sampleRate = kSampleRate;
  audio.channels = 1;

  if (positional.size() == 2) {
    const fs::path out = positional[1];
    if (out.has_parent_path()) fs::create_directories(out.parent_path());
    // Hashes the file name without its folder, so the number is the same wherever the output is
    // written.
    writeOgg(out.string(), audio, quality, fnv1a(out.filename().string()));
    if (!depfile.empty()) {
      if (fs::path(depfile).has_parent_path()) fs::create_directories(fs::path(depfile).parent_path());
      std::ofstream d(depfile, std::ios::trunc);
      d << depEscape(fs::absolute(out).string()) << ':';
      // Each input goes on its own continued line, as an absolute path with "." and ".." folded
      // away.
      for (const fs::path& f : files) d << " \\\n  " << depEscape(fs::absolute(f).lexically_normal().string());
      d << '\n';
      // A single check at the end is enough, since a failed open or write leaves the stream in a
      // failed state.
      if (!d) throw std::runtime_error(depfile + ": cannot write");
    }
  }
  if (!wav.empty()) writeWav(wav, audio);
  if (stats) {
    const Stats s = measure(audio.samples);
    std::printf("%s: %.3f s, peak %.1f dBFS, rms %.1f dBFS\n", recipePath.string().c_str(), s.seconds, s.peakDb, s.rmsDb);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Exceptions from option parsing, such as a --quality that is not a number, also end up here
    // and give exit code 1.
    return run(argc, argv);
  } catch (const std::exception& ex) {
    std::cerr << "sfx_synth: error: " << ex.what() << '\n';
    return 1;
  }
}
