#pragma once
// Turns a recipe into samples: mono, 44.1 kHz, floats in -1..1.
// The same recipe and seed give the same samples, bit for bit, on the same build.
#include <vector>

#include "tools/sfx_synth/sfx_recipe.hpp"

namespace bake::sfx {

// Throws RecipeError when the recipe renders nothing but silence.
std::vector<float> render(const Recipe& recipe);

struct Stats {
  double seconds = 0;
  double peakDb = -200;  // dBFS
  double rmsDb = -200;
};
Stats measure(const std::vector<float>& samples, int sampleRate = kSampleRate);

}  // namespace bake::sfx
