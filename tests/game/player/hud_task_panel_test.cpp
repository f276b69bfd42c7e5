// The radio task panel the missions talk through: its mailboxes hand each report out once, a
// newer place overwrites an unread one, the offer shows the right buttons and a ticked status
// line stays ticked.
#include <gtest/gtest.h>

#include <algorithm>

#include "interface_fixture.hpp"

namespace holdout::test {
namespace {

TEST_F(HudLevelTest, TaskPanelMailboxesAreReadOnce) {
  enter("Level01");
  auto& tp = *TaskPanel::s;
  EXPECT_EQ(tp.trig, -1);
  tp.TriggerOn(1);
  tp.TriggerOn(3);  // the newer place wins
  EXPECT_FALSE(tp.GetTrigger(1, true));
  EXPECT_TRUE(tp.GetTrigger(3, false));
  EXPECT_TRUE(tp.GetTrigger(3, true));
  EXPECT_FALSE(tp.GetTrigger(3, true));

  tp.RadioOn();
  EXPECT_TRUE(shown("TaskPanel/Radio"));
  click("TaskPanel/Radio");
  EXPECT_TRUE(tp.GetRadioTap());
  EXPECT_FALSE(tp.GetRadioTap());
  tp.RadioOff();
  EXPECT_FALSE(shown("TaskPanel/Radio"));

  tp.SetTaskLocalized("Task", "Task01_1", "", true);
  EXPECT_TRUE(shown("TaskPanel/Panel/Accept"));
  EXPECT_TRUE(shown("TaskPanel/Panel/Decline"));
  EXPECT_FALSE(shown("TaskPanel/Panel/OK"));
  EXPECT_EQ(ui("TaskPanel/Panel/Line2")->get<eng::Label>()->text, "");
  click("TaskPanel/Panel/Decline");
  EXPECT_EQ(tp.GetBtn(), 2);
  EXPECT_EQ(tp.GetBtn(), 0);
  tp.SetTaskLocalized("Task", "Task01_3", "", false);
  EXPECT_FALSE(shown("TaskPanel/Panel/Accept"));
  EXPECT_TRUE(shown("TaskPanel/Panel/OK"));
  click("TaskPanel/Panel/OK");
  EXPECT_EQ(tp.GetBtn(), 3);
  tp.HideTask();
  EXPECT_FALSE(shown("TaskPanel/Panel"));

  tp.SetStatus(0, "Start the generator", true, true);
  tp.SetStatus(0, "Start the generator", false, true);
  EXPECT_TRUE(tp.statusTicked(0));
  EXPECT_TRUE(shown("TaskPanel/Status0"));
  tp.SetStatus(0, "", false, false);
  EXPECT_FALSE(shown("TaskPanel/Status0"));
}

// He may have to kick, fire or jump while the radio talks: the open panel covers none of the
// touch buttons (round plates, so the circle each one draws) nor the weapon panel. It used to
// hide half the kick button.
TEST_F(HudLevelTest, TheOpenRadioPanelLeavesEveryTouchButtonInSight) {
  enter("Level01");
  TaskPanel::s->SetTaskLocalized("Task", "Task01_1", "Task01_2", true);
  frames(2);
  ASSERT_TRUE(shown("TaskPanel/Panel"));
  const eng::Rect panel = ui("TaskPanel/Panel")->get<eng::RectTransform>()->canvasRect();
  auto rectOf = [&](const std::string& path) { return ui(path)->get<eng::RectTransform>()->canvasRect(); };
  for (const char* round : {"UpPanel/Pause", "UpPanel/Medkit", "UpPanel/Reload", "DownPanel/ArrowLeft", "DownPanel/ArrowRight",
                            "DownPanel/Fire", "DownPanel/Jump", "DownPanel/Kick"}) {
    const eng::Rect b = rectOf(round);
    const eng::Vec2 c = b.center();
    const float r = std::min(b.w, b.h) / 2;
    // The panel's point nearest the button's centre lies outside its circle.
    const eng::Vec2 near{std::clamp(c.x, panel.x, panel.xMax()), std::clamp(c.y, panel.y, panel.yMax())};
    const eng::Vec2 gap = c - near;
    EXPECT_GT(gap.x * gap.x + gap.y * gap.y, r * r) << round << " is under the radio panel";
  }
  const eng::Rect weapon = rectOf("UpPanel/Weapon");
  EXPECT_FALSE(weapon.overlaps(panel)) << "the weapon panel is under the radio panel";
}

}  // namespace
}  // namespace holdout::test
