// Fuzz target for the save file reader (libFuzzer). Any input must end in a record or a reason,
// never a crash; a record the reader accepts must write and read back the same.
//
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. fuzz/save_reader_fuzz.cpp
//     game/core/nrbf.cpp game/core/save_record.cpp game/core/item_stock.cpp game/core/hero.cpp
//     game/core/account.cpp game/core/item_catalogue.cpp engine/core/log.cpp -o save_reader_fuzz
//   ./save_reader_fuzz -max_len=4096 ../tests/data/fixtures/save/
//
// (fuzz/CMakeLists.txt builds it with HOLDOUT_BUILD_FUZZ=ON under clang.) The test suite also
// runs this function over the fixtures and their mutations, so it is compiled and exercised on
// every test run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/core/nrbf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto r = holdout::nrbf::DecodeProgress(std::span<const std::uint8_t>(data, size));
  if (!r.ok) {
    if (r.error.empty()) std::abort();
    return 0;
  }
  const auto bytes = holdout::nrbf::EncodeProgress(r.progress, r.info);
  const auto again = holdout::nrbf::DecodeProgress(bytes);
  if (!again.ok || !holdout::SameRecord(again.progress, r.progress) || holdout::nrbf::EncodeProgress(again.progress, again.info) != bytes)
    std::abort();
  return 0;
}
