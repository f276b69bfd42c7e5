// The survivor table (data/heroes.json): survivors or the reasons they are refused.
#include "fuzz/fuzz_support.hpp"
#include "game/core/content_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  std::vector<holdout::Hero> heroes;
  std::vector<std::string> errors;
  if (!holdout::LoadHeroes(fuzz::text(data, size), heroes, errors) && errors.empty()) __builtin_trap();
  return 0;
}
