// The flat pair table behind contact bookkeeping, against a standard map under churn: pairs
// begin and end in bursts, and removal shifts neighbours back instead of leaving gaps.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "engine/physics/physics_internal.hpp"

TEST(PhysicsPairIndex, AgreesWithAStandardMapUnderChurn) {
  eng::detail::PairIndex index;
  std::unordered_map<std::uint64_t, std::uint32_t> truth;
  std::mt19937 rng(3);
  // Few distinct keys, so runs collide, wrap around the table and get erased from the middle.
  std::uniform_int_distribution<std::uint64_t> key(1, 600);
  for (int i = 0; i < 40000; ++i) {
    std::uint64_t k = key(rng) << 32 | key(rng);
    switch (rng() % 3) {
      case 0: {
        auto [v, fresh] = index.insert(k, std::uint32_t(i));
        auto [it, tfresh] = truth.try_emplace(k, std::uint32_t(i));
        ASSERT_EQ(fresh, tfresh);
        ASSERT_EQ(*v, it->second);
        break;
      }
      case 1:
        index.erase(k);
        truth.erase(k);
        break;
      default: {
        auto* v = index.find(k);
        auto it = truth.find(k);
        ASSERT_EQ(v != nullptr, it != truth.end());
        if (v) {
          ASSERT_EQ(*v, it->second);
        }
      }
    }
  }
  for (auto& [k, v] : truth) ASSERT_EQ(*index.find(k), v);
}
