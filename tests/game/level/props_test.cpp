// The level's props as the survivor meets them: the valve that only a ready wheel lets blow, the
// vent that neither hurts nor hisses off screen, the obstacles that break once, the bridge that
// falls once, the ride that lets go of the survivor, the triggers that act once or again.
#include <gtest/gtest.h>

#include "engine/render/camera.hpp"
#include "game/level/anim_triggers.hpp"
#include "game/level/mission_props.hpp"
#include "game/level/props.hpp"
#include "mission_fixture.hpp"

namespace holdout {
namespace {

using test::MissionTest;

// Each test passes its props to enter as map JSON, fetches them by name, then moves the survivor
// and lets frames run at 60 to the second. Map positions are in pixels, 64 to the metre with y
// downwards, while the survivor is placed in metres with y upwards.
class PropsTest : public MissionTest {
 protected:
  // Puts him down at x without the walk between, so a prop sees him enter or leave at once. His
  // speed is cleared so that no earlier fall or walk carries him on, and the three frames let the
  // areas notice the move before the caller checks.
  void standAt(float x) {
    PlayerControl::s->body->setPosition({x, -0.95f});
    PlayerControl::s->body->setVelocity({0, 0});
    frames(3);
  }

  // A ride over the survivor's start, sending its prop "up".
  SimpleAnimationTrigger& enterRide() {
    // The text starts with a comma because it continues a list of objects. The area runs from x
    // 160 to 224 pixels, which is 2.5 to 3.5 m, and its animator property points at the marker by
    // its id, 30.
    enter(R"(,{"id":30,"name":"Lift","type":"Marker","x":320,"y":0,"point":true},
      {"id":31,"name":"Ride","type":"SimpleAnimationTrigger","x":160,"y":-96,"width":64,"height":192,
        "properties":[{"name":"animator","type":"object","value":30},{"name":"paramName","type":"string","value":"up"}]})");
    return named<SimpleAnimationTrigger>("Ride");
  }
};

TEST_F(PropsTest, TheValveBlowsTwoSecondsAndIgnoresKicksWhileItCoolsDown) {
  enter(R"(,{"id":30,"name":"Valve","type":"SteamValveBehaviour","x":128,"y":-64,"width":128,"height":128})");
  auto& v = named<SteamValveBehaviour>("Valve");
  EXPECT_TRUE(v.state) << "ready from the start";
  EXPECT_TRUE(v.greenLight->activeSelf());
  EXPECT_FALSE(v.emitting());
  standAt(3);
  EXPECT_TRUE(v.emitting()) << "the kick releases the steam";
  EXPECT_FALSE(v.state);
  EXPECT_TRUE(v.redLight->activeSelf());
  standAt(8);
  // With the three frames of standAt on each side of the kick this makes about 2.3 s, just past
  // the 2 s burst and far short of the 10 s cooldown.
  frames(int(2.2f * 60));
  EXPECT_FALSE(v.emitting()) << "the burst lasts 2 s";
  standAt(3);  // a kick while cooling down
  frames(30);
  EXPECT_FALSE(v.emitting());
  EXPECT_FALSE(v.state);
  standAt(8);
  // By the end of this wait about 11.1 s have passed since the first kick but only about 8.8 s
  // since the second. The valve can be ready only if the second kick did not start the cooldown
  // again.
  frames(int(8.2f * 60));
  EXPECT_TRUE(v.state) << "ready again 10 s after the kick";
  EXPECT_TRUE(v.greenLight->activeSelf());
}

TEST_F(PropsTest, AVentOffScreenNeitherBlowsNorHurts) {
  enter(R"(,{"id":30,"name":"Far","type":"SteamPlayerDamage","x":2240,"y":-38,"width":96,"height":38,
      "properties":[{"name":"emissionTime","type":"string","value":"1"},{"name":"cooldown","type":"string","value":"1"}]},
    {"id":31,"name":"Near","type":"SteamPlayerDamage","x":160,"y":-38,"width":96,"height":38,
      "properties":[{"name":"emissionTime","type":"string","value":"5"},{"name":"cooldown","type":"string","value":"1"},
      {"name":"damageAmount","type":"float","value":2}]})");
  auto& far = named<SteamPlayerDamage>("Far");
  auto& near = named<SteamPlayerDamage>("Near");
  // Half a second lies inside the emission time of both vents, 1 s and 5 s, so neither can be
  // quiet merely because its burst is over. The far one stands at 35 m, the near one at 2.5 m.
  frames(30);
  EXPECT_FALSE(far.isVisible);
  EXPECT_FALSE(far.blowing());
  EXPECT_TRUE(near.isVisible);
  EXPECT_TRUE(near.blowing());
  const float before = hud().health;
  standAt(3);
  frames(5);
  EXPECT_FLOAT_EQ(hud().health, before - 2) << "once per entry";
  // The near vent blows for 5 s and less than 2 s have gone by here, so he is still standing in
  // live steam. Health that stays put shows that the damage comes with the entry, not with time
  // spent inside.
  frames(60);
  EXPECT_FLOAT_EQ(hud().health, before - 2);
}

TEST_F(PropsTest, ShotObstaclesAndRopesBreakOnce) {
  enter(R"(,{"id":30,"name":"Planks","type":"BlockPathTrigger","x":320,"y":-140,"width":128,"height":140},
    {"id":31,"name":"Crate","type":"RopeCutTrigger","x":640,"y":-160,"width":128,"height":160})");
  auto& planks = named<BlockPathTrigger>("Planks");
  auto& rope = named<RopeCutTrigger>("Crate");
  EXPECT_TRUE(planks.oldCol->activeSelf());
  // The shot lands on the block, which passes it on.
  planks.oldCol->sendMessage("BulletColHit");
  EXPECT_TRUE(planks.isRan);
  EXPECT_FALSE(planks.oldCol->activeSelf());
  EXPECT_TRUE(planks.newCol->activeSelf());
  // The broken half is hidden by hand so that a repeat would show: if the second shot swapped the
  // halves again, it would come back on.
  planks.newCol->setActive(false);
  planks.BulletColHit();
  EXPECT_FALSE(planks.newCol->activeSelf()) << "a second shot changes nothing";
  rope.oldCol->sendMessage("BulletColHit");
  EXPECT_TRUE(rope.newCol->activeSelf());
}

TEST_F(PropsTest, TheBridgeFallsOnceAndItsWallGoesWhenItIsDown) {
  enter(R"(,{"id":30,"name":"Bridge","type":"Brigde04","x":128,"y":-160,"width":256,"height":160})");
  auto& b = named<Brigde04>("Bridge");
  // The test watches the collider's own enabled flag, since the wall is opened by disabling its
  // collider.
  auto* wall = b.invisibleWall->get<eng::Collider2D>();
  standAt(3);
  EXPECT_TRUE(b.isRan);
  EXPECT_TRUE(wall->enabled()) << "the wall stands while the bridge falls";
  frames(int(1.3f * 60));
  EXPECT_FALSE(wall->enabled());
  EXPECT_EQ(b.anim1->get<PropAnim>()->current(), "collapse");
}

TEST_F(PropsTest, AOneTimeAnimationTriggerActsOnceAndWaitsForTheGround) {
  enter(R"(,{"id":30,"name":"Door","type":"Marker","x":320,"y":0,"point":true},
    {"id":31,"name":"Trigger","type":"SimpleAnimationTrigger","x":160,"y":-96,"width":64,"height":192,
      "properties":[{"name":"animator","type":"object","value":30},{"name":"paramName","type":"string","value":"open"},
      {"name":"paramType","type":"int","value":0},{"name":"isOnetime","type":"bool","value":true}]})");
  auto& door = *world().find("Door");
  // The door gets its animation after the level is entered and before he is put over the area,
  // because his landing sets the bool on it.
  auto& anim = door.add<PropAnim>();
  anim.moves = {{"open", "", 0.5f, {0, 2}, 0, 1, false}};
  // In the air over the area: nothing until he lands.
  PlayerControl::s->body->setPosition({2.5f, 1.5f});
  // Two frames are a thirtieth of a second, too short for the drop of more than 2 m, so he is
  // still in the air at the first check. The 60 frames after it give him time to land.
  frames(2);
  EXPECT_FALSE(anim.getBool("open"));
  frames(60);
  EXPECT_TRUE(anim.getBool("open")) << "landed: the bool is set";
  standAt(8);
  EXPECT_TRUE(anim.getBool("open")) << "a one-time Boolean is never cleared";
  // The bool and the speed are changed by hand while he is outside the area. If the next entry
  // acted at all, it would set the bool again or put the speed back, and one of the two checks
  // would catch it.
  anim.setBool("open", false);
  anim.timeScale = 0.5f;
  standAt(3);
  EXPECT_FALSE(anim.getBool("open")) << "a second entry does nothing";
  EXPECT_FLOAT_EQ(anim.timeScale, 0.5f) << "not even the speed reset";
}

TEST_F(PropsTest, ARideLetsGoOfTheSurvivorWhenItIsSwitchedOff) {
  auto& ride = enterRide();
  auto& survivor = PlayerControl::s->gameObject();
  eng::GameObject* before = survivor.parent();
  ride.ChangePlayerParent(SimpleAnimationTrigger::AnimStateTypes::Started);
  EXPECT_EQ(survivor.parent(), &ride.gameObject());
  // He is a child of the ride here, and a child of an inactive object is inactive in the hierarchy
  // too. The ride therefore has to give him back to his former parent as it goes off.
  ride.gameObject().setActive(false);
  EXPECT_EQ(survivor.parent(), before);
  EXPECT_TRUE(survivor.activeInHierarchy()) << "he does not vanish with the ride";
  ride.gameObject().setActive(true);
  ride.ChangePlayerParent(SimpleAnimationTrigger::AnimStateTypes::Started);
  // He is put aboard again first, so that destruction is tested with him as a child. The frame
  // that follows lets the removal run its course, and he must come out of it neither parented to
  // the ride nor marked for destruction.
  world().destroy(&ride.gameObject());
  frames(1);
  EXPECT_EQ(survivor.parent(), before);
  EXPECT_FALSE(survivor.pendingDestroy());
}

// An animation's events tell a ride when it starts and ends, by number or by name; an end told
// by name used to start the ride again and left him aboard at the far end.
TEST_F(PropsTest, ARideEndsOnItsAnimationsEndedEventHoweverItIsSent) {
  auto& ride = enterRide();
  auto& survivor = PlayerControl::s->gameObject();
  eng::GameObject* before = survivor.parent();
  // Four forms of the same end event: the name, the digit as text, the whole number and the float.
  // Each must set him down.
  const std::pair<eng::MessageArg, const char*> ends[] = {
      {std::string("Ended"), "Ended"}, {std::string("1"), "\"1\""}, {1, "1"}, {1.f, "1.0"}};
  for (const auto& [arg, what] : ends) {
    ride.gameObject().sendMessage("ChangePlayerParent", std::string("Started"));
    // This has to stop the test on failure: if he never got aboard, he would already have his old
    // parent and the check after the end event would pass for nothing.
    ASSERT_EQ(survivor.parent(), &ride.gameObject()) << "aboard before " << what;
    ride.gameObject().sendMessage("ChangePlayerParent", arg);
    EXPECT_EQ(survivor.parent(), before) << "set down by " << what;
  }
  // A start may come as the name, as 0 or with no argument at all, so an empty argument counts as
  // a start and not as an end.
  for (const eng::MessageArg& start : {eng::MessageArg(std::string("Started")), eng::MessageArg(0), eng::MessageArg()}) {
    ride.gameObject().sendMessage("ChangePlayerParent", start);
    EXPECT_EQ(survivor.parent(), &ride.gameObject());
    // Sets him down before the next form is tried, or the next pass would find him still aboard
    // from this one.
    ride.gameObject().sendMessage("ChangePlayerParent", std::string("Ended"));
  }
}

TEST_F(PropsTest, AOneShotSoundThatCutsOutPlaysAgainOnTheNextEntry) {
  enter(R"(,{"id":30,"name":"Hum","type":"SoundTrigger","x":160,"y":-96,"width":64,"height":192,
      "properties":[{"name":"audioClipLocation","type":"string","value":"GameSounds/Steam"},
      {"name":"isOneshot","type":"bool","value":true},{"name":"cutoutWhenExitTrigger","type":"bool","value":true}]},
    {"id":31,"name":"Once","type":"SoundTrigger","x":480,"y":-96,"width":64,"height":192,
      "properties":[{"name":"audioClipLocation","type":"string","value":"GameSounds/Steam"},
      {"name":"isOneshot","type":"bool","value":true}]})");
  auto& hum = named<SoundTrigger>("Hum");
  auto& once = named<SoundTrigger>("Once");
  standAt(2.5f);
  EXPECT_TRUE(hum.isBeenActivated);
  standAt(0);
  EXPECT_FALSE(hum.isBeenActivated) << "cut out on leaving";
  standAt(2.5f);
  EXPECT_TRUE(hum.isBeenActivated) << "and plays again";
  standAt(7.5f);
  // The sound handle is kept from the first entry and compared after the second; a changed handle
  // is taken as the sign that the sound was played again.
  auto first = once.sound;
  standAt(0);
  standAt(7.5f);
  EXPECT_EQ(once.sound, first) << "a plain one-shot plays once";
}

TEST_F(PropsTest, DustDriftsUpToThreeMetresFirstAndOneAfter) {
  enter(R"(,{"id":30,"name":"Dust","type":"DustEffectControl","x":320,"y":0,"point":true})");
  auto& d = named<DustEffectControl>("Dust");
  EXPECT_LE(std::abs(d.randomXCoef), 3.f);
  EXPECT_GE(d.time, 1.f);
  EXPECT_LE(d.time, 3.f);
  for (int i = 0; i < 4; ++i) {
    // The wait of 3.1 s outlasts the longest time of 3 s, so even in the first round the wide
    // first drift, up to 3 either way, has been replaced by one of at most 1.
    frames(int(3.1f * 60));
    EXPECT_LE(std::abs(d.randomXCoef), 1.f) << "after the first puff";
    EXPECT_GE(d.randomYCoef, 0.f);
    EXPECT_LE(d.randomYCoef, 1.f);
  }
  EXPECT_GE(d.puffs, 2);
}

TEST_F(PropsTest, TheGeneratorStartsOnceAndItsEngineRunsAfterTheStart) {
  enter(R"(,{"id":30,"name":"generator","type":"TurnOnGeneratorTrigger","x":640,"y":-51,"width":153,"height":115})");
  auto& g = named<TurnOnGeneratorTrigger>("generator");
  EXPECT_FALSE(g.BardelNeon->activeSelf());
  g.BeginWork();
  EXPECT_TRUE(g.trig);
  EXPECT_TRUE(g.BardelNeon->activeSelf());
  EXPECT_TRUE(g.GeneratorAnimator->get<PropAnim>()->getBool("IsWork"));
  EXPECT_FALSE(g.running);
  // The start itself is immediate, but the engine is due 1.4 s later; 90 frames are 1.5 s, just
  // past that.
  frames(int(1.5f * 60));
  EXPECT_TRUE(g.running) << "the engine sound 1.4 s after the start";
}

}  // namespace
}  // namespace holdout
