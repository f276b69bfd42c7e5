// Runs the fuzz target's body (fuzz/save_reader_fuzz.cpp) over a seeded stream of mutations of
// the fixtures, so the target compiles and its checks hold on every test run.
#include <gtest/gtest.h>

#include "engine/core/random.hpp"
#include "game/core/core_test_util.hpp"
#include "game/core/nrbf.hpp"

#include "../../../fuzz/save_reader_fuzz.cpp"

namespace holdout {
namespace {

TEST(SaveReaderFuzz, MutationsOfTheFixtures) {
  eng::Random rng(1234567);
  std::vector<std::vector<std::uint8_t>> corpus;
  for (const char* name : test::kFixtures) corpus.push_back(test::ReadBytes(test::SaveFixture(std::string(name) + ".dat")));
  for (int iter = 0; iter < 20000; ++iter) {
    auto bytes = corpus[std::size_t(rng.range(0, int(corpus.size())))];
    const int edits = rng.range(1, 6);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const auto at = std::size_t(rng.range(0, int(bytes.size())));
      switch (rng.range(0, 5)) {
        case 0: bytes[at] = std::uint8_t(rng.next()); break;
        case 1: bytes.erase(bytes.begin() + std::ptrdiff_t(at)); break;
        case 2: bytes.insert(bytes.begin() + std::ptrdiff_t(at), std::uint8_t(rng.next())); break;
        case 3: bytes.resize(at); break;
        default: {
          // Overwrite four bytes with a large or negative 32-bit number: lengths and IDs.
          const std::int32_t v = rng.range(0, 2) ? std::int32_t(rng.next()) : -rng.range(0, 3);
          for (int k = 0; k < 4 && at + std::size_t(k) < bytes.size(); ++k) bytes[at + std::size_t(k)] = std::uint8_t(std::uint32_t(v) >> (8 * k));
        }
      }
    }
    // An exact-size copy so the sanitizer sees any read past the end.
    std::vector<std::uint8_t> exact(bytes);
    exact.shrink_to_fit();
    ASSERT_EQ(LLVMFuzzerTestOneInput(exact.data(), exact.size()), 0);
  }
}

}  // namespace
}  // namespace holdout
