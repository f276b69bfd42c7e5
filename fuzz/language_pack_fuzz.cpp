// A language pack asset (Localization/LocalizationPacks/<code>.json): a pack or a refusal.
#include "fuzz/fuzz_support.hpp"
#include "game/frontend/localization_manager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  auto pack = holdout::LanguagePack::FromJson(fuzz::text(data, size), "fuzz/pack.json");
  if (pack && pack->languageCode.empty()) __builtin_trap();
  return 0;
}
