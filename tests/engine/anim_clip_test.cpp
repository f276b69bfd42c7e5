// Property clips: transform, active and named value tracks on child paths, with events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/property_clip.hpp"
#include "tests/engine/anim_test_support.hpp"

namespace {

// Plays one clip file on small object trees and reads the results back from transforms, active
// flags and named values. A ClipPlayer sits on the root object and reaches children by path, while
// this behaviour, on the same root, notes the clip's event calls in order. Game time moves by
// whole frames, so the expected numbers are the tracks' values at those times.
class Recorder final : public eng::Behaviour {
  ENG_COMPONENT(Recorder)
 public:
  std::vector<std::string> calls;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override {
    // Reading the argument as a string throws if an event carries another type, so this recorder
    // suits clips whose events pass text.
    calls.push_back(std::string(name) + " " + std::get<std::string>(arg));
    return true;
  }
};

using ClipTest = anim_testing::AnimTest;

TEST_F(ClipTest, ALiftClipMovesItsPartsAndValuesAndCallsItsEvents) {
  auto& lift = world().create("lift");
  auto& cabin = world().create("cabin", &lift);
  auto& door = world().create("door", &cabin);
  auto& lamp = world().create("lamp", &lift);
  cabin.transform().setLocalPosition({5, 1, 2});
  door.transform().setLocalEulerAngles({0, 180, 0});
  auto& rec = lift.add<Recorder>();
  auto& player = lift.add<eng::ClipPlayer>("clips/lift.json");
  ASSERT_NE(player.clip(), nullptr);

  // The tracks run for 2 s and then hold. At 0.5 s, a quarter of the way, the cabin is at 1 + 4 *
  // 0.25 = 2, the lamp's x scale at 1 + 0.5 = 1.5 and glow at 0.25. The row at 2.5 s lies past the
  // end and expects the final values.
  struct Case {
    float at;
    float cabinY, doorZ, lampX, lampY, glow;
    bool lampActive, open;
  };
  // Position is relative (from y 1 up by 4), rotation gives z only (door keeps its half turn
  // about y), scale gives x and y, the lamp goes dark at 1.5 s.
  const Case cases[] = {
      {0.5f, 2, 45, 1.5f, 1.25f, 0.25f, true, false},
      {1.05f, 3.1f, 90, 2.05f, 1.525f, 0.525f, true, true},
      {1.75f, 4.5f, 90, 2.75f, 1.875f, 0.875f, false, true},
      {2.5f, 5, 90, 3, 2, 1, false, true},
  };
  float now = 0;
  for (const Case& c : cases) {
    // Rows give absolute times but the clock takes a step: from 0.5 to 1.05 is 0.55 s, or 33
    // frames. Rows must therefore stay in rising order.
    seconds(c.at - now);
    now = c.at;
    const eng::Vec3 p = cabin.transform().localPosition();
    EXPECT_NEAR(p.x, 5, 1e-3) << c.at;
    EXPECT_NEAR(p.y, c.cabinY, 1e-3) << c.at;
    EXPECT_NEAR(p.z, 2, 1e-3) << c.at;
    const eng::Vec3 e = door.transform().localEulerAngles();
    EXPECT_NEAR(e.z, c.doorZ, 1e-2) << c.at;
    EXPECT_NEAR(e.y, 180, 1e-2) << c.at;
    EXPECT_NEAR(lamp.transform().localScale().x, c.lampX, 1e-3) << c.at;
    EXPECT_NEAR(lamp.transform().localScale().y, c.lampY, 1e-3) << c.at;
    EXPECT_NEAR(lamp.transform().localScale().z, 1, 1e-3) << c.at;
    EXPECT_EQ(lamp.activeSelf(), c.lampActive) << c.at;
    // The test adds no AnimatedValues itself; playing the value tracks has to put one on the
    // cabin.
    auto* values = cabin.get<eng::AnimatedValues>();
    ASSERT_NE(values, nullptr);
    EXPECT_NEAR(values->getFloat("glow"), c.glow, 1e-3) << c.at;
    EXPECT_EQ(values->getBool("open"), c.open) << c.at;
  }
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"ChangePlayerParent Started", "ChangePlayerParent Ended"}));
}

TEST_F(ClipTest, ALoopingPlayerRepeatsAndAMissingPathIsSkippedWithOneWarning) {
  auto& go = world().create("popup");
  auto& rec = go.add<Recorder>();
  // With false the player waits: two frames pass without it starting.
  auto& player = go.add<eng::ClipPlayer>("clips/lift.json", false);
  frames(2);
  EXPECT_FALSE(player.isPlaying());
  player.play(true);
  seconds(4.5f);
  EXPECT_TRUE(player.isPlaying());
  // "Started" at 0, 2 and 4 s; "Ended" at 2 and 4 s.
  EXPECT_EQ(rec.calls.size(), 5u);
  // The popup has no children, so the path fails to resolve throughout more than two loops, yet
  // the warning comes once. The events on the root still arrive.
  EXPECT_EQ(logs->count("clip \"clips/lift.json\" on \"popup\": no object at \"cabin\""), 1u);
}

}  // namespace
