// The rope that holds a net of concrete over the street: shot, the rocks come down on what is
// under them, once, and only on what is under them.
#include <gtest/gtest.h>

#include "game/enemies/enemy.hpp"
#include "game/level/props.hpp"
#include "game/level/rock_fall.hpp"
#include "mission_fixture.hpp"

namespace holdout {
namespace {

using test::MissionTest;

// The rope's post at x 10; the net 5 m to its right, 4 m up, over 6 m of street (12 to 18).
constexpr const char* kRope = R"(,{"id":30,"name":"Rope","type":"RopeCutTrigger","x":627.2,"y":-76.8,"width":25.6,"height":140.8,
    "properties":[{"name":"rocksX","type":"float","value":5},{"name":"rocksHeight","type":"float","value":4},
    {"name":"rocksWidth","type":"float","value":6},{"name":"zombieDamage","type":"float","value":100},
    {"name":"playerDamage","type":"float","value":3}]})";

class RockFallTest : public MissionTest {
 protected:
  Enemy& zombieAt(const char* name) {
    auto* go = world().find(name);
    auto* e = go ? go->get<Enemy>() : nullptr;
    EXPECT_TRUE(e) << name;
    return *e;
  }
  RockFall& rocks() { return *named<RopeCutTrigger>("Rope").newCol->getInChildren<RockFall>(true); }
};

TEST_F(RockFallTest, TheRocksCrushWhatIsUnderThemWhenTheyLandAndNothingElse) {
  std::string extra = kRope;
  // Two under the net, one too tough to die of it, one switched off as out of view, one just
  // past its edge at 18, one on a ledge above the reach of the heap.
  extra += R"(,{"id":40,"name":"UnderLeft","type":"Zombie","x":832,"y":64,"point":true,"properties":[{"name":"faceLeft","type":"bool","value":true}]},
    {"id":41,"name":"UnderRight","type":"Zombie","x":1088,"y":64,"point":true,"properties":[{"name":"faceLeft","type":"bool","value":true}]},
    {"id":42,"name":"Tough","type":"Zombie","x":960,"y":64,"point":true,"properties":[{"name":"health","type":"float","value":150}]},
    {"id":43,"name":"Beside","type":"Zombie","x":1216,"y":64,"point":true},
    {"id":44,"name":"Ledge","type":"Platform","x":1024,"y":-256,"width":128,"height":19.2},
    {"id":45,"name":"OnLedge","type":"Zombie","x":1088,"y":-276,"point":true},
    {"id":46,"name":"Culled","type":"Zombie","x":896,"y":64,"point":true})";
  enter(extra.c_str());
  // Far off, so none of them comes for him and leaves the street under the net.
  PlayerControl::s->body->setPosition({-9, -0.95f});
  auto& rope = named<RopeCutTrigger>("Rope");
  eng::GameObject* hung = world().find("HungRocks");
  ASSERT_TRUE(hung) << "the rocks hang over the street until the rope is cut";
  frames(30);
  EXPECT_FALSE(rocks().landed) << "nothing falls before the shot";
  eng::GameObject& culled = zombieAt("Culled").gameObject();
  culled.setActive(false);
  const int money = hud().money;
  const float health = hud().health;

  rope.oldCol->sendMessage("BulletColHit");
  EXPECT_FALSE(hung->activeInHierarchy());
  frames(10);
  EXPECT_FALSE(rocks().landed) << "the rocks take their time to fall";
  EXPECT_FALSE(zombieAt("UnderLeft").IsDie);
  frames(40);
  ASSERT_TRUE(rocks().landed);
  EXPECT_TRUE(zombieAt("UnderLeft").IsDie);
  EXPECT_TRUE(zombieAt("UnderRight").IsDie);
  EXPECT_FALSE(zombieAt("Tough").IsDie);
  EXPECT_FLOAT_EQ(zombieAt("Tough").Health, 50);
  EXPECT_FALSE(zombieAt("Beside").IsDie);
  EXPECT_FALSE(zombieAt("OnLedge").IsDie);
  EXPECT_TRUE(culled.get<Enemy>()->IsDie) << "out of view is not out of the way";
  EXPECT_TRUE(culled.activeSelf()) << "shown for its death";
  EXPECT_EQ(rocks().crushed, 4);
  EXPECT_FALSE(rocks().hitSurvivor) << "he stood at the far side of the rope";
  EXPECT_FLOAT_EQ(hud().health, health);
  frames(180);
  EXPECT_EQ(hud().money, money + 60) << "three standard zombies crushed pay 20 each";

  // A second shot and the heap hidden and shown again change nothing.
  rope.BulletColHit();
  rope.newCol->setActive(false);
  rope.newCol->setActive(true);
  frames(60);
  EXPECT_EQ(rocks().crushed, 4);
  EXPECT_FLOAT_EQ(zombieAt("Tough").Health, 50);
}

TEST_F(RockFallTest, ASurvivorUnderTheRocksIsHurtOnceAndOnlyWhileTheLevelGoesOn) {
  struct Case {
    const char* what;
    bool ended;
    bool hurt;
  };
  for (const Case c : {Case{"playing", false, true}, Case{"level ended", true, false}}) {
    SCOPED_TRACE(c.what);
    enter(kRope);
    auto& rope = named<RopeCutTrigger>("Rope");
    PlayerControl::s->body->setPosition({15, -0.95f});
    frames(3);
    if (c.ended) hud().EndLevelFromTrigger();
    frames(2);
    const float health = hud().health;
    rope.oldCol->sendMessage("BulletColHit");
    frames(90);
    ASSERT_TRUE(rocks().landed);
    EXPECT_EQ(rocks().hitSurvivor, c.hurt);
    if (c.hurt)
      EXPECT_LT(hud().health, health);
    else
      EXPECT_FLOAT_EQ(hud().health, health);
    const float after = hud().health;
    frames(120);
    EXPECT_FLOAT_EQ(hud().health, after) << "the heap does not go on hurting";
  }
}

}  // namespace
}  // namespace holdout
