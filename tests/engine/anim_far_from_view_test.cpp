// Figures of a crowd far from the view: their time, events and states go on (taken a few
// frames at once), their pose is not worked out, and they show the right pose again before
// they come into view.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/anim/rig_instance.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "tests/engine/anim_test_support.hpp"

namespace {

using eng::SkeletonRenderer;

class Counter final : public eng::Behaviour {
  ENG_COMPONENT(Counter)
 public:
  int ticks = 0;
  bool handleMessage(std::string_view name, const eng::MessageArg&) override {
    ticks += name == "Tick";
    return true;
  }
};

class FarFromView : public anim_testing::AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    eng::InstallOptions o;
    o.headless = true;
    eng::installRender(engine(), o);
  }
  void camera() {
    auto& g = world().create("Main Camera");
    g.setTag("MainCamera");
    g.transform().setPosition({0, 0, eng::Camera::kDefaultZ});
    g.add<eng::Camera>();
  }
  SkeletonRenderer& figure(const char* name, float x, const char* animation = "swing") {
    auto& r = world().create(name).add<SkeletonRenderer>("rigs/arm.json");
    r.gameObject().transform().setPosition({x, 0, 0});
    r.poseOnlyNearView = true;
    r.setAnimation(animation, true);
    r.gameObject().add<Counter>();
    return r;
  }
  // The upper arm turns from 0 to 90 degrees over each second of "swing".
  static float upper(SkeletonRenderer& r) { return r.skeleton().bone(r.skeleton().findBone("upper")).rotation; }
  static int ticks(SkeletonRenderer& r) { return r.gameObject().get<Counter>()->ticks; }
};

TEST_F(FarFromView, AFarFigureKeepsTimeAndEventsAndIsPosedAgainNearTheView) {
  camera();
  auto& seen = figure("seen", 0);
  auto& far = figure("far", 200);
  frames(1);
  EXPECT_FALSE(seen.farFromView());
  EXPECT_TRUE(far.farFromView());
  const float frozen = upper(far);
  frames(21);  // not a whole number of the far figure's steps
  EXPECT_EQ(upper(far), frozen) << "far away the pose is left alone";
  EXPECT_GT(upper(seen), 20.f);

  // Brought up to the view's edge: posed at once, at the same time in the animation.
  far.gameObject().transform().setPosition({11, 0, 0});
  frames(1);
  EXPECT_FALSE(far.farFromView());
  EXPECT_NEAR(upper(far), upper(seen), 1e-3f);
}

TEST_F(FarFromView, AFarFigureHearsEveryEventAFewFramesLateAtMost) {
  camera();
  auto& seen = figure("seen", 0, "idle");
  auto& far = figure("far", -300, "idle");
  for (int f = 0; f < 150; ++f) {
    frames(1);
    ASSERT_LE(ticks(far), ticks(seen)) << "frame " << f;
    ASSERT_GE(ticks(far), ticks(seen) - 1) << "frame " << f;
  }
  EXPECT_EQ(ticks(seen), 3) << "at 0, 1 and 2 s";
}

// Which frames a far figure's animator takes its time on must not hang on where it sits in
// memory: the same crowd, built again among other allocations, steps on the same frames.
TEST_F(FarFromView, FarAnimatorsStepOnTheSameFramesWhateverTheMemoryLayout) {
  camera();
  auto steppedOn = [&](int padding) {
    std::vector<std::unique_ptr<char[]>> pad;
    std::vector<eng::Animator*> crowd;
    for (int i = 0; i < 8; ++i) {
      for (int k = 0; k < padding; ++k) pad.push_back(std::make_unique<char[]>(std::size_t(64 * (k + i + 1))));
      auto& g = world().create("far");
      g.transform().setPosition({300.f + float(i), 0, 0});
      auto& rig = g.add<SkeletonRenderer>("rigs/arm.json");
      rig.poseOnlyNearView = true;
      auto& a = g.add<eng::Animator>("animators/swinger.json");
      a.setRig(&rig);  // known from the start, so far from the first frame
      crowd.push_back(&a);
    }
    std::vector<std::vector<int>> stepped(crowd.size());
    std::vector<float> last;
    for (auto* a : crowd) last.push_back(a->currentState().normalizedTime);
    for (int f = 0; f < 12; ++f) {
      frames(1);
      for (std::size_t i = 0; i < crowd.size(); ++i) {
        const float t = crowd[i]->currentState().normalizedTime;
        if (t != last[i]) stepped[i].push_back(f), last[i] = t;
      }
    }
    for (auto* a : crowd) world().destroyImmediate(&a->gameObject());
    return stepped;
  };
  const auto first = steppedOn(0);
  ASSERT_EQ(first.size(), 8u);
  EXPECT_EQ(first[0].size(), 3u) << "a far animator steps every 4th frame";
  EXPECT_NE(first[0], first[1]) << "the crowd's steps spread over the frames";
  EXPECT_EQ(steppedOn(3), first);
  EXPECT_EQ(steppedOn(1), first);
}

TEST_F(FarFromView, WithoutACameraEveryFigureIsPosed) {
  auto& lone = figure("lone", 500);
  frames(1);
  EXPECT_FALSE(lone.farFromView());
  const float before = upper(lone);
  frames(15);
  EXPECT_GT(upper(lone), before);
}

}  // namespace
