// Which colliders meet: the layer table from data, the run-time switch for one layer pair, and
// ignores between two colliders.
#include <nlohmann/json.hpp>

#include "physics_fixture.hpp"

using eng::Vec2;
using physics_test::PhysicsTest;

namespace {

// Loads a small layer table and checks who meets whom, first by asking the table and then by
// letting boxes fall onto floors. A layer's number is its place in "names", and "collide" limits a
// layer to the ones it lists. The later tests change the filter while bodies touch, by layer pair,
// by an object's layer or by two single colliders, and expect the contact to end on the next step
// and to come back when the filter is restored.
const char* kLayerTable = R"({
  "names": ["Default", "Ignore Raycast", "player", "Ground", "SepEnemy", "EnemyTrigger",
            "EnemySeparationTrigger", "Boss"],
  "collide": {
    "player": ["Default", "Ground", "Boss", "EnemyTrigger"],
    "SepEnemy": ["Ground"],
    "EnemySeparationTrigger": ["EnemySeparationTrigger"]
  }
})";

class PhysicsLayerTest : public PhysicsTest {
 protected:
  // The fixture's own set-up runs first. If the table does not load, the assert fails the set-up
  // and the test body is not run.
  void SetUp() override {
    PhysicsTest::SetUp();
    ASSERT_TRUE(eng::layers().load(nlohmann::json::parse(kLayerTable), "test layers"));
  }
  int L(const char* name) { return eng::layers().index(name); }
};

}  // namespace

TEST_F(PhysicsLayerTest, MatrixFromData) {
  struct Pair {
    const char* a;
    const char* b;
    bool meets;
  };
  // One list is enough to keep a pair apart: Default has no entry, but SepEnemy's list leaves it
  // out. EnemyTrigger has none either and meets player because player lists it. A layer meets
  // itself only if its own list says so, or if it has no list.
  const std::vector<Pair> table = {
      {"player", "Ground", true},
      {"Ground", "player", true},
      {"player", "Boss", true},
      {"player", "SepEnemy", false},  // player's list leaves it out
      {"player", "player", false},
      {"SepEnemy", "Ground", true},
      {"SepEnemy", "Default", false},
      {"EnemySeparationTrigger", "EnemySeparationTrigger", true},
      {"EnemySeparationTrigger", "player", false},
      {"EnemyTrigger", "player", true},
      {"Ground", "Boss", true},  // neither has an entry
      {"Default", "Default", true},
  };
  for (auto& p : table) EXPECT_EQ(eng::layers().collides(L(p.a), L(p.b)), p.meets) << p.a << " / " << p.b;
  EXPECT_EQ(L("Boss"), 7);
  EXPECT_EQ(eng::layers().name(3), "Ground");
  // One bit per layer number: player is 2 and Ground is 3, which gives 4 + 8 = 12.
  EXPECT_EQ(eng::layers().mask({"player", "Ground"}), (1u << 2) | (1u << 3));
}

TEST_F(PhysicsLayerTest, BadTablesAreRefusedAndChangeNothing) {
  struct Case {
    const char* json;
    const char* why;
  };
  // Each table has a single fault, so the message found can be matched to it.
  const std::vector<Case> cases = {
      {R"({"collide": {"Zombie": ["Ground"]}})", "unknown layer \"Zombie\""},
      {R"({"collide": {"player": ["Grund"]}})", "unknown layer \"Grund\" listed by \"player\""},
      {R"({"collide": {"player": "Ground"}})", "the entry of \"player\" is not a list"},
      {R"({"collide": {"player": [3]}})", "holds a non-name"},
      {R"({"names": {"40": "Far"}})", "layer index 40 is out of range"},
      {R"({"names": ["Default", "Default"]})", "is used by layers 0 and 1"},
      {R"([1, 2])", "expected an object"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Without this, a message left by an earlier case could satisfy the checks below.
    logs->clear();
    EXPECT_FALSE(eng::layers().load(nlohmann::json::parse(c.json), "bad.json"));
    EXPECT_TRUE(logs->containsSubstring(c.why));
    EXPECT_TRUE(logs->containsSubstring("\"bad.json\""));
    // The table from SetUp must still be in force: this pair is kept apart by it, and player is
    // still number 2.
    EXPECT_FALSE(eng::layers().collides(L("player"), L("SepEnemy")));
    EXPECT_EQ(L("player"), 2);
  }
}

TEST_F(PhysicsLayerTest, LayersDecideWhatABodyLandsOn) {
  struct Case {
    const char* floorLayer;
    bool lands;
  };
  for (auto& c : std::vector<Case>{{"Ground", true}, {"SepEnemy", false}, {"EnemySeparationTrigger", false}}) {
    SCOPED_TRACE(c.floorLayer);
    world().clearScene();
    log.clear();
    auto& floor = staticBox("Floor", {0, -1}, {10, 1});
    // The layer is set after the collider exists, so the collider has to pick up the change.
    floor.setLayer(L(c.floorLayer));
    record(floor);
    auto& player = dynamicBox("Player", {0, 0.5f}, {0.5f, 0.5f}, true);
    player.setLayer(L("player"));
    steps(30);
    EXPECT_EQ(log.count("Floor hit Player"), c.lands ? 1u : 0u);
    // The floor's top is at -0.5, so a player that lands rests with its centre at -0.25. One that
    // passes through is below -1 after 30 steps.
    EXPECT_EQ(player.transform().position().y > -1, c.lands);
  }
}

TEST_F(PhysicsLayerTest, OnePairSwitchedOffAtRunTimeAndBack) {
  auto& boss = staticBox("Boss", {0, -1}, {4, 1});
  boss.setLayer(L("Boss"));
  record(boss);
  auto& player = dynamicBox("Player", {0, 0}, {0.5f, 0.5f}, true);
  player.setLayer(L("player"));
  steps(20);
  ASSERT_EQ(log.count("Boss hit Player"), 1u);

  log.clear();
  eng::layers().setCollides(L("player"), L("Boss"), false);
  steps(1);
  // Only the boss has a recorder, so a single line is expected. The contact ends on the first step
  // after the switch.
  EXPECT_EQ(log.plain(), (std::vector<std::string>{"Boss unhit Player"}));
  steps(20);
  EXPECT_LT(player.transform().position().y, -1.f) << "falls through the boss";

  log.clear();
  // By now the player is inside or below the boss. It is put back above before the pair is
  // switched on, so that it lands on the top again.
  player.transform().setPosition({0, 0, 0});
  eng::layers().setCollides(L("player"), L("Boss"), true);
  steps(20);
  EXPECT_EQ(log.count("Boss hit Player"), 1u);
  EXPECT_NEAR(player.transform().position().y, -0.25f, 0.03f);
}

TEST_F(PhysicsLayerTest, ChangingAnObjectsLayerRefilters) {
  auto& floor = staticBox("Floor", {0, -1}, {10, 1});
  floor.setLayer(L("Ground"));
  record(floor);
  auto& z = dynamicBox("Zombie", {0, 0}, {0.5f, 0.5f}, true);
  z.setLayer(L("player"));
  steps(20);
  ASSERT_EQ(log.count("Floor hit Zombie"), 1u);
  // This layer lists only itself, so the floor no longer holds the zombie and the contact ends on
  // the next step.
  z.setLayer(L("EnemySeparationTrigger"));
  steps(1);
  EXPECT_EQ(log.count("Floor unhit Zombie"), 1u);
}

TEST_F(PhysicsTest, IgnoredPairPassesAndIsRestored) {
  auto& zombie = staticBox("Zombie", {0, -1}, {4, 1});
  record(zombie);
  auto& player = dynamicBox("Player", {0, 0}, {0.5f, 0.5f}, true);
  record(player);
  auto& zc = *zombie.get<eng::Collider2D>();
  auto& pc = *player.get<eng::Collider2D>();
  steps(20);
  ASSERT_EQ(log.count("Player hit Zombie"), 1u);

  log.clear();
  phys().ignoreCollision(zc, pc);
  // Asked with the colliders in the other order: an ignore belongs to the pair, not to a
  // direction.
  EXPECT_TRUE(phys().isIgnoring(pc, zc));
  steps(20);
  // One exit for each side and nothing more while the player sinks through.
  EXPECT_EQ(log.plain(), (std::vector<std::string>{"Zombie unhit Player", "Player unhit Zombie"}));
  EXPECT_LT(player.transform().position().y, -1.f);

  // Kept across a disable and enable of either collider.
  pc.setEnabled(false);
  pc.setEnabled(true);
  EXPECT_TRUE(phys().isIgnoring(zc, pc));

  log.clear();
  // Moved clear of the zombie before the pair is restored, for a fresh landing instead of an
  // overlap.
  player.transform().setPosition({0, 0, 0});
  phys().ignoreCollision(zc, pc, false);
  steps(20);
  EXPECT_EQ(log.count("Player hit Zombie"), 1u);
}

TEST_F(PhysicsTest, IgnoringOnePairLeavesOthers) {
  auto& floor = staticBox("Floor", {0, -1}, {10, 1});
  auto& a = dynamicBox("A", {-1, 0}, {0.5f, 0.5f}, true);
  auto& b = dynamicBox("B", {1, 0}, {0.5f, 0.5f}, true);
  // Only the pair of A and the floor is ignored. B stands 2 m away on the same floor and must
  // still land, resting at -0.5 + 0.25 = -0.25.
  phys().ignoreCollision(*a.get<eng::Collider2D>(), *floor.get<eng::Collider2D>());
  steps(30);
  EXPECT_LT(a.transform().position().y, -1.f);
  EXPECT_NEAR(b.transform().position().y, -0.25f, 0.03f);
}
