// Zombies as a group: the culler, the spawner's wave, the barrier hold at a ledge and the
// separation of two zombies walking into each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/platform.hpp"
#include "engine/render/camera.hpp"
#include "game/enemies/crowd.hpp"
#include "zombie_fixture.hpp"

namespace holdout::test {
namespace {

// Adds builders for the scenery around the zombies: trigger areas, used as spawn gates and barrier
// ledges, and a main camera.
class CrowdTest : public ZombieTest {
 protected:
  // Builds a trigger box of the given full size around centre: a size of 2 at x = 20 covers 19 to
  // 21. The gates and the barriers differ only in layer and in the component added afterwards.
  eng::GameObject& area(const char* name, eng::Vec2 centre, eng::Vec2 size, int layer) {
    auto& go = world().create(name);
    go.transform().setPosition({centre, 0});
    go.setLayer(layer);
    go.add<eng::BoxCollider2D>(size).setTrigger(true);
    return go;
  }
  eng::Camera& camera(float x) {
    auto& go = world().create("Camera");
    go.setTag("MainCamera");
    go.transform().setPosition({x, 2, eng::Camera::kDefaultZ});
    return go.add<eng::Camera>();
  }
  int zombieAreas() { return eng::layers().index(kZombieAreaLayer); }
};

// ---- Spawner ----

TEST_F(CrowdTest, SpawnerReleasesItsWaveOnceUsingTheTemplatesInTurn) {
  begin();
  // The templates hang under a switched-off parent, which makes them inactive without touching
  // their own flags. The copies must not inherit that, hence the activeInHierarchy check further
  // down.
  auto& holder = world().create("Templates");
  holder.setActive(false);
  std::vector<eng::Ref<eng::GameObject>> templates;
  for (const char* name : {"A", "B", "C"}) {
    auto& z = zombie(0).gameObject();
    z.setName(name);
    z.setParent(&holder);
    templates.emplace_back(&z);
  }
  // The gate covers x from 19 to 21, while the zombies come in at 28, so the position check tells
  // the spawn point from the gate.
  auto& gate = area("Gate", {20, 1}, {2, 2}, eng::Layers::kIgnoreRaycast);
  auto& spawn = gate.add<SimpleZombieSpawn>();
  spawn.templates = templates;
  spawn.enemiesCount = 7;
  spawn.delay = 0.5f;
  auto& point = world().create("SpawnPoint");
  point.transform().setPosition({28, 0, 0});
  spawn.spawnPositionTransform = &point;
  frames(2);
  EXPECT_TRUE(spawn.released.empty()) << "nothing comes before the survivor arrives";

  placePlayer(20);
  frames(2);
  ASSERT_EQ(spawn.released.size(), 1u) << "the first zombie comes at once";
  EXPECT_NEAR(spawn.released[0]->transform().position().x, 28, 1e-4);
  // Six more zombies at half a second each need three seconds, and four are given. The templates
  // are used in rotation, so number i comes from template i % 3 and the seventh is "A" again.
  frames(60 * 4);
  std::vector<std::string> order;
  for (auto& z : spawn.released) order.push_back(z ? z->name() : "gone");
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "A", "B", "C", "A"}));
  for (auto& z : spawn.released) EXPECT_TRUE(z && z->activeInHierarchy());
  EXPECT_EQ(spawn.released[0]->get<Enemy>()->SpawnPoint.get(), &point) << "a copy's home is where it came in";

  // The survivor has to leave the gate for a second entry to happen at all. The two seconds after
  // it would be enough for several more zombies.
  placePlayer(kFar);
  frames(2);
  placePlayer(20);
  frames(60 * 2);
  EXPECT_EQ(spawn.released.size(), 7u) << "entering a second time does nothing";
}

TEST_F(CrowdTest, SpawnerWithoutTemplatesStaysInactive) {
  begin();
  auto& gate = area("EmptyGate", {20, 1}, {2, 2}, eng::Layers::kIgnoreRaycast);
  auto& spawn = gate.add<SimpleZombieSpawn>();
  spawn.enemiesCount = 3;
  frames(1);
  // The missing templates are reported in the first frame, before the survivor arrives. Entering
  // the gate afterwards must not even mark the spawner as run.
  EXPECT_TRUE(logs->containsSubstring("SimpleZombieSpawn \"EmptyGate\": no zombie templates"));
  placePlayer(20);
  frames(30);
  EXPECT_FALSE(spawn.isRan);
  EXPECT_TRUE(spawn.released.empty());
}

TEST_F(CrowdTest, DestroyedSpawnerStopsItsWave) {
  begin();
  auto& t = zombie(0).gameObject();
  // Switched off, the template stays out of the final count, so the one Enemy found is the copy
  // that had already come in.
  t.setActive(false);
  auto& gate = area("Gate", {20, 1}, {2, 2}, eng::Layers::kIgnoreRaycast);
  auto& spawn = gate.add<SimpleZombieSpawn>();
  spawn.spawnPositionTransform = &world().create("Door");
  spawn.templates = {&t};
  spawn.enemiesCount = 5;
  spawn.delay = 0.5f;
  frames(1);
  placePlayer(20);
  frames(2);
  world().destroy(&gate);
  // Two seconds is as long as the four zombies still due would have taken, so a wave that outlived
  // its spawner would show in the count.
  frames(120);
  EXPECT_EQ(world().findObjectsOfType<Enemy>().size(), 1u) << "one came before the spawner went";
}

// ---- Barrier hold ----

// A zombie facing left stands in a right-hand barrier area at a ledge; the survivor's height
// decides what it does.
TEST_F(CrowdTest, BarrierHoldFollowsTheSurvivorsHeight) {
  begin();
  auto& barrier = area("Ledge", {10, 1}, {2, 2}, zombieAreas());
  auto& hold = barrier.add<ZombyStackTrigger>();
  hold.RightTrigger = true;
  auto& z = zombie(10, true);
  placePlayer(6, 0);
  frames(3);
  ASSERT_EQ(hold.holding(), 1) << "the barrier sees the zombie's body";
  struct Row {
    float y;
    bool attack, idle, held;
  };
  // Measured once before all the rows, so slow drift adds up over five seconds and still has to
  // stay within the tolerance.
  const float x0 = z.transform().position().x;
  // One zombie goes through the rows in order, each starting from the state the last one left.
  // Down to -1 it attacks, from -1.5 it stands idle, and at exactly -2.2 it is still held.
  for (const Row& r : {Row{0.f, true, false, true}, Row{-1.f, true, false, true}, Row{-1.5f, false, true, true},
                       Row{-2.0f, false, true, true}, Row{-2.2f, false, true, true}}) {
    placePlayer(6, r.y);
    frames(60);
    SCOPED_TRACE("player at " + std::to_string(r.y));
    EXPECT_EQ(boolOf(animOf(z), "isAttack"), r.attack);
    EXPECT_EQ(boolOf(animOf(z), "isIdle"), r.idle);
    EXPECT_TRUE(z.InTrigger) << "held for a whole second, not just until its own countdown";
    EXPECT_NEAR(z.transform().position().x, x0, 0.05f) << "a held zombie does not walk off the ledge";
  }
  // One hundredth below the last row, this pins the limit: -2.2 itself holds, anything lower
  // releases.
  placePlayer(6, -2.21f);
  frames(2);
  EXPECT_FALSE(z.InTrigger) << "released below -2.2";
  EXPECT_FALSE(boolOf(animOf(z), "isAttack"));
  EXPECT_FALSE(boolOf(animOf(z), "isIdle"));
  EXPECT_EQ(hold.holding(), 0);
}

TEST_F(CrowdTest, BarrierIgnoresZombiesFacingAwayAndLeavingReleasesAll) {
  begin();
  auto& barrier = area("Ledge", {10, 1}, {3, 2}, zombieAreas());
  auto& hold = barrier.add<ZombyStackTrigger>();
  hold.RightTrigger = true;
  // The area covers x from 8.5 to 11.5. These two stand near its ends, 2.6 apart, so that the
  // barrier and not the separation of close zombies is what holds them.
  auto& a = zombie(8.7f, true);
  auto& b = zombie(11.3f, true);
  auto& away = zombie(10, false);
  placePlayer(30, 0);
  frames(3);
  // MyZombie lists whoever is inside, whichever way they face, while holding() counts only those
  // kept. The one facing away is therefore listed but never held.
  EXPECT_EQ(hold.MyZombie.size(), 3u) << "every zombie entering is listed";
  frames(60);
  EXPECT_TRUE(a.InTrigger && b.InTrigger);
  EXPECT_FALSE(away.InTrigger) << "a zombie turned away from the ledge is not kept";
  // One of them leaves: every held zombie goes at once.
  a.transform().setPosition({20, 0, 0});
  // Setting a transform does not by itself move the body in the physics world. The sync makes the
  // barrier notice that the zombie has gone.
  eng::physics().syncTransforms();
  frames(2);
  EXPECT_EQ(hold.holding(), 0);
  EXPECT_FALSE(b.InTrigger);
  EXPECT_TRUE(boolOf(animOf(b), "isWalk"));
}

TEST_F(CrowdTest, BarrierForgetsADestroyedZombie) {
  begin();
  auto& barrier = area("Ledge", {10, 1}, {3, 2}, zombieAreas());
  auto& hold = barrier.add<ZombyStackTrigger>();
  hold.RightTrigger = true;
  auto& a = zombie(10, true);
  auto& b = zombie(10.5f, true);
  frames(3);
  ASSERT_EQ(hold.MyZombie.size(), 2u);
  world().destroy(&a.gameObject());
  frames(2);
  // Destruction counts as leaving, and one leaving clears the whole list, so the second zombie is
  // dropped too although it still stands in the area.
  EXPECT_TRUE(hold.MyZombie.empty()) << "the body that went released everyone, and nothing dangles";
  EXPECT_FALSE(b.InTrigger);
}

// ---- Separation ----

TEST_F(CrowdTest, TheFartherOfTwoOverlappingZombiesWaits) {
  begin();
  placePlayer(3);
  // With the survivor at 3 the distances are 3 and 3.4, so the second zombie is the one that has
  // to wait.
  auto& near = zombie(6, true);
  auto& far = zombie(6.4f, true);
  frames(3);
  EXPECT_TRUE(far.InTrigger) << "the farther one holds still";
  EXPECT_FALSE(near.InTrigger) << "the nearer one keeps going";
  frames(60);
  // The nearer one must have covered more than half a unit in this second, which shows that the
  // pair did not block each other.
  EXPECT_LT(near.transform().position().x, 5.5f);
  EXPECT_GT(far.transform().position().x - near.transform().position().x, 0.3f) << "kept apart";
}

TEST_F(CrowdTest, SeparationTieAndFloors) {
  begin();
  placePlayer(0);
  // Exactly as far from the survivor: each area makes its own zombie wait.
  auto& a = zombie(6, true);
  // Both are 6 away, so neither is the farther. Each one waits, rather than both walking on inside
  // each other.
  auto& b = zombie(6, true);
  // On two floors: more than 1 apart in height, they never wait for each other.
  auto& low = zombie(-8, false);
  ZombieSetup up;
  auto& high = zombie(-8.2f, false, up);
  // The builder takes only x, so the height is set afterwards and then synced to the physics. At
  // 0.2 apart sideways the two would overlap; only the height difference of 1.2 keeps them
  // independent.
  high.transform().setPosition({-8.2f, 1.2f, 0});
  eng::physics().syncTransforms();
  frames(2);
  EXPECT_TRUE(a.InTrigger);
  EXPECT_TRUE(b.InTrigger);
  EXPECT_FALSE(low.InTrigger);
  EXPECT_FALSE(high.InTrigger);
}

TEST_F(CrowdTest, SeparationForgetsItsWaitingZombieWhenTheyPart) {
  begin();
  placePlayer(0);
  auto& near = zombie(6, true);
  auto& far = zombie(6.4f, true);
  frames(2);
  auto* area = near.gameObject().findChild("Separation")->get<EnemySeparation>();
  auto* theirs = far.gameObject().findChild("Separation")->get<EnemySeparation>();
  ASSERT_TRUE(area && theirs);
  // The area of the nearer zombie remembers the farther one as waiting. The reference is weak:
  // once that zombie is destroyed it tests as false instead of pointing at freed memory.
  EXPECT_EQ(area->enemyWaiting.get(), &far);
  world().destroy(&far.gameObject());
  frames(2);
  EXPECT_FALSE(area->enemyWaiting) << "a destroyed zombie reads as gone";
}

// ---- Culler ----

TEST_F(CrowdTest, CullerSwitchesFarZombiesOffAndBackOn) {
  begin();
  auto& cam = camera(0);
  auto& group = world().create("Group");
  auto& culler = group.add<DynamicZombyInstancing>();
  auto& seen = zombie(2);
  auto& hidden = zombie(40);
  seen.gameObject().setParent(&group);
  hidden.gameObject().setParent(&group);
  // 20 frames are a third of a second and 40 are two thirds, so the two checks lie on either side
  // of the half-second wait.
  frames(20);
  EXPECT_FALSE(culler.isInitilized) << "a roomy device waits half a second";
  frames(20);
  ASSERT_TRUE(culler.isInitilized);
  EXPECT_EQ(culler.enemyDatas.size(), 2u);
  EXPECT_TRUE(seen.gameObject().activeSelf());
  EXPECT_FALSE(hidden.gameObject().activeSelf());
  // Its box is five times its drawn size: it comes on before it reaches the screen's edge.
  const float halfView = cam.viewRect().w * 0.5f;
  // Puts the right edge of the view at 39, one unit short of the zombie at 40. The position alone
  // is still off screen, and only the enlarged box reaches into view.
  cam.transform().setPosition({40 - halfView - 1.f, 2, eng::Camera::kDefaultZ});
  frames(1);
  EXPECT_TRUE(hidden.gameObject().activeSelf());
  cam.transform().setPosition({-60, 2, eng::Camera::kDefaultZ});
  frames(1);
  EXPECT_FALSE(seen.gameObject().activeSelf());
  EXPECT_EQ(culler.switchedOff(), 2);
}

TEST_F(CrowdTest, CullerStartsAfterOneFrameOnASmallDevice) {
  // The memory size has to be set before the scene begins, since it decides how long the culler
  // waits. Three frames are far below the half second of a roomy device.
  static_cast<eng::HeadlessPlatform&>(eng::platform()).setMemory(512, 256);
  begin();
  camera(0);
  auto& group = world().create("Group");
  auto& culler = group.add<DynamicZombyInstancing>();
  zombie(40).gameObject().setParent(&group);
  frames(3);
  EXPECT_TRUE(culler.isInitilized);
}

TEST_F(CrowdTest, CullerEntryOfADestroyedZombieEmpties) {
  begin();
  camera(0);
  auto& group = world().create("Group");
  auto& culler = group.add<DynamicZombyInstancing>();
  auto& z = zombie(40);
  z.gameObject().setParent(&group);
  frames(40);
  ASSERT_EQ(culler.enemyDatas.size(), 1u);
  world().destroy(&z.gameObject());
  frames(2);
  // The entry is emptied but stays in the list, so the indices of the others do not shift and [0]
  // can still be read.
  EXPECT_TRUE(culler.enemyDatas[0].empty());
}

TEST_F(CrowdTest, AZombieKilledOnScreenLeavesTheCuller) {
  begin();
  auto& cam = camera(0);
  auto& group = world().create("Group");
  auto& culler = group.add<DynamicZombyInstancing>();
  auto& z = zombie(2);
  z.gameObject().setParent(&group);
  frames(40);
  ASSERT_TRUE(culler.isInitilized);
  // Health is set directly, without a hit, and one frame is enough for the culler to give the
  // zombie up. Moving the camera away would switch a living zombie off, as an earlier test shows.
  z.Health = 0;
  frames(1);
  EXPECT_TRUE(culler.enemyDatas[0].empty());
  cam.transform().setPosition({-80, 2, eng::Camera::kDefaultZ});
  frames(1);
  EXPECT_TRUE(z.gameObject().activeSelf()) << "the culler leaves a dead zombie alone";
}

}  // namespace
}  // namespace holdout::test
