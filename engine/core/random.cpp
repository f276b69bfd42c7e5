/*
 * Draws random numbers and derives seeds for separate generators; seedAll() must come before
 * seedFor() for repeatable runs, since seeds already handed out do not change.
 */
#include "engine/core/random.hpp"

#include <chrono>

namespace eng {
namespace {
std::uint64_t g_seed = 0x5eed;
bool g_fixed = false;
}  // namespace

int Random::range(int a, int b) {
  if (b <= a) return a;
  std::uniform_int_distribution<long long> d(a, (long long)b - 1);
  return int(d(gen_));
}

float Random::range(float a, float b) {
  if (b <= a) return a;
  // Draw on a closed grid so both ends can come up.
  constexpr std::uint64_t kSteps = (1ull << 24);
  std::uint64_t k = gen_() % (kSteps + 1);
  float t = float(double(k) / double(kSteps));
  float v = a + (b - a) * t;
  // Rounding in a + (b - a) * t can land just above b, so the result is capped.
  return v > b ? b : v;
}

float Random::value() { return range(0.0f, 1.0f); }

Random& random() {
  static Random r(g_seed);
  return r;
}

void seedAll(std::uint64_t seed) {
  g_seed = seed;
  g_fixed = true;
  random().seed(seed);
}

std::uint64_t seedFor(const char* name) {
  std::uint64_t h = 1469598103934665603ull;
  for (const char* p = name; *p; ++p) h = (h ^ std::uint64_t(*p)) * 1099511628211ull;
  // Without a fixed seed the clock is mixed in, so one name gives different seeds between runs.
  if (!g_fixed) return h ^ std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  return h ^ g_seed;
}

bool seedFixed() { return g_fixed; }

}  // namespace eng
