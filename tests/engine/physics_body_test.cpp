// Bodies: transform sync both ways, types, velocity, mass, forces, moves; collider geometry
// that follows mirroring; one-way platforms and chains.
#include <cmath>

#include "physics_fixture.hpp"

using eng::Vec2;
using eng::Vec3;
using physics_test::PhysicsTest;

TEST_F(PhysicsTest, DynamicBodiesWriteTheirPoseBackAndKeepZ) {
  auto& crate = object("Crate", {1, 2});
  crate.transform().setPosition({1, 2, 5});
  crate.add<eng::Body2D>();
  crate.add<eng::BoxCollider2D>();
  // A step is 0.02 seconds, so 50 make one second. The wide tolerance on y leaves room for
  // stepping error: adding gravity before each of 50 moves gives a fall of 5.00, against 4.905 by
  // the formula.
  steps(50);
  Vec3 p = crate.transform().position();
  EXPECT_NEAR(p.y, 2 - 0.5f * 9.81f * 1.0f, 0.12f) << "a second of free fall";
  EXPECT_EQ(p.x, 1.f);
  EXPECT_EQ(p.z, 5.f);
  // Transform and body must agree exactly, as the pose is written back after the step.
  EXPECT_EQ(crate.get<eng::Body2D>()->position(), p.xy());
  EXPECT_NEAR(crate.get<eng::Body2D>()->velocity().y, -9.81f, 0.01f);
}

TEST_F(PhysicsTest, TransformMovedByCodePlacesTheBody) {
  auto& g = dynamicBox("Mover", {0, 0}, {1, 1});
  steps(1);
  g.transform().setPosition({3, 4, 0});
  // The body does not follow the transform at once; code that moves an object and then reads the
  // body sees the old place until a step has run.
  EXPECT_EQ(g.get<eng::Body2D>()->position(), (Vec2{0, 0})) << "placed at the next step";
  steps(1);
  EXPECT_EQ(g.get<eng::Body2D>()->position(), (Vec2{3, 4}));
  // Under a parent that moves, the body follows the parent.
  auto& lift = object("Lift", {0, 0});
  // The object keeps its place at (3, 4) under the new parent, so raising the lift by 1 gives (3,
  // 5) though the object's own transform was not touched.
  g.setParent(&lift);
  lift.transform().setPosition({0, 1, 0});
  steps(1);
  EXPECT_EQ(g.get<eng::Body2D>()->position(), (Vec2{3, 5}));
}

TEST_F(PhysicsTest, BodyTypesSwitchAtRunTime) {
  auto& z = object("Zombie", {0, 0});
  auto& b = z.add<eng::Body2D>();
  z.add<eng::BoxCollider2D>();
  steps(10);
  float y0 = z.transform().position().y;
  EXPECT_LT(y0, -0.1f);
  b.setType(eng::BodyType::Static);  // death
  steps(10);
  EXPECT_EQ(z.transform().position().y, y0);
  // The speed gathered in the fall is dropped with the switch to static.
  EXPECT_EQ(b.velocity(), (Vec2{0, 0}));
  b.setType(eng::BodyType::Kinematic);
  b.setVelocity({1, 0});
  steps(10);
  // 1 unit per second over 10 steps of 0.02 seconds is 0.2.
  EXPECT_NEAR(z.transform().position().x, 0.2f, 1e-4f);
  EXPECT_EQ(z.transform().position().y, y0) << "kinematic bodies ignore gravity";
  b.setType(eng::BodyType::Dynamic);
  steps(10);
  EXPECT_LT(z.transform().position().y, y0);
}

// A body held where it stands (a zombie whose ground is not there yet) neither falls nor moves,
// keeps its own type through changes made meanwhile, and is still hit by what passes it.
TEST_F(PhysicsTest, HeldBodiesStandStillKeepTheirOwnTypeAndStillMeetTriggers) {
  auto& z = object("Zombie", {0, 0});
  auto& b = z.add<eng::Body2D>();
  z.add<eng::BoxCollider2D>(Vec2{0.5f, 1.8f});
  // Recording starts before the shot exists, so its enter event is sure to be in the log.
  record(z);
  b.setHeld(true);
  b.setVelocity({2, 0});
  steps(20);
  EXPECT_EQ(z.transform().position().xy(), (Vec2{0, 0})) << "neither gravity nor its own walk moves it";
  // The velocity set while held reads as zero, so code has to set it again after letting go, as
  // happens further down.
  EXPECT_EQ(b.velocity(), (Vec2{0, 0}));
  EXPECT_EQ(b.type(), eng::BodyType::Dynamic) << "held is not a type of its own";
  // A shot flying through it still reaches it.
  auto& shot = dynamicBox("Shot", {-3, 0}, {0.2f, 0.2f}, false, true);
  // At 20 units per second, 20 steps carry the shot 8 units, from -3 to 5, right across the zombie
  // at 0. Exactly one enter is expected.
  shot.get<eng::Body2D>()->setVelocity({20, 0});
  steps(20);
  EXPECT_EQ(log.count("Zombie enter Shot"), 1u);
  world().destroy(&shot);
  // Switched to kinematic while held, it is still held; let go, it is kinematic.
  b.setType(eng::BodyType::Kinematic);
  steps(5);
  EXPECT_EQ(z.transform().position().xy(), (Vec2{0, 0}));
  b.setHeld(false);
  b.setVelocity({1, 0});
  steps(10);
  // Ten steps at 1 unit per second. The 2 set during the hold would have given 0.4.
  EXPECT_NEAR(z.transform().position().x, 0.2f, 1e-4f);
  EXPECT_EQ(z.transform().position().y, 0.f) << "kinematic: no gravity";
  b.setType(eng::BodyType::Dynamic);
  steps(10);
  EXPECT_LT(z.transform().position().y, -0.1f) << "and dynamic again, it falls";
  // A body held before it enters the world enters held.
  auto& late = object("Late", {5, 0});
  auto& lb = late.add<eng::Body2D>();
  lb.setHeld(true);
  late.add<eng::BoxCollider2D>();
  steps(10);
  EXPECT_EQ(late.transform().position().y, 0.f);
}

TEST_F(PhysicsTest, AngularVelocityIsDegreesPerSecond) {
  auto& wheel = object("Wheel", {0, 0});
  auto& b = wheel.add<eng::Body2D>();
  // Gravity and damping are off so that nothing changes the spin: 90 degrees per second for 50
  // steps is a quarter turn.
  b.setGravityScale(0);
  b.setAngularDamping(0);
  wheel.add<eng::CircleCollider2D>();
  b.setAngularVelocity(90);
  EXPECT_FLOAT_EQ(b.angularVelocity(), 90);
  steps(50);
  EXPECT_NEAR(b.rotation(), 90.f, 0.01f);
  EXPECT_NEAR(wheel.transform().eulerAngles().z, 90.f, 0.01f);
}

TEST_F(PhysicsTest, MassImpulseAndForce) {
  auto& g = object("Grenade", {0, 0});
  auto& b = g.add<eng::Body2D>();
  b.setGravityScale(0);
  // The box has an area of 9, so a mass of 1 shows that the collider's size is not used until
  // setAutoMass near the end.
  g.add<eng::BoxCollider2D>(Vec2{3, 3});
  EXPECT_FLOAT_EQ(b.mass(), 1) << "set, not from the collider's size";
  b.setMass(2);
  EXPECT_FLOAT_EQ(b.mass(), 2);
  b.addImpulse({4, 0});
  // An impulse changes the velocity at once, without a step: 4 over a mass of 2 is 2.
  EXPECT_FLOAT_EQ(b.velocity().x, 2);
  b.setVelocity({0, 0});
  b.addForce({100, 0});
  steps(1);
  // A force waits for the step: 100 over 2, times 0.02 seconds, is 1. After the second step the
  // speed is still 1, where a lasting force would have made it 2.
  EXPECT_NEAR(b.velocity().x, 100.f / 2 * 0.02f, 1e-5f);
  steps(1);
  EXPECT_NEAR(b.velocity().x, 1.f, 1e-5f) << "a force lasts one step";
  b.setAutoMass(true);
  EXPECT_NEAR(b.mass(), 9.f, 0.1f) << "area times density";
}

TEST_F(PhysicsTest, GravityScaleAndWorldGravity) {
  auto& g = dynamicBox("Float", {0, 0}, {1, 1}, true);
  g.get<eng::Body2D>()->setGravityScale(0);
  EXPECT_EQ(phys().gravity(), (Vec2{0, -9.81f}));
  phys().setGravity({0, -20});
  steps(10);
  EXPECT_EQ(g.transform().position().y, 0.f);
  g.get<eng::Body2D>()->setGravityScale(0.5f);
  steps(1);
  // Scale 0.5 of the new world gravity -20 is -10, and one step of 0.02 seconds adds -0.2. The ten
  // steps at scale 0 left no speed behind.
  EXPECT_NEAR(g.get<eng::Body2D>()->velocity().y, -10.f * 0.02f, 1e-5f);
}

TEST_F(PhysicsTest, MovePositionArrivesAtTheNextStepAndKeepsVelocity) {
  auto& p = dynamicBox("Player", {0, 0}, {0.5f, 1}, true);
  auto& b = *p.get<eng::Body2D>();
  b.setVelocity({0, -1});
  b.movePosition({0.5f, 1.5f});
  EXPECT_EQ(b.position(), (Vec2{0, 0}));
  steps(1);
  EXPECT_NEAR(b.position().x, 0.5f, 1e-4f);
  EXPECT_NEAR(b.position().y, 1.5f, 1e-4f);
  // Covering the distance in one step takes a speed of about 79, which must not stay with the
  // body; it has the velocity it had before the move.
  EXPECT_EQ(b.velocity(), (Vec2{0, -1}));
  // Further than the solver moves a body in one step: placed outright.
  b.movePosition({0.5f, 6});
  steps(1);
  EXPECT_NEAR(b.position().y, 6.f, 1e-4f);
  EXPECT_EQ(b.velocity(), (Vec2{0, -1}));
  // Stopped by what is in the way.
  staticBox("Wall", {2, 6}, {1, 4});
  b.setVelocity({0, 0});
  b.setGravityScale(0);
  // Each move starts from where the body really is, so a blocked one does not add up. Unhindered,
  // ten moves of 0.5 would end at 5.5; the wall's face is at 1.5, and half the player's width
  // leaves the centre at 1.25.
  for (int i = 0; i < 10; ++i) {
    b.movePosition(b.position() + Vec2{0.5f, 0});
    steps(1);
  }
  EXPECT_NEAR(b.position().x, 2 - 0.5f - 0.25f, 0.03f);
}

TEST_F(PhysicsTest, FreezeRotationKeepsTheAngle) {
  for (bool frozen : {false, true}) {
    SCOPED_TRACE(frozen);
    // Both passes share one world, so the crate and ledge of the first have to go.
    world().clearScene();
    staticBox("Ledge", {-0.5f, -0.5f}, {1, 1});
    // Most of the crate hangs past the ledge's edge.
    auto& crate = object("Crate", {0.3f, 0.5f});
    // The ledge ends at x = 0 and the crate's centre is at 0.3, so its weight tips it over unless
    // rotation is frozen. The check below asks for a tilt of over 5 degrees in exactly that case.
    auto& b = crate.add<eng::Body2D>();
    b.setFreezeRotation(frozen);
    crate.add<eng::BoxCollider2D>();
    steps(60);
    EXPECT_EQ(std::fabs(b.rotation()) > 5.f, !frozen);
    if (frozen) {
      EXPECT_EQ(crate.transform().eulerAngles().z, 0.f);
    }
  }
}

TEST_F(PhysicsTest, CollidersFollowAMirroredObject) {
  // Facing left is a half turn about Y: offsets swap sides, on the body object and below it.
  auto& hero = object("Hero", {0, 0});
  auto& body = hero.add<eng::Body2D>(eng::BodyType::Kinematic);
  auto& own = hero.add<eng::BoxCollider2D>(Vec2{0.5f, 0.5f}, Vec2{1, 0});
  auto& hand = object("Hand", {2, 0}, &hero);
  auto& reach = hand.add<eng::CircleCollider2D>(0.3f);
  EXPECT_TRUE(own.overlapPoint({1, 0}));
  EXPECT_TRUE(reach.overlapPoint({2, 0}));
  hero.transform().setLocalEulerAngles({0, 180, 0});
  // Brings the shapes in line with the transforms without a step; point queries answer from the
  // shapes.
  phys().syncTransforms();
  EXPECT_TRUE(own.overlapPoint({-1, 0}));
  EXPECT_FALSE(own.overlapPoint({1, 0}));
  EXPECT_TRUE(reach.overlapPoint({-2, 0}));
  EXPECT_FALSE(reach.overlapPoint({2, 0}));
  EXPECT_EQ(reach.attachedBody(), &body);
  // The body's rotation is the angle about Z alone, so facing left must not show up in it.
  EXPECT_EQ(body.rotation(), 0.f);
  // Moving with the body after a step keeps the mirrored layout.
  body.setVelocity({1, 0});
  steps(50);
  // After a second the hero stands at x = 1. The box offset of 1 and the hand's 2 now count to the
  // left, so they lie at 0 and -1.
  EXPECT_TRUE(own.overlapPoint({0, 0}));
  EXPECT_TRUE(reach.overlapPoint({-1, 0}));
}

TEST_F(PhysicsTest, ScaleAndOffsetReachTheShape) {
  auto& g = staticBox("Sign", {0, 0}, {1, 1});
  auto& box = *g.get<eng::BoxCollider2D>();
  // Doubled in width, the box reaches from -1 to 1, so 0.9 is inside; at its own size it would end
  // at 0.5.
  g.transform().setLocalScale({2, 1, 1});
  phys().syncTransforms();
  EXPECT_TRUE(box.overlapPoint({0.9f, 0}));
  box.setOffset({1, 0});
  // Offset 1 becomes 2 under the scale, so the box covers 1 to 3. The setters reach the shape
  // without another sync.
  EXPECT_TRUE(box.overlapPoint({2.9f, 0})) << "the offset scales too";
  box.setSize({0.5f, 0.5f});
  // Width 0.5 becomes 1 around the centre at 2, which ends the box at 2.5.
  EXPECT_FALSE(box.overlapPoint({2.9f, 0}));
  auto bounds = box.bounds();
  EXPECT_NEAR(bounds.center().x, 2.f, 0.02f);
  EXPECT_NEAR(bounds.size().x, 1.f, 0.03f);
}

TEST_F(PhysicsTest, OneWayPlatformPassFromBelowStandOnTop) {
  auto& platform = staticBox("Platform", {0, 0}, {4, 0.2f});
  platform.get<eng::Collider2D>()->setOneWay(true);
  record(platform);
  struct Case {
    const char* name;
    Vec2 start;
    Vec2 velocity;
  };
  for (auto& c : std::vector<Case>{{"jumping up from below", {0, -1}, {0, 8}}, {"falling from above", {0, 1.5f}, {0, 0}}}) {
    SCOPED_TRACE(c.name);
    // The cases share one recorder, so each has to begin with an empty log.
    log.clear();
    auto& hero = dynamicBox("Hero", c.start, {0.5f, 0.5f}, true);
    hero.get<eng::Body2D>()->setVelocity(c.velocity);
    // Start values beyond any height reached, so the first step sets both.
    float lowest = 1e9f, highest = -1e9f;
    // 100 steps are two seconds. The jump at 8 peaks after about 0.8 seconds and is back on the
    // platform after about 1.4, leaving time to settle.
    for (int i = 0; i < 100; ++i) {
      steps(1);
      lowest = std::min(lowest, hero.transform().position().y);
      highest = std::max(highest, hero.transform().position().y);
    }
    // The platform's top is at 0.1 and half the hero's height is 0.25, so a standing hero is at
    // 0.35.
    EXPECT_NEAR(hero.transform().position().y, 0.1f + 0.25f, 0.03f) << "stands on top";
    if (c.start.y > 0) {
      EXPECT_GT(lowest, 0.3f) << "never sinks into it from above";
    } else {
      EXPECT_GT(highest, 1.f) << "went up through it";
    }
    EXPECT_EQ(log.plain(), (std::vector<std::string>{"Platform hit Hero"})) << "passing through is no hit";
    // Dropping through: the game switches the hero's collider off for a moment.
    hero.get<eng::Collider2D>()->setEnabled(false);
    // 0.2 seconds of falling is only about 0.2 units, so the hero still overlaps the platform when
    // the collider returns. It must go on falling and not be lifted back on top.
    steps(10);
    hero.get<eng::Collider2D>()->setEnabled(true);
    steps(30);
    EXPECT_LT(hero.transform().position().y, -0.5f);
    // Removed at once, so the next case's hero does not meet this one.
    world().destroyImmediate(&hero);
  }
}

TEST_F(PhysicsTest, ChainGroundIsSolidOnTheLeftOfTravel) {
  struct Case {
    const char* name;
    std::vector<Vec2> points;
    bool loop;
    bool holds;
  };
  // Left of a line drawn left to right is up, so it carries the crate; drawn right to left its
  // solid side faces down and the crate drops through. A loop carries it in either winding, so the
  // order of a loop's points does not matter here.
  const std::vector<Case> cases = {
      {"left to right", {{-5, 0}, {0, 0}, {5, 0.5f}}, false, true},
      {"right to left", {{5, 0.5f}, {0, 0}, {-5, 0}}, false, false},
      {"loop, counter-clockwise", {{-5, 0}, {-5, -1}, {5, -1}, {5, 0}}, true, true},
      {"loop, clockwise", {{-5, 0}, {5, 0}, {5, -1}, {-5, -1}}, true, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    world().clearScene();
    auto& ground = object("Ground", {0, 0});
    ground.add<eng::ChainCollider2D>(c.points, c.loop);
    auto& crate = dynamicBox("Crate", {-2, 1}, {0.5f, 0.5f}, true);
    steps(60);
    // A held crate rests with its centre near 0.25; after 60 steps one that fell through is far
    // below -0.1.
    EXPECT_EQ(crate.transform().position().y > -0.1f, c.holds);
  }
  // Mirroring keeps a ground line's top side solid.
  world().clearScene();
  auto& ground = object("Ground", {0, 0});
  ground.add<eng::ChainCollider2D>(std::vector<Vec2>{{-5, 0}, {5, 0}});
  // The half turn swaps the ends, so the line now runs right to left, the direction that let the
  // crate through above. The collider has to make up for that.
  ground.transform().setLocalEulerAngles({0, 180, 0});
  auto& crate = dynamicBox("Crate", {-2, 1}, {0.5f, 0.5f}, true);
  steps(60);
  EXPECT_GT(crate.transform().position().y, -0.1f);
}

TEST_F(PhysicsTest, ShapesOfEveryKindCollide) {
  struct Case {
    const char* name;
    // Each case adds its own collider, so one loop can test classes whose constructors differ.
    std::function<void(eng::GameObject&)> add;
  };
  const std::vector<Case> cases = {
      {"box", [](eng::GameObject& g) { g.add<eng::BoxCollider2D>(Vec2{1, 1}); }},
      {"circle", [](eng::GameObject& g) { g.add<eng::CircleCollider2D>(0.5f); }},
      {"capsule", [](eng::GameObject& g) { g.add<eng::CapsuleCollider2D>(Vec2{0.5f, 1.5f}); }},
      {"concave polygon",
       [](eng::GameObject& g) {
         g.add<eng::PolygonCollider2D>(std::vector<Vec2>{{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {0, 0}, {-1, 0.5f}});
       }},
      {"many-sided polygon",
       [](eng::GameObject& g) {
         std::vector<Vec2> ring;
         // Twenty points 18 degrees apart on a circle of radius 0.5. Point 15 sits at the very
         // bottom, so the ring's lowest height is exactly -0.5.
         for (int i = 0; i < 20; ++i)
           ring.push_back({0.5f * std::cos(float(i) * eng::kPi / 10), 0.5f * std::sin(float(i) * eng::kPi / 10)});
         g.add<eng::PolygonCollider2D>(ring);
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    world().clearScene();
    object("Ground", {0, -1}).add<eng::EdgeCollider2D>(std::vector<Vec2>{{-5, 0}, {5, 0}});
    auto& thing = object("Thing", {0, 2});
    auto& b = thing.add<eng::Body2D>();
    // Without this a tall shape such as the capsule could topple, and the shape would not land on
    // the side it was built with.
    b.setFreezeRotation(true);
    c.add(thing);
    steps(80);
    auto bounds = thing.get<eng::Collider2D>()->bounds();
    // The lower edge is compared with the ground, not the centre, so shapes of different heights
    // share one expectation.
    EXPECT_NEAR(bounds.min.y, -1.f, 0.03f);
  }
}

TEST_F(PhysicsTest, CopiesOfATemplateAreIndependentBodies) {
  auto& proto = world().createTemplate("Rock");
  proto.add<eng::Body2D>().setMass(3);
  proto.add<eng::CircleCollider2D>(0.25f);
  EXPECT_FALSE(proto.get<eng::Collider2D>()->isActive());
  auto& a = world().instantiate(proto, nullptr, Vec3{-1, 0, 0});
  auto& b = world().instantiate(proto, nullptr, Vec3{1, 0, 0});
  // Changing one copy must not reach the other: a falls while b stays exactly at 0. The mass of 3
  // set on the template is carried over to the copy.
  b.get<eng::Body2D>()->setGravityScale(0);
  steps(10);
  EXPECT_LT(a.transform().position().y, -0.05f);
  EXPECT_EQ(b.transform().position().y, 0.f);
  EXPECT_FLOAT_EQ(a.get<eng::Body2D>()->mass(), 3);
  // Two copies and no third: the template's own collider is inactive and takes no part in the
  // simulation.
  EXPECT_EQ(phys().colliderCount(), 2u);
  world().destroy(&a);
  // Destruction is deferred, so the counts drop only after a step has run.
  steps(1);
  EXPECT_EQ(phys().colliderCount(), 1u);
  EXPECT_EQ(phys().bodyCount(), 1u);
}

TEST_F(PhysicsTest, ComponentOrderDoesNotMatter) {
  // A collider listed before its object's body starts first and must still get one shape.
  auto& proto = world().createTemplate("Ball");
  proto.add<eng::CircleCollider2D>(0.5f);
  proto.add<eng::Body2D>().setAutoMass(true);
  auto& ball = world().instantiate(proto);
  EXPECT_EQ(phys().colliderCount(), 1u);
  // A collider that finds no body gets a static one of its own, so a count of 2 here would mean
  // the later body had not taken it over.
  EXPECT_EQ(phys().bodyCount(), 1u);
  // The area of one circle of radius 0.5 is about 0.785; a shape attached twice would double the
  // mass.
  EXPECT_NEAR(ball.get<eng::Body2D>()->mass(), eng::kPi * 0.25f, 1e-3f);
}

TEST_F(PhysicsTest, BodyAddedOrRemovedLaterTakesOrReleasesColliders) {
  auto& g = staticBox("Barrel", {0, 0}, {1, 1});
  auto& child = object("Lid", {0, 1}, &g);
  child.add<eng::BoxCollider2D>(Vec2{1, 0.2f});
  EXPECT_EQ(phys().bodyCount(), 2u) << "one static body per bodyless collider";
  auto& body = g.add<eng::Body2D>();
  // The new body takes the barrel's collider and the lid's as well, and both static bodies go.
  EXPECT_EQ(phys().bodyCount(), 1u);
  EXPECT_EQ(child.get<eng::Collider2D>()->attachedBody(), &body);
  steps(10);
  EXPECT_LT(child.transform().position().y, 0.95f) << "the lid falls with the barrel";
  world().destroy(&body);
  steps(1);
  // With the body gone, each collider stands on a static body of its own again, as at the start.
  // The removal is deferred, hence the step before.
  EXPECT_EQ(phys().bodyCount(), 2u);
  EXPECT_EQ(child.get<eng::Collider2D>()->attachedBody(), nullptr);
}

using PhysicsInstallTest = testing_support::EngineTest;

TEST_F(PhysicsInstallTest, ComponentsMadeBeforeTheSystemJoinIt) {
  auto& g = world().create("Early");
  g.add<eng::Body2D>();
  g.add<eng::BoxCollider2D>();
  // This fixture has no physics yet, so the components exist without being simulated.
  EXPECT_FALSE(g.get<eng::Collider2D>()->isActive());
  // Installing adopts the components already in the world; the collider is active and tied to its
  // body before any step runs.
  eng::installPhysics(engine(), {});
  EXPECT_TRUE(g.get<eng::Collider2D>()->isActive());
  EXPECT_EQ(g.get<eng::Collider2D>()->attachedBody(), g.get<eng::Body2D>());
  // The frame time is given as 0.02 to match the physics step, so ten frames make 0.2 seconds of
  // falling, about 0.2 units.
  frames(10, 0.02f);
  EXPECT_LT(g.transform().position().y, -0.05f);
}
