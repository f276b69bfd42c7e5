// Save and load of a mid-game record: the codec alone, and the whole file path with fsync.
// Every call is one SaveProgress or LoadProgress of the game. Run with
//   holdout_bench --benchmark_filter=Save
// and read the *_median lines (each benchmark is repeated and reports its median).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.hpp"
#include "game/core/nrbf.hpp"
#include "game/core/save_file.hpp"

namespace {

holdout::Progress MidGame() {
  holdout::Progress p;
  p.day = 12;
  p.level = 4;
  p.money = 2750;
  p.CountUpgradableFence = 1;
  p.CountUpgradableWareHouse = 2;
  for (int i = 0; i < 9; ++i) {
    auto& h = p.heroSave[std::size_t(i)];
    h.active = i % 3 != 2;
    h.health = 10.0f - float(i) * 0.5f;
    h.maxHealth = 10;
    h.heroLevel = i;
    h.defence = i % 8;
  }
  // A well-stocked camp: 40 entries.
  for (int i = 0; i < 20; ++i) p.stockIDs.push_back(10000000 + i * 100000 + (i % 6) * 1000 + (i % 10));
  for (int k = 20; k <= 26; ++k) p.stockIDs.push_back(20000000 + k * 100000 + 150);
  for (int i = 0; i < 13; ++i) p.stockIDs.push_back(10000000 + (i % 20) * 100000);
  return p;
}

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    char tmpl[] = "/tmp/holdout-bench-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

void BM_SaveEncode(benchmark::State& state) {
  const auto p = MidGame();
  for (auto _ : state) benchmark::DoNotOptimize(holdout::nrbf::EncodeProgress(p));
}

void BM_SaveDecode(benchmark::State& state) {
  const auto bytes = holdout::nrbf::EncodeProgress(MidGame());
  for (auto _ : state) benchmark::DoNotOptimize(holdout::nrbf::DecodeProgress(bytes));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_SaveFileWriteFsync(benchmark::State& state) {
  eng::log::setEcho(false);
  TempFolder dir;
  holdout::SaveFile file(dir.path);
  auto p = MidGame();
  for (auto _ : state) {
    ++p.day;
    if (!file.Save(p)) state.SkipWithError("save failed");
  }
}

void BM_SaveFileLoad(benchmark::State& state) {
  eng::log::setEcho(false);
  TempFolder dir;
  holdout::SaveFile file(dir.path);
  if (!file.Save(MidGame())) state.SkipWithError("save failed");
  for (auto _ : state) benchmark::DoNotOptimize(file.Load());
}

}  // namespace

BENCHMARK(BM_SaveEncode)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveDecode)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveFileWriteFsync)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveFileLoad)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
