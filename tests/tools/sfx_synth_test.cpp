/*
 * Drives the sound synthesiser end to end, from JSON recipe text through parsing and rendering to
 * measurements on the samples. Two tables feed parameterised tests: one of recipes with their
 * lengths, one of recipes that must be refused along with part of the error text. Separate tests
 * cover effect tails, seeding, an Ogg round trip, patching a recipe and following its chain of
 * base files. Only the last of these touches the disk, in a temporary directory it removes at the
 * end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/sfx_synth/audio_file.hpp"
#include "tools/sfx_synth/sfx_recipe.hpp"
#include "tools/sfx_synth/sfx_render.hpp"

namespace {

using namespace bake::sfx;
using nlohmann::json;

// Malformed JSON fails in json::parse with the library's own exception, so the recipes below must
// be valid JSON for a RecipeError to be possible.
std::vector<float> renderJson(const std::string& text) { return render(parseRecipe(json::parse(text))); }

struct DurationCase {
  // Becomes the suffix of the test's name, so it must be unique within the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* recipe;
  double seconds;  // exact, to the sample
};

class SynthDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(SynthDuration, HasTheExpectedLengthAndIsNotSilent) {
  const DurationCase& c = GetParam();
  const std::vector<float> s = renderJson(c.recipe);
  // Rounds because a product such as 0.55 times the rate can land just under a whole number, and a
  // plain cast would then lose a sample.
  EXPECT_EQ(s.size(), static_cast<std::size_t>(std::llround(c.seconds * kSampleRate)));
  const Stats st = measure(s);
  EXPECT_NEAR(st.peakDb, -1.0, 0.05);  // the default peak
  // A single click in silence could also reach the peak, so the average level is checked as well.
  EXPECT_GT(st.rmsDb, -40.0);
}

// The expected lengths follow from the recipes. In layers_end the noise ends at 0.25 + 0.2 = 0.45,
// after the square's 0.3. In repeats the fourth saw starts at 3 * 0.15 = 0.45 and ends at 0.55. In
// tail_asked_for it is 0.2 + 0.25 = 0.45.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynthDuration,
    ::testing::Values(
        DurationCase{"fixed_length", R"({"length": 0.5, "layers": [{"osc": "sine", "freq": 440, "duration": 0.2}]})", 0.5},
        DurationCase{"layers_end", R"({"layers": [{"osc": "square", "freq": 220, "duration": 0.3},
                                      {"osc": "noise", "color": "pink", "start": 0.25, "duration": 0.2}]})", 0.45},
        DurationCase{"repeats", R"({"layers": [{"osc": "saw", "freq": 110, "duration": 0.1,
                                   "repeat": {"times": 4, "every": 0.15}}]})", 0.55},
        DurationCase{"tail_asked_for", R"({"tail": 0.25, "layers": [{"osc": "triangle", "freq": 300, "duration": 0.2,
                                         "env": {"sustain": 1, "release": 0}}]})", 0.45},
        DurationCase{"everything", R"({"seed": 9, "length": 1.2, "pitch": 0.9,
            "layers": [{"osc": "sine", "freq": {"from": 900, "to": 90}, "duration": 0.4,
                        "fm": {"ratio": 2, "index": {"from": 3, "to": 0}}, "env": {"attack": 0.01, "decay": 0.3},
                        "vibrato": {"rate": 6, "depth": 0.5}, "wobble": {"rate": 10, "depth": 1}},
                       {"osc": "noise", "color": "brown", "duration": 0.5, "tremolo": {"rate": 20, "depth": 0.5},
                        "formants": [{"freq": 700}, {"freq": 1200, "gain": 0.5}],
                        "filters": [{"type": "bandpass", "freq": {"points": [[0, 500], [0.5, 2000]]}, "q": 2, "stages": 2}],
                        "distortion": {"drive": 5, "type": "hard", "mix": 0.5}}],
            "filters": [{"type": "highpass", "freq": 40}], "distortion": {"drive": 2},
            "echo": {"delay": 0.1, "feedback": 0.4, "mix": 0.3, "damp": 3000},
            "reverb": {"room": 0.6, "damp": 0.4, "mix": 0.3, "predelay": 0.02}})", 1.2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SfxSynth, EchoAndReverbGrowATailThatFadesBelowTheFloor) {
  const std::vector<float> dry = renderJson(R"({"layers": [{"osc": "noise", "duration": 0.1}]})");
  const std::vector<float> wet = renderJson(R"({"layers": [{"osc": "noise", "duration": 0.1}],
                                              "reverb": {"room": 0.7, "mix": 0.4}})");
  EXPECT_EQ(dry.size(), static_cast<std::size_t>(0.1 * kSampleRate));
  // Must stop the test on failure, because the slices below each take a tenth of a second and
  // would run outside a shorter vector.
  ASSERT_GT(wet.size(), dry.size() + kSampleRate / 4);
  const std::vector<float> body(wet.begin(), wet.begin() + kSampleRate / 10);
  const std::vector<float> end(wet.end() - kSampleRate / 10, wet.end());
  EXPECT_LT(measure(end).rmsDb, measure(body).rmsDb - 30.0);
}

TEST(SfxSynth, SameRecipeAndSeedGiveTheSameSamples) {
  const char* recipe = R"({"seed": 42, "layers": [
      {"osc": "noise", "color": "pink", "duration": 0.3, "filters": [{"type": "lowpass", "freq": {"from": 8000, "to": 300}}]},
      {"osc": "saw", "freq": 120, "duration": 0.3, "wobble": {"rate": 15, "depth": 2}}],
      "reverb": {"room": 0.5}})";
  const std::vector<float> a = renderJson(recipe);
  const std::vector<float> b = renderJson(recipe);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a, b);

  // Changes nothing but the seed, so a difference in the samples can only come from it.
  json other = json::parse(recipe);
  other["seed"] = 43;
  const std::vector<float> c = render(parseRecipe(other));
  EXPECT_NE(a, c);
}

TEST(SfxSynth, OggKeepsTheLengthAndTheLevel) {
  Audio audio;
  // At 44100 Hz, 0.731 s is about 32237 samples, not a round block size, so padding left by the
  // codec would show in the frame count. The coding is lossy, hence levels are compared and not
  // samples.
  audio.samples = renderJson(R"({"length": 0.731, "layers": [{"osc": "sine", "freq": 330, "duration": 0.7}]})");
  const Audio back = decodeOgg(encodeOgg(audio, 0.4f, 1));
  EXPECT_EQ(back.sampleRate, 44100);
  EXPECT_EQ(back.channels, 1);
  EXPECT_EQ(back.frames(), audio.frames());
  EXPECT_NEAR(measure(back.samples).rmsDb, measure(audio.samples).rmsDb, 0.5);
}

struct BadRecipe {
  const char* recipe;
  const char* message;  // part of the error an author would see
};

class SynthRefuses : public ::testing::TestWithParam<BadRecipe> {};

// Passes only on a RecipeError whose text contains the expected part. Another exception type
// escapes the catch and GoogleTest reports it as a failure.
TEST_P(SynthRefuses, NamesWhereTheMistakeIs) {
  const BadRecipe& c = GetParam();
  try {
    renderJson(c.recipe);
    FAIL() << "accepted " << c.recipe;
  } catch (const RecipeError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SynthRefuses,
    ::testing::Values(BadRecipe{R"({"layers": []})", "layers"},
                      BadRecipe{R"({"layers": [{"osc": "sinus", "freq": 1, "duration": 1}]})", "layers[0].osc: unknown value \"sinus\""},
                      BadRecipe{R"({"layers": [{"osc": "sine", "freq": 100, "duration": 0.1, "env": {"decya": 1}}]})", "layers[0].env.decya: unknown key"},
                      BadRecipe{R"({"layers": [{"osc": "sine", "duration": 0.1}]})", "needs \"freq\""},
                      BadRecipe{R"({"layers": [{"osc": "noise", "duration": 0.1, "filters": [{"type": "lowpass", "freq": -5}]}]})", "layers[0].filters[0].freq"},
                      BadRecipe{R"({"layers": [{"osc": "sine", "freq": 100, "duration": 0.1, "gain": 0}]})", "silence"},
                      BadRecipe{R"({"lenght": 1, "layers": [{"osc": "noise", "duration": 0.1}]})", "lenght: unknown key"}));

TEST(SfxSynth, VariantsPatchSingleLayers) {
  json base = json::parse(R"({"seed": 1, "layers": [{"osc": "sine", "freq": 100, "gain": 1}, {"osc": "noise", "gain": 0.5}],
                              "reverb": {"room": 0.5}})");
  // An object under "layers" is keyed by layer index: "1" changes the gain of the second layer and
  // adds a colour, while the first stays as it was. A null removes the key, here the reverb.
  mergeRecipe(base, json::parse(R"({"seed": 2, "layers": {"1": {"gain": 0.25, "color": "pink"}}, "reverb": null})"));
  EXPECT_EQ(base, json::parse(R"({"seed": 2, "layers": [{"osc": "sine", "freq": 100, "gain": 1},
                                  {"osc": "noise", "gain": 0.25, "color": "pink"}]})"));
  EXPECT_THROW(mergeRecipe(base, json::parse(R"({"layers": {"5": {}}})")), RecipeError);
}

TEST(SfxSynth, ExtendsFollowsTheChainAndListsEveryFile) {
  const auto dir = std::filesystem::temp_directory_path() / "holdout_sfx_extends_test";
  std::filesystem::create_directories(dir / "sub");
  // Each temporary stream closes at the end of its statement, so the files are complete before
  // loading starts.
  std::ofstream(dir / "_base.json") << R"({"seed": 3, "layers": [{"osc": "noise", "duration": 0.1}]})";
  // The two links differ on purpose: this one climbs a directory and omits the extension, the next
  // has a space and spells it out.
  std::ofstream(dir / "sub" / "middle one.json") << R"({"extends": "../_base", "pitch": 1.5})";
  std::ofstream(dir / "sub" / "top.json") << R"({"extends": "middle one.json", "seed": 4})";
  std::ofstream(dir / "loop.json") << R"({"extends": "loop"})";

  std::vector<std::filesystem::path> files;
  const json j = loadRecipeJson(dir / "sub" / "top.json", &files);
  // The nearest file wins: 4 from top.json replaces the 3 in _base.json.
  EXPECT_EQ(j.at("seed"), 4);
  EXPECT_EQ(j.at("pitch"), 1.5);
  EXPECT_EQ(j.at("layers").size(), 1u);
  EXPECT_FALSE(j.contains("extends"));
  EXPECT_EQ(files.size(), 3u);
  // A file that extends itself must end in an error and not in endless loading.
  EXPECT_THROW(loadRecipeJson(dir / "loop.json"), RecipeError);
  std::filesystem::remove_all(dir);
}

}  // namespace
