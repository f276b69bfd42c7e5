#pragma once
// Seedable random numbers. One seed (--seed) makes a whole run repeatable.
#include <cstdint>
#include <random>

namespace eng {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }
  // [a, b) with the top excluded; returns a when b <= a.
  int range(int a, int b);
  // [a, b] with both ends included.
  float range(float a, float b);
  // [0, 1] with both ends included.
  float value();
  std::uint64_t next() { return gen_(); }

 private:
  std::mt19937_64 gen_;
};

// The engine's shared generator.
Random& random();
// Seeds the shared generator and everything derived from it (game generators ask seedFor()).
void seedAll(std::uint64_t seed);
// A seed derived from the run seed for a generator of the game's own (stable per name).
std::uint64_t seedFor(const char* name);
// True when --seed (or a test) fixed the run seed; otherwise generators may use the clock.
bool seedFixed();

}  // namespace eng
