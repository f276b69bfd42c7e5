// Events over a snapshot, random ranges, log capture, maths the game leans on.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/random.hpp"

namespace {

TEST(Event, ListenersRemovedOrAddedDuringARaiseAreSafe) {
  eng::Event<int> ev;
  int a = 0, b = 0, c = 0;
  // Captured by reference: the first listener is registered before this id exists, yet reads the
  // assigned value when it runs.
  eng::ListenerId idB = 0;
  // After ev(2), a is 2 and b and c are still 0. In ev(1) the c listener added by the first raise
  // runs and the one added by the second waits, so c is 1, not 2.
  ev.add([&](int v) {
    a += v;
    ev.remove(idB);                     // b is skipped in this raise
    ev.add([&](int w) { c += w; });     // c only from the next raise
  });
  idB = ev.add([&](int v) { b += v; });
  ev(2);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  ev(1);
  EXPECT_EQ(c, 1);
  EXPECT_TRUE(ev.hasListeners());
  ev.clear();
  EXPECT_FALSE(ev.hasListeners());
}

TEST(Random, RangesAndRepeatability) {
  eng::Random r(7);
  std::set<int> ints;
  for (int i = 0; i < 20000; ++i) {
    int v = r.range(2, 12);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 12);
    ints.insert(v);
    float f = r.range(0.f, 1.f);
    ASSERT_GE(f, 0.f);
    ASSERT_LE(f, 1.f);
  }
  // Values 2 to 11 make ten.
  EXPECT_EQ(ints.size(), 10u) << "the top of an int range is excluded, every other value comes up";
  eng::Random a(99), b(99);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
  EXPECT_EQ(r.range(5, 5), 5);
}

TEST(Log, CaptureSeesExactTexts) {
  eng::log::setEcho(false);
  eng::LogCapture cap;
  eng::log::info("Prev money: 100");
  eng::log::warn("Too much sounds");
  EXPECT_TRUE(cap.contains("Prev money: 100"));
  // A prefix of a captured line is not enough; contains compares whole lines.
  EXPECT_FALSE(cap.contains("Prev money:"));
  EXPECT_EQ(cap.lines()[1].level, eng::LogLevel::Warning);
}

TEST(Maths, SmoothDampSettlesWithoutOvershoot) {
  float v = 0, x = 0;
  for (int i = 0; i < 120; ++i) {
    // v carries the velocity from call to call; 120 steps of 1/60 are two seconds, twenty times
    // the smoothing time.
    x = eng::smoothDamp(x, 10.f, v, 0.1f, 1.f / 60);
    ASSERT_LE(x, 10.0001f);
  }
  EXPECT_NEAR(x, 10.f, 1e-3);
  // The angle has no sign: a clockwise quarter turn reads 90.
  EXPECT_NEAR(eng::angle(eng::Vec2{1, 0}, eng::Vec2{0, -1}), 90.f, 1e-4);
  EXPECT_FLOAT_EQ(eng::lerp(0.f, 10.f, 2.f), 10.f);
  EXPECT_EQ(eng::Color::hex("#f29e38").rgba8(), 0xf29e38ffu);
  // A time past the last key reads that key's value, as lerp holds at its end for a factor of 2.
  eng::Curve c{{{0, 0, 0, 0}, {1, 1, 0, 0}}};
  EXPECT_FLOAT_EQ(c.evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(c.evaluate(5.f), 1.f);
}

}  // namespace
