// A platform moved by code carries what rides it: the rider keeps its footing up and down, can
// jump and land again while it moves, and is set down, never taken along, when the platform is
// switched off, loses its carrier or is destroyed.
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/physics/carrier.hpp"
#include "tests/engine/physics_fixture.hpp"

namespace {

using physics_test::PhysicsTest;

class Lives final : public eng::Behaviour {
  ENG_COMPONENT(Lives)
 public:
  int* destroyed = nullptr;
  void onDestroy() override {
    if (destroyed) ++*destroyed;
  }
};

class CarrierTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // A kinematic deck 4 m wide whose top is at y = 0, and a 1 m crate standing on it.
    deck = &object("Deck", {0, -0.25f});
    deck->add<eng::Body2D>(eng::BodyType::Kinematic);
    deck->add<eng::BoxCollider2D>(eng::Vec2{4, 0.5f});
    crate = &dynamicBox("Crate", {0, 0.5f}, {1, 1}, true);
    steps(10);
  }
  // Moves the deck by code, as a lift's trip does, over `seconds` at 60 frames a second.
  void ride(float dy, float seconds) {
    const float y0 = deck->transform().position().y;
    const int n = int(seconds * 60);
    for (int i = 1; i <= n; ++i) {
      deck->transform().setPosition({0, y0 + dy * float(i) / float(n), 0});
      frames(1);
    }
  }
  float crateY() const { return crate->transform().position().y; }
  float deckTop() const { return deck->transform().position().y + 0.25f; }
  eng::GameObject* deck = nullptr;
  eng::GameObject* crate = nullptr;
};

TEST_F(CarrierTest, RiderGoesUpAndDownStandingOnTheDeck) {
  eng::Carrier::on(*deck).board(*crate);
  EXPECT_EQ(crate->parent(), deck);
  EXPECT_NEAR(crateY(), 0.5f, 0.05f) << "boarding keeps the world pose";
  ride(6, 1);
  frames(5);
  EXPECT_NEAR(crateY() - deckTop(), 0.5f, 0.05f);
  ride(-9, 1.5f);
  frames(5);
  EXPECT_NEAR(crateY() - deckTop(), 0.5f, 0.05f) << "never left behind in the air nor through the deck";
  EXPECT_NEAR(deckTop(), -3.f, 1e-4f);
}

TEST_F(CarrierTest, RiderJumpsAndLandsWhileTheDeckRises) {
  eng::Carrier::on(*deck).board(*crate);
  crate->get<eng::Body2D>()->setVelocity({0, 5});
  float best = 0;
  const float y0 = deck->transform().position().y;
  for (int i = 1; i <= 120; ++i) {
    deck->transform().setPosition({0, y0 + 2.f * float(i) / 120.f, 0});
    frames(1);
    best = std::max(best, crateY() - deckTop());
  }
  frames(60);
  EXPECT_GT(best, 1.2f) << "the jump lifts him off the deck";
  EXPECT_NEAR(crateY() - deckTop(), 0.5f, 0.05f) << "and he lands on it again";
  EXPECT_EQ(crate->parent(), deck);
}

TEST_F(CarrierTest, ReleaseKeepsTheWorldPoseAndIgnoresOthers) {
  auto& carrier = eng::Carrier::on(*deck);
  auto& other = object("Other", {5, 5});
  carrier.release(other);  // never boarded: untouched
  EXPECT_EQ(other.parent(), nullptr);
  carrier.board(*crate);
  ride(3, 0.5f);
  const eng::Vec3 before = crate->transform().position();
  carrier.release(*crate);
  EXPECT_EQ(crate->parent(), nullptr);
  EXPECT_NEAR(crate->transform().position().y, before.y, 1e-4f);
  EXPECT_EQ(carrier.riderCount(), 0u);
  EXPECT_EQ(eng::Carrier::carrying(*crate), nullptr);
}

// Each way a platform goes away: the rider is set down where it stands and lives on.
TEST_F(CarrierTest, PlatformGoingAwaySetsTheRiderDownFirst) {
  enum Way { Deactivated, ParentDeactivated, CarrierRemoved, Destroyed };
  for (Way way : {Deactivated, ParentDeactivated, CarrierRemoved, Destroyed}) {
    SCOPED_TRACE(int(way));
    auto& holder = object("Holder", {0, 0});
    eng::Ref<eng::GameObject> holderRef(&holder);
    auto& platform = object("Platform", {0, 10}, &holder);
    platform.add<eng::Body2D>(eng::BodyType::Kinematic);
    platform.add<eng::BoxCollider2D>(eng::Vec2{4, 0.5f});
    auto& rider = dynamicBox("Rider", {0, 10.75f}, {1, 1}, true);
    int destroyed = 0;
    rider.add<Lives>().destroyed = &destroyed;
    eng::Carrier::on(platform).board(rider);
    steps(2);
    const float y = rider.transform().position().y;
    switch (way) {
      case Deactivated: platform.setActive(false); break;
      case ParentDeactivated: holder.setActive(false); break;
      case CarrierRemoved: world().destroy(platform.get<eng::Carrier>()); break;
      case Destroyed: world().destroy(&holder); break;
    }
    frames(1);
    EXPECT_EQ(rider.parent(), nullptr);
    EXPECT_TRUE(rider.activeInHierarchy());
    EXPECT_FALSE(rider.pendingDestroy());
    EXPECT_EQ(destroyed, 0);
    EXPECT_NEAR(rider.transform().position().y, y, 0.1f);
    world().destroy(&rider);
    world().destroy(holderRef.get());
    frames(1);
  }
}

TEST_F(CarrierTest, SceneUnloadTakesTheSetDownRiderWithTheScene) {
  int destroyed = 0;
  crate->add<Lives>().destroyed = &destroyed;
  eng::Carrier::on(*deck).board(*crate);
  eng::Ref<eng::GameObject> rider(crate);
  world().clearScene();
  EXPECT_FALSE(rider) << "the rider belongs to the scene and goes with it";
  EXPECT_EQ(destroyed, 1);
}

TEST_F(CarrierTest, CannotBoardItsOwnRiderNorAPlatformGoingAway) {
  auto& carrier = eng::Carrier::on(*deck);
  carrier.board(*crate);
  eng::Carrier::on(*crate).board(*deck);  // the deck under its own rider: refused
  EXPECT_EQ(deck->parent(), nullptr);
  carrier.release(*crate);
  deck->setActive(false);
  carrier.board(*crate);
  EXPECT_EQ(crate->parent(), nullptr);
}

}  // namespace
