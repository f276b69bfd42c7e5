#pragma once
// Sound effect recipes: the JSON that describes one effect, read into plain structs.
// Every key is checked; a misspelt key is an error naming where it is ("layers[1].env.decya").
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace bake::sfx {

inline constexpr int kSampleRate = 44100;

struct RecipeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A value over time: a constant, a sweep from one value to another, or a polyline of points.
// Times are seconds from the start of whatever owns the value (a layer, or the whole sound).
struct Param {
  std::vector<std::pair<float, float>> points;  // (time, value), time ascending; never empty
  bool geometric = false;                       // interpolate ratios, as the ear hears pitch
  float at(float t) const;
  bool constant() const { return points.size() == 1; }
  static Param of(float v) { return Param{{{0.0f, v}}, false}; }
};

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class NoiseColour { White, Pink, Brown };
enum class FilterType { Lowpass, Highpass, Bandpass };

struct Envelope {
  float attack = 0.002f;
  float hold = 0.0f;
  float decay = 0.0f;
  float sustain = 1.0f;
  float release = 0.002f;
  bool exponential = true;  // decay and release fall like a struck thing does
};

struct Filter {
  FilterType type = FilterType::Lowpass;
  Param freq = Param::of(1000.0f);
  float q = 0.7071f;
  int stages = 1;  // each stage adds 12 dB per octave
};

// One resonance of a parallel bank; a few of them make a vowel out of a buzzing source.
struct Formant {
  Param freq = Param::of(700.0f);
  float q = 5.0f;
  float gain = 1.0f;
};

struct Distortion {
  float drive = 2.0f;
  float mix = 1.0f;
  bool hard = false;
};

struct Modulation {
  float rate = 0.0f;   // Hz
  float depth = 0.0f;  // semitones for vibrato and wobble, 0..1 for tremolo
};

struct Fm {
  float ratio = 1.0f;
  Param index = Param::of(1.0f);
};

struct Repeat {
  int times = 1;
  float every = 0.0f;
  float gain = 1.0f;   // each copy is this much quieter than the one before
  float pitch = 1.0f;  // and this much higher
};

struct Layer {
  Wave wave = Wave::Sine;
  NoiseColour colour = NoiseColour::White;
  Param freq = Param::of(440.0f);
  float duty = 0.5f;
  float start = 0.0f;
  float duration = 0.1f;
  float gain = 1.0f;
  Envelope env;
  std::vector<Formant> formants;
  std::vector<Filter> filters;
  std::optional<Distortion> distortion;
  Modulation vibrato, wobble, tremolo;
  std::optional<Fm> fm;
  Repeat repeat;
  std::optional<std::uint64_t> seed;  // own random streams; layers with one seed wobble alike
};

struct Echo {
  float delay = 0.1f;
  float feedback = 0.3f;
  float mix = 0.3f;
  float damp = 0.0f;  // low-pass in the feedback path, Hz; 0 = off
};

struct Reverb {
  float room = 0.5f;  // 0..1
  float damp = 0.5f;  // 0..1
  float mix = 0.2f;
  float predelay = 0.0f;
};

struct Recipe {
  std::uint64_t seed = 1;
  std::optional<float> length;  // exact length in seconds; otherwise the layers plus the tail
  std::optional<float> tail;    // seconds after the last layer; otherwise what echo and reverb need
  std::optional<float> peak = -1.0f;  // dBFS of the loudest sample; none = leave the level as mixed
  float gain = 1.0f;
  float pitch = 1.0f;  // scales every oscillator and filter frequency, for variants of one recipe
  float fadeOut = 0.005f;
  std::vector<Layer> layers;
  std::vector<Filter> filters;
  std::optional<Distortion> distortion;
  std::optional<Echo> echo;
  std::optional<Reverb> reverb;
};

Recipe parseRecipe(const nlohmann::json& j);

// Reads a recipe file and every file it extends ("extends" is a path relative to the file's
// folder, ".json" optional), merged base first. `files` receives every file read.
nlohmann::json loadRecipeJson(const std::filesystem::path& file, std::vector<std::filesystem::path>* files = nullptr);

// Recipe merge: objects merge key by key, null removes a key, an object of index keys
// ({"1": {...}}) patches single elements of an array, anything else replaces.
void mergeRecipe(nlohmann::json& base, const nlohmann::json& patch);

}  // namespace bake::sfx
