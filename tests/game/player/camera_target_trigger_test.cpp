// Camera target areas: the survivor walking in raises the scene-wired event, once for a
// one-shot area, and never without a listener.
#include <gtest/gtest.h>

#include "engine/install.hpp"
#include "engine/physics/physics.hpp"
#include "game/player/camera_target_trigger.hpp"
#include "support/engine_fixture.hpp"

namespace holdout {
namespace {

class CameraTriggerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::installPhysics(engine(), {});
    gate = &world().create("Gate");
    auto& area = world().create("Area");
    area.transform().setPosition({5, 0, 0});
    area.add<eng::BoxCollider2D>(eng::Vec2{1, 4}).setTrigger(true);
    trigger = &area.add<CameraTargetTrigger>();
    trigger->cameraTarget = gate;
    trigger->backToDefaultTargetTimer = 3;
  }
  // A walker with a body and, like the survivor, a second collider on a child.
  eng::GameObject& walker(const char* tag) {
    auto& w = world().create("Walker");
    w.setTag(tag);
    auto& b = w.add<eng::Body2D>();
    b.setGravityScale(0);
    w.add<eng::BoxCollider2D>(eng::Vec2{0.6f, 1.8f});
    auto& hit = world().create("ToZombie", &w);
    hit.add<eng::BoxCollider2D>(eng::Vec2{0.5f, 1.5f}).setTrigger(true);
    return w;
  }
  void listen() {
    trigger->targetChangeEv.add([this](eng::GameObject* t, float time) {
      raised.push_back({t, time});
    });
  }
  // Walks through the area and back out, as far as the left side.
  void walkThrough(eng::GameObject& w) {
    w.transform().setPosition({0, 0, 0});
    frames(2, 0.02f);
    w.transform().setPosition({5, 0, 0});
    frames(2, 0.02f);
    w.transform().setPosition({0, 0, 0});
    frames(2, 0.02f);
  }
  eng::GameObject* gate = nullptr;
  CameraTargetTrigger* trigger = nullptr;
  std::vector<std::pair<eng::GameObject*, float>> raised;
};

TEST_F(CameraTriggerTest, TheSurvivorRaisesTheTargetAndItsTimeEveryEntry) {
  listen();
  auto& w = walker("Player");
  walkThrough(w);
  walkThrough(w);
  ASSERT_EQ(raised.size(), 2u) << "once per entry, though the survivor has two colliders";
  EXPECT_EQ(raised[0].first, gate);
  EXPECT_EQ(raised[0].second, 3.f);
}

TEST_F(CameraTriggerTest, AOneShotAreaActsOnce) {
  listen();
  trigger->isOneShot = true;
  auto& w = walker("Player");
  walkThrough(w);
  walkThrough(w);
  EXPECT_EQ(raised.size(), 1u);
  EXPECT_FALSE(trigger->gameObject().get<eng::Collider2D>()->enabled());
}

TEST_F(CameraTriggerTest, WithoutListenersNothingHappensAndAOneShotStaysArmed) {
  trigger->isOneShot = true;
  auto& w = walker("Player");
  walkThrough(w);
  EXPECT_TRUE(trigger->gameObject().get<eng::Collider2D>()->enabled());
  listen();
  walkThrough(w);
  EXPECT_EQ(raised.size(), 1u);
}

TEST_F(CameraTriggerTest, OthersDoNotCount) {
  listen();
  walkThrough(walker("Enemy"));
  EXPECT_TRUE(raised.empty());
}

}  // namespace
}  // namespace holdout
