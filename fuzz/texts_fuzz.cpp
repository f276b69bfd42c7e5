// A language's text file (Localization/LocalizationTexts/<code>): decoded in each of the packs'
// encodings and read as the key table; never a crash, whatever the bytes.
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "game/frontend/localization_manager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  const std::vector<std::uint8_t> bytes(data, data + size);
  holdout::ParseLocalizationTexts(fuzz::text(data, size), "fuzz/texts");
  for (int e = 0; e <= 3; ++e) {
    holdout::LanguagePack pack;
    pack.encoding = holdout::LanguagePack::EncodingFormat(e);
    holdout::ParseLocalizationTexts(pack.GetEncoding(bytes), "fuzz/texts");
  }
  return 0;
}
