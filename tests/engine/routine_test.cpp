// Routines and delayed calls: when they run, what stops them, and time scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "support/engine_fixture.hpp"

namespace {

using testing_support::EngineTest;

class Host final : public eng::Behaviour {
  ENG_COMPONENT(Host)
 public:
  std::vector<std::string> log;
};

// The routine keeps a reference to the host across its waits, so the host has to outlive it; the
// wait length is copied into the coroutine.
eng::Task steps(Host& h, float wait) {
  h.log.push_back("begin");
  co_await eng::Seconds{wait};
  h.log.push_back("after wait");
  co_await eng::NextFrame{};
  h.log.push_back("next frame");
}

eng::Task realSteps(Host& h, float wait) {
  co_await eng::RealSeconds{wait};
  h.log.push_back("real");
}

eng::Task child(Host& h) {
  h.log.push_back("child in");
  co_await eng::NextFrame{};
  h.log.push_back("child out");
}

eng::Task parent(Host& h) {
  h.log.push_back("parent in");
  co_await child(h);
  h.log.push_back("parent out");
}

// Counts its own destruction. As a local of a coroutine it is destroyed with the coroutine's
// frame, which makes the freeing of a stopped routine visible from outside.
struct Guard {
  int* count;
  ~Guard() { ++*count; }
};

// The loop has no exit, so the guard is released only when the routine is ended from outside. The
// counter must live at least that long.
eng::Task holdsGuard(int* released) {
  Guard g{released};
  for (;;) co_await eng::NextFrame{};
}

class RoutineTest : public EngineTest {
 protected:
  // Creates the host at first use and runs one frame, so a test starts with a host that has
  // already been through a frame; later calls return the same one.
  Host& host() {
    if (!host_) {
      host_ = &world().create("host").add<Host>();
      frames(1);
    }
    return *host_;
  }
  Host* host_ = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceToTheFirstWaitThenResumesInLaterFrames) {
  Host& h = host();
  h.startRoutine("steps", steps(h, 0.04f));
  EXPECT_EQ(h.log, (std::vector<std::string>{"begin"}));
  frames(2);  // 0.033 s
  EXPECT_EQ(h.log.size(), 1u);
  frames(1);  // 0.05 s
  EXPECT_EQ(h.log.back(), "after wait");
  // The wait for the next frame began during the third frame, so it ends in the fourth and not in
  // the frame that reached it.
  frames(1);
  EXPECT_EQ(h.log.back(), "next frame");
  EXPECT_FALSE(h.isRoutineRunning("steps"));
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroButRealOnesDoNot) {
  Host& h = host();
  h.startRoutine(steps(h, 0.1f));
  h.startRoutine(realSteps(h, 0.1f));
  engine().time().setScale(0);
  // Thirty frames are about 0.5 s, well past both 0.1 s waits, yet only the real one ends. After
  // the scale is back at 1, seven frames give about 0.117 s and the scaled wait ends too.
  frames(30);
  EXPECT_EQ(h.log, (std::vector<std::string>{"begin", "real"}));
  engine().time().setScale(1);
  frames(7);
  ASSERT_GE(h.log.size(), 3u);
  EXPECT_EQ(h.log[2], "after wait");
}

TEST_F(RoutineTest, DeactivatingOrDisablingTheOwnerEndsItsRoutinesAndFreesTheirLocals) {
  Host& h = host();
  int released = 0;
  h.startRoutine("a", holdsGuard(&released));
  h.gameObject().setActive(false);
  // No frame runs between the switch and this check, so the routine's locals must be freed inside
  // the call itself. The same holds for disabling below, while destroying the object is given a
  // frame.
  EXPECT_EQ(released, 1);
  h.gameObject().setActive(true);
  EXPECT_FALSE(h.isRoutineRunning("a")) << "reactivation does not bring it back";
  h.startRoutine("b", holdsGuard(&released));
  h.setEnabled(false);
  EXPECT_EQ(released, 2);
  h.setEnabled(true);
  h.startRoutine("c", holdsGuard(&released));
  world().destroy(&h.gameObject());
  frames(1);
  EXPECT_EQ(released, 3);
}

TEST_F(RoutineTest, StopByNameOrHandleLeavesTheOthers) {
  Host& h = host();
  int released = 0;
  h.startRoutine("flash", holdsGuard(&released));
  // Two routines may share a name. The handle ends just this one (released becomes 1), and
  // stopping by name then ends the other (released becomes 2).
  auto handle = h.startRoutine("flash", holdsGuard(&released));
  h.startRoutine("keep", holdsGuard(&released));
  h.stopRoutine(handle);
  EXPECT_EQ(released, 1);
  h.stopRoutine("flash");
  EXPECT_EQ(released, 2);
  EXPECT_TRUE(h.isRoutineRunning("keep"));
  frames(2);
  EXPECT_TRUE(h.isRoutineRunning("keep"));
  h.stopAllRoutines();  // its guard counts into this frame's variable
  EXPECT_EQ(released, 3);
}

TEST_F(RoutineTest, AwaitingATaskRunsItNested) {
  Host& h = host();
  h.startRoutine(parent(h));
  EXPECT_EQ(h.log, (std::vector<std::string>{"parent in", "child in"}));
  frames(1);
  // One frame is enough for both new lines: the parent goes on in the same frame in which its
  // child finishes.
  EXPECT_EQ(h.log, (std::vector<std::string>{"parent in", "child in", "child out", "parent out"}));
}

TEST_F(RoutineTest, UntilChecksOncePerFrameAndStartingOnAnInactiveObjectIsRefused) {
  Host& h = host();
  bool ready = false;
  // The host and the flag come in as parameters because a coroutine copies its parameters into its
  // own frame, while captures would stay in the lambda object and depend on its lifetime.
  auto waiter = [](Host& hh, bool* flag) -> eng::Task {
    co_await eng::Until{[flag] { return *flag; }};
    hh.log.push_back("ready");
  };
  h.startRoutine(waiter(h, &ready));
  frames(3);
  EXPECT_TRUE(h.log.empty());
  ready = true;
  frames(1);
  EXPECT_EQ(h.log, (std::vector<std::string>{"ready"}));

  h.gameObject().setActive(false);
  // The flag is already true here, so a routine that did start would log "ready" at once; the zero
  // handle says that none was started.
  EXPECT_EQ(h.startRoutine(waiter(h, &ready)), 0u);
  EXPECT_TRUE(logs->containsSubstring("is inactive"));
}

TEST_F(RoutineTest, NextStepResumesAfterThePhysicsStep) {
  Host& h = host();
  auto stepper = [](Host& hh) -> eng::Task {
    co_await eng::NextStep{};
    hh.log.push_back("stepped");
  };
  engine().time().setFixedDelta(0.02f);
  h.startRoutine(stepper(h));
  frames(1, 0.001f);  // not enough time for a step yet
  EXPECT_TRUE(h.log.empty());
  // The two short frames add up to 0.011 s, less than one 0.02 s step, so the step also relies on
  // time carried over from the frame that host() ran.
  frames(1, 0.01f);
  EXPECT_EQ(h.log, (std::vector<std::string>{"stepped"}));
}

TEST_F(RoutineTest, DelayedAndRepeatingCallsWithCancel) {
  Host& h = host();
  int once = 0, repeats = 0, cancelled = 0;
  h.invoke("once", 0.1f, [&] { ++once; });
  h.invoke("gone", 0.1f, [&] { ++cancelled; });
  h.invokeRepeating("tick", 0.f, 0.05f, [&] { ++repeats; });
  h.cancelInvoke("gone");
  EXPECT_TRUE(h.isInvoking("once"));
  frames(6);  // 0.1 s
  EXPECT_EQ(once, 1);
  EXPECT_EQ(cancelled, 0);
  // Calls at 0 and 0.05 s make at least two; one due right at 0.1 s may or may not fall into these
  // six frames, so the count is not exact.
  EXPECT_GE(repeats, 2);
  int before = repeats;
  engine().time().setScale(0);
  frames(10);
  EXPECT_EQ(repeats, before) << "scaled delays freeze with the game";
  engine().time().setScale(1);
  // Without a name it cancels every pending call. The scale is restored first, so the unchanged
  // count comes from the cancelling and not from frozen time.
  h.cancelInvoke();
  frames(10);
  EXPECT_EQ(repeats, before);
  EXPECT_EQ(once, 1);
}

}  // namespace
