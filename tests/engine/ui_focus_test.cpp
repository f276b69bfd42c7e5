// Keyboard and pad focus: arrows move a visible focus between the controls a finger could
// reach, starting on the window's main action; Enter or A clicks it; keys bound to controls
// keep their own work; a touch hides the focus.
#include <gtest/gtest.h>

#include <map>

#include "engine/ui_test_support.hpp"

namespace {

using eng::Key;
using eng::Vec2;
using ui_testing::Counts;
using ui_testing::UiTest;

class UiFocusTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto& c = canvas();
    // A row of three with the main action in the middle, and one button below the row.
    left = &button(c, "Left", {300, 300});
    middle = &button(c, "Middle", {500, 300});
    right = &button(c, "Right", {700, 300});
    below = &button(c, "Below", {520, 450});
    middle->preferredFocus = true;
    for (auto* b : {left, middle, right, below}) counts[b].watch(*b);
    frames(1);
  }
  void key(Key k) {
    engine().input().queueKey(k, true);
    frames(1);
    engine().input().queueKey(k, false);
    frames(1);
  }
  eng::Button *left = nullptr, *middle = nullptr, *right = nullptr, *below = nullptr;
  std::map<eng::Button*, Counts> counts;
};

TEST_F(UiFocusTest, ArrowsShowTheFocusOnTheMainActionThenMoveItAndEnterClicks) {
  EXPECT_FALSE(ui->focusShown());
  key(Key::Return);
  EXPECT_EQ(counts[middle].click, 0) << "Enter with no focus shown is the game's";
  key(Key::Right);
  EXPECT_TRUE(ui->focusShown());
  EXPECT_EQ(ui->focused(), middle) << "the first arrow shows the focus where it starts";
  key(Key::Right);
  EXPECT_EQ(ui->focused(), right);
  key(Key::Right);
  EXPECT_EQ(ui->focused(), right) << "nothing further right";
  key(Key::Left);
  key(Key::Left);
  EXPECT_EQ(ui->focused(), left);
  key(Key::Down);
  EXPECT_EQ(ui->focused(), below);
  key(Key::Up);
  EXPECT_EQ(ui->focused(), middle) << "straight above wins over the far corner";
  key(Key::Return);
  EXPECT_EQ(counts[middle], (Counts{1, 1, 1}));
  EXPECT_EQ(counts[left], Counts{});
}

TEST_F(UiFocusTest, OnlyTheWindowOnTopIsReachedAndTheFocusFollowsItWhenItOpensAndCloses) {
  key(Key::Down);
  ASSERT_EQ(ui->focused(), middle);
  // A window over the row: its own button is all the focus can reach.
  auto& window = element(*world().find("HUD"), "Window", {500, 350}, {800, 400});
  window.add<eng::Image>();
  auto& ok = button(window, "OK", {400, 200});
  ok.preferredFocus = true;
  Counts okCounts;
  okCounts.watch(ok);
  frames(1);
  EXPECT_EQ(ui->focused(), &ok) << "the focus goes to the new window's main action";
  key(Key::Left);
  EXPECT_EQ(ui->focused(), &ok) << "the row underneath is out of reach";
  key(Key::Return);
  EXPECT_EQ(okCounts.click, 1);
  window.setActive(false);
  frames(1);
  EXPECT_EQ(ui->focused(), middle) << "back to the main action of what is left";
}

TEST_F(UiFocusTest, BoundKeysKeepTheirControlAndATouchHidesTheFocus) {
  ui->bindKey(Key::Right, *right);
  key(Key::Down);
  ASSERT_TRUE(ui->focusShown());
  key(Key::Right);
  EXPECT_EQ(ui->focused(), middle) << "Right presses its own button, it does not move the focus";
  EXPECT_EQ(counts[right].click, 1);
  key(Key::Left);
  EXPECT_EQ(ui->focused(), left) << "the bound button is not a place for the focus";
  key(Key::Right);
  EXPECT_EQ(ui->focused(), left);

  down(1, {520, 450});
  frames(1);
  up(1, {520, 450});
  frames(1);
  EXPECT_FALSE(ui->focusShown());
  EXPECT_EQ(counts[below].click, 1);
}

TEST_F(UiFocusTest, AControlKeptForKeysIsReachedWhileNothingCoversIt) {
  auto& area = element(*world().find("HUD"), "Area", {500, 600}, {200, 100});
  auto& g = area.add<eng::TouchArea>();
  g.raycastTarget = false;
  auto& b = area.add<eng::Button>();
  b.targetGraphic = &g;
  frames(1);
  key(Key::Down);
  key(Key::Down);
  key(Key::Down);
  EXPECT_EQ(ui->focused(), &b);
}

}  // namespace
