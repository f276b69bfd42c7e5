// The service settings (data/services.json): values or empty ones, never a crash.
#include "fuzz/fuzz_support.hpp"
#include "game/frontend/advert_manager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  const auto s = holdout::ReadAdvertSettings(fuzz::text(data, size), "data/services.json");
  (void)holdout::IsValidAppKey(s.appKey);
  return 0;
}
