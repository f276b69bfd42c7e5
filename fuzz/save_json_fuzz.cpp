// The JSON that holdout-save write reads: a record or a reason; an accepted record must make a
// save file that reads back as the same record.
#include "fuzz/fuzz_support.hpp"
#include "game/core/nrbf.hpp"
#include "game/core/save_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  holdout::Progress p;
  std::string error;
  if (!holdout::ProgressFromJson(fuzz::text(data, size), p, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const auto bytes = holdout::nrbf::EncodeProgress(p);
  const auto back = holdout::nrbf::DecodeProgress(bytes);
  if (!back.ok || !holdout::SameRecord(back.progress, p)) __builtin_trap();
  holdout::Progress again;
  if (!holdout::ProgressFromJson(holdout::ProgressToJson(p), again, error) || !holdout::SameRecord(again, p)) __builtin_trap();
  return 0;
}
