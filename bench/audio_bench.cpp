// The audio callback's cost: rendering 10 ms of sound with many voices at assorted pitches,
// mono and stereo clips at assorted rates, the way a busy level fills the mixer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/mixer.hpp"

namespace {

eng::ClipPtr noiseTone(int rate, int channels, double seconds, double freq) {
  std::vector<float> s(std::size_t(rate * seconds) * std::size_t(channels));
  unsigned x = 12345;
  for (std::size_t i = 0; i < s.size(); ++i) {
    x = x * 1664525u + 1013904223u;
    double t = double(i / std::size_t(channels)) / rate;
    s[i] = float(0.3 * std::sin(2 * std::numbers::pi * freq * t) + 0.1 * (double(x >> 8) / double(1u << 24) - 0.5));
  }
  return eng::makeClip("bench", rate, channels, s);
}

void BM_MixPer10ms(benchmark::State& state) {
  const int voices = int(state.range(0));
  const int rate = int(state.range(1));
  const int frames = rate / 100;
  const float pitches[] = {1.0f, 1.7f, 1.9f, 3.3f, 0.8f, 1.25f, 0.5f, 1.1f};
  std::vector<eng::ClipPtr> clips = {noiseTone(44100, 1, 1.3, 220), noiseTone(48000, 2, 2.1, 330),
                                     noiseTone(22050, 1, 0.7, 440), noiseTone(44100, 2, 3.0, 110)};
  eng::Mixer mixer(rate, voices + 2);
  for (int i = 0; i < voices; ++i) {
    eng::VoiceParams p;
    p.pitch = pitches[i % 8];
    p.loop = true;
    p.volume = 0.05f;
    mixer.start(i, 1, clips[std::size_t(i) % clips.size()].get(), p);
  }
  std::vector<float> out(std::size_t(frames) * 2);
  for (auto _ : state) {
    mixer.render(out.data(), frames);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["voices"] = voices;
  state.counters["frames"] = frames;
  // Share of one core the mixer takes while it plays.
  state.counters["core_share"] = benchmark::Counter(double(state.iterations()) * 0.01,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixPer10ms)->Args({32, 48000})->Args({32, 44100})->Args({8, 48000})->Unit(benchmark::kMicrosecond);

}  // namespace
