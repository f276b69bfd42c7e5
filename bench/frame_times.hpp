#pragma once
// Single-frame times of a whole-game benchmark, reported as the median and the 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace holdout_bench {

class FrameTimes {
 public:
  template <class Fn>
  void time(Fn&& frame) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    us_.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  void report(benchmark::State& state) {
    std::sort(us_.begin(), us_.end());
    if (us_.empty()) return;
    state.counters["median_us"] = us_[us_.size() / 2];
    state.counters["p99_us"] = us_[std::min(us_.size() - 1, us_.size() * 99 / 100)];
  }

 private:
  std::vector<double> us_;
};

}  // namespace holdout_bench
