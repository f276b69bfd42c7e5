// Pointer routing: every finger is its own pointer, releases go to what the same pointer
// pressed, the topmost raycast target takes the hit, and keys can hold buttons.
#include <gtest/gtest.h>

#include <optional>

#include "engine/ui/graphic.hpp"
#include "engine/ui_test_support.hpp"

namespace {

using eng::Vec2;
using ui_testing::Counts;
using ui_testing::UiTest;

class UiPointerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The world sees canvas pixels as they are, so a tap's place is easy to check.
    ui->screenToWorld = [this](Vec2 w) -> std::optional<Vec2> { return ui->windowToCanvas(w); };
    ui->onWorldTap = [this](Vec2 w) { worldTaps.push_back(w); };
  }
  std::vector<Vec2> worldTaps;
};

TEST_F(UiPointerTest, TwoFingersOnTwoButtonsAreHeldApart) {
  auto& hud = canvas();
  auto& left = button(hud, "ArrowLeft", {100, 650});
  auto& right = button(hud, "ArrowRight", {300, 650});
  Counts l, r;
  l.watch(left);
  r.watch(right);

  down(1, {100, 650});
  frames(1);
  down(2, {300, 650});
  frames(1);
  EXPECT_TRUE(left.isPressed());
  EXPECT_TRUE(right.isPressed());

  up(1, {100, 650});
  frames(1);
  EXPECT_FALSE(left.isPressed());
  EXPECT_TRUE(right.isPressed());
  EXPECT_EQ(l, (Counts{1, 1, 1}));
  EXPECT_EQ(r, (Counts{1, 0, 0}));

  frames(10);
  EXPECT_TRUE(right.isPressed());
  up(2, {300, 650});
  frames(1);
  EXPECT_EQ(r, (Counts{1, 1, 1}));
  EXPECT_TRUE(worldTaps.empty());
}

TEST_F(UiPointerTest, TheReleaseGoesToWhatTheSamePointerPressed) {
  struct Case {
    const char* what;
    Vec2 releaseAt;
    Counts a, b;
  } cases[] = {
      {"over the pressed button", {100, 100}, {1, 1, 1}, {}},
      {"on empty canvas", {640, 400}, {1, 1, 0}, {}},
      {"over another button", {300, 100}, {1, 1, 0}, {}},
      {"at the pressed button's edge", {149, 129}, {1, 1, 1}, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& hud = canvas();
    auto& a = button(hud, "A", {100, 100});
    auto& b = button(hud, "B", {300, 100});
    Counts ca, cb;
    ca.watch(a);
    cb.watch(b);
    down(7, {100, 100});
    frames(1);
    up(7, c.releaseAt);
    frames(1);
    EXPECT_EQ(ca, c.a);
    EXPECT_EQ(cb, c.b);
    world().destroyImmediate(&hud);
  }
  EXPECT_TRUE(worldTaps.empty());
}

TEST_F(UiPointerTest, TheTopmostRaycastTargetTakesTheHit) {
  enum Expect { First, Second, Nobody };
  struct Case {
    const char* what;
    void (*build)(UiPointerTest&, eng::GameObject& hud, eng::Button*& first, eng::Button*& second);
    Expect expect;
  } cases[] = {
      {"the later sibling is on top",
       [](UiPointerTest& t, eng::GameObject& hud, eng::Button*& f, eng::Button*& s) {
         f = &t.button(hud, "Under", {400, 300});
         s = &t.button(hud, "Over", {420, 300});
       },
       Second},
      {"a child is on top of its parent",
       [](UiPointerTest& t, eng::GameObject& hud, eng::Button*& f, eng::Button*& s) {
         f = &t.button(hud, "Parent", {400, 300}, {300, 200});
         s = &t.button(f->gameObject(), "Child", {150, 100}, {80, 80});  // centred in the parent
       },
       Second},
      {"a higher canvas sort order is on top, whatever the creation order",
       [](UiPointerTest& t, eng::GameObject&, eng::Button*& f, eng::Button*& s) {
         auto& top = t.canvas("Popup", 5);
         auto& bottom = t.canvas("Back", 0);
         s = &t.button(top, "Yes", {400, 300});
         f = &t.button(bottom, "Behind", {400, 300});
       },
       Second},
      {"a label over a button lets the touch through",
       [](UiPointerTest& t, eng::GameObject& hud, eng::Button*& f, eng::Button*& s) {
         f = &t.button(hud, "Button", {400, 300});
         s = nullptr;
         t.element(hud, "Caption", {400, 300}, {300, 100}).add<eng::Label>().text = "Play";
       },
       First},
      {"a panel with no control over a button takes the touch and does nothing",
       [](UiPointerTest& t, eng::GameObject& hud, eng::Button*& f, eng::Button*& s) {
         f = &t.button(hud, "Button", {400, 300});
         s = nullptr;
         t.element(hud, "Blocker", {400, 300}, {600, 400}).add<eng::Image>();
       },
       Nobody},
      {"an invisible touch area inside a button makes the button bigger",
       [](UiPointerTest& t, eng::GameObject& hud, eng::Button*& f, eng::Button*& s) {
         f = &t.button(hud, "Small", {300, 300}, {20, 20});
         s = nullptr;
         // The area's centre is the press point, far outside the small button's image.
         t.element(f->gameObject(), "Area", {110, 10}, {60, 60}).add<eng::TouchArea>();
       },
       First},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& hud = canvas();
    eng::Button *first = nullptr, *second = nullptr;
    c.build(*this, hud, first, second);
    Counts cf, cs;
    if (first) cf.watch(*first);
    if (second) cs.watch(*second);
    down(1, {400, 300});
    up(1, {400, 300});
    frames(1);
    EXPECT_EQ(cf.click, c.expect == First ? 1 : 0);
    EXPECT_EQ(cs.click, c.expect == Second ? 1 : 0);
    EXPECT_TRUE(worldTaps.empty()) << "a touch on the interface reached the world";
    for (auto* root : world().roots()) world().destroyImmediate(root);
    worldTaps.clear();
  }
}

TEST_F(UiPointerTest, WhatTurnsAButtonOffDecidesWhetherTheTouchGoesBehindIt) {
  struct Case {
    const char* what;
    void (*turnOff)(eng::Button&);
    bool reachesWorld;
  } cases[] = {
      {"not interactable: taken, nothing happens", [](eng::Button& b) { b.setInteractable(false); }, false},
      {"button component disabled: its image still takes it", [](eng::Button& b) { b.enabled = false; }, false},
      {"hidden: the world gets it", [](eng::Button& b) { b.gameObject().setActive(false); }, true},
      {"image not a raycast target: the world gets it",
       [](eng::Button& b) { b.gameObject().get<eng::Image>()->raycastTarget = false; }, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& hud = canvas();
    auto& b = button(hud, "Fire", {1100, 600});
    Counts counts;
    counts.watch(b);
    c.turnOff(b);
    down(3, {1100, 600});
    frames(1);
    up(3, {1100, 600});
    frames(1);
    EXPECT_EQ(counts, Counts{});
    ASSERT_EQ(worldTaps.size(), c.reachesWorld ? 1u : 0u);
    if (c.reachesWorld) {
      EXPECT_NEAR(worldTaps[0].x, 1100, 0.01);
    }
    world().destroyImmediate(&hud);
    worldTaps.clear();
  }
}

TEST_F(UiPointerTest, AKeyBoundToAButtonHoldsItLikeAFinger) {
  auto& hud = canvas();
  auto& right = button(hud, "ArrowRight", {300, 650});
  Counts c;
  c.watch(right);
  ui->bindKey(eng::Key::Right, right);

  engine().input().queueKey(eng::Key::Right, true);
  frames(1);
  EXPECT_TRUE(right.isPressed());
  frames(30);
  EXPECT_EQ(c, (Counts{1, 0, 0}));

  // A finger joins and leaves while the key stays down: the button stays held.
  down(4, {300, 650});
  frames(1);
  up(4, {300, 650});
  frames(1);
  EXPECT_TRUE(right.isPressed());
  EXPECT_EQ(c, (Counts{1, 0, 0}));

  engine().input().queueKey(eng::Key::Right, false);
  frames(1);
  EXPECT_FALSE(right.isPressed());
  EXPECT_EQ(c, (Counts{1, 1, 1}));

  right.setInteractable(false);
  engine().input().queueKey(eng::Key::Right, true);
  frames(1);
  EXPECT_FALSE(right.isPressed());
}

TEST_F(UiPointerTest, AHeldButtonThatIsHiddenIsReleasedWithoutAClick) {
  auto& hud = canvas();
  auto& panel = element(hud, "DownPanel", {640, 600}, {1280, 240});
  auto& left = button(panel, "ArrowLeft", {100, 120});
  Counts c;
  c.watch(left);
  down(1, {100, 600});
  frames(1);
  ASSERT_TRUE(left.isPressed());
  panel.setActive(false);
  frames(1);
  EXPECT_FALSE(left.isPressed());
  EXPECT_EQ(c, (Counts{1, 1, 0}));
  up(1, {100, 600});
  frames(1);
  EXPECT_EQ(c, (Counts{1, 1, 0}));
}

TEST_F(UiPointerTest, AKeyStillDownTakesItsButtonUpAgainOnceItIsShownOrUnlocked) {
  // The pause page hides the arrows under a held key and takes their press away; the key is
  // still down when the page goes, so the arrow is held again without a new press of the key.
  auto& hud = canvas();
  auto& panel = element(hud, "DownPanel", {640, 600}, {1280, 240});
  auto& right = button(panel, "ArrowRight", {300, 120});
  Counts c;
  c.watch(right);
  ui->bindKey(eng::Key::Right, right);
  engine().input().queueKey(eng::Key::Right, true);
  frames(1);
  ASSERT_TRUE(right.isPressed());

  panel.setActive(false);
  frames(5);
  EXPECT_FALSE(right.isPressed());
  EXPECT_EQ(c, (Counts{1, 1, 0}));
  panel.setActive(true);
  frames(1);
  EXPECT_TRUE(right.isPressed());
  EXPECT_EQ(c, (Counts{2, 1, 0}));

  // Locked while held: nothing, then held again once it may be pressed.
  right.setInteractable(false);
  frames(1);
  EXPECT_TRUE(right.isPressed());  // a lock does not end a press that stands
  engine().input().queueKey(eng::Key::Right, false);
  frames(1);
  EXPECT_EQ(c, (Counts{2, 2, 0}));  // let go on a locked button: no click
  engine().input().queueKey(eng::Key::Right, true);
  frames(3);
  EXPECT_FALSE(right.isPressed());
  right.setInteractable(true);
  frames(1);
  EXPECT_TRUE(right.isPressed());
  EXPECT_EQ(c, (Counts{3, 2, 0}));

  // Let go while hidden: the press ends without a click and nothing comes back on showing.
  panel.setActive(false);
  frames(1);
  engine().input().queueKey(eng::Key::Right, false);
  frames(1);
  panel.setActive(true);
  frames(2);
  EXPECT_FALSE(right.isPressed());
  EXPECT_EQ(c, (Counts{3, 3, 0}));
}

TEST_F(UiPointerTest, PointersAreMappedThroughTheLetterbox) {
  // A window twice as wide as 16:9 shows the canvas in its middle half.
  engine().input().setWindowSize({2560, 720});
  EXPECT_EQ(ui->viewport(), (eng::Rect{640, 0, 1280, 720}));
  EXPECT_EQ(ui->windowToCanvas({640, 0}), (Vec2{0, 0}));
  engine().input().setWindowSize({1920, 1200});  // taller: bars above and below
  eng::Rect v = ui->viewport();
  EXPECT_FLOAT_EQ(v.y, 60);
  EXPECT_FLOAT_EQ(v.h, 1080);
  Vec2 c = ui->windowToCanvas({960, 600});
  EXPECT_FLOAT_EQ(c.x, 640);
  EXPECT_FLOAT_EQ(c.y, 360);

  auto& hud = canvas();
  auto& b = button(hud, "Corner", {50, 50}, {100, 100});
  Counts counts;
  counts.watch(b);
  feeder->queue(1, {10, 70}, true);  // just inside the canvas's top-left corner
  feeder->queue(1, {10, 70}, false);
  frames(1);
  EXPECT_EQ(counts.click, 1);
  feeder->queue(2, {10, 50}, true);  // on the bar above the canvas
  frames(1);
  EXPECT_EQ(counts.press, 1);
}

TEST_F(UiPointerTest, TintsFollowTheControlState) {
  auto& hud = canvas();
  auto& b = button(hud, "ArrowLeft", {200, 200});
  auto* image = b.gameObject().get<eng::Image>();
  b.colors.highlighted = eng::Color{0.5f, 0.5f, 0.5f, 1};
  frames(1);
  EXPECT_EQ(image->tint(), b.colors.normal);
  b.select();  // as the game does to show an arrow as active
  frames(1);
  EXPECT_EQ(image->tint(), b.colors.highlighted);
  down(1, {200, 200});
  frames(1);
  EXPECT_EQ(image->tint(), b.colors.pressed);
  b.setInteractable(false);
  frames(1);
  EXPECT_EQ(image->tint(), b.colors.disabled);
  EXPECT_EQ(image->drawColor().a, b.colors.disabled.a);
}

}  // namespace
