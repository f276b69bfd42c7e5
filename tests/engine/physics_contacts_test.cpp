// Contact calls: trigger enter/stay/exit and collision enter/exit, who receives them, and what
// switching colliders on and off does.
#include <functional>
#include <map>

#include "physics_fixture.hpp"

using eng::Vec2;
using physics_test::PhysicsTest;
using physics_test::Recorder;

namespace {

// Runs small physics scenes step by step and compares the contact calls they cause with the
// expected ones. Recorders on the chosen objects write into one log shared by the whole test, so
// it shows the order between receivers as well as who was called. A line reads receiver, kind and
// other object, then " @" and the frame; linesOf splits out one receiver's lines and
// expectEnterStaysExit uses them to check a whole pass through a trigger. Tests with several
// phases clear the log between them, so that counts cover only what follows.
struct Stamped {
  std::string text;
  std::uint64_t frame;
};

// Keeps log order. The space added to the receiver's name makes the prefix test match whole names,
// so "Z1" would not pick up lines of a "Z10".
std::vector<Stamped> linesOf(const physics_test::CallLog& log, const std::string& receiver) {
  std::vector<Stamped> out;
  for (auto& l : log.lines)
    if (l.rfind(receiver + " ", 0) == 0) {
      auto at = l.find(" @");
      // Skips the two characters of " @" to reach the number, so "Area enter Ball @18" gives the
      // text "Area enter Ball" and frame 18. Each line must carry a frame stamp.
      out.push_back({l.substr(0, at), std::stoull(l.substr(at + 2))});
    }
  return out;
}

// Enter at some frame, one stay on every later frame, exit, and nothing after.
void expectEnterStaysExit(const physics_test::CallLog& log, const std::string& self, const std::string& other) {
  // Holds each call self received since the log was last cleared, so a second object touching self
  // would break the sequence checked below.
  auto v = linesOf(log, self);
  // An enter, at least one stay and an exit. The assert also guards front(), back() and v.size() -
  // 2 below; when it fails it leaves only this helper, and the calling test goes on.
  ASSERT_GE(v.size(), 3u) << self;
  EXPECT_EQ(v.front().text, self + " enter " + other);
  EXPECT_EQ(v.back().text, self + " exit " + other);
  for (std::size_t i = 1; i + 1 < v.size(); ++i) {
    EXPECT_EQ(v[i].text, self + " stay " + other) << "line " << i;
    EXPECT_EQ(v[i].frame, v.front().frame + i) << "one stay per step, none on the enter step";
  }
  // The exit takes the place of the stay on the first step apart: last stay on 42, exit on 43.
  EXPECT_EQ(v.back().frame, v[v.size() - 2].frame + 1);
}

}  // namespace

// The ball's centre is inside the area's reach from x = -1.25 to 1.25, half of both widths added.
// Starting at -3 it covers 7 m in 70 steps, so it is well past the far side before the log is
// read.
TEST_F(PhysicsTest, TriggerEnterStaysOncePerStepThenExits) {
  auto& area = staticBox("Area", {0, 0}, {2, 2}, true);
  record(area);
  auto& ball = dynamicBox("Ball", {-3, 0}, {0.5f, 0.5f});
  record(ball);
  ball.get<eng::Body2D>()->setVelocity({5, 0});
  steps(70);
  expectEnterStaysExit(log, "Area", "Ball");
  expectEnterStaysExit(log, "Ball", "Area");
  // 2.5 m of overlap at 0.1 m per step.
  EXPECT_NEAR(double(linesOf(log, "Area").size()), 27.0, 2.0);
  // Both sides hear of the enter on the same step.
  EXPECT_EQ(linesOf(log, "Area").front().frame, linesOf(log, "Ball").front().frame);
}

TEST_F(PhysicsTest, ExitsWhenSwitchedOffAndEntersAgainAfterTheNextStep) {
  struct Case {
    const char* name;
    // Called with on = false to break the contact and with on = true to restore it; each case uses
    // only the object it switches.
    std::function<void(eng::GameObject& area, eng::GameObject& parent, eng::GameObject& ball, bool on)> set;
    std::vector<std::string> atOnce;  // calls made by the switch itself
  };
  // A disabled collider leaves its object active, so both sides hear the exit. An object that is
  // inactive, by itself or through its parent, gets no call, and only the other side hears it.
  const std::vector<Case> cases = {
      {"area collider disabled",
       [](auto& a, auto&, auto&, bool on) { a.template get<eng::Collider2D>()->setEnabled(on); },
       {"Area exit Ball", "Ball exit Area"}},
      {"area object deactivated", [](auto& a, auto&, auto&, bool on) { a.setActive(on); }, {"Ball exit Area"}},
      {"area's parent deactivated", [](auto&, auto& p, auto&, bool on) { p.setActive(on); }, {"Ball exit Area"}},
      {"ball object deactivated", [](auto&, auto&, auto& b, bool on) { b.setActive(on); }, {"Area exit Ball"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case ends with area and ball still touching. Clearing the scene before the log
    // drops any calls the teardown makes.
    world().clearScene();
    log.clear();
    auto& parent = object("Parent", {0, 0});
    auto& area = object("Area", {0, 0}, &parent);
    area.add<eng::BoxCollider2D>(Vec2{2, 2}).setTrigger(true);
    record(area);
    auto& ball = dynamicBox("Ball", {0, 0}, {0.5f, 0.5f});
    record(ball);
    // Three steps with the ball inside from the start: the enter on the first, stays on the second
    // and third.
    steps(3);
    ASSERT_EQ(log.count("Area enter Ball"), 1u);
    ASSERT_EQ(log.count("Area stay Ball"), 2u);

    log.clear();
    c.set(area, parent, ball, false);
    // Read before any step has run, so the exits must come from inside the switching call itself.
    EXPECT_EQ(log.plain(), c.atOnce);
    steps(3);
    EXPECT_EQ(log.plain(), c.atOnce) << "nothing while off";

    log.clear();
    c.set(area, parent, ball, true);
    EXPECT_TRUE(log.lines.empty()) << "enters wait for a step";
    steps(1);
    EXPECT_EQ(log.count("Area enter Ball"), 1u);
    EXPECT_EQ(log.count("Ball enter Area"), 1u);
    // Just the two enters: no stay on the step of an enter, and no late exit.
    EXPECT_EQ(log.lines.size(), 2u);
  }
}

// The child's area has no body of its own and belongs to the boss's body, so its trigger calls go
// to Reach first and then to Boss. The player's centre gets to the area at x = 1.75 and to the
// boss's solid box at x = 0.5, so one approach gives both the trigger and the collision.
TEST_F(PhysicsTest, CallsReachTheBodyOwnerAfterTheColliderObject) {
  auto& boss = object("Boss", {0, 0});
  boss.add<eng::Body2D>(eng::BodyType::Kinematic);
  boss.add<eng::BoxCollider2D>(Vec2{0.5f, 0.5f});
  record(boss);
  auto& reach = object("Reach", {0, 0}, &boss);
  reach.add<eng::CircleCollider2D>(1.5f).setTrigger(true);
  record(reach);
  auto& player = dynamicBox("Player", {4, 0}, {0.5f, 0.5f});
  record(player);
  player.get<eng::Body2D>()->setVelocity({-5, 0});
  steps(40);

  EXPECT_EQ(log.count("Reach enter Player"), 1u);
  EXPECT_EQ(log.count("Boss enter Player"), 1u) << "the owner hears its child's area once";
  // The player is told of the object holding the collider, not of the one owning the body.
  EXPECT_EQ(log.count("Player enter Reach"), 1u);
  EXPECT_EQ(log.count("Boss stay Player"), log.count("Reach stay Player"));
  auto p = log.plain();
  // Gives the index of the first match, or the log's size when there is none. The counts checked
  // above make sure both lines exist before their order is compared.
  auto first = [&](const std::string& s) { return std::find(p.begin(), p.end(), s) - p.begin(); };
  EXPECT_LT(first("Reach enter Player"), first("Boss enter Player"));
  // The boss's own solid box: a collision for the boss object, not for its child.
  EXPECT_EQ(log.count("Boss hit Player"), 1u);
  EXPECT_EQ(log.count("Player hit Boss"), 1u);
  EXPECT_EQ(log.count("Reach hit Player"), 0u);
  EXPECT_EQ(boss.get<Recorder>()->lastCollision.self, boss.get<eng::Collider2D>());
}

TEST_F(PhysicsTest, MovingShapesMeetWhatTheyShould) {
  enum class Mover { Dynamic, Kinematic, Transform };
  struct Case {
    const char* name;
    Mover mover;
    bool moverTrigger;
    bool targetTrigger;
    bool meets;
  };
  // With a trigger on either side a moving shape is reported however it is moved. Two solids
  // without a dynamic body between them are not, which is what the last two rows check.
  const std::vector<Case> cases = {
      {"dynamic trigger, static trigger", Mover::Dynamic, true, true, true},
      {"dynamic trigger, static solid", Mover::Dynamic, true, false, true},
      {"bullet moved by transform, static wall", Mover::Transform, true, false, true},
      {"bullet moved by transform, static trigger", Mover::Transform, true, true, true},
      {"kinematic trigger, static wall", Mover::Kinematic, true, false, true},
      {"kinematic solid, static trigger", Mover::Kinematic, false, true, true},
      {"kinematic solid, static wall", Mover::Kinematic, false, false, false},
      {"solid moved by transform, static wall", Mover::Transform, false, false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    world().clearScene();
    log.clear();
    record(staticBox("Wall", {0, 0}, {1, 1}, c.targetTrigger));
    auto& shot = object("Shot", {-3, 0});
    // The Transform mover gets no body at all, only a collider that the loop below shifts.
    if (c.mover != Mover::Transform) {
      auto& b = shot.add<eng::Body2D>(c.mover == Mover::Kinematic ? eng::BodyType::Kinematic : eng::BodyType::Dynamic);
      b.setGravityScale(0);
      b.setVelocity({5, 0});
    }
    shot.add<eng::CircleCollider2D>(0.2f).setTrigger(c.moverTrigger);
    record(shot);
    for (int i = 0; i < 60; ++i) {
      // Moves before the step so that the step sees the new place. 0.1 m a step matches the 5 m/s
      // of the other movers, so all shots go from x = -3 to about 3 and clear the wall, which they
      // overlap within 0.7 m of its centre.
      if (c.mover == Mover::Transform) shot.transform().translate({0.1f, 0, 0}, eng::Space::World);
      steps(1);
    }
    if (c.meets) {
      expectEnterStaysExit(log, "Wall", "Shot");
      expectEnterStaysExit(log, "Shot", "Wall");
    } else {
      // Covers collision calls too: a solid passing through the wall gives no hit either.
      EXPECT_TRUE(log.lines.empty());
    }
  }
}

// A sleeping target must still hear a shot that code moves into it, whether or not the shot has a
// body. The shot is created 3 m away, out of touch, so that creating it does not start the
// contact.
TEST_F(PhysicsTest, ShotsPlacedByCodeMeetTargetsThatFellAsleep) {
  for (bool withBody : {false, true}) {
    SCOPED_TRACE(withBody ? "kinematic sensor placed by code" : "bodyless sensor placed by code");
    world().clearScene();
    log.clear();
    auto& target = dynamicBox("Zombie", {0, 0}, {1, 2});
    steps(60);
    ASSERT_FALSE(target.get<eng::Body2D>()->isAwake()) << "a target standing still goes to sleep";
    auto& shot = object("Shot", {-3, 0});
    if (withBody) shot.add<eng::Body2D>(eng::BodyType::Kinematic);
    shot.add<eng::CircleCollider2D>(0.1f).setTrigger(true);
    record(target);
    steps(60);  // the shot's own body falls asleep too before it is fired
    for (int i = 0; i < 60; ++i) {
      shot.transform().translate({0.1f, 0, 0}, eng::Space::World);
      steps(1);
    }
    expectEnterStaysExit(log, "Zombie", "Shot");
  }
}

// Neither object has a body and neither moves, so the overlap goes unreported although one of them
// is a trigger.
TEST_F(PhysicsTest, SceneryPlacedOverlappingReportsNothing) {
  record(staticBox("Ground", {0, 0}, {4, 1}));
  record(staticBox("Zone", {0, 0}, {1, 3}, true));
  steps(5);
  EXPECT_TRUE(log.lines.empty());
}

// Both areas lie in the same place, so the bullet reaches them on the same step and a second enter
// is due when its first handler runs. Destroying the bullet there must stop that call and the
// later exit, leaving one line.
TEST_F(PhysicsTest, ReceiverDestroyedByAnEarlierCallGetsNoLaterOne) {
  auto& z1 = staticBox("Z1", {0, 0}, {1, 1}, true);
  auto& z2 = staticBox("Z2", {0, 0}, {1, 1}, true);
  record(z1);
  record(z2);
  auto& bullet = dynamicBox("Bullet", {-2, 0}, {0.2f, 0.2f}, false, true);
  bullet.get<eng::Body2D>()->setVelocity({10, 0});
  Recorder& br = record(bullet);
  br.then = [&](const std::string&, eng::Collider2D&) { world().destroy(&bullet); };
  steps(30);
  EXPECT_EQ(linesOf(log, "Bullet").size(), 1u);
  // The bullet's collider stays until the frame ends; then both areas hear it leave.
  EXPECT_EQ(log.count("Z1 enter Bullet"), 1u);
  EXPECT_EQ(log.count("Z1 exit Bullet"), 1u);
  EXPECT_EQ(log.count("Z2 exit Bullet"), 1u);
  EXPECT_EQ(log.count("Z1 stay Bullet"), 0u);
}

// Unlike destroying, deactivating takes the collider out at once, in the middle of delivery. Z1
// has already heard the enter and so gets its exit from inside the handler; the pair with Z2 is
// dropped before either side hears of it.
TEST_F(PhysicsTest, ColliderSwitchedOffByAnEarlierCallDropsItsPendingOnes) {
  auto& z1 = staticBox("Z1", {0, 0}, {1, 1}, true);
  auto& z2 = staticBox("Z2", {0, 0}, {1, 1}, true);
  record(z1);
  record(z2);
  auto& bullet = dynamicBox("Bullet", {-2, 0}, {0.2f, 0.2f}, false, true);
  bullet.get<eng::Body2D>()->setVelocity({10, 0});
  record(bullet).then = [&](const std::string& kind, eng::Collider2D&) {
    if (kind == "enter") bullet.setActive(false);  // back to its pool
  };
  steps(30);
  EXPECT_EQ(log.plain(), (std::vector<std::string>{"Z1 enter Bullet", "Bullet enter Z1", "Z1 exit Bullet"}))
      << "Z2 never heard of the bullet, so it gets no exit either";
}

TEST_F(PhysicsTest, BehaviourDestroyedMidStepMissesTheRestOfTheStep) {
  auto& z1 = staticBox("Z1", {0, 0}, {1, 1}, true);
  auto& z2 = staticBox("Z2", {0, 0}, {1, 1}, true);
  // Z1 hears of the bullet before Z2 does, so Z2 is marked for destruction while its own enter is
  // still waiting.
  record(z1).then = [&](const std::string& kind, eng::Collider2D&) {
    if (kind == "enter") world().destroy(&z2);
  };
  record(z2);
  auto& bullet = dynamicBox("Bullet", {-2, 0}, {0.2f, 0.2f}, false, true);
  bullet.get<eng::Body2D>()->setVelocity({10, 0});
  record(bullet);
  steps(20);
  EXPECT_EQ(log.count("Z1 enter Bullet"), 1u);
  EXPECT_TRUE(linesOf(log, "Z2").empty());
  // Z2's collider outlives its behaviours' calls until the frame ends, so the bullet still gets a
  // matched enter and exit.
  EXPECT_EQ(log.count("Bullet enter Z2"), 1u);
  EXPECT_EQ(log.count("Bullet exit Z2"), 1u) << "Z2 went at the end of the frame";
}

// The crate falls 1 m and comes to rest on the ground's top at y = -0.5, with its centre at 0. The
// exact log comparison also shows that a resting solid contact makes no call per step.
TEST_F(PhysicsTest, CollisionEnterCarriesTheContactAndExitFollowsSeparation) {
  auto& ground = staticBox("Ground", {0, -1}, {10, 1});
  Recorder& gr = record(ground);
  auto& crate = dynamicBox("Crate", {0, 1}, {1, 1}, true);
  Recorder& cr = record(crate);
  steps(60);
  EXPECT_EQ(log.plain(), (std::vector<std::string>{"Ground hit Crate", "Crate hit Ground"}));
  const eng::Collision2D& c = cr.lastCollision;
  EXPECT_EQ(c.other, ground.get<eng::Collider2D>());
  // Each receiver gets the contact from its own side: self is its collider, and the normal points
  // from the other towards it, so the ground's copy has the opposite sign.
  EXPECT_EQ(c.self, crate.get<eng::Collider2D>());
  EXPECT_NEAR(c.normal.y, 1.f, 1e-4f) << "from the ground towards the crate";
  EXPECT_GT(c.relativeVelocity.y, 1.f) << "the ground rushing up at a falling crate";
  // A box landing flat touches along an edge, given as two points at the height of the ground's
  // top.
  EXPECT_EQ(c.pointCount, 2);
  EXPECT_NEAR(c.points[0].y, -0.5f, 0.02f);
  EXPECT_NEAR(gr.lastCollision.normal.y, -1.f, 1e-4f);
  EXPECT_TRUE(crate.get<eng::Collider2D>()->isTouching(*ground.get<eng::Collider2D>()));
  EXPECT_NEAR(crate.transform().position().y, 0.0f, 0.02f);

  log.clear();
  // Moving the crate away by its transform ends the contact on the next step, not at the call.
  crate.transform().setPosition({0, 5, 0});
  steps(1);
  EXPECT_EQ(log.plain(), (std::vector<std::string>{"Ground unhit Crate", "Crate unhit Ground"}));
  EXPECT_FALSE(crate.get<eng::Collider2D>()->isTouching(*ground.get<eng::Collider2D>()));
}

TEST_F(PhysicsTest, SwitchingTheTriggerFlagChangesTheKindOfContact) {
  auto& area = staticBox("Car", {0, 0}, {2, 2}, true);
  record(area);
  auto& ball = dynamicBox("Ball", {0, 0.5f}, {0.5f, 0.5f});
  record(ball);
  steps(2);
  ASSERT_EQ(log.count("Car enter Ball"), 1u);
  log.clear();
  area.get<eng::Collider2D>()->setTrigger(false);
  // No step has run yet, so the pair still counts as touching; the calls for the change come with
  // the next step, exits before hits.
  EXPECT_TRUE(area.get<eng::Collider2D>()->isTouching(*ball.get<eng::Collider2D>()));
  steps(1);
  EXPECT_EQ(log.plain(), (std::vector<std::string>{"Car exit Ball", "Ball exit Car", "Car hit Ball", "Ball hit Car"}));
}

TEST_F(PhysicsTest, ContactCallsComeAfterTheStepWithTransformsWrittenBack) {
  auto& area = staticBox("Area", {0, 0}, {2, 2}, true);
  auto& ball = dynamicBox("Ball", {-1.6f, 0}, {0.5f, 0.5f});
  ball.get<eng::Body2D>()->setVelocity({5, 0});
  bool inStep = false;
  // The starting values differ on purpose: if the handler never ran, the comparison at the end
  // would fail.
  float seenX = 0, bodyX = 1;
  record(area).then = [&](const std::string& kind, eng::Collider2D&) {
    if (kind != "enter") return;
    inStep = eng::time().inStep();
    seenX = ball.transform().position().x;
    bodyX = ball.get<eng::Body2D>()->position().x;
  };
  steps(10);
  EXPECT_TRUE(inStep) << "delivered within the engine's physics phase";
  // Exact equality is meant: the transform must already hold the body's new position when the call
  // arrives.
  EXPECT_EQ(seenX, bodyX);
}

TEST_F(PhysicsTest, StaysGoOnWhileTheBodySleeps) {
  record(staticBox("Area", {0, 0}, {2, 2}, true));
  auto& ball = dynamicBox("Ball", {0, 0}, {0.5f, 0.5f});
  steps(100);
  EXPECT_FALSE(ball.get<eng::Body2D>()->isAwake());
  // One enter and then a stay on each of the other 99 steps, including those after the ball fell
  // asleep.
  EXPECT_EQ(log.count("Area stay Ball"), 99u);
}

TEST_F(PhysicsTest, ContactsCarryOnThroughTypeSwitchesAndNewBodies) {
  // A boss turns kinematic for a jump and back; its child area stays in the hazard all along.
  record(staticBox("Hazard", {0, 0}, {4, 4}, true));
  auto& boss = dynamicBox("Boss", {0, 0}, {1, 1});
  auto& area = object("Area", {0.5f, 0}, &boss);
  area.add<eng::CircleCollider2D>(0.5f).setTrigger(true);
  steps(2);
  ASSERT_EQ(log.count("Hazard enter Area"), 1u);
  ASSERT_EQ(log.count("Hazard enter Boss"), 1u);
  log.clear();
  auto& body = *boss.get<eng::Body2D>();
  body.setType(eng::BodyType::Kinematic);
  steps(3);
  body.setType(eng::BodyType::Dynamic);
  steps(3);
  // Three steps as kinematic and three as dynamic give six stays for each of the two colliders, 12
  // lines in all. An exit and enter pair at a switch would change the total.
  EXPECT_EQ(log.count("Hazard stay Area"), 6u);
  EXPECT_EQ(log.count("Hazard stay Boss"), 6u);
  EXPECT_EQ(log.lines.size(), 12u) << "no exits or enters";
  // A crate placed in the hazard gets a body later: its shapes move over without calls.
  auto& crate = staticBox("Crate", {-1, -1}, {0.5f, 0.5f});
  steps(2);
  ASSERT_EQ(log.count("Hazard enter Crate"), 0u) << "two pieces of scenery";
  // The new body makes the crate's existing collider a moving one, so the overlap that was ignored
  // as scenery now counts. Without gravity the crate stays in place.
  crate.add<eng::Body2D>().setGravityScale(0);
  log.clear();
  steps(2);
  EXPECT_EQ(log.count("Hazard enter Crate"), 1u);
  EXPECT_EQ(log.count("Hazard exit Crate"), 0u);
}
