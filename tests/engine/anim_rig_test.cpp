// Skeletal rigs: pose at a time, mixing, queueing, events across loop wraps, skins, run-time
// attachments, drawing in the world and in a panel, and copies of a figure.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/rig_instance.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "tests/engine/anim_test_support.hpp"

namespace {

using eng::SkeletonRenderer;

// Checks a skeleton figure from animation time to drawn vertices. Tests set or queue an animation
// on a SkeletonRenderer, call update with a step in seconds, and read the pose from its
// RigInstance, the draw items from a DrawList, or the events from this behaviour on the same
// object. Most drive update by hand to get exact times, while a few run the frame loop. Changes
// made straight to the skeleton need a new world pose before positions or outlines are read.
class Recorder final : public eng::Behaviour {
  ENG_COMPONENT(Recorder)
 public:
  // The argument is kept as the variant it came in, so a test can check its type along with its
  // value: std::get throws on the wrong one.
  std::vector<std::pair<std::string, eng::MessageArg>> calls;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override {
    calls.emplace_back(std::string(name), arg);
    return true;
  }
  int count(std::string_view name) const {
    int n = 0;
    for (auto& c : calls) n += c.first == name;
    return n;
  }
};

class RigTest : public anim_testing::AnimTest {
 protected:
  // Makes a new object at each call, even under a repeated name, so rows of a table start from
  // time 0 with no events or mixing left over from the row before.
  SkeletonRenderer& figure(const char* name = "figure") {
    return world().create(name).add<SkeletonRenderer>("rigs/arm.json");
  }
  // The bone's own rotation in degrees, relative to its parent, as the last update left it.
  static float rotationOf(SkeletonRenderer& r, const char* bone) {
    return r.skeleton().bone(r.skeleton().findBone(bone)).rotation;
  }
};

// A length of 2 at 135 degrees reaches -kR2 in x and kR2 in y, which is where the arm stands
// halfway through "swing".
const float kR2 = std::sqrt(2.0f);
float cosd(float d) { return std::cos(d * eng::kDeg2Rad); }
float sind(float d) { return std::sin(d * eng::kDeg2Rad); }

TEST_F(RigTest, PoseAtATimeMatchesHandComputedValues) {
  // "swing": the upper arm turns from 90 to 180 degrees over 1 s, the forearm slides out by 2
  // and snaps to 45 degrees at 0.5 s (stepped), the hand sits 1 along the forearm.
  struct Case {
    float time;
    const char* bone;
    bool flip;
    float x, y;
  };
  // The upper arm is rooted at (0, 1) and the forearm starts 1 along it. At 0.5 s the arm is at
  // 135 degrees and the forearm 1 + 1 = 2 along, giving (-kR2, 1 + kR2). The forearm's 45 degrees
  // bring the hand's direction to 180, which takes 1 off x. At 0.25 s the snap has not happened,
  // so the hand lies straight on at 1.5 + 1 = 2.5.
  const Case cases[] = {
      {0, "upper", false, 0, 1},
      {0, "lower", false, 0, 2},
      {0.25f, "lower", false, 1.5f * cosd(112.5f), 1 + 1.5f * sind(112.5f)},
      {0.25f, "hand", false, 2.5f * cosd(112.5f), 1 + 2.5f * sind(112.5f)},
      {0.5f, "lower", false, -kR2, 1 + kR2},
      {0.5f, "hand", false, -kR2 - 1, 1 + kR2},
      {0.5f, "hand", true, kR2 + 1, 1 + kR2},
      {1.0f, "lower", false, -3, 1},
      {1.0f, "hand", false, -3 - kR2 / 2, 1 - kR2 / 2},
      {1.7f, "hand", false, -3 - kR2 / 2, 1 - kR2 / 2},  // held at the end: not looping
  };
  for (const Case& c : cases) {
    SkeletonRenderer& r = figure();
    r.skeleton().flipX = c.flip;
    ASSERT_TRUE(r.setAnimation("swing", false));
    // One call moves the time and works out the bones. The position read next is in the skeleton's
    // own space, which does include flipX.
    r.update(c.time);
    eng::Vec2 p = r.skeleton().boneWorldPosition(r.skeleton().findBone(c.bone));
    EXPECT_NEAR(p.x, c.x, 1e-4) << c.bone << " at " << c.time << (c.flip ? " flipped" : "");
    EXPECT_NEAR(p.y, c.y, 1e-4) << c.bone << " at " << c.time << (c.flip ? " flipped" : "");
  }
}

TEST_F(RigTest, BonePositionsInTheSceneFollowTheObjectAndItsFacing) {
  SkeletonRenderer& r = figure();
  r.gameObject().transform().setPosition({10, 5, 0});
  // A step of 0 still works out the pose. The hand is then at (0, 3) in the skeleton, so the
  // object at (10, 5) puts it at (10, 8).
  r.update(0);
  const int hand = r.skeleton().findBone("hand");
  EXPECT_NEAR(r.boneScenePosition(hand).x, 10, 1e-4);
  EXPECT_NEAR(r.boneScenePosition(hand).y, 8, 1e-4);
  r.setAnimation("swing", false);
  r.update(0.5f);
  // Turned after the update, with no other update before the reads, so the scene position has to
  // use the transform as it is when asked. The half turn about y changes the sign of the hand's x,
  // from -kR2 - 1 to kR2 + 1.
  r.gameObject().transform().setLocalEulerAngles({0, 180, 0});  // faces left
  EXPECT_NEAR(r.boneScenePosition(hand).x, 10 + kR2 + 1, 1e-4);
  EXPECT_NEAR(r.boneScenePosition(hand).y, 5 + 1 + kR2, 1e-4);
}

TEST_F(RigTest, SettingAnAnimationMixesFromThePreviousOneOverTheRigsMixDuration) {
  SkeletonRenderer& r = figure();
  r.setAnimation("idle", true);
  r.update(0.5f);
  EXPECT_NEAR(rotationOf(r, "upper"), 80, 1e-4);
  r.setAnimation("swing", false);  // idle -> swing mixes over 0.2 s
  r.update(0.1f);
  // Halfway through the 0.2 s mix both poses weigh the same. "swing" has run 0.1 s and stands at
  // 90 + 9 = 99, "idle" gives 80, and the result is 89.5.
  EXPECT_NEAR(rotationOf(r, "upper"), (80 + 99) / 2.0f, 1e-3);
  r.update(0.1f);
  // The mix is over at 0.2 s, so this is "swing" alone: 90 + 90 * 0.2 = 108.
  EXPECT_NEAR(rotationOf(r, "upper"), 108, 1e-3);
  r.setAnimation("animation", false);  // no mix given: the default, 0
  r.update(0.1f);
  // With a mix of 0 the very first step shows the new animation in full, with nothing left of the
  // 108 before it.
  EXPECT_NEAR(rotationOf(r, "upper"), 90, 1e-3);
}

TEST_F(RigTest, AQueuedAnimationFollowsWhenTheCurrentOneEnds) {
  SkeletonRenderer& r = figure();
  auto& rec = r.gameObject().add<Recorder>();
  r.setAnimation("animation", false);
  r.addAnimation("idle", true);
  r.update(0.3f);
  EXPECT_EQ(r.track().current(), "animation");
  EXPECT_EQ(r.track().queued(), 1u);
  // "animation" lasts 0.5 s. The two steps make 0.6, and the 0.1 left over is carried into "idle"
  // and not lost at the change.
  r.update(0.3f);
  EXPECT_EQ(r.track().current(), "idle");
  EXPECT_NEAR(r.track().time(), 0.1f, 1e-5);
  EXPECT_EQ(r.track().queued(), 0u);
  // A single step crosses from one animation to the next, and both contribute: "Hit" from the
  // first, then the "Tick" that "idle" has at time 0.
  ASSERT_EQ(rec.calls.size(), 2u);
  EXPECT_EQ(rec.calls[0].first, "Hit");
  EXPECT_FLOAT_EQ(std::get<float>(rec.calls[0].second), 2.5f);
  EXPECT_EQ(rec.calls[1].first, "Tick");

  // After a looping one: at the end of the loop in progress.
  r.setAnimation("idle", true);
  r.update(0.3f);
  // Queued 0.3 s into a loop of 1 s. At 0.8 s the loop is still in progress; at 1.1 s it has
  // ended, and "swing" starts with the 0.1 s that remains.
  r.addAnimation("swing", false);
  r.update(0.5f);
  EXPECT_EQ(r.track().current(), "idle");
  r.update(0.3f);
  EXPECT_EQ(r.track().current(), "swing");
  EXPECT_NEAR(r.track().time(), 0.1f, 1e-5);
}

TEST_F(RigTest, EventsFireOnceEachAlsoAcrossALoopWrap) {
  // "idle" loops every second with "Tick" at 0 and "Step" at 0.5.
  struct Case {
    float dt;
    int steps, ticks, stepEvents;
  };
  // Eight steps of 0.25 s end exactly at 2 s: ticks at 0, 1 and 2, steps at 0.5 and 1.5. So an
  // event at the very end of a step belongs to that step and is not repeated by the next. Steps of
  // a whole second still catch the event in the middle. Three steps of 0 fire the tick at time 0
  // once, not three times.
  const Case cases[] = {{0.25f, 8, 3, 2}, {0.7f, 2, 2, 1}, {1.0f, 3, 4, 3}, {0.125f, 4, 1, 1}, {0, 3, 1, 0}};
  for (const Case& c : cases) {
    SkeletonRenderer& r = figure();
    auto& rec = r.gameObject().add<Recorder>();
    r.setAnimation("idle", true);
    for (int i = 0; i < c.steps; ++i) r.update(c.dt);
    EXPECT_EQ(rec.count("Tick"), c.ticks) << c.dt << " x " << c.steps;
    EXPECT_EQ(rec.count("Step"), c.stepEvents) << c.dt << " x " << c.steps;
    for (auto& call : rec.calls) {
      if (call.first == "Step") {
        EXPECT_EQ(std::get<int>(call.second), 3);
      }
    }
  }
}

TEST_F(RigTest, TimeScaleAndDuration) {
  SkeletonRenderer& r = figure();
  EXPECT_FLOAT_EQ(r.animationDuration("swing"), 1.0f);
  EXPECT_FLOAT_EQ(r.animationDuration("animation"), 0.5f);
  // An unknown name gives 0, not an error value.
  EXPECT_FLOAT_EQ(r.animationDuration("nope"), 0.0f);
  r.setAnimation("swing", false);
  r.setTimeScale(0);
  r.update(0.5f);
  EXPECT_NEAR(rotationOf(r, "upper"), 90, 1e-4);
  r.setTimeScale(1);
  r.update(0.5f);
  // 135 degrees is half a second of "swing". The half second passed at time scale 0 is not made up
  // for afterwards, or the arm would be at 180.
  EXPECT_NEAR(rotationOf(r, "upper"), 135, 1e-4);
  // A name that is not in the rig returns false and leaves the running animation in place.
  EXPECT_FALSE(r.setAnimation("nope", true));
  EXPECT_EQ(r.track().current(), "swing");
  EXPECT_TRUE(logs->contains("rig \"rigs/arm.json\": no animation \"nope\""));
}

TEST_F(RigTest, SkinsSwapByNameAndIndexAndTheDefaultSkinFillsIn) {
  SkeletonRenderer& r = figure();
  eng::RigInstance& s = r.skeleton();
  ASSERT_EQ(s.skinCount(), 3);
  EXPECT_EQ(s.skinName(0), "default");
  EXPECT_EQ(s.skinName(2), "red");
  EXPECT_EQ(r.initialSkinName(), "green");
  const int head = s.findSlot("head"), body = s.findSlot("body");
  ASSERT_GE(head, 0);
  // An empty slot has a null attachment, which is turned into a word here so that a failed
  // comparison can print it.
  auto region = [&](int slot) { return s.attachment(slot) ? s.attachment(slot)->region : std::string("none"); };
  EXPECT_EQ(region(head), "fig/head_green");
  EXPECT_EQ(region(body), "fig/body");
  EXPECT_TRUE(s.setSkin("red"));
  EXPECT_EQ(region(head), "fig/head_red");
  // The body's picture is the same under green and red because neither skin replaces it; the
  // lookup falls back to the default skin.
  EXPECT_EQ(region(body), "fig/body");
  EXPECT_TRUE(s.setSkin(1));
  EXPECT_EQ(s.skinName(), "green");
  EXPECT_EQ(region(head), "fig/head_green");
  // An unknown name and an index past the three skins both return false, and the skin chosen
  // before stays.
  EXPECT_FALSE(s.setSkin("blue"));
  EXPECT_FALSE(s.setSkin(7));
  EXPECT_EQ(s.skinName(), "green");
}

// Animations name the attachment a slot already shows frame after frame; naming it again must
// still show what that name means now, after a skin change or a new picture under that name.
TEST_F(RigTest, NamingTheShownAttachmentAgainShowsWhatTheNameMeansNow) {
  SkeletonRenderer& r = figure();
  eng::RigInstance& s = r.skeleton();
  const int head = s.findSlot("head"), weapon = s.findSlot("weapon");
  auto region = [&](int slot) { return s.attachment(slot) ? s.attachment(slot)->region : std::string("none"); };
  // The name and the picture are separate things: the slot keeps the name "head" while the skin
  // decides which region it stands for.
  const std::string shown = s.attachmentName(head);
  ASSERT_EQ(region(head), "fig/head_green");

  ASSERT_TRUE(s.setSkin("red"));
  EXPECT_TRUE(s.setAttachment(head, shown));
  EXPECT_EQ(region(head), "fig/head_red") << "the red skin's head, not the green one shown before";

  ASSERT_TRUE(s.attachSprite("weapon", anim_testing::fakeSprite("fig/gun")));
  // The two fake sprites differ in texture, 1 for the body and 4 for the gun. Once the body's
  // picture carries the gun's name, the texture is what tells which of them the slot shows.
  eng::Sprite other = anim_testing::fakeSprite("fig/body");
  other.name = "fig/gun";  // a new picture under the name already shown
  ASSERT_TRUE(s.attachSprite("weapon", other));
  EXPECT_TRUE(s.setAttachment(weapon, "fig/gun"));
  EXPECT_EQ(s.attachment(weapon)->sprite.texture, 1u) << "the picture added last";

  EXPECT_TRUE(s.setAttachment(weapon, ""));
  EXPECT_TRUE(s.setAttachment(weapon, "")) << "nothing, named again, is still nothing";
  EXPECT_EQ(s.attachment(weapon), nullptr);
}

// The view tests ask a figure's bounds several times a frame; they must follow a parent that
// moves and a pose whose outline changes, each on its own.
TEST_F(RigTest, BoundsFollowTheParentAndTheOutline) {
  auto& holder = world().create("holder");
  auto& go = world().create("figure", &holder);
  SkeletonRenderer& r = go.add<SkeletonRenderer>("rigs/arm.json");
  r.update(0);
  const eng::Rect before = r.bounds();
  ASSERT_GT(before.w, 0);

  // Moves the parent alone and runs no update, so bounds remembered from the first call have to
  // notice a change further up the tree.
  holder.transform().setPosition({5, -2, 0});
  const eng::Rect moved = r.bounds();
  EXPECT_NEAR(moved.x, before.x + 5, 1e-4);
  EXPECT_NEAR(moved.y, before.y - 2, 1e-4);
  EXPECT_FLOAT_EQ(moved.w, before.w);

  // Nothing shown but the body: a narrower outline, the transform untouched.
  eng::RigInstance& s = r.skeleton();
  // Emptying the other slots changes the outline but not the transform. That is the opposite case,
  // which a check on the transform alone would miss.
  for (int i = 0; i < s.slotCount(); ++i)
    if (i != s.findSlot("body")) s.setAttachment(i, "");
  // Brings the skeleton's world data up to date with the slots just emptied before its outline is
  // read.
  s.updateWorld();
  const eng::Rect local = s.localBounds();
  // If both sizes stayed the same, stale bounds would pass the checks below and the test would
  // prove nothing.
  ASSERT_FALSE(local.w == before.w && local.h == before.h) << "the outline must change for this to tell";
  const eng::Rect body = r.bounds();
  EXPECT_NEAR(body.x, local.x + 5, 1e-4);
  EXPECT_NEAR(body.y, local.y - 2, 1e-4);
  EXPECT_NEAR(body.w, local.w, 1e-4);
  EXPECT_NEAR(body.h, local.h, 1e-4);
}

TEST_F(RigTest, ASpriteBecomesAnAttachmentAtRunTime) {
  SkeletonRenderer& r = figure();
  eng::RigInstance& s = r.skeleton();
  const int weapon = s.findSlot("weapon");
  ASSERT_GE(weapon, 0);
  EXPECT_EQ(s.attachment(weapon), nullptr);
  // The sprite's own name becomes the attachment's name, by which it can be shown again later.
  ASSERT_TRUE(s.attachSprite("weapon", anim_testing::fakeSprite("fig/gun")));
  EXPECT_EQ(s.attachmentName(weapon), "fig/gun");
  r.update(0);
  eng::DrawList dl;
  r.submit(dl);
  ASSERT_EQ(dl.items().size(), 3u);
  const auto& gun = dl.items()[2];
  EXPECT_EQ(gun.texture, 4u);
  // The grip (pivot at the left middle) sits on the hand at (0, 3), turned up with the arm.
  const eng::Vec2 bottomLeft = dl.vertices()[gun.firstVertex].pos;
  // At 64 px a unit the gun is 1 by 0.5, so its lower left corner is (0, -0.25) from the grip. A
  // quarter turn makes that (0.25, 0), and adding the hand's (0, 3) gives (0.25, 3).
  EXPECT_NEAR(bottomLeft.x, 0.25f, 1e-4);
  EXPECT_NEAR(bottomLeft.y, 3.0f, 1e-4);

  EXPECT_FALSE(s.attachSprite("nope", anim_testing::fakeSprite("fig/gun")));
  // A default sprite empties the slot and counts as success, whereas the unknown slot above is a
  // failure.
  EXPECT_TRUE(s.attachSprite("weapon", eng::Sprite{}));
  EXPECT_EQ(s.attachment(weapon), nullptr);

  s.attachSprite("weapon", anim_testing::fakeSprite("fig/gun"));
  s.setAttachment("head", "");
  // Puts slots back to what the rig sets up: the weapon empty again and the head shown again,
  // whatever was changed at run time.
  s.setSlotsToSetupPose();
  EXPECT_EQ(s.attachment(weapon), nullptr);
  EXPECT_EQ(s.attachmentName(s.findSlot("head")), "head");
  EXPECT_TRUE(s.setAttachment("weapon", "fig/gun")) << "the run-time attachment stays known by name";
  EXPECT_FALSE(s.setAttachment("weapon", "nothing"));
}

TEST_F(RigTest, DrawsItsSlotsInOrderWithItsSortKeyInTheWorldAndInAPanel) {
  SkeletonRenderer& r = figure();
  r.gameObject().transform().setPosition({10, 5, 0});
  r.sortingLayer = 3;
  r.orderInLayer = 7;
  r.update(0);
  eng::DrawList dl;
  r.submit(dl);
  ASSERT_EQ(dl.items().size(), 2u);
  for (const auto& it : dl.items()) {
    EXPECT_EQ(it.space, eng::DrawSpace::World);
    EXPECT_EQ(it.sortingLayer, 3);
    EXPECT_EQ(it.order, 7);
    EXPECT_EQ(it.vertexCount, 4u);
    EXPECT_EQ(it.indexCount, 6u);
  }
  EXPECT_EQ(dl.items()[0].texture, 1u);  // body behind head
  EXPECT_EQ(dl.items()[1].texture, 2u);
  // The 1 x 2 body is centred on the upper arm at (0, 1), turned a quarter.
  const eng::Vec2 bl = dl.vertices()[0].pos;
  // The body's lower left corner is (-0.5, -1) from its centre. A quarter turn makes it (1, -0.5),
  // the upper arm's (0, 1) lifts it to (1, 0.5), and the object's (10, 5) gives (11, 5.5).
  EXPECT_NEAR(bl.x, 11.0f, 1e-4);
  EXPECT_NEAR(bl.y, 5.5f, 1e-4);
  const eng::Rect b = r.bounds();
  // Turned, the body's length of 2 lies along x, from 9 to 11. The small head stays within that.
  EXPECT_NEAR(b.x, 9.0f, 1e-4);
  EXPECT_NEAR(b.xMax(), 11.0f, 1e-4);

  dl.clear();
  // Screen y runs downwards, so the corner at (1, 0.5), at 100 px a unit, lands at 250 + 100 and
  // 600 - 50. The object's place in the world, (10, 5), has no part in it.
  r.submitCanvas(dl, {{100, 200, 300, 400}, 100, {0.5f, 0.0f}, true});
  ASSERT_EQ(dl.items().size(), 2u);
  EXPECT_EQ(dl.items()[0].space, eng::DrawSpace::Screen);
  const eng::Vec2 sbl = dl.vertices()[0].pos;  // skeleton origin at the panel's bottom centre (250, 600)
  EXPECT_NEAR(sbl.x, 350.0f, 1e-3);
  EXPECT_NEAR(sbl.y, 550.0f, 1e-3);

  dl.clear();
  r.skeleton().setSlotAlpha(r.skeleton().findSlot("head"), 0);
  r.submit(dl);
  EXPECT_EQ(dl.items().size(), 1u) << "a slot faded out is not drawn";
}

TEST_F(RigTest, ACopyOfATemplateStartsFromItsSetUpFieldsAndShowsItsPoseAtOnce) {
  auto& t = world().createTemplate("heroSkeleton");
  auto& r = t.add<SkeletonRenderer>("rigs/arm.json");
  r.initialSkin = "red";
  r.initialAnimation = "swing";
  r.initialLoop = false;
  r.initialize();
  // Changes the template's live skin after set-up, so the copy's skin shows whether it was built
  // from the fields (red) or from the current state (green).
  r.skeleton().setSkin("green");

  auto& copy = world().instantiate(t);
  auto* c = copy.get<SkeletonRenderer>();
  ASSERT_NE(c, nullptr);
  // Nothing here calls initialize on the copy; it has to come ready from instantiate, with its
  // first animation already set.
  ASSERT_TRUE(c->ready());
  EXPECT_EQ(c->skeleton().skinName(), "red");
  EXPECT_EQ(c->track().current(), "swing");
  c->update(0.5f);
  eng::Vec2 lower = c->skeleton().boneWorldPosition(c->skeleton().findBone("lower"));
  EXPECT_NEAR(lower.x, -kR2, 1e-4);
  // Stepping the copy must leave the template as it was, so the two share neither skin nor track.
  EXPECT_EQ(r.skeleton().skinName(), "green");
  EXPECT_EQ(r.track().time(), 0.0f);
}

TEST_F(RigTest, TheFrameLoopAdvancesOnlyActiveFigures) {
  SkeletonRenderer& on = figure("on");
  SkeletonRenderer& off = figure("off");
  on.setAnimation("swing", false);
  off.setAnimation("swing", false);
  off.gameObject().setActive(false);
  seconds(0.5f);
  EXPECT_NEAR(on.track().time(), 0.5f, 1e-3);
  EXPECT_EQ(off.track().time(), 0.0f);
  off.gameObject().setActive(true);
  seconds(0.25f);
  // The half second spent inactive is not caught up: the track counts from the moment the figure
  // is switched on, 15 frames at 60 a second.
  EXPECT_NEAR(off.track().time(), 0.25f, 1e-3);
}

TEST_F(RigTest, AFigureWhoseRigFailedDrawsNothingAndTheGameGoesOn) {
  auto& r = world().create("broken").add<SkeletonRenderer>("rigs/missing.json");
  EXPECT_FALSE(r.ready());
  EXPECT_TRUE(logs->contains("rig \"rigs/missing.json\": file not found"));
  EXPECT_FALSE(r.setAnimation("idle", true));
  frames(3);
  eng::DrawList dl;
  r.submit(dl);
  EXPECT_TRUE(dl.items().empty());
  // The skeleton can be asked even with no rig behind it. A lookup gives -1, as for a slot that
  // does not exist.
  EXPECT_EQ(r.skeleton().findSlot("weapon"), -1);
}

}  // namespace
