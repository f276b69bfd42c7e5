// 200 figures of 20 bones each, animating: the cost of one frame of posing (track, timelines,
// world transforms) and of building their draw lists.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/anim_assets.hpp"
#include "engine/anim/anim_system.hpp"
#include "engine/anim/rig_data.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/install.hpp"

namespace {

constexpr int kFigures = 200;
constexpr int kBones = 20;

// A humanoid-like tree: a trunk of 5 bones and three limbs of 5 hanging off it, one slot per bone,
// and a 1 s walk keying every bone's rotation and a third of them moving and scaling.
std::string benchRigJson() {
  // The root is written here without a parent, so the loop can put a comma before each further
  // bone.
  std::string bones = R"({"name": "b0"})", slots, atts, timelines;
  for (int i = 1; i < kBones; ++i) {
    // Bones 0 to 4 form a chain; from there each multiple of 5 hangs off bone 4 and the others off
    // the bone before. So 7 hangs off 6 and 10 off 4, and a parent is always listed before its
    // child.
    const int parent = i < 5 ? i - 1 : (i % 5 == 0 ? 4 : i - 1);
    bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(parent) +
             R"(", "x": 0.3, "rotation": )" + std::to_string(i * 7) + R"(, "length": 0.3})";
  }
  for (int i = 0; i < kBones; ++i) {
    const std::string n = std::to_string(i);
    slots += std::string(i ? ", " : "") + R"({"name": "s)" + n + R"(", "bone": "b)" + n + R"(", "attachment": "part"})";
    atts += std::string(i ? ", " : "") + R"("s)" + n + R"(": {"part": {"region": "bench/part", "x": 0.15}})";
    // The keys at 0 and 1 s are equal, here and in the tracks below, so the looping walk has no
    // jump where it wraps.
    std::string tl = R"("rotate": [{"time": 0, "angle": 0}, {"time": 0.25, "angle": 20}, {"time": 0.5, "angle": 0},
                       {"time": 0.75, "angle": -20}, {"time": 1, "angle": 0}])";
    if (i % 3 == 0)
      tl +=
          R"(, "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 0.05, "y": 0.1}, {"time": 1, "x": 0, "y": 0}],
              "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 1.1, "y": 0.9}, {"time": 1, "x": 1, "y": 1}])";
    timelines += std::string(i ? ", " : "") + R"("b)" + n + R"(": {)" + tl + "}";
  }
  return R"({"bones": [)" + bones + R"(], "slots": [)" + slots +
         R"(], "skins": [{"name": "default", "attachments": {)" + atts +
         R"(}}], "animations": {"walk": {"duration": 1, "bones": {)" + timelines +
         R"(}, "events": [{"time": 0.5, "name": "Step"}]}}})";
}

// Gives the same small sprite for whatever name is asked, so the benchmark needs no baked images.
eng::Sprite benchSprite(std::string_view) {
  eng::Sprite s;
  s.texture = 1;
  s.uv = {0, 0, 0.1f, 0.1f};
  s.pixelSize = {20, 12};
  return s;
}

// Gives the walk's "Step" event, keyed at 0.5 s, a receiver on each figure.
class StepSink final : public eng::Behaviour {
  ENG_COMPONENT(StepSink)
 public:
  bool handleMessage(std::string_view name, const eng::MessageArg&) override { return name == "Step"; }
};

struct Scene {
  eng::Engine engine;
  std::vector<eng::SkeletonRenderer*> rigs;
  eng::AnimationSystem* system = nullptr;

  Scene() {
    eng::log::setEcho(false);
    eng::installAnimation(engine, {});
    system = engine.system<eng::AnimationSystem>();
    // The sprite source is shared by the whole program. It is set before the rig is loaded and put
    // back to null by the destructor, so one benchmark's source does not outlast its Scene.
    eng::setSpriteSource(benchSprite);
    auto data = eng::loadRig(benchRigJson(), "bench");
    for (int i = 0; i < kFigures; ++i) {
      auto& go = engine.world().create("figure" + std::to_string(i));
      // Rows of 20: figure 45 stands at (5, 2).
      go.transform().setPosition({float(i % 20), float(i / 20), 0});
      go.add<StepSink>();
      auto& r = go.add<eng::SkeletonRenderer>();
      r.setRig(data);
      r.setAnimation("walk", true);
      // The last figure is moved on by 199 * 0.013, about 2.59 s, or a little over two and a half
      // walks.
      r.update(i * 0.013f);  // spread the figures over the cycle
      rigs.push_back(&r);
    }
  }
  ~Scene() { eng::setSpriteSource(nullptr); }
};

void BM_RigPose(benchmark::State& state) {
  Scene s;
  for (auto _ : state) s.system->animate(1.0f / 60.0f);
  state.counters["bones/frame"] = kFigures * kBones;
}
BENCHMARK(BM_RigPose)->Unit(benchmark::kMicrosecond);

void BM_RigDrawList(benchmark::State& state) {
  Scene s;
  eng::DrawList dl;
  // Nothing calls animate here, so the poses stay as the constructor left them and only the
  // building of the list is timed.
  for (auto _ : state) {
    dl.clear();
    for (auto* r : s.rigs) r->submit(dl);
    benchmark::DoNotOptimize(dl.vertices().data());
  }
  // The list still holds the last iteration's figures, and three indices make a triangle.
  state.counters["triangles/frame"] = double(dl.indices().size() / 3);
}
BENCHMARK(BM_RigDrawList)->Unit(benchmark::kMicrosecond);

void BM_RigFrame(benchmark::State& state) {
  Scene s;
  eng::DrawList dl;
  for (auto _ : state) {
    s.system->animate(1.0f / 60.0f);
    // Without this the list would grow by 200 figures with each iteration.
    dl.clear();
    for (auto* r : s.rigs) r->submit(dl);
    benchmark::DoNotOptimize(dl.vertices().data());
  }
}
BENCHMARK(BM_RigFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
