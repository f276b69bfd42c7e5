// Reading Tiled maps: where things land in the world, and every way a map is refused.
#include <gtest/gtest.h>

#include "game/level/level_test_support.hpp"

namespace holdout {
namespace {

using level_test::mapWith;

// Reads map text straight from a string, with no world or level loaded, and keeps the problems of
// the last read for the test to compare.
class TiledMapRead : public ::testing::Test {
 protected:
  // Classes and their properties are checked against the registered prefabs, so without this even
  // "Marker" would be unknown. It runs before each test, so registering again has to be harmless.
  void SetUp() override { registerAllPrefabs(); }
  // Gives no map when the text is refused. The list is cleared first, so problems from an earlier
  // read cannot pass for this one's. "t.tmj" is only the name that the messages start with.
  std::optional<TiledMap> read(const std::string& text) {
    problems.clear();
    return readTiledMap(text, "t.tmj", problems);
  }
  std::vector<std::string> problems;
};

// 64 px make one metre and Tiled's y runs down, so a point at (128, -192) px lands at (2, 3). The
// lengths used here divide by 64 without rounding, which is why most positions can be compared
// exactly.
TEST_F(TiledMapRead, ShapesLandInTheWorldWithYUpAndCounterClockwiseTurns) {
  // Object 2 names its prefab under "class" and the others under "type"; both keys must be read.
  // The second argument adds a group after the first layer, hence its leading comma.
  auto map = read(mapWith(R"([
    {"id":1,"type":"Marker","x":128,"y":-192,"point":true},
    {"id":2,"class":"EndLevelTrigger","x":64,"y":-128,"width":128,"height":64},
    {"id":3,"type":"EndLevelTrigger","x":0,"y":0,"width":128,"height":64,"rotation":90},
    {"id":4,"type":"Ground","x":64,"y":64,"polygon":[{"x":0,"y":0},{"x":64,"y":0},{"x":64,"y":-64}]},
    {"id":5,"type":"Ground","x":0,"y":0,"polyline":[{"x":0,"y":0},{"x":128,"y":32}]}
  ])", R"(,{"type":"group","name":"G","offsetx":64,"offsety":-64,"layers":[{"type":"objectgroup","name":"Inner",
      "objects":[{"id":6,"type":"Marker","x":0,"y":0,"point":true}]}]})"));
  // The message is built only when the assertion fails, so front() is not called on the empty list
  // that a good read leaves.
  ASSERT_TRUE(map) << problems.front();
  ASSERT_EQ(map->objects.size(), 6u);
  const MapObject& point = *map->find(1);
  EXPECT_EQ(point.position, (eng::Vec2{2, 3}));
  EXPECT_TRUE(point.isPoint());
  const MapObject& rect = *map->find(2);
  // The corner (64, -128) px plus half of 128 x 64 gives (128, -96) px, which is (2, 1.5) in the
  // world.
  EXPECT_EQ(rect.position, (eng::Vec2{2, 1.5f})) << "a rectangle gives its centre";
  EXPECT_EQ(rect.size, (eng::Vec2{2, 1}));
  const MapObject& turned = *map->find(3);
  // The centre lies (64, 32) px from the corner; a quarter turn clockwise takes it to (-32, 64)
  // px, so (-0.5, -1) in the world. The turn goes through rounding, so this is compared with a
  // tolerance.
  EXPECT_NEAR(turned.position.x, -0.5f, 1e-5f) << "turned clockwise about its top-left corner";
  EXPECT_NEAR(turned.position.y, -1.0f, 1e-5f);
  EXPECT_EQ(turned.rotation, -90.f);
  const MapObject& poly = *map->find(4);
  EXPECT_TRUE(poly.closed);
  EXPECT_EQ(poly.position, (eng::Vec2{1, -1}));
  // Points stay relative to the object's position and have y flipped too: (64, -64) px becomes (1,
  // 1), not the world point (2, 0).
  EXPECT_EQ(poly.points[2], (eng::Vec2{1, 1}));
  EXPECT_FALSE(map->find(5)->closed);
  EXPECT_EQ(map->find(5)->points[1], (eng::Vec2{2, -0.5f}));
  EXPECT_EQ(map->find(6)->position, (eng::Vec2{1, 1})) << "group offsets count";
  // The layer is the one that directly holds the object, not the group "G" around it.
  EXPECT_EQ(map->find(6)->layer, "Inner");
}

TEST_F(TiledMapRead, PropertiesKeepTheirTypes) {
  auto map = read(mapWith(R"([
    {"id":1,"type":"Prop","x":0,"y":0,"point":true,"properties":[
      {"name":"sprite","type":"string","value":"level01/barrel"},
      {"name":"scale","type":"float","value":2},
      {"name":"order","type":"int","value":-3},
      {"name":"flipX","type":"bool","value":true},
      {"name":"tint","type":"color","value":"#80ff0000"}]},
    {"id":2,"type":"CameraTargetTrigger","x":0,"y":0,"width":64,"height":64,"properties":[
      {"name":"cameraTarget","type":"object","value":1}]}
  ])"));
  ASSERT_TRUE(map) << problems.front();
  const MapObject& p = *map->find(1);
  EXPECT_EQ(p.stringProp("sprite"), "level01/barrel");
  EXPECT_EQ(p.floatProp("scale"), 2.f) << "Tiled writes a whole float as an integer";
  EXPECT_EQ(p.intProp("order"), -3);
  EXPECT_TRUE(p.boolProp("flipX"));
  // In #80ff0000 the first pair, 0x80 = 128, is the alpha and the next is red, so the colour is
  // red at about half opacity.
  EXPECT_EQ(p.colorProp("tint"), (eng::Color{1, 0, 0, 128 / 255.f})) << "Tiled puts alpha first";
  // A property that is not on the object gives the caller's fallback.
  EXPECT_EQ(p.floatProp("missing", 7), 7.f);
  // A link is kept as the id of its target, which find() can turn into the object.
  EXPECT_EQ(map->find(2)->objectProp("cameraTarget"), 1);
}

// One map that must be refused, with the whole text of the first problem it reports.
struct BadMap {
  const char* what;
  std::string text;
  std::string problem;
};

// Wraps a single object in an otherwise good map, so the object is the only thing that can be
// refused.
std::string one(const std::string& object) { return mapWith("[" + object + "]"); }

// Each row breaks one rule and meets the others, or another problem could come first: the row with
// scale "big" still gives "sprite", which a "Prop" needs. A link to object 0 is Tiled's empty
// link, so it counts as a missing property and not as a dangling one.
const BadMap kBadMaps[] = {
    {"malformed JSON", R"({"type":"map","layers":[)", "t.tmj: not a JSON map"},
    {"not orthogonal", R"({"type":"map","orientation":"isometric","layers":[]})", "t.tmj: only orthogonal maps are read"},
    {"tile layer", mapWith("[]", R"(,{"type":"tilelayer","name":"Tiles","data":[]})"),
     "t.tmj: layer \"Tiles\": tile layers are not read; draw ground as \"Ground\" polygons"},
    {"unknown class", one(R"({"id":3,"type":"Zombiee","x":0,"y":0,"point":true})"),
     "t.tmj: object 3: unknown class \"Zombiee\""},
    {"no class", one(R"({"id":3,"x":0,"y":0,"point":true})"), "t.tmj: object 3: no class; every object names a prefab"},
    {"unknown property",
     one(R"({"id":3,"type":"Marker","x":0,"y":0,"point":true,"properties":[{"name":"speed","type":"float","value":1}]})"),
     "t.tmj: object 3: class \"Marker\" has no property \"speed\""},
    {"wrong property type",
     one(R"({"id":3,"type":"Prop","x":0,"y":0,"point":true,"properties":[{"name":"sprite","type":"int","value":4}]})"),
     "t.tmj: object 3: property \"sprite\" is int, \"Prop\" wants string"},
    {"value unlike its type",
     one(R"({"id":3,"type":"Prop","x":0,"y":0,"point":true,"properties":[{"name":"sprite","type":"string","value":"a"},
         {"name":"scale","type":"float","value":"big"}]})"),
     "t.tmj: object 3: property \"scale\" is declared float but holds string"},
    {"property type maps cannot use",
     one(R"({"id":3,"type":"Marker","x":0,"y":0,"point":true,"properties":[{"name":"p","type":"class","value":{}}]})"),
     "t.tmj: object 3: property \"p\" has type \"class\", which maps cannot use"},
    {"dangling link",
     one(R"({"id":3,"type":"CameraTargetTrigger","x":0,"y":0,"width":64,"height":64,
         "properties":[{"name":"cameraTarget","type":"object","value":99}]})"),
     "t.tmj: object 3: property \"cameraTarget\" links to object 99, which is not in the map"},
    {"missing required property", one(R"({"id":3,"type":"CameraTargetTrigger","x":0,"y":0,"width":64,"height":64})"),
     "t.tmj: object 3: \"CameraTargetTrigger\" needs property \"cameraTarget\""},
    {"required link left empty",
     one(R"({"id":3,"type":"CameraTargetTrigger","x":0,"y":0,"width":64,"height":64,
         "properties":[{"name":"cameraTarget","type":"object","value":0}]})"),
     "t.tmj: object 3: \"CameraTargetTrigger\" needs property \"cameraTarget\""},
    {"value the prefab refuses",
     one(R"({"id":3,"type":"Ground","x":0,"y":0,"width":64,"height":64,"properties":[{"name":"look","type":"string","value":"lava"}]})"),
     "t.tmj: object 3: property \"look\" is \"lava\"; looks are asphalt, dirt, concrete, rubble, pit"},
    {"floor line running back",
     one(R"({"id":3,"type":"CameraScript","x":0,"y":0,"polyline":[{"x":0,"y":0},{"x":-64,"y":0}]})"),
     "t.tmj: object 3: the floor line must run left to right"},
    {"trigger that is a point", one(R"({"id":3,"type":"EndLevelTrigger","x":0,"y":0,"point":true})"),
     "t.tmj: object 3: a \"EndLevelTrigger\" is a rectangle (the area that is entered)"},
    {"polygon of two points",
     one(R"({"id":3,"type":"Ground","x":0,"y":0,"polygon":[{"x":0,"y":0},{"x":64,"y":0}]})"),
     "t.tmj: object 3: a polygon needs at least 3 points"},
    {"id used twice",
     mapWith(R"([{"id":3,"type":"Marker","x":0,"y":0,"point":true},{"id":3,"type":"Marker","x":0,"y":0,"point":true}])"),
     "t.tmj: object 3: the id is used twice"},
    {"far out of any street", one(R"({"id":3,"type":"Marker","x":1e9,"y":0,"point":true})"),
     "t.tmj: object 3: lies too far out (beyond 100000 px)"},
    {"tile object", one(R"({"id":3,"type":"Prop","gid":7,"x":0,"y":0})"),
     "t.tmj: object 3: tile objects are not read; use a \"Prop\" with a sprite"},
};

// TiledMapRead brings the prefab registration and read(); WithParamInterface adds only the
// parameter, since the base is already a Test.
class BadMaps : public TiledMapRead, public ::testing::WithParamInterface<BadMap> {};

TEST_P(BadMaps, AreRefusedWithTheirProblem) {
  const BadMap& c = GetParam();
  EXPECT_FALSE(read(c.text)) << c.what;
  ASSERT_FALSE(problems.empty()) << c.what;
  // Only the first problem is compared, word for word, so a change to a message's wording has to
  // be made in the table too.
  EXPECT_EQ(problems.front(), c.problem) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, BadMaps, ::testing::ValuesIn(kBadMaps));

// A bad object must not stop the reading: object 1 fails, object 2 is good and adds nothing, and
// object 3 is still checked. The problems come in the order of the objects.
TEST_F(TiledMapRead, EveryProblemIsReportedNotJustTheFirst) {
  EXPECT_FALSE(read(mapWith(R"([{"id":1,"type":"Nope","x":0,"y":0,"point":true},
                                {"id":2,"type":"Marker","x":0,"y":0,"point":true},
                                {"id":3,"type":"Prop","x":0,"y":0,"point":true}])")));
  EXPECT_EQ(problems, (std::vector<std::string>{"t.tmj: object 1: unknown class \"Nope\"",
                                                "t.tmj: object 3: \"Prop\" needs property \"sprite\""}));
}

// The reader accepts a map that holds just a marker; what a playable level needs is a separate
// check, which adds to the same list.
TEST_F(TiledMapRead, ALevelNeedsOneCameraAndAWayOut) {
  auto map = read(mapWith(R"([{"id":1,"type":"Marker","x":0,"y":0,"point":true}])"));
  ASSERT_TRUE(map);
  checkLevelObjects(*map, problems);
  // At least two, so that front() and back() are different messages; other problems may stand
  // between them.
  ASSERT_GE(problems.size(), 2u);
  EXPECT_EQ(problems.front(), "t.tmj: a level needs exactly one \"CameraScript\" object (found 0)");
  EXPECT_EQ(problems.back(), "t.tmj: a level needs a way out (an \"EndLevelTrigger\", a \"Mission00\" or a \"BossAI\")");
}

}  // namespace
}  // namespace holdout
