// Ray, line and overlap queries: masks, distance order, the start-inside case; world taps.
#include "physics_fixture.hpp"

using eng::Vec2;
using physics_test::PhysicsTest;

namespace {

// Lays a row of unit boxes along +x so that each query has an answer that can be worked out by
// hand. Every box reaches 0.5 to either side of its centre: Near covers x 1.5 to 2.5, Area 3.5 to
// 4.5, Far 5.5 to 6.5 and Hidden 7.5 to 8.5, all with y from -0.5 to 0.5. The distances, fractions
// and gaps in the tests follow from these edges, so moving or resizing a box changes the expected
// numbers in many of them.
class PhysicsQueryTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // The layers must be defined before the place calls below, which put boxes on them by number.
    ground = eng::layers().define("Ground");
    player = eng::layers().define("player");
    // Along +x from the origin: a wall at 2 (Ground), a trigger at 4, a wall at 6 (player), and
    // one at 8 that casts never see.
    place("Near", 2, ground, false);
    place("Area", 4, eng::Layers::kDefault, true);
    place("Far", 6, player, false);
    place("Hidden", 8, eng::Layers::kIgnoreRaycast, false);
  }
  // The layer is set after the collider has been added, so the collider has to follow later layer
  // changes of its object.
  eng::GameObject& place(const char* name, float x, int layer, bool trigger) {
    auto& g = staticBox(name, {x, 0}, {1, 1}, trigger);
    g.setLayer(layer);
    return g;
  }
  // Keeps the order of the hits, so comparing the names checks the sorting as well as the
  // selection.
  static std::vector<std::string> names(const std::vector<eng::RaycastHit2D>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.collider->gameObject().name());
    return out;
  }
  static std::vector<std::string> names(const std::vector<eng::Collider2D*>& cols) {
    std::vector<std::string> out;
    for (auto* c : cols) out.push_back(c->gameObject().name());
    return out;
  }
  int ground = -1, player = -1;
};

}  // namespace

TEST_F(PhysicsQueryTest, CastsReportEveryColliderOnceNearestFirst) {
  auto all = phys().raycastAll({0, 0}, {1, 0});
  EXPECT_EQ(names(all), (std::vector<std::string>{"Near", "Area", "Far"}));
  // The name check above does not stop the test when it fails; this one does, before the hits are
  // indexed.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_NEAR(all[0].point.x, 1.5f, 0.02f);
  EXPECT_NEAR(all[0].normal.x, -1.f, 1e-4f);
  EXPECT_NEAR(all[0].distance, 1.5f, 0.02f);
  EXPECT_NEAR(all[1].distance, 3.5f, 0.02f);

  auto line = phys().linecastAll({0, 0}, {10, 0});
  EXPECT_EQ(names(line), (std::vector<std::string>{"Near", "Area", "Far"}));
  EXPECT_NEAR(line[2].fraction, 0.55f, 0.003f);

  EXPECT_EQ(phys().linecast({0, 0}, {10, 0}).collider->gameObject().name(), "Near");
  EXPECT_FALSE(phys().linecast({0, 0}, {1, 0})) << "short of everything";
  // The ray ends at 5, half a unit before Far begins, and the mask leaves out the two boxes it
  // does cross.
  EXPECT_EQ(phys().raycast({0, 0}, {1, 0}, 5.f, eng::Layers::bit(player)).collider, nullptr);
  EXPECT_EQ(phys().raycast({0, 0}, {-1, 0}).collider, nullptr);
}

TEST_F(PhysicsQueryTest, MasksSelectLayers) {
  struct Case {
    eng::LayerMask mask;
    std::vector<std::string> hits;
  };
  // The same line crosses all four boxes in each case, so only the mask decides the result. Hidden
  // shows up under kAllLayers but not under kQueryMask, and an empty mask finds nothing.
  const std::vector<Case> cases = {
      {eng::Layers::bit(ground), {"Near"}},
      {eng::Layers::bit(player), {"Far"}},
      {eng::Layers::bit(ground) | eng::Layers::bit(player), {"Near", "Far"}},
      {eng::kAllLayers, {"Near", "Area", "Far", "Hidden"}},
      {eng::PhysicsSystem::kQueryMask, {"Near", "Area", "Far"}},
      {0, {}},
  };
  for (auto& c : cases) EXPECT_EQ(names(phys().linecastAll({0, 0}, {10, 0}, c.mask)), c.hits) << c.mask;
}

TEST_F(PhysicsQueryTest, BoundedBufferKeepsTheNearest) {
  eng::RaycastHit2D buf[2];
  // Three colliders qualify but the buffer holds two: the count returned is what was written, and
  // Far, the most distant, is the one left out.
  EXPECT_EQ(phys().linecast({0, 0}, {10, 0}, buf), 2);
  EXPECT_EQ(buf[0].collider->gameObject().name(), "Near");
  EXPECT_EQ(buf[1].collider->gameObject().name(), "Area");
  eng::RaycastHit2D one[1];
  EXPECT_EQ(phys().linecast({3, 0}, {10, 0}, one, eng::Layers::bit(player)), 1);
  EXPECT_EQ(one[0].collider->gameObject().name(), "Far");
  EXPECT_EQ(phys().raycast({0, 0}, {1, 0}, 10.f, buf), 2);
}

TEST_F(PhysicsQueryTest, AColliderHoldingTheStartIsHitAtFractionZero) {
  // The start lies inside Near, which ends at x 2.5, so there is no entry face to report. The hit
  // takes the start itself as its point, and its normal is the cast direction reversed.
  auto hits = phys().linecastAll({2.2f, 0.1f}, {10, 0.1f});
  ASSERT_EQ(names(hits), (std::vector<std::string>{"Near", "Area", "Far"}));
  EXPECT_EQ(hits[0].fraction, 0.f);
  EXPECT_EQ(hits[0].distance, 0.f);
  EXPECT_EQ(hits[0].point, (Vec2{2.2f, 0.1f}));
  EXPECT_NEAR(hits[0].normal.x, -1.f, 1e-5f) << "against the cast";
  // The same rule holds for a ray that begins at the centre of a trigger and points out of the
  // row.
  EXPECT_EQ(phys().raycast({4, 0}, {0, 1}).collider->gameObject().name(), "Area");
  EXPECT_EQ(phys().raycast({4, 0}, {0, 1}).fraction, 0.f);
  // A zero-length cast still finds what holds its point.
  EXPECT_EQ(phys().linecast({6, 0}, {6, 0}).collider->gameObject().name(), "Far");
}

TEST_F(PhysicsQueryTest, OverlapsComeNearestFirst) {
  // The circle sits in the gap between Near and Area, 0.5 from both edges, so a radius of 0.4
  // reaches neither.
  EXPECT_EQ(phys().overlapCircle({3, 0}, 0.4f), nullptr);
  // Distance is measured to the edge of a box: from 3.2 Area is 0.3 away and Near 0.7. From 2.9
  // below it is 0.4 to Near and 0.6 to Area, which turns the order round.
  EXPECT_EQ(names(phys().overlapCircleAll({3.2f, 0}, 1.0f)), (std::vector<std::string>{"Area", "Near"}));
  EXPECT_EQ(names(phys().overlapCircleAll({2.9f, 0}, 1.5f)), (std::vector<std::string>{"Near", "Area"}));
  EXPECT_EQ(phys().overlapCircle({2.5f, 0.4f}, 0.5f, eng::Layers::bit(ground))->gameObject().name(), "Near");
  eng::Collider2D* five[5] = {};
  // The buffer has room to spare, so the count tells how many entries are filled.
  EXPECT_EQ(phys().overlapCircle({4, 0}, 10.f, five, eng::kAllLayers), 4);
  EXPECT_EQ(five[0]->gameObject().name(), "Area") << "containing the centre: distance 0";
  eng::Collider2D* two[2] = {};
  // With the default mask three boxes are in reach, and the full buffer keeps Near at 1.5 and Area
  // at 3.5.
  EXPECT_EQ(phys().overlapCircle({0, 0}, 10.f, two), 2);
  EXPECT_EQ(names(std::vector<eng::Collider2D*>(two, two + 2)), (std::vector<std::string>{"Near", "Area"}));
}

TEST_F(PhysicsQueryTest, OverlapPointAndTriggers) {
  EXPECT_EQ(phys().overlapPoint({4.4f, 0.4f})->gameObject().name(), "Area");
  // This point is in the gap between Area, which ends at 4.5, and Far, which starts at 5.5.
  EXPECT_EQ(phys().overlapPoint({5, 0}), nullptr);
  EXPECT_EQ(phys().overlapPoint({8, 0}), nullptr);
  EXPECT_EQ(phys().overlapPoint({8, 0}, eng::kAllLayers)->gameObject().name(), "Hidden");
  // The switch affects point and line queries alike: Area drops out of both although its layer is
  // still in the mask.
  phys().setQueriesHitTriggers(false);
  EXPECT_EQ(phys().overlapPoint({4, 0}), nullptr);
  EXPECT_EQ(names(phys().linecastAll({0, 0}, {10, 0})), (std::vector<std::string>{"Near", "Far"}));
}

TEST_F(PhysicsQueryTest, DisabledCollidersAreNotFound) {
  auto* near = world().find("Near")->get<eng::Collider2D>();
  near->setEnabled(false);
  EXPECT_EQ(names(phys().linecastAll({0, 0}, {10, 0})), (std::vector<std::string>{"Area", "Far"}));
  // Enabling it again makes the same collider object findable at once, with no step in between.
  near->setEnabled(true);
  EXPECT_EQ(phys().linecast({0, 0}, {10, 0}).collider, near);
}

TEST_F(PhysicsQueryTest, QueriesSeeCodeMovesAfterSync) {
  auto& far = *world().find("Far");
  // Far now covers 0.5 to 1.5, in front of Near, but queries still use the old place until the
  // transforms are synced.
  far.transform().setPosition({1, 0, 0});
  EXPECT_EQ(phys().linecast({0, 0}, {10, 0}).collider->gameObject().name(), "Near") << "until synced";
  phys().syncTransforms();
  EXPECT_EQ(phys().linecast({0, 0}, {10, 0}).collider->gameObject().name(), "Far");
}

TEST_F(PhysicsTest, TapReachesTheTopmostColliderObject) {
  auto& back = staticBox("Back", {0, 0}, {4, 4});
  auto& front = staticBox("Front", {0, 0}, {1, 1}, true);
  // Both boxes cover the origin, so depth decides which one gets the tap: the object with the
  // smaller z is on top.
  front.transform().setPosition({0, 0, -1});
  record(back);
  record(front);
  // The first point is inside both boxes and goes to Front alone, even though Front is a trigger.
  // The second is beyond Front's edge at 0.5 but within Back's at 2, and the third misses both.
  EXPECT_TRUE(phys().tapAt({0.2f, 0.2f}));
  EXPECT_TRUE(phys().tapAt({1.5f, 0}));
  EXPECT_FALSE(phys().tapAt({3, 0}));
  EXPECT_EQ(log.plain(), (std::vector<std::string>{"Front tap", "Back tap"}));
}

// A crowd on one layer and a few colliders on another: a mask naming only the few is answered
// by testing those directly, and must give what walking the whole world gives.
TEST_F(PhysicsQueryTest, MaskedFewAnswerAsTheWholeWorldDoes) {
  // Sixty triggers are built in the row and then lifted to y 3, clear of the line along y 0.
  const int crowd = eng::layers().define("Crowd");
  for (int i = 0; i < 60; ++i)
    place(("C" + std::to_string(i)).c_str(), 0.5f * float(i), crowd, true).transform().setPosition({0.5f * float(i), 3, 0});
  // The step lets the physics take over the moved positions before the queries below.
  steps(1);
  const eng::LayerMask few = eng::Layers::bit(player) | eng::Layers::bit(ground);
  EXPECT_EQ(names(phys().linecastAll({0, 0}, {10, 0}, few)), (std::vector<std::string>{"Near", "Far"}));
  EXPECT_EQ(phys().linecast({0, 0}, {10, 0}, eng::Layers::bit(player)).collider->gameObject().name(), "Far");
  eng::RaycastHit2D one[1];
  // Cast from x 10 towards the origin, the line meets Far at its right edge, 6.5, so the distance
  // is 3.5.
  ASSERT_EQ(phys().linecast({10, 0}, {0, 0}, std::span(one), few), 1);
  EXPECT_EQ(one[0].collider->gameObject().name(), "Far") << "nearest first from the other end";
  EXPECT_NEAR(one[0].distance, 3.5f, 0.02f);
  // Starting inside counts, at distance 0.
  auto inside = phys().linecastAll({6, 0}, {6, 5}, few);
  // The line also climbs through the crowd at y 3, so a single hit shows that the mask holds here
  // as well.
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0].distance, 0.f);
  // Near's edge at 2.5 and Far's at 5.5 are both 1.5 from the centre, so the expected order also
  // fixes how a tie comes out.
  EXPECT_EQ(names(phys().overlapCircleAll({4, 0}, 2.2f, few)), (std::vector<std::string>{"Near", "Far"}));
  EXPECT_EQ(phys().overlapPoint({6.2f, 0.2f}, few)->gameObject().name(), "Far");
  EXPECT_EQ(phys().overlapPoint({4, 0}, few), nullptr);

  // The crowd's own layer is large: the tree answers, with the same rules.
  auto crowdHits = phys().linecastAll({-1, 3}, {40, 3}, eng::Layers::bit(crowd));
  // The line runs from x -1 to 40 and the crowd spans -0.5 to 30, so all sixty are crossed. Their
  // left edges are 0.5 apart, which leaves no ties in the order.
  ASSERT_EQ(crowdHits.size(), 60u);
  EXPECT_EQ(crowdHits[0].collider->gameObject().name(), "C0");
  EXPECT_EQ(crowdHits[59].collider->gameObject().name(), "C59");

  // A layer changed since the last step is already seen by the next query.
  world().find("Hidden")->setLayer(player);
  // The two changes work in opposite directions: Hidden enters the mask and Near leaves it, with
  // no step or sync before the query.
  world().find("Near")->setLayer(crowd);
  EXPECT_EQ(names(phys().linecastAll({0, 0}, {10, 0}, few)), (std::vector<std::string>{"Far", "Hidden"}));
  // A disabled collider is skipped on the direct path too.
  world().find("Far")->get<eng::BoxCollider2D>()->setEnabled(false);
  EXPECT_EQ(names(phys().linecastAll({0, 0}, {10, 0}, few)), (std::vector<std::string>{"Hidden"}));
}
