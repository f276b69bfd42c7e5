// Trigger stays go only where someone listens: a pair whose behaviours all leave the call alone
// costs no calls, and a listener that joins later, on either side or on the body owner, hears
// the very next step.
#include "physics_fixture.hpp"

using eng::Vec2;
using physics_test::PhysicsTest;
using physics_test::Recorder;

namespace {

// Hears enters and exits only; counts the steps it lives through.
class Deaf final : public eng::Behaviour {
  ENG_COMPONENT(Deaf)
 public:
  void onTriggerEnter(eng::Collider2D&) override { ++enters; }
  void onTriggerExit(eng::Collider2D&) override { ++exits; }
  int enters = 0, exits = 0;
};

}  // namespace

TEST_F(PhysicsTest, StaysReachListenersThatJoinLaterAndEntersAndExitsNeverStop) {
  auto& area = staticBox("Area", {0, 0}, {2, 2}, true);
  auto& deafArea = area.add<Deaf>();
  auto& body = dynamicBox("Body", {0, 0}, {0.5f, 0.5f});
  auto& deafBody = body.add<Deaf>();
  steps(5);
  EXPECT_EQ(deafArea.enters, 1);
  EXPECT_EQ(deafBody.enters, 1);
  EXPECT_FALSE(deafArea.wantsTriggerStay()) << "its first stay told the physics it does not listen";

  record(body);  // a listener joins the body's side
  steps(3);
  EXPECT_EQ(log.count("Body stay Area"), 3u) << "a stay on each step from the next";
  EXPECT_EQ(log.count("Area stay Body"), 0u);

  record(area);
  steps(2);
  EXPECT_EQ(log.count("Area stay Body"), 2u);

  body.transform().setPosition({10, 0, 0});
  steps(2);
  EXPECT_EQ(deafArea.exits, 1);
  EXPECT_EQ(deafBody.exits, 1);
}

// The body owner listens for its child area's stays, as it does for its enters.
TEST_F(PhysicsTest, AStayReachesTheBodyOwnerOfAChildArea) {
  auto& zone = staticBox("Zone", {0, 0}, {4, 4}, true);
  zone.add<Deaf>();
  auto& walker = dynamicBox("Walker", {0, 0}, {0.5f, 0.5f});
  auto& child = object("Feet", {0, 0}, &walker);
  child.add<eng::BoxCollider2D>(Vec2{0.3f, 0.3f}).setTrigger(true);
  child.add<Deaf>();
  steps(3);
  log.clear();
  record(walker);
  steps(2);
  EXPECT_EQ(log.count("Walker stay Zone"), 4u) << "its own box's stay and its child area's, each step";
}
