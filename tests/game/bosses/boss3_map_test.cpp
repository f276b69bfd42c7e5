// The third boss's arena as Level11's map builds it, and what the map checker refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/world.hpp"
#include "game/bosses/boss3_ai.hpp"
#include "game/bosses/boss3_devices.hpp"
#include "game/level/level_test_support.hpp"

namespace holdout::test {
namespace {

// Loads the real Level11 map and checks that the boss's arena comes out playable, then feeds
// single map objects to the prefab checkers. The Level11Arena tests share the boss found in SetUp
// and reach the elevators, generator, turret and walls through its links, so a broken link shows
// up there first. The Boss3MapChecks rows load no level: each builds one object in memory and
// compares the checker's answer with the expected text.
class Level11Arena : public level_test::LoadedLevelTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    loadLevel("Level11");
    boss = world().findObjectOfType<Boss3AI>();
    // A fatal failure in SetUp keeps the test body from running, which is why the tests use boss
    // without checking it again.
    ASSERT_TRUE(boss);
  }
  Boss3AI* boss = nullptr;
};

TEST_F(Level11Arena, TheBossIsLinkedToBothElevatorsTheGeneratorAndItsTurretAndTheWallsWaitForTheFight) {
  EXPECT_FALSE(logs->containsSubstring("maps/Level11.tmj:")) << "no problem with the map";
  EXPECT_FALSE(logs->containsSubstring("must link")) << "every link reaches its class";
  // Fatal, because the lines below dereference all three links.
  ASSERT_TRUE(boss->elevator && boss->secElevator && boss->generator);
  EXPECT_NE(boss->elevator.get(), boss->secElevator.get());
  // The points the boss walks to are the decks it rides.
  EXPECT_EQ(boss->elevatoTransf.get(), boss->elevator->elevatorTransf.get());
  EXPECT_EQ(boss->secElevatorTransf.get(), boss->secElevator->elevatorTransf.get());
  // The elevator by the generator is the one nearer to it.
  const float gx = boss->generator->transform().position().x;
  // Only the horizontal distance counts, so swapping the two elevators in the map fails here even
  // though every link is still set.
  EXPECT_LT(std::fabs(boss->elevatoTransf->transform().position().x - gx),
            std::fabs(boss->secElevatorTransf->transform().position().x - gx));
  ASSERT_TRUE(boss->generator->turell);
  // The link has to run both ways: a full generator lights the turret's panel, and the turret's
  // salvo empties the generator.
  EXPECT_EQ(boss->generator->turell->gen.get(), boss->generator.get());
  for (auto& wall : boss->bossRoomLimitCols) {
    ASSERT_TRUE(wall);
    EXPECT_FALSE(wall->activeSelf());
  }
  EXPECT_FLOAT_EQ(boss->screamAttackCooldown, 6);
  ASSERT_FALSE(boss->granades.empty());
  EXPECT_FLOAT_EQ(boss->granades[0].granadeDamageSc->damageAmount, 1.2f);  // the map's granadeDamage
  ASSERT_FALSE(boss->generator->turell->bulletPool.empty());
}

TEST_F(Level11Arena, TheGalleryIsOverFiveUpAndEachElevatorRisesToIt) {
  const float floor = boss->transform().position().y;
  for (Boss3Elevator* e : {boss->elevator.get(), boss->secElevator.get()}) {
    const float bottom = e->elevatorTransf->transform().position().y;
    EXPECT_NEAR(bottom, floor, 0.1f);
    // Only the difference between the waypoints is used: with a deck at 0 and waypoints 5.35
    // apart, the top is 5.35.
    const float top = bottom + e->elevatorWaypoints[1].y - e->elevatorWaypoints[0].y;
    EXPECT_GT(top - floor, Boss3AI::kRangeHeight);
  }
  // The generator stands up there, where grenades reach a survivor kicking it.
  EXPECT_GT(boss->generator->transform().position().y - floor, Boss3AI::kRangeHeight);
  // The turret's gun fires along the floor, at the boss's body.
  const auto* gun = boss->generator->turell->gameObject().findChild("Gun");
  ASSERT_TRUE(gun);
  const float gunY = gun->transform().position().y - floor;
  EXPECT_GT(gunY, 0.5f);
  EXPECT_LT(gunY, 3);
}

TEST_F(Level11Arena, TheSurvivorOnAnElevatorsCentreRidesUpToTheGallery) {
  auto& e = *boss->elevator;
  // A copy taken before the ride, so the climb is measured from where the deck started.
  const eng::Vec3 deck = e.elevatorTransf->transform().position();
  // Dropped just above the deck at its exact centre, since an elevator ignores a rider standing
  // too far to the side.
  putSurvivor({deck.x, deck.y + 0.1f});
  seconds(0.3f);
  EXPECT_TRUE(e.carriesPlayer());
  seconds(3.5f);
  EXPECT_GT(y() - deck.y, Boss3AI::kRangeHeight);
  // The trip must have ended within the 3.8 s waited in all, not merely passed the gallery's
  // height.
  EXPECT_FALSE(e.isWorking);
}

struct Refused {
  const char* cls;
  const char* props;
  bool rect;
  const char* problem;  // empty: the object is fine
};

class Boss3MapChecks : public testing_support::EngineTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(Boss3MapChecks, SayWhatIsWrong) {
  registerAllPrefabs();
  const Refused& c = GetParam();
  const PrefabSpec* spec = findPrefab(c.cls);
  // Guards both a class that isn't registered and one registered without a checker.
  ASSERT_TRUE(spec && spec->check);
  MapObject o;
  o.id = 9;
  o.cls = c.cls;
  o.name = "Thing";
  // Without this the object keeps its default size, which stands for a point; the rows use it to
  // try both shapes.
  if (c.rect) o.size = {2, 2};
  o.props = nlohmann::json::parse(c.props);
  const std::string problem = spec->check(o);
  // An empty text needs its own exact comparison, because find("") succeeds at position 0 in any
  // string and would let every complaint pass.
  if (std::string(c.problem).empty())
    EXPECT_EQ(problem, "");
  else
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
}

// Most refused rows differ from an accepted one in a single thing, so the complaint can only come
// from that: naming 1 for both elevators gives "two elevators".
INSTANTIATE_TEST_SUITE_P(
    Table, Boss3MapChecks,
    ::testing::Values(Refused{"Boss3AI", R"({"elevator": 1, "secElevator": 2, "generator": 3})", false, ""},
                      Refused{"Boss3AI", R"({"elevator": 1, "secElevator": 2, "generator": 3})", true, "a point"},
                      Refused{"Boss3AI", R"({"elevator": 1, "secElevator": 1, "generator": 3})", false, "two elevators"},
                      Refused{"Boss3AI", R"({"elevator": 1, "secElevator": 2, "generator": 3, "health": 0})", false,
                              "\"health\" must be above 0"},
                      Refused{"Boss3AI", R"({"elevator": 1, "secElevator": 2, "generator": 3, "granadeInterval": -1})",
                              false, "\"granadeInterval\" must be above 0"},
                      Refused{"Boss3Generator", R"({"turell": 4})", true, ""},
                      Refused{"Boss3Generator", R"({"turell": 4, "segments": 0})", true, "1 to 8"},
                      Refused{"Boss3Generator", R"({"turell": 4})", false, "a rectangle"},
                      Refused{"Boss3Turell", R"({"allyDamage": 0})", true, "\"allyDamage\" must be above 0"},
                      Refused{"Boss3Elevator", R"({"rise": 5.35})", true, ""},
                      Refused{"Boss3Elevator", R"({"rise": 0})", true, "\"rise\" must be above 0"},
                      Refused{"Boss3Elevator", R"({"rise": 5, "elevatorTime": 0})", true, "\"elevatorTime\""},
                      Refused{"Boss3PlayerLocation", R"({"isGenerator": true})", false, "a rectangle"}));

}  // namespace
}  // namespace holdout::test
