// Runs the bodies of the fuzz targets for the loaders of outside data over their seed corpora
// (fuzz/corpus/<target>/) and simple mutations of them, so every target compiles with the
// normal build and its checks hold on every test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/random.hpp"

// Each fuzz target defines the same libFuzzer entry point, so the name is redefined before every
// include to give each body its own function, such as PrefsFuzzOne. All the targets end up in one
// translation unit, so their other global names must not clash either.
#define FUZZ_TARGET(name) name##FuzzOne
// The #undef after each include is required, because redefining a macro with a different body is
// an error.
#define LLVMFuzzerTestOneInput FUZZ_TARGET(Prefs)
#include "../fuzz/prefs_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FUZZ_TARGET(Texts)
#include "../fuzz/texts_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FUZZ_TARGET(LanguagePack)
#include "../fuzz/language_pack_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FUZZ_TARGET(SaveJson)
#include "../fuzz/save_json_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FUZZ_TARGET(Atlas)
#include "../fuzz/atlas_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FUZZ_TARGET(Services)
#include "../fuzz/services_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FUZZ_TARGET(Weapons)
#include "../fuzz/weapons_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FUZZ_TARGET(Heroes)
#include "../fuzz/heroes_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FUZZ_TARGET(SoundSettings)
#include "../fuzz/sound_settings_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FUZZ_TARGET(Audio)
#include "../fuzz/audio_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

struct Target {
  // Both the folder under fuzz/corpus and the test's name suffix, so it must be unique and use
  // only letters, digits and underscores.
  const char* corpus;
  int (*body)(const std::uint8_t*, std::size_t);
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the struct
// as raw bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.corpus; }

class FuzzSeeds : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzSeeds, SeedsAndTheirMutationsAreHandled) {
  const auto dir = std::filesystem::path(HOLDOUT_SOURCE_DIR) / "fuzz" / "corpus" / GetParam().corpus;
  std::vector<std::string> seeds;
  // Directory order is unspecified, so the fixed random seed below repeats the same draws but may
  // pick different files on another machine.
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    seeds.push_back(ss.str());
  }
  // With no seeds the test would otherwise check nothing, and the mutation loop would have nothing
  // to pick from.
  ASSERT_FALSE(seeds.empty());
  eng::Random rng(99);
  // The return value is ignored: a failure shows only through a target's own checks or a crash.
  auto feed = [&](const std::string& s) { GetParam().body(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); };
  for (const auto& s : seeds) feed(s);
  // Cut, flipped and spliced copies: a few hundred, enough to keep the targets honest here.
  for (int i = 0; i < 300; ++i) {
    // Indexing relies on range leaving out its upper bound.
    std::string s = seeds[std::size_t(rng.range(0, int(seeds.size())))];
    // An empty seed was already fed above and has no byte to change.
    if (s.empty()) continue;
    const auto at = std::size_t(rng.range(0, int(s.size())));
    switch (rng.range(0, 4)) {
      // Keeps the first at bytes, which is always fewer than the whole; at 0 the input becomes
      // empty.
      case 0: s.resize(at); break;
      case 1: s[at] = char(rng.next()); break;
      // Landing inside a number changes its magnitude: "15" split at 1 becomes "11e205".
      case 2: s.insert(at, "1e20"); break;
      default: s.insert(at, "\"x\""); break;
    }
    feed(s);
  }
}

// A new target needs an entry here as well as its include block above and a corpus folder with at
// least one file.
INSTANTIATE_TEST_SUITE_P(Loaders, FuzzSeeds,
                         ::testing::Values(Target{"prefs", PrefsFuzzOne}, Target{"texts", TextsFuzzOne},
                                           Target{"language_pack", LanguagePackFuzzOne}, Target{"save_json", SaveJsonFuzzOne},
                                           Target{"atlas", AtlasFuzzOne}, Target{"services", ServicesFuzzOne},
                                           Target{"weapons", WeaponsFuzzOne}, Target{"heroes", HeroesFuzzOne},
                                           Target{"sound_settings", SoundSettingsFuzzOne}, Target{"audio", AudioFuzzOne}),
                         [](const auto& info) { return std::string(info.param.corpus); });

}  // namespace
