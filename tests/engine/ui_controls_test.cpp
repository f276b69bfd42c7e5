// Controls: bindings by method name with an argument, listeners replaced at run time, copies
// of templates with their bindings, sliders and toggles.
#include <gtest/gtest.h>

#include <variant>

#include "engine/ui/controls.hpp"
#include "engine/ui_test_support.hpp"

namespace {

using eng::MessageArg;
using eng::Vec2;
using ui_testing::Counts;
using ui_testing::UiTest;

// Writes an argument as the expected strings spell it: text in quotes, and a float cut to four
// characters, so 0.5 goes from "0.500000" to "0.50". An argument holding none of these types gives
// an empty string, which leaves bare brackets after the method name.
std::string show(const MessageArg& a) {
  if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&a)) return std::to_string(*f).substr(0, 4);
  if (auto* s = std::get_if<std::string>(&a)) return "\"" + *s + "\"";
  if (auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
  return "";
}

// Records the calls it handles, as a game behaviour's handlers would run.
class Recorder final : public eng::Behaviour {
  ENG_COMPONENT(Recorder)
 public:
  std::vector<std::string> calls;
  // Accepts every name but one. Returning false for "OnNothing" tells the caller that the message
  // was not handled, which is how the test below reaches the report about a missing handler.
  bool handleMessage(std::string_view name, const MessageArg& arg) override {
    if (name == "OnNothing") return false;
    calls.push_back(std::string(name) + "(" + show(arg) + ")");
    return true;
  }
};

class UiControlsTest : public UiTest {
 protected:
  // Press and release at one point with no frame between them. Tests run a frame afterwards before
  // they look at what was heard.
  void click(Vec2 at, int finger = 1) {
    down(finger, at);
    up(finger, at);
  }
};

TEST_F(UiControlsTest, BindingsCallAMethodByNameWithItsArgument) {
  auto& hud = canvas();
  auto& menu = world().create("Menu");
  auto& rec = menu.add<Recorder>();
  struct Case {
    const char* method;
    MessageArg arg;
    const char* call;
  } cases[] = {
      {"OnButton", 1, "OnButton(1)"},
      {"OnButtonArrow", -1, "OnButtonArrow(-1)"},
      {"OnLevelButton", std::string("Level02"), "OnLevelButton(\"Level02\")"},
      {"OnButtonBack", true, "OnButtonBack(true)"},
      {"SetVolume", 0.5f, "SetVolume(0.50)"},
      {"OnButtonRadio", {}, "OnButtonRadio()"},
  };
  std::vector<std::string> expected;
  float x = 60;
  // The buttons are 80 wide and 100 apart (20 to 100, then 120 to 200), so no click can hit a
  // neighbour. Each click has a finger number of its own, and all six happen before the single
  // frame below, so the order of the calls is checked as well.
  for (auto& c : cases) {
    button(hud, c.method, {x, 100}, {80, 80}).bindClick(menu, c.method, c.arg);
    click({x, 100}, int(x));
    expected.push_back(c.call);
    x += 100;
  }
  frames(1);
  EXPECT_EQ(rec.calls, expected);

  button(hud, "Broken", {640, 400}).bindClick(menu, "OnNothing", 3);
  click({640, 400});
  frames(1);
  EXPECT_TRUE(logs->contains("ui: HUD/Broken: nothing on \"Menu\" handles OnNothing(3)"));
}

TEST_F(UiControlsTest, PressAndReleaseBindingsDriveAHold) {
  auto& hud = canvas();
  auto& player = world().create("Player");
  auto& rec = player.add<Recorder>();
  auto& left = button(hud, "ArrowLeft", {100, 650});
  left.bindPress(player, "LeftDownMobile").bindRelease(player, "LeftUpMobile");
  down(1, {100, 650});
  frames(3);
  // Three frames of holding still give one call: the press binding reports the edge and does not
  // repeat.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"LeftDownMobile()"}));
  up(1, {500, 300});  // slid off the arrow: still the end of the hold
  frames(1);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"LeftDownMobile()", "LeftUpMobile()"}));
}

TEST_F(UiControlsTest, ClickListenersAreReplacedAtRunTime) {
  auto& hud = canvas();
  auto& confirm = button(hud, "Yes", {640, 360});
  std::vector<std::string> heard;
  confirm.onClick.add([&] { heard.push_back("sell pistol"); });
  // Reopening the window for another item: earlier listeners removed, a new one added.
  confirm.onClick.clear();
  confirm.onClick.add([&] { heard.push_back("sell shotgun"); });
  click({640, 360});
  frames(1);
  confirm.setOnClick([&] { heard.push_back("upgrade"); });
  click({640, 360});
  frames(1);
  // A listener that replaces the listeners while it runs takes effect from the next click.
  confirm.setOnClick([&] {
    heard.push_back("first");
    confirm.setOnClick([&] { heard.push_back("second"); });
  });
  // This click hears only "first", although the new listener was put in while it was being
  // handled; the next click hears only "second".
  click({640, 360});
  frames(1);
  click({640, 360});
  frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"sell shotgun", "upgrade", "first", "second"}));
}

TEST_F(UiControlsTest, ACopiedTemplateKeepsItsBindingsPointedAtTheCopy) {
  auto& hud = canvas();
  auto& tmpl = world().createTemplate("HeroItem");
  tmpl.add<eng::RectTransform>().setSizeDelta({200, 100});
  tmpl.add<Recorder>();
  auto& open = world().create("ButtonOpen", &tmpl);
  open.add<eng::RectTransform>().stretch();
  auto& image = open.add<eng::Image>();
  auto& b = open.add<eng::Button>();
  b.targetGraphic = &image;
  // The binding points at the template's own root and the target graphic at the template's own
  // image. A copy is right only if both are redirected to the matching parts of that copy.
  b.bindClick(tmpl, "OnButtonOpen");
  int templateListener = 0;
  b.onClick.add([&] { ++templateListener; });

  auto& a = world().instantiate(tmpl, &hud, eng::Vec3{-300, 0, 0});
  auto& c = world().instantiate(tmpl, &hud, eng::Vec3{300, 0, 0});
  frames(1);
  // The copies sit 300 either side of the canvas centre at x 640, so this one spans 840 to 1040
  // and the other 240 to 440.
  click({940, 360});  // the second copy
  frames(1);
  EXPECT_TRUE(a.get<Recorder>()->calls.empty());
  EXPECT_EQ(c.get<Recorder>()->calls, (std::vector<std::string>{"OnButtonOpen()"}));
  EXPECT_TRUE(tmpl.get<Recorder>()->calls.empty());
  // Bindings are copied with the template, but a listener added in code is not: the click on the
  // copy leaves this counter at zero.
  EXPECT_EQ(templateListener, 0);
  auto* copyButton = c.findChild("ButtonOpen")->get<eng::Button>();
  EXPECT_EQ(copyButton->graphic(), c.findChild("ButtonOpen")->get<eng::Image>());
}

TEST_F(UiControlsTest, ASliderShowsItsValueThroughItsFill) {
  auto& hud = canvas();
  auto& bar = element(hud, "Slider", {640, 360}, {400, 20});  // x 440..840
  auto& fill = world().create("Fill", &bar);
  auto& fillRt = fill.add<eng::RectTransform>();
  fill.add<eng::Image>();
  auto& s = bar.add<eng::Slider>();
  s.fillRect = &fillRt;
  struct Case {
    float min, max, value;
    float shown, width;
  } cases[] = {
      {0, 10, 5, 5, 200}, {0, 10, 12, 10, 400}, {0, 10, -1, 0, 0}, {5, 10, 7.5f, 7.5f, 200}, {0, 3, 1, 1, 133.333f},
  };
  // The fill's width is the value's share of the range times the bar's 400: 7.5 in 5..10 is half,
  // so 200, and 1 in 0..3 gives 133.333. Values outside the range are clamped first, so 12 becomes
  // 10 and fills the bar, and -1 becomes 0 and empties it. The left edge stays at 440 throughout.
  for (auto& c : cases) {
    s.setRange(c.min, c.max);
    s.setValue(c.value);
    EXPECT_FLOAT_EQ(s.value(), c.shown);
    EXPECT_NEAR(fillRt.canvasRect().w, c.width, 1e-3);
    EXPECT_NEAR(fillRt.canvasRect().x, 440, 1e-3);
  }
  s.direction = eng::SliderDirection::RightToLeft;
  s.setRange(0, 4);
  s.setValue(1);
  // Filling from the right, a quarter of 400 is 100, so the fill starts at 840 - 100 = 740.
  EXPECT_NEAR(fillRt.canvasRect().x, 740, 1e-3);
  s.wholeNumbers = true;
  // With whole numbers on, the value is rounded to the nearest one and not cut off: 2.6 becomes 3.
  s.setValue(2.6f);
  EXPECT_FLOAT_EQ(s.value(), 3);
}

TEST_F(UiControlsTest, AToggleFlipsWhenClickedAndSaysSo) {
  auto& hud = canvas();
  auto& settings = world().create("Settings");
  auto& rec = settings.add<Recorder>();
  auto& go = element(hud, "Music", {200, 200}, {60, 60});
  go.add<eng::Image>();
  auto& tick = element(go, "Tick", {30, 30}, {40, 40}).add<eng::Image>();
  // The tick lies over the box being clicked, so it is left out of hit testing and the press
  // reaches the toggle's own image.
  tick.raycastTarget = false;
  auto& t = go.add<eng::Toggle>();
  t.checkmark = &tick;
  // The binding carries no argument of its own; the toggle supplies its new state, as the recorded
  // calls at the end show.
  t.changeBindings.push_back({&settings, "OnMusicToggle", {}});
  std::vector<bool> heard;
  t.onValueChanged.add([&](bool on) { heard.push_back(on); });
  // Done after the listener and the binding are attached, so a report sent by mistake would show
  // up as an extra first entry in both lists.
  t.setIsOn(true, false);  // set up from the saved settings: no report
  EXPECT_TRUE(tick.enabled);
  click({200, 200});
  frames(1);
  EXPECT_FALSE(t.isOn());
  EXPECT_FALSE(tick.enabled);
  click({200, 200});
  frames(1);
  EXPECT_TRUE(t.isOn());
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"OnMusicToggle(false)", "OnMusicToggle(true)"}));
}

}  // namespace
