// Building a map into a scene: colliders with their surfaces and layers, one-way platforms,
// links between objects, and the backdrop layers following the camera.
#include <gtest/gtest.h>

#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "game/level/level_backdrop.hpp"
#include "game/level/level_test_support.hpp"
#include "game/player/camera_script.hpp"
#include "game/player/camera_target_trigger.hpp"

namespace holdout {
namespace {

// Each test gets a world of its own with street.tmj built into it, and a bare object in the
// survivor's role, so the camera has someone to follow without the player's scripts.
class StreetMap : public level_test::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    survivor = &world().create("Survivor");
    // The survivor is made and tagged before the build, because the built camera takes him as its
    // default target when the map names none.
    survivor->setTag("Player");
    survivor->transform().setPosition({0, 1, 0});
    build(level_test::readFile(level_test::dataMap("street.tmj")));
    frames(1);
  }
  eng::GameObject& named(const char* name) {
    auto* go = world().find(name);
    EXPECT_TRUE(go) << name;
    return *go;
  }
  float cameraX() { return eng::Camera::main()->position().x; }
  eng::GameObject* survivor = nullptr;
};

struct Solid {
  const char* object;
  const char* surface;
  bool oneWay;
};

class StreetColliders : public StreetMap, public ::testing::WithParamInterface<Solid> {};

TEST_P(StreetColliders, CarryTheirSurfaceOnTheGroundLayer) {
  const Solid& s = GetParam();
  auto& go = named(s.object);
  EXPECT_EQ(go.tag(), s.surface) << "bullets pick their impact from the tag";
  EXPECT_EQ(go.layer(), eng::layers().index("Ground")) << "the survivor's ground probe looks there";
  auto* col = go.get<eng::Collider2D>();
  ASSERT_TRUE(col);
  EXPECT_FALSE(col->isTrigger());
  EXPECT_EQ(col->oneWay(), s.oneWay);
}

INSTANTIATE_TEST_SUITE_P(Table, StreetColliders,
                         ::testing::Values(Solid{"Street", "Rock", false}, Solid{"Slope", "Wood", false},
                                           Solid{"Scaffold", "Metall", true}, Solid{"Crate", "Metall", false}));

TEST_F(StreetMap, AreasAreTriggersThatNoQueryTakesForGround) {
  for (const char* name : {"Look", "Exit", "Scaffold/DropArea"}) {
    auto& go = named(name);
    EXPECT_TRUE(go.get<eng::Collider2D>()->isTrigger()) << name;
    // On this layer the areas are left out of raycasts, so a ground probe does not stop at an exit
    // or a drop area.
    EXPECT_EQ(go.layer(), eng::Layers::kIgnoreRaycast) << name;
  }
}

TEST_F(StreetMap, ASurvivorJumpsUpThroughAPlatformAndStandsOnIt) {
  auto& body = world().create("Jumper");
  // The box is 1.8 m high, so its centre rests 0.9 above what it stands on: at 0.9 on the street,
  // at 3.9 on a platform whose top is at 3. Frozen rotation keeps it upright, so that sum holds.
  body.transform().setPosition({6, 0.95f, 0});
  auto& rb = body.add<eng::Body2D>();
  rb.setFreezeRotation(true);
  body.add<eng::BoxCollider2D>(eng::Vec2{0.6f, 1.8f});
  steps(5);
  EXPECT_NEAR(body.transform().position().y, 0.9f, 0.1f) << "standing on the street under the platform";
  rb.setVelocity({0, 11});
  steps(120);
  EXPECT_NEAR(body.transform().position().y, 3.9f, 0.1f) << "on top of the platform, not under it";
}

TEST_F(StreetMap, LinksPointAtTheBuiltObjects) {
  auto* trigger = named("Look").get<CameraTargetTrigger>();
  ASSERT_TRUE(trigger);
  EXPECT_EQ(trigger->cameraTarget.get(), &named("Gate"));
  EXPECT_TRUE(trigger->targetChangeEv.hasListeners()) << "wired to the camera named by targetChangeEv";
  EXPECT_EQ(trigger->backToDefaultTargetTimer, 1.5f);
  EXPECT_TRUE(trigger->isOneShot);
  auto* cam = named("Main Camera").get<CameraScript>();
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->defaultTarget.get(), survivor) << "the survivor when the map names no target";
  EXPECT_EQ(cam->min, (std::vector<eng::Vec2>{{-10, 0}, {30, 0}}));
}

TEST_F(StreetMap, ParallaxLayersFollowTheCameraByTheirShare) {
  const float before = cameraX();
  survivor->transform().setPosition({10, 1, 0});
  frames(2);
  const float moved = cameraX() - before;
  // The layers are measured against the camera's real travel, not the survivor's 10 m. The test
  // stops if the camera hardly moved, since layers standing still would then pass.
  ASSERT_GT(moved, 9.f);
  for (auto [name, share] : {std::pair{"Far", 0.8f}, {"Mid", 0.5f}, {"Near", 0.2f}}) {
    auto& layer = named(name);
    EXPECT_EQ(layer.get<ParallaxScript>()->ParallaxValue, share) << name;
    // With 10 m of camera travel "Far" goes from -10 to -2, and "Near" only to -8.
    EXPECT_NEAR(layer.transform().position().x, -10 + moved * share, 1e-3f) << name;
  }
}

TEST_F(StreetMap, ForegroundTilesWrapRoundTheStrip) {
  auto& front = named("Front");
  auto* plane = front.get<FrontPlane>();
  ASSERT_EQ(plane->tr.size(), 4u);
  const float before = cameraX();
  survivor->transform().setPosition({10, 1, 0});
  frames(2);
  // Tiles slide left by 1.5 times the camera's travel inside a strip that itself goes along with
  // the camera, so in the world they move back by half of that travel.
  const float shift = (cameraX() - before) * 1.5f;
  EXPECT_NEAR(front.transform().position().x, cameraX(), 1e-4f) << "the strip travels with the camera";
  std::vector<float> xs;
  for (auto& t : plane->tr) xs.push_back(t->transform().localPosition().x);
  // Tiles lie 20.48 apart, so four span 81.92. With 10 m of travel the shift is 15: the first
  // would stand at -45.72, and comes back at 36.2, to the right of the last one at 15.72.
  std::vector<float> want = {-30.72f - shift + 81.92f, -10.24f - shift, 10.24f - shift, 30.72f - shift};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(xs[i], want[i], 1e-3f) << "tile " << i;
    EXPECT_LE(std::abs(xs[i]), FrontPlane::kWrap) << "tile " << i;
  }
}

class MapResource : public level_test::LevelTest {};

TEST_F(MapResource, AMapThatCannotBeReadBuildsNothing) {
  // The count is taken before the call, so anything left in the world by the failed load would
  // show. The reason must reach both the caller's list and the log.
  const std::size_t before = world().objectCount();
  std::vector<std::string> problems;
  EXPECT_FALSE(loadMapResource(world(), "maps/NoSuchLevel.tmj", &problems));
  EXPECT_EQ(problems, std::vector<std::string>{"maps/NoSuchLevel.tmj: cannot be read"});
  EXPECT_TRUE(logs->contains("maps/NoSuchLevel.tmj: cannot be read"));
  EXPECT_EQ(world().objectCount(), before);
}

}  // namespace
}  // namespace holdout
