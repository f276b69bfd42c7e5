// The "Player" a map places: its parts, its properties, its figure on screen and its part of
// the driver's dump.
#include <gtest/gtest.h>

#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/driver.hpp"
#include "engine/install.hpp"
#include "engine/render/camera.hpp"
#include "game/player/player_test_scene.hpp"
#include "game/scenes/prefabs.hpp"
#include "game/player/player_registry.hpp"

namespace holdout::test {
namespace {

class PlayerPrefab : public PlayerScene {
 protected:
  // Builds the survivor through the prefab registry, the way a map does, rather than through
  // spawn(). Weapons must be equipped before this call, since the slots load from the stock during
  // the start. The three frames let the parts start and find each other before a test looks at
  // them.
  eng::GameObject& place(nlohmann::json props = nlohmann::json::object()) {
    registerAllPrefabs();
    const PrefabSpec* spec = findPrefab("Player");
    // This is EXPECT and not ASSERT because GoogleTest's fatal assertions return without a value,
    // which a function returning a reference can't do.
    EXPECT_TRUE(spec);
    MapObject o;
    o.cls = "Player";
    o.position = {3, 0.02f};
    o.props = std::move(props);
    LevelBuild build(world());
    player = spec->build(build, o);
    frames(3);
    return *player;
  }
};

TEST_F(PlayerPrefab, BuildsTheSurvivorWithEveryPartOthersLookFor) {
  equip(0, kMossberg, 20);
  equip(1, kUsp, 20);
  auto& p = place();
  EXPECT_EQ(p.tag(), "Player");
  EXPECT_EQ(p.layer(), eng::layers().index("player"));
  EXPECT_TRUE(p.get<eng::Body2D>()->freezeRotation());
  for (const char* part : {"GroundRightPosition", "ToZombie", "CarTrigger", "BlockTrigger"}) EXPECT_TRUE(p.findChild(part)) << part;
  EXPECT_EQ(p.findChild("ToZombie")->layer(), eng::layers().index("player"));
  EXPECT_TRUE(world().find("Bullets"));
  EXPECT_EQ(mh().PistolBullet.size(), 8u);
  EXPECT_EQ(mh().PPBullet.size(), 16u);
  EXPECT_EQ(mh().AutomatBullet.size(), 16u);
  // The group count is fatal before the loop looks inside. Each of the 4 shotgun groups carries 6
  // bullets, 24 in all, while the other pools hold one entry per shot.
  ASSERT_EQ(mh().ShutgunBullet.size(), 4u);
  for (auto& g : mh().ShutgunBullet) EXPECT_EQ(g.BulletGO.size(), 6u);
  EXPECT_TRUE(mh().WatchPointStart && mh().WatchPointEnd) << "the skeleton handed its kick line over";
  EXPECT_TRUE(pc().anim) << "and its animator";
  EXPECT_NEAR(p.transform().position().x, 3, 1e-4f);
}

TEST_F(PlayerPrefab, MapPropertiesTuneTheSurvivor) {
  equip(1, kUsp, 20);
  place({{"MaxSpeedX", 4.5}, {"JumpPower", 7.0}, {"attackMinimumDistance", 1.5}, {"faceLeft", true}});
  EXPECT_FLOAT_EQ(pc().MaxSpeedX, 4.5f);
  EXPECT_FLOAT_EQ(pc().JumpPower, 7.0f);
  EXPECT_FLOAT_EQ(mh().attackMinimumDistance, 1.5f);
  EXPECT_TRUE(pc().MyFlip.IsFlipX);
}

// A second build creates no second survivor and hands back the existing object, so the addresses
// are compared and not just the contents.
TEST_F(PlayerPrefab, SecondPlayerInAMapIsTheFirstOne) {
  auto& first = place();
  registerAllPrefabs();
  LevelBuild build(world());
  MapObject o;
  o.cls = "Player";
  EXPECT_EQ(findPrefab("Player")->build(build, o), &first);
}

TEST_F(PlayerPrefab, TheFigureIsDrawnWhereTheCameraLooks) {
  // The systems are installed and the camera is created before the figure, so that it can become
  // ready and be tested against a view.
  eng::installAll(engine(), {true});
  world().create("Camera").add<eng::Camera>();
  equip(1, kUsp, 20);
  place();
  auto* figure = player->getInChildren<eng::SkeletonRenderer>();
  ASSERT_TRUE(figure);
  ASSERT_TRUE(figure->ready());
  frames(2);
  EXPECT_TRUE(figure->isVisible());
}

TEST_F(PlayerPrefab, DumpTellsWhereTheSurvivorIsAndWhatItHolds) {
  equip(0, kAk47, 40);
  equip(1, kUsp, 5);
  place();
  eng::ScriptDriver driver(engine());
  registerPlayerDriver(driver);
  // Of the 40 rounds, 30 went into the magazine and 10 into the reserve, so this one shot makes
  // the dump show 29 and 10.
  mh().MakeShoot();
  const auto j = driver.dump()["player"];
  EXPECT_NEAR(j["x"].get<float>(), 3, 1e-3f);
  EXPECT_EQ(j["state"], "idle");
  EXPECT_EQ(j["grounded"], true);
  EXPECT_EQ(j["weaponInHand"], 0);
  EXPECT_EQ(j["weapon"], "AK-47");
  EXPECT_EQ(j["magazine"], 29);
  EXPECT_EQ(j["slots"][0]["reserve"], 10);
  EXPECT_EQ(j["slots"][1]["magazine"], 5);
  EXPECT_TRUE(j["health"].is_null()) << "no HUD in this scene";
}

// The keys stay in the dump with null values, and "slots" keeps both entries, so a reader can
// index it by slot number without checking first.
TEST_F(PlayerPrefab, DumpOfAnUnarmedSurvivorHasEmptySlots) {
  place();
  eng::ScriptDriver driver(engine());
  registerPlayerDriver(driver);
  const auto j = driver.dump()["player"];
  EXPECT_TRUE(j["weapon"].is_null());
  EXPECT_TRUE(j["magazine"].is_null());
  EXPECT_TRUE(j["slots"][0].is_null());
  EXPECT_TRUE(j["slots"][1].is_null());
}

// What the figure holds: the pistol in the slot "weapon", the main weapon in "shoutgun".
struct HandCase {
  int mainDefinition, pistolDefinition;  // -1: nothing in that slot
  const char* pistolSlot;
  const char* mainSlot;
};

class WeaponInHands : public PlayerPrefab, public testing::WithParamInterface<HandCase> {};

TEST_P(WeaponInHands, ShowsOnlyWhatTheSlotInHandHolds) {
  const auto c = GetParam();
  eng::installAll(engine(), {true});  // the weapon pictures come from the render system's atlases
  // equip() returns at once on a negative definition, so -1 leaves the slot empty. Both calls come
  // before place(), which loads the slots and dresses the figure.
  equip(0, c.mainDefinition, 30);
  equip(1, c.pistolDefinition, 30);
  place();
  auto& rig = player->getInChildren<eng::SkeletonRenderer>()->skeleton();
  // An empty attachment name means that the rig's slot draws nothing.
  auto shown = [&](const char* slot) { return rig.attachmentName(rig.findSlot(slot)); };
  EXPECT_EQ(shown("weapon"), c.pistolSlot);
  EXPECT_EQ(shown("shoutgun"), c.mainSlot);
}

// With both slots filled the main weapon is in hand and the pistol is not drawn. In the last row a
// USP sits in the main slot, where a pistol has no picture, so both rig slots stay empty.
INSTANTIATE_TEST_SUITE_P(Loadouts, WeaponInHands,
                         testing::Values(HandCase{-1, kUsp, "weapons/hand/usp", ""}, HandCase{kUzi, kUsp, "", "weapons/hand/uzi"},
                                         HandCase{kAk47, -1, "", "weapons/hand/ak_47"}, HandCase{-1, -1, "", ""},
                                         HandCase{kUsp, -1, "", ""}));

}  // namespace
}  // namespace holdout::test
