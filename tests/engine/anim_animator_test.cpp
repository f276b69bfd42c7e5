// Animator state machines: conditions, exit times, triggers, speed parameters, state hooks and
// animation events reaching behaviours.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/anim/rig_instance.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "tests/engine/anim_test_support.hpp"

namespace {

using eng::Animator;
using eng::MessageArg;

// Hooks write here because the test never holds the hook objects themselves. The log outlives a
// single test, so it is cleared before use.
std::vector<std::string>& hookLog() {
  static std::vector<std::string> log;
  return log;
}

class RecordHook final : public eng::StateHook {
 public:
  void configure(const eng::HookFields& f) override {
    // Without a label field the hook keeps "?", which is where the "enter ?" and "exit ?" entries
    // come from.
    if (auto it = f.find("label"); it != f.end()) label_ = std::get<std::string>(it->second);
  }
  void onStateEnter(Animator&) override { hookLog().push_back("enter " + label_); }
  void onStateExit(Animator&) override { hookLog().push_back("exit " + label_); }

 private:
  std::string label_ = "?";
};

// Like the game's hooks that clear a one-shot bool named in the controller file.
class ClearBoolHook final : public eng::StateHook {
 public:
  void configure(const eng::HookFields& f) override { param_ = std::get<std::string>(f.at("param")); }
  void onStateEnter(Animator& a) override { a.setBool(param_, false); }

 private:
  std::string param_;
};

class Recorder final : public eng::Behaviour {
  ENG_COMPONENT(Recorder)
 public:
  std::vector<std::pair<std::string, MessageArg>> calls;
  bool handleMessage(std::string_view name, const MessageArg& arg) override {
    // Returning false leaves this one event unhandled, so the animator's warning can be checked;
    // it is never stored in calls.
    if (name == "NobodyListens") return false;
    calls.emplace_back(std::string(name), arg);
    return true;
  }
};

class AnimatorTest : public anim_testing::AnimTest {
 protected:
  // Each call makes a new object, so every case in a table starts from the controller's defaults.
  // Earlier guards stay in the world and keep running beside it.
  Animator& guard() { return world().create("guard").add<Animator>("animators/guard.json"); }
};

TEST_F(AnimatorTest, ReadsTheDefaultStateBeforeTheFirstFrame) {
  Animator& a = guard();
  ASSERT_NE(a.controller(), nullptr);
  EXPECT_TRUE(a.currentState().isName("idle"));
  EXPECT_FALSE(a.inTransition());
  EXPECT_FALSE(a.nextState().valid());
  EXPECT_FLOAT_EQ(a.getFloat("ShootSpeed"), 1.0f);
}

TEST_F(AnimatorTest, TransitionsFollowTheirConditions) {
  struct Case {
    const char* what;
    std::function<void(Animator&)> set;
    const char* expected;
  };
  // The pairs fence in each condition: speed 2 stays in idle and 3 reaches run, so the comparison
  // is strict or its threshold lies between them. The last two cases change no state and are
  // checked again through the log.
  const Case cases[] = {
      {"bool true", [](Animator& a) { a.setBool("isWalk", true); }, "walk"},
      {"float above", [](Animator& a) { a.setFloat("speed", 3); }, "run"},
      {"float not above", [](Animator& a) { a.setFloat("speed", 2); }, "idle"},
      {"int equal", [](Animator& a) { a.setInt("mode", 1); }, "shoot"},
      {"int other value", [](Animator& a) { a.setInt("mode", 2); }, "patrol"},
      {"int matching nothing", [](Animator& a) { a.setInt("mode", 7); }, "idle"},
      {"a trigger from any state", [](Animator& a) { a.setTrigger("Hit"); }, "hurt"},
      {"a parameter of the wrong type", [](Animator& a) { a.setFloat("isWalk", 1); }, "idle"},
      {"an unknown parameter", [](Animator& a) { a.setBool("isWalkk", true); }, "idle"},
  };
  for (const Case& c : cases) {
    Animator& a = guard();
    // Lets the animator settle in its default state first, so the next frame shows only what the
    // case changed.
    frames(1);
    c.set(a);
    frames(1);
    EXPECT_EQ(a.currentState().name(), c.expected) << c.what;
  }
  EXPECT_TRUE(logs->contains("animator \"animators/guard.json\": parameter \"isWalk\" is a bool, not a float"));
  EXPECT_TRUE(logs->contains("animator \"animators/guard.json\": no parameter \"isWalkk\""));
}

TEST_F(AnimatorTest, ABoolTurnedBackLeadsBack) {
  Animator& a = guard();
  a.setBool("isWalk", true);
  frames(2);
  ASSERT_TRUE(a.currentState().isName("walk"));
  a.setBool("isWalk", false);
  frames(1);
  EXPECT_TRUE(a.currentState().isName("idle"));
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheStateToPlayOutAtTheSpeedItsParameterSets) {
  struct Case {
    float shootSpeed, stillAt, backAt;
  };
  // The times straddle the end of the state at each speed. At speed 2, 0.4 s is 0.8 of the state
  // and 0.6 s is 1.2; at speed 0.5, 1.8 s is 0.9 and 2.1 s is 1.05.
  const Case cases[] = {{1, 0.9f, 1.1f}, {2, 0.4f, 0.6f}, {0.5f, 1.8f, 2.1f}};
  for (const Case& c : cases) {
    Animator& a = guard();
    a.setFloat("ShootSpeed", c.shootSpeed);
    a.setInt("mode", 1);
    frames(1);
    ASSERT_TRUE(a.currentState().isName("shoot"));
    // Cleared while shoot still plays; mode 1 would otherwise lead from idle straight back into
    // shoot.
    a.setInt("mode", 0);
    seconds(c.stillAt);
    EXPECT_TRUE(a.currentState().isName("shoot")) << c.shootSpeed;
    EXPECT_NEAR(a.currentState().normalizedTime, c.stillAt * c.shootSpeed, 1e-3) << c.shootSpeed;
    // Advances only the difference, since stillAt seconds have already passed in this state.
    seconds(c.backAt - c.stillAt);
    EXPECT_TRUE(a.currentState().isName("idle")) << c.shootSpeed;
  }
}

TEST_F(AnimatorTest, ALoopingStateOffersAnExitTimeBelowOneOncePerLoop) {
  Animator& a = guard();
  a.setInt("mode", 2);
  frames(1);
  ASSERT_TRUE(a.currentState().isName("patrol"));
  a.setInt("mode", 0);
  seconds(0.7f);
  a.setBool("alert", true);  // just past this loop's exit point: wait for the next loop's
  // About 1.2 s into patrol the second loop has begun but its exit point is still ahead; the
  // further 0.35 s below passes it.
  seconds(0.5f);
  EXPECT_TRUE(a.currentState().isName("patrol"));
  EXPECT_GT(a.currentState().normalizedTime, 1.0f);
  seconds(0.35f);
  EXPECT_TRUE(a.currentState().isName("look"));
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionTakesIt) {
  Animator& a = guard();
  a.setTrigger("Jump");  // only walking can take it
  frames(3);
  EXPECT_TRUE(a.currentState().isName("idle"));
  // A trigger reads as a bool: true while it waits, false once a transition has used it.
  EXPECT_TRUE(a.getBool("Jump"));
  a.setBool("isWalk", true);
  // Jump is already set, yet this frame ends in walk: the animator takes one transition here and
  // leaves the jump for the next frame.
  frames(1);
  EXPECT_TRUE(a.currentState().isName("walk"));
  frames(1);
  EXPECT_TRUE(a.currentState().isName("jump"));
  EXPECT_FALSE(a.getBool("Jump"));
  // Long enough for the jump to play out and lead back to walk. The second 0.6 s would show
  // another jump if the trigger were still set.
  seconds(0.6f);
  EXPECT_TRUE(a.currentState().isName("walk"));
  seconds(0.6f);
  EXPECT_TRUE(a.currentState().isName("walk")) << "a consumed trigger must not jump again";
}

TEST_F(AnimatorTest, AResetTriggerIsNotTaken) {
  Animator& a = guard();
  a.setTrigger("Hit");
  a.resetTrigger("Hit");
  frames(2);
  EXPECT_TRUE(a.currentState().isName("idle"));
}

TEST_F(AnimatorTest, DuringATransitionTheNextStateIsReadableWithItsTag) {
  Animator& a = guard();
  a.setBool("isWalk", true);
  frames(1);
  a.setTrigger("Death");
  // This transition has a duration, so walk remains the current state and dead is visible only
  // through nextState().
  frames(1);
  ASSERT_TRUE(a.inTransition());
  EXPECT_TRUE(a.currentState().isName("walk"));
  EXPECT_FALSE(a.currentState().isTag("Death"));
  EXPECT_TRUE(a.nextState().isTag("Death"));
  EXPECT_TRUE(a.nextState().isName("dead"));
  seconds(0.1f);
  EXPECT_TRUE(a.inTransition());
  // The next state already plays during the blend: after 0.1 s its own time is 0.1, not 0.
  EXPECT_NEAR(a.nextState().normalizedTime, 0.1f, 1e-3);
  // The blend is still running at 0.1 s and over by 0.3 s, after which dead becomes the current
  // state.
  seconds(0.2f);
  EXPECT_FALSE(a.inTransition());
  EXPECT_TRUE(a.currentState().isTag("Death"));
  // Death is raised from any state the animator is in only once here; the extra time checks that
  // dead then holds.
  seconds(0.5f);
  EXPECT_TRUE(a.currentState().isName("dead")) << "no transition back into the same state";
}

TEST_F(AnimatorTest, DeactivationResetsUnlessTheStateIsKept) {
  for (bool keep : {false, true}) {
    Animator& a = guard();
    a.keepStateOnDisable = keep;
    a.setBool("isWalk", true);
    frames(1);
    a.gameObject().setActive(false);
    // Set after deactivation, so the reset does not wipe it. On waking, the reset animator goes
    // from idle to shoot because of it, while the kept one is still in walk, where mode 1 changes
    // nothing.
    a.setInt("mode", 1);
    frames(3);  // not advanced while inactive
    EXPECT_EQ(a.currentState().name(), keep ? "walk" : "idle") << keep;
    // The reset covers parameters as well as the state: isWalk falls back to false unless the
    // state is kept.
    EXPECT_EQ(a.getBool("isWalk"), keep) << keep;
    a.gameObject().setActive(true);
    frames(1);
    EXPECT_EQ(a.currentState().name(), keep ? "walk" : "shoot") << keep;
  }
}

TEST_F(AnimatorTest, StateHooksGetEnterWhenAStateStartsAndExitWhenItEnds) {
  // The controller file refers to hooks by name, so both classes are registered before an animator
  // uses it.
  eng::registerStateHook<RecordHook>("RecordHook");
  eng::registerStateHook<ClearBoolHook>("ClearBoolHook");
  hookLog().clear();
  Animator& a = world().create("hooked").add<Animator>("animators/hooked.json");
  frames(1);
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"enter a"}));
  EXPECT_TRUE(a.getBool("IsShoot"));

  a.setTrigger("go");
  frames(1);  // no duration: both in one frame, enter first
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"enter a", "enter b", "exit a"}));
  EXPECT_FALSE(a.getBool("IsShoot")) << "a hook with a field from the file clears the bool it names";

  a.setTrigger("go");
  frames(1);  // 0.1 s: exit waits for the end
  EXPECT_EQ(hookLog().back(), "enter ?");
  // Four frames into the transition b has not exited; the four frames after that carry it past the
  // end.
  frames(3);
  EXPECT_EQ(hookLog().back(), "enter ?");
  frames(4);
  EXPECT_EQ(hookLog().back(), "exit b");
  // The five entries are enter a, enter b, exit a, enter ? and exit b.
  EXPECT_EQ(hookLog().size(), 5u);

  ASSERT_TRUE(a.play("a"));  // a jump calls the hooks too
  // A jump calls exit before enter, the reverse of a transition, where the new state enters first.
  EXPECT_EQ(hookLog(),
            (std::vector<std::string>{"enter a", "enter b", "exit a", "enter ?", "exit b", "exit ?", "enter a"}));
  EXPECT_TRUE(a.currentState().isName("a"));
  EXPECT_FALSE(a.play("nowhere"));

  // A second animator on the same file must not repeat the warning about the hook that is not
  // registered.
  world().create("again").add<Animator>("animators/hooked.json");
  frames(1);
  EXPECT_EQ(logs->count("animator \"animators/hooked.json\": state \"c\": no state hook is registered as "
                        "\"NotRegisteredHook\""),
            1u);
}

TEST_F(AnimatorTest, AnimationEventsCallHandlersByNameWithTheirArguments) {
  auto& go = world().create("caller");
  auto& rec = go.add<Recorder>();
  go.add<Animator>("animators/caller.json");
  // The events arrive in clip order, and glow equals the elapsed time, so 0.55 checks that events
  // and values follow the same clock.
  seconds(0.55f);
  ASSERT_EQ(rec.calls.size(), 4u);
  EXPECT_EQ(rec.calls[0].first, "Ping");
  // An event without an argument arrives as monostate, so handlers must not assume a value is
  // present.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rec.calls[0].second));
  EXPECT_EQ(rec.calls[1].first, "DealDamageToPlayer");
  EXPECT_FLOAT_EQ(std::get<float>(rec.calls[1].second), 2.5f);
  EXPECT_EQ(rec.calls[2].first, "PlayNextHurtSound");
  EXPECT_EQ(std::get<int>(rec.calls[2].second), 3);
  EXPECT_EQ(rec.calls[3].first, "ChangePlayerParent");
  EXPECT_EQ(std::get<std::string>(rec.calls[3].second), "Started");
  EXPECT_NEAR(go.get<eng::AnimatedValues>()->getFloat("glow"), 0.55f, 1e-3) << "the clip also drives values";

  seconds(1.0f);  // the looping clip calls each handler once more
  EXPECT_EQ(rec.calls.size(), 8u);
  const std::string unknown = "animation event \"NobodyListens\" on \"caller\": no behaviour handles it";
  // Logged once over the whole 1.55 s, although the clip loops.
  EXPECT_EQ(logs->count(unknown), 1u);
}

TEST_F(AnimatorTest, ARigMotionPosesTheFigureAndDeliversItsEvents) {
  auto& go = world().create("figure");
  auto& rec = go.add<Recorder>();
  auto& rig = go.add<eng::SkeletonRenderer>("rigs/arm.json");
  auto& a = go.add<Animator>("animators/caller.json");
  a.setBool("useRig", true);
  frames(1);
  ASSERT_TRUE(a.currentState().isName("figure"));
  // Drops whatever the default state's clip sent before the rig state took over, so the counts
  // below cover rig events only.
  rec.calls.clear();
  seconds(0.6f);
  ASSERT_EQ(rec.calls.size(), 1u);
  EXPECT_EQ(rec.calls[0].first, "Step");
  EXPECT_EQ(std::get<int>(rec.calls[0].second), 3);
  seconds(0.5f);
  ASSERT_EQ(rec.calls.size(), 2u);
  EXPECT_EQ(rec.calls[1].first, "Tick");
  EXPECT_EQ(std::get<std::string>(rec.calls[1].second), "a");
  const int upper = rig.skeleton().findBone("upper");
  EXPECT_NEAR(rig.skeleton().bone(upper).rotation, 80.0f, 1e-3);
  // Local and world rotation agree at 80 degrees, so nothing above this bone turns it further.
  EXPECT_NEAR(rig.skeleton().boneWorldRotation(upper), 80.0f, 1e-3);
}

TEST_F(AnimatorTest, ASelectMotionPlaysTheChoiceNearestToItsParameter) {
  // Pose codes: "Change" picks the weapon pose, and for pose 2 "Kick" picks between two more.
  auto pose = [](int code) {  // a choice's motion: a clip holding "pose" at the code
    // The text ends with one brace more than it opens. That brace closes the object the caller
    // began with "at", so the controller text below leaves each such choice open.
    return R"("clip": {"tracks": [{"property": "float", "name": "pose", "keys": [{"time": 0, "value": )" +
           std::to_string(code) + "}]}]}}";
  };
  const std::string text = R"({"parameters": [{"name": "Change", "type": "float"}, {"name": "Kick", "type": "int"}],
    "states": [{"name": "pose", "loop": true, "motion": {"select": "Change", "motions": [
      {"at": 0, )" + pose(0) +
                           R"(,
      {"at": 1, )" + pose(1) +
                           R"(,
      {"at": 2, "select": "Kick", "motions": [{"at": 0, )" +
                           pose(20) + R"(, {"at": 1, )" + pose(21) + R"(]}]}}]})";
  auto controller = eng::loadAnimatorController(text, "inline");
  ASSERT_NE(controller, nullptr);
  struct Case {
    float change;
    int kick;
    float pose;
  };
  // The nearest choice wins: 0.4 goes to 0, 0.6 to 1, and 7, beyond the last choice, to 2. Kick
  // matters only under choice 2, so change 1 with kick 1 still gives pose 1.
  const Case cases[] = {{0, 0, 0}, {0.4f, 0, 0}, {0.6f, 0, 1}, {1, 1, 1}, {2, 0, 20}, {2, 1, 21}, {7, 1, 21}};
  auto& go = world().create("poser");
  auto& a = go.add<Animator>();
  a.setController(controller);
  // One animator runs through all cases without leaving its state, which shows that the choice is
  // made again as parameters change and not just on entry.
  for (const Case& c : cases) {
    a.setFloat("Change", c.change);
    a.setInt("Kick", c.kick);
    frames(1);
    EXPECT_FLOAT_EQ(go.get<eng::AnimatedValues>()->getFloat("pose"), c.pose) << c.change << " " << c.kick;
  }
}

}  // namespace
