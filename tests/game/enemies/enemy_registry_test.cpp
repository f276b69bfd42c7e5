// The "Zombie" map object and the driver's view of the zombies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/driver.hpp"
#include "game/scenes/prefabs.hpp"
#include "game/enemies/enemy_registry.hpp"
#include "zombie_fixture.hpp"

namespace holdout::test {
namespace {

// Builds the map object a level file would supply, with a fixed id and name. The settings default
// to an empty JSON object and not to null, so that lookups by key find an object.
MapObject zombieAt(eng::Vec2 at, nlohmann::json props = nlohmann::json::object()) {
  MapObject o;
  o.id = 40;
  o.cls = "Zombie";
  o.name = "Biter";
  o.position = at;
  o.props = std::move(props);
  return o;
}

using ZombiePrefabTest = ZombieTest;

TEST_F(ZombiePrefabTest, MapObjectBecomesAZombieWithItsPartsAndSettings) {
  registerEnemyPrefabs();
  const PrefabSpec* spec = findPrefab("Zombie");
  ASSERT_TRUE(spec);
  auto& marker = world().create("Doorway");
  marker.transform().setPosition({-4, 0, 0});
  LevelBuild build(world());
  // The "home" setting below names its object by id, so id 7 has to be known to the build for the
  // zombie's SpawnPoint to end up at the doorway.
  build.setObjectFor(7, &marker);
  eng::GameObject* go = nullptr;
  {
    // The zombie is created and its after-build steps run while the batch is open. The checks come
    // after the batch has closed and one frame has passed.
    eng::Batch batch(world());
    go = spec->build(build, zombieAt({2, 0}, {{"health", 25}, {"damage", 1.5}, {"faceLeft", true}, {"home", 7},
                                              {"skin", "zombie1"}, {"isScaled", true}, {"kScale", 1.5}}));
    build.runAfterBuild();
  }
  ASSERT_TRUE(go);
  frames(1);
  auto* z = go->get<SimpleZombieEnemy>();
  ASSERT_TRUE(z);
  EXPECT_EQ(go->name(), "Biter");
  EXPECT_EQ(go->tag(), "ZombyStack");
  EXPECT_EQ(go->layer(), eng::layers().index("SepEnemy"));
  EXPECT_FLOAT_EQ(z->Health, 25);
  EXPECT_FLOAT_EQ(z->damageToPlayer, 1.5f);
  EXPECT_FLOAT_EQ(z->K(), 1.5f);
  EXPECT_TRUE(z->MyFlip.IsFlipX);
  EXPECT_EQ(z->SpawnPoint.get(), &marker);
  // The sight points are found by their place among the children, so the order in which the prefab
  // adds them matters: the first is child 0 and the third child 2.
  EXPECT_EQ(z->WatchPoint.get(), go->child(0));
  EXPECT_EQ(z->WatchPoint_3.get(), go->child(2));
  // The zombie stands at x = 2 and faces left, so a point behind it must lie at more than 2. A
  // point that ignored the flip would come out on the other side.
  EXPECT_GT(z->WatchPoint_3->transform().position().x, 2) << "the third sight line looks behind: right, when facing left";
  auto* bullet = go->findChild("TriggerBullet");
  ASSERT_TRUE(bullet);
  EXPECT_EQ(bullet->tag(), "BulletHit");
  auto* touch = go->findChild("Trigger");
  ASSERT_TRUE(touch);
  EXPECT_EQ(touch->layer(), eng::layers().index("EnemyTrigger"));
  EXPECT_EQ(z->CashForMe, SimpleZombieEnemy::kCash);
  EXPECT_GE(z->bloodPoints.size(), 2u);
  // There is one radius fewer than points, so with at least two points the list is never empty.
  EXPECT_EQ(z->bloodRadius.size(), z->bloodPoints.size() - 1);
}

TEST(ZombiePrefabCheck, RefusesValuesTheZombieCannotUse) {
  registerEnemyPrefabs();
  const PrefabSpec* spec = findPrefab("Zombie");
  ASSERT_TRUE(spec && spec->check);
  struct Case {
    const char* what;
    nlohmann::json props;
    bool ok;
  };
  // The check returns an error text, and an empty one means accepted. Each refused case changes a
  // single setting, so the refusal can only come from that one.
  for (const Case& c : {Case{"plain", nlohmann::json::object(), true}, Case{"skin", {{"skin", "zombie2"}}, true},
                        Case{"default skin", {{"skin", "default"}}, false}, Case{"step point", {{"stepPoint", 3}}, false},
                        Case{"scale", {{"kScale", 0}}, false}, Case{"health", {{"health", -1}}, false},
                        Case{"sight", {{"sightAhead", -2}}, false}}) {
    EXPECT_EQ(spec->check(zombieAt({0, 0}, c.props)).empty(), c.ok) << c.what;
  }
  MapObject shape = zombieAt({0, 0});
  // A zombie is placed at a single position, so a map object that carries the points of a shape is
  // refused even with no bad settings.
  shape.points = {{0, 0}, {1, 0}, {1, 1}};
  EXPECT_FALSE(spec->check(shape).empty());
}

TEST_F(ZombiePrefabTest, DumpListsZombiesAndCountsKills) {
  eng::ScriptDriver driver(engine());
  registerEnemyDriver(driver);
  auto& a = zombie(0);
  zombie(3, true);
  placePlayer(6);
  begin();
  arm(1, Weapon::WeaponType::Pistol, 50);
  // One zombie is killed before the script runs. The dead one stays in the list, so the count is 3
  // with one kill: two from the test and one from the script.
  a.DamageByBullet(kBellyHeight);
  std::string error;
  ASSERT_TRUE(driver.load("zombie -2 0 left\nframes 1\n", &error)) << error;
  ASSERT_EQ(driver.run(&error), 0) << error;
  const nlohmann::json e = driver.dump()["enemies"];
  EXPECT_EQ(e["count"], 3);
  EXPECT_EQ(e["kills"], 1);
  ASSERT_EQ(e["list"].size(), 3u);
  EXPECT_EQ(e["list"][0]["state"], "dead");
  EXPECT_EQ(e["list"][0]["kind"], "SimpleZombieEnemy");
  // The script's zombie was added last and so comes third. The list keeps the order of creation,
  // which is what makes the fixed indices valid.
  EXPECT_FLOAT_EQ(e["list"][2]["x"].get<float>(), -2);
  EXPECT_TRUE(e["list"][2]["facingLeft"].get<bool>());
  // The word in place of the x position is refused while loading, before anything is run.
  EXPECT_FALSE(driver.load("zombie here 0\n", &error));
}

// Every kind by name, the old form still placing a standard zombie, and a clear word for a
// kind or a number the command does not know.
TEST_F(ZombiePrefabTest, TheZombieCommandPlacesEveryKindByName) {
  eng::ScriptDriver driver(engine());
  registerEnemyDriver(driver);
  placePlayer(kFar);
  begin();
  std::string error;
  // The first line names no kind and must give the same class as "standard". Seven lines give
  // seven zombies at different positions, two of them with a facing.
  const char* script =
      "zombie 1 0\nzombie standard 2 0\nzombie tramp 3 0 left\nzombie shooter 4 0\nzombie jumper 5 0\n"
      "zombie crier 6 0\nzombie shield 7 0 right\nframes 1\n";
  ASSERT_TRUE(driver.load(script, &error)) << error;
  ASSERT_EQ(driver.run(&error), 0) << error;
  const nlohmann::json list = driver.dump()["enemies"]["list"];
  std::vector<std::string> kinds;
  for (const auto& e : list) kinds.push_back(e["kind"].get<std::string>());
  EXPECT_EQ(kinds, (std::vector<std::string>{"SimpleZombieEnemy", "SimpleZombieEnemy", "SimpleBomjEnemy", "ShootingZombie",
                                             "ZombieWomanController", "ZombiWoman", "ZombieTank"}));
  EXPECT_TRUE(list[2]["facingLeft"].get<bool>());
  // The survivor is at kFar, so it is not his presence that sets the crier running.
  EXPECT_EQ(list[5]["state"], "run") << "a crier placed by hand is released";
  // Three ways to get the command wrong: an unknown kind, a missing height and an unknown facing.
  // For the kind, the message has to list the names that would work.
  EXPECT_FALSE(driver.load("zombie ghoul 1 0\n", &error));
  EXPECT_NE(error.find("standard, tramp, shooter, jumper, crier, shield"), std::string::npos) << error;
  EXPECT_FALSE(driver.load("zombie tramp 1\n", &error));
  EXPECT_FALSE(driver.load("zombie tramp 1 0 up\n", &error));
}

}  // namespace
}  // namespace holdout::test
