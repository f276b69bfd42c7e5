// Drawing a busy frame: 2,000 sprites and 50 labels at 1280x720 into an offscreen software
// surface. BM_RenderFrame is the whole engine frame (visibility, submission, sorting, batching,
// text layout, geometry calls); the Prebuilt benchmarks replay the same vertices that frame
// produced straight through SDL_RenderGeometry, the floor our renderer is measured against.
// BM_RenderRatio is the figure to quote: both alternate in one loop, so machine load cancels.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/install.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kSprites = 2000;
constexpr int kLabels = 50;
constexpr int kRegions = 8;
constexpr int kRegionPixels = 48;

// Appending rather than operator+ on a literal: GCC 12 warns falsely (-Wrestrict) on the latter.
std::string regionName(int r) {
  std::string s("r");
  s += std::to_string(r);
  return s;
}

// An atlas of a few solid-ish regions, written the way the content pipeline lays it out.
void writeAtlas(const fs::path& content) {
  fs::create_directories(content / "atlases");
  const int w = kRegionPixels * kRegions, h = kRegionPixels;
  eng::Bitmap page(w, h);
  nlohmann::json regions = nlohmann::json::object();
  for (int r = 0; r < kRegions; ++r) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < kRegionPixels; ++x) {
        std::uint8_t* p = page.at(r * kRegionPixels + x, y);
        bool edge = x < 2 || y < 2 || x >= kRegionPixels - 2 || y >= kRegionPixels - 2;
        p[0] = edge ? 21 : std::uint8_t(60 + r * 20);
        p[1] = edge ? 22 : std::uint8_t(160 - r * 10);
        p[2] = edge ? 26 : std::uint8_t(90 + (x ^ y) % 40);
        // Round-ish sprites: the corners are see-through, as most art is.
        int dx = x - kRegionPixels / 2, dy = y - kRegionPixels / 2;
        p[3] = dx * dx + dy * dy < kRegionPixels * kRegionPixels / 4 + 60 ? 255 : 0;
      }
    regions[regionName(r)] = {{"page", 0}, {"x", r * kRegionPixels}, {"y", 0}, {"w", kRegionPixels},
                                        {"h", kRegionPixels}, {"pivot", {0.5, 0.5}}, {"ppu", 64}};
  }
  eng::savePngFile((content / "atlases" / "bench.png").string(), page);
  nlohmann::json j = {{"name", "bench"},
                      {"image", "bench.png"},
                      {"padding", 0},
                      {"pages", {{{"image", "bench.png"}, {"w", w}, {"h", h}}}},
                      {"regions", regions}};
  std::ofstream(content / "atlases" / "bench.json") << j.dump();
  fs::create_directories(content / "fonts");
  std::error_code ec;
  fs::copy_file(eng::Text::kSystemFallback, content / "fonts" / "DejaVuSans.ttf", ec);
}

struct Scene {
  fs::path content;
  std::unique_ptr<eng::Engine> engine;
  eng::RenderSystem* rs = nullptr;

  explicit Scene(bool draw = true) {
    eng::log::setEcho(false);
    eng::seedAll(7);
    std::string dir("holdout-render-bench-");
    dir += std::to_string(::getpid());
    content = fs::temp_directory_path() / dir;
    writeAtlas(content);
    eng::EngineConfig cfg;
    cfg.contentDir = content.string();
    engine = std::make_unique<eng::Engine>(cfg);
    eng::installRender(*engine, {});
    rs = engine->system<eng::RenderSystem>();
    if (draw) rs->setRenderer(eng::makeOffscreenRenderer(rs->textures(), 1280, 720));

    auto& w = engine->world();
    eng::Batch batch(w);
    auto& cam = w.create("Main Camera");
    cam.setTag("MainCamera");
    cam.add<eng::Camera>();
    eng::Random& rnd = eng::random();
    for (int i = 0; i < kSprites; ++i) {
      auto& g = w.create("sprite");
      // Spread over the view with a margin, a few characters facing left.
      g.transform().setPosition({rnd.range(-9.5f, 9.5f), rnd.range(-5.2f, 5.2f), 0});
      if (i % 5 == 0) g.transform().setEulerAngles({0, 180, 0});
      auto& s = g.add<eng::SpriteRenderer>();
      std::string name("bench/");
      name += regionName(i % kRegions);
      s.setSprite(name);
      s.orderInLayer = i % 7;
    }
    rs->addScreenLayer([this](eng::DrawList& out) {
      for (int i = 0; i < kLabels; ++i) {
        float x = float(20 + (i % 5) * 250), y = float(20 + (i / 5) * 68);
        std::string label("Survivor ");
        label += std::to_string(i);
        label += ": Медик 100%";
        rs->text().draw(out, label, 18, {x, y}, eng::Color::white());
      }
    });
  }
  ~Scene() {
    engine.reset();
    std::error_code ec;
    fs::remove_all(content, ec);
  }
};

void BM_RenderFrame(benchmark::State& state) {
  Scene scene;
  scene.engine->runFrame(1.f / 60);
  for (auto _ : state) scene.engine->runFrame(1.f / 60);
  const auto& st = scene.rs->stats();
  state.counters["items"] = double(st.items);
  state.counters["calls"] = double(st.batches);
  state.counters["triangles"] = double(st.triangles);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Everything but the pixels: the null backend still culls, submits, sorts and batches.
void BM_PrepareFrame(benchmark::State& state) {
  Scene scene(false);
  scene.engine->runFrame(1.f / 60);
  for (auto _ : state) scene.engine->runFrame(1.f / 60);
  state.counters["calls"] = double(scene.rs->stats().batches);
}
BENCHMARK(BM_PrepareFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The frame's vertices replayed on a software surface renderer of the same size: one call over
// every vertex (all on the sprite atlas), or one per texture run as the frame has them.
class Prebuilt {
 public:
  Prebuilt(Scene& scene, bool singleCall) : single_(singleCall), frame_(scene.rs->renderer().lastFrame()) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    r_ = SDL_CreateSoftwareRenderer(surface_);
    for (auto& b : frame_.batches) {
      eng::Bitmap px;
      SDL_Texture* t = nullptr;
      if (b.texture && scene.rs->textures().load(b.texture, px)) {
        t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, px.width, px.height);
        SDL_UpdateTexture(t, nullptr, px.rgba.data(), px.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      }
      textures_.push_back(t);
    }
    for (auto& b : frame_.batches)
      for (std::uint32_t i = 0; i < b.indexCount; ++i)
        all_.push_back(frame_.indices[b.firstIndex + i] + int(b.firstVertex));
  }
  ~Prebuilt() {
    for (auto* t : textures_)
      if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r_);
    SDL_FreeSurface(surface_);
  }
  void draw() {
    const auto* v = reinterpret_cast<const SDL_Vertex*>(frame_.vertices.data());
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    if (single_) {
      SDL_RenderGeometry(r_, textures_.empty() ? nullptr : textures_[0], v, int(frame_.vertices.size()), all_.data(),
                         int(all_.size()));
    } else {
      for (std::size_t i = 0; i < frame_.batches.size(); ++i) {
        const auto& b = frame_.batches[i];
        SDL_RenderGeometry(r_, textures_[i], v + b.firstVertex, int(b.vertexCount),
                           frame_.indices.data() + b.firstIndex, int(b.indexCount));
      }
    }
    SDL_RenderFlush(r_);
  }
  std::size_t calls() const { return single_ ? 1 : frame_.batches.size(); }

 private:
  bool single_;
  eng::PreparedFrame frame_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* r_ = nullptr;
  std::vector<SDL_Texture*> textures_;
  std::vector<int> all_;
};

void replay(benchmark::State& state, bool singleCall) {
  Scene scene;
  scene.engine->runFrame(1.f / 60);
  Prebuilt base(scene, singleCall);
  for (auto _ : state) base.draw();
  state.counters["calls"] = double(base.calls());
}

void BM_PrebuiltSingleCall(benchmark::State& state) { replay(state, true); }
void BM_PrebuiltPerTexture(benchmark::State& state) { replay(state, false); }
BENCHMARK(BM_PrebuiltSingleCall)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PrebuiltPerTexture)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Our frame and the single pre-built call, alternating in one loop so that a busy machine
// slows both alike; "ratio" is the median of the per-pair ratios.
void BM_RenderRatio(benchmark::State& state) {
  Scene scene;
  scene.engine->runFrame(1.f / 60);
  Prebuilt base(scene, state.range(0) != 0);
  using clock = std::chrono::steady_clock;
  std::vector<double> ratios;
  double ours = 0, floor = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    scene.engine->runFrame(1.f / 60);
    auto t1 = clock::now();
    base.draw();
    auto t2 = clock::now();
    double a = std::chrono::duration<double, std::milli>(t1 - t0).count();
    double b = std::chrono::duration<double, std::milli>(t2 - t1).count();
    ours += a, floor += b;
    ratios.push_back(a / b);
  }
  std::sort(ratios.begin(), ratios.end());
  const double n = double(ratios.size());
  state.counters["ours_ms"] = ours / n;
  state.counters["prebuilt_ms"] = floor / n;
  state.counters["ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_RenderRatio)->Arg(1)->Arg(0)->ArgName("single")->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace
