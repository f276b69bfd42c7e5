// The start-up screens' scene switch: a delay, then a direct load or a background load shown
// on the screen's own panel (bar and "N %") or on a separate loading screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"
#include "game/core/go_to_next_scene.hpp"
#include "support/engine_fixture.hpp"

namespace {

using holdout::GoToNextScene;
using holdout::LoadScene;

// Builds a small start-up screen as the Splash scene. The settings among the fields are read when
// that scene is built, so a test must change them before it calls open().
class GoToNextSceneTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::installUi(engine(), {true});
    engine().scenes().add("Splash", [this](eng::World& w) { build(w); });
    // Ten frames of loading, so the progress has steps to show.
    engine().scenes().add("MainMenu", [](eng::World& w) { w.create("Menu"); }, eng::SceneInfo{{}, 10});
  }

  void build(eng::World& w) {
    auto& canvas = w.create("Canvas");
    ui = &canvas;
    panel = &w.create("LoadPanel", &canvas);
    bar = &w.create("Bar", panel).add<eng::Image>();
    bar->fillAmount = 0;
    text = &w.create("Percent", panel).add<eng::Label>();
    // Created outside the canvas, so that it stays visible when the canvas is switched off.
    screen = &w.create("LoadScreen");
    // The screen and the panel both start hidden, so if one is seen active later, the switch code
    // turned it on.
    screen->setActive(false);
    panel->setActive(false);
    auto& go = w.create("Next");
    next = &go.add<GoToNextScene>();
    next->SceneName = target;
    next->Time = delay;
    next->LoadAsync = async;
    next->isLoadScreen = loadScreen;
    next->LoadPanel = panel;
    next->iBar = bar;
    next->LoadText = text;
    next->LoadScreenObjects = {screen};
    next->CanvasOff = &canvas;
    // Takes the driver and its canvas, with the panel inside it, into the next scene, so they can
    // still be checked after the switch.
    if (keep) {
      w.dontDestroyOnLoad(go);
      w.dontDestroyOnLoad(canvas);
    }
    // LoadScene starts the switch by itself; without it the test calls StartLoadLevel.
    if (autoStart) go.add<LoadScene>().NextScene = next;
  }

  void open() {
    engine().scenes().load("Splash");
    frames(1);
    ASSERT_EQ(engine().scenes().activeName(), "Splash");
  }
  // Frames until the scene changes (at most n); how many it took.
  int untilSwitch(int n) {
    for (int i = 1; i <= n; ++i) {
      frames(1);
      if (engine().scenes().activeName() != "Splash") return i;
    }
    // -1 tells a switch that never came from one that took some frames.
    return -1;
  }

  std::string target = "MainMenu";
  float delay = 0.5f;
  bool async = false, loadScreen = false, keep = false, autoStart = true;
  eng::GameObject* ui = nullptr;
  eng::GameObject* panel = nullptr;
  eng::GameObject* screen = nullptr;
  eng::Image* bar = nullptr;
  eng::Label* text = nullptr;
  GoToNextScene* next = nullptr;
};

TEST_F(GoToNextSceneTest, ADirectLoadWaitsItsDelayThenSwitches) {
  delay = 1.0f;
  open();
  // With the frame run by open() this makes 51 of the 60 frames in the one-second delay, so about
  // nine are left, within the bound of 12 below.
  frames(50);
  EXPECT_EQ(engine().scenes().activeName(), "Splash") << "still inside the delay";
  EXPECT_FALSE(panel->activeSelf()) << "a direct load shows no progress";
  const int took = untilSwitch(30);
  EXPECT_GT(took, 0);
  EXPECT_LE(took, 12) << "about a second after the scene began";
  EXPECT_TRUE(world().find("Menu"));
}

TEST_F(GoToNextSceneTest, ABackgroundLoadFillsThePanelAndHidesItWhenDone) {
  async = true;
  open();
  // The half-second delay is 30 frames. Together with the one from open() this reaches 21, and the
  // next 12 make 33, just past it.
  frames(20);
  EXPECT_FALSE(panel->activeSelf()) << "not before the delay";
  frames(12);
  ASSERT_TRUE(panel->activeSelf());
  float last = -1;
  bool sawMiddle = false;
  while (engine().scenes().activeName() == "Splash" && last < 2) {
    // The checks come before the frame is advanced, because the bar and label belong to Splash and
    // must not be read once the scene has changed.
    ASSERT_TRUE(next->Load());
    EXPECT_GE(bar->fillAmount, last);
    last = bar->fillAmount;
    EXPECT_EQ(text->text, std::to_string(next->Persents) + " %");
    // The percentage is rounded to the nearest whole number: a fill of 0.456 shows as 46.
    EXPECT_EQ(next->Persents, int(std::lround(bar->fillAmount * 100)));
    sawMiddle |= next->Persents > 0 && next->Persents < 100;
    frames(1);
  }
  EXPECT_TRUE(sawMiddle) << "the label counts up on the way";
  EXPECT_EQ(engine().scenes().activeName(), "MainMenu");
}

TEST_F(GoToNextSceneTest, WaitHoldsTheProgressAfterTheLoadUntilLoadingComplete) {
  async = true;
  keep = true;  // the driver comes along to the new scene, as a loading overlay would
  autoStart = false;
  target = "";
  open();
  next->StartLoadLevel("MainMenu", true);
  ASSERT_GT(untilSwitch(60), 0);
  // The load itself is finished here, so only the wait flag can be holding the panel open.
  ASSERT_TRUE(next->Load() && next->Load()->isDone());
  frames(10);
  EXPECT_TRUE(panel->activeSelf()) << "held while waiting";
  EXPECT_EQ(text->text, "100 %");
  next->LoadingComplete();
  frames(2);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(GoToNextSceneTest, ASeparateLoadScreenReplacesTheInterface) {
  async = true;
  loadScreen = true;
  open();
  // Frame 33, just past the 30-frame delay and before the ten-frame load is over, so the loading
  // screen can be seen at work.
  frames(32);
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_FALSE(ui->activeSelf()) << "the interface is hidden behind it";
  EXPECT_FALSE(panel->activeSelf()) << "the progress panel is not used";
  EXPECT_GT(untilSwitch(30), 0);
  EXPECT_TRUE(world().find("Menu"));
}

TEST_F(GoToNextSceneTest, AnUnknownSceneLeavesThePlayerWhereTheyAreWithALogLine) {
  // Both ways of loading are tried in one engine; open() loads Splash again and so builds fresh
  // objects for the second round.
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "background" : "direct");
    target = "Level12";
    async = background;
    open();
    // Twice the delay, so the attempt has been made by the time the checks run.
    frames(60);
    EXPECT_EQ(engine().scenes().activeName(), "Splash");
    EXPECT_FALSE(panel->activeSelf()) << "no bar promising a scene that never comes";
    EXPECT_TRUE(logs->containsSubstring("\"Level12\""));
    // Without this the second round could pass on the log line left by the first.
    logs->clear();
  }
}

}  // namespace
