// The headless driver's interface commands: press, release, click and tapworld by path, as a
// finger would, and the shown interface in the dump.
#include <gtest/gtest.h>

#include "engine/core/driver.hpp"
#include "engine/ui/ui_path.hpp"
#include "engine/ui_test_support.hpp"

namespace {

using ui_testing::UiTest;

// Stands in for the game's player script: it keeps the name of each message it is sent, in order
// of arrival, so a test can compare the whole sequence. The message argument is ignored.
class Calls final : public eng::Behaviour {
  ENG_COMPONENT(Calls)
 public:
  std::vector<std::string> calls;
  bool handleMessage(std::string_view name, const eng::MessageArg&) override {
    calls.emplace_back(name);
    return true;
  }
};

// Registers a small level whose controls each serve a case below: bound arrows, a locked button, a
// plain label, a hidden panel and cells that share one name.
class UiDriverTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Only registered here; the objects are built when a script runs "scene Level01". Tests that
    // start several scripts with that line rely on getting a new Player with an empty call list
    // each time.
    engine().scenes().add("Level01", [this](eng::World& w) {
      auto& player = w.create("Player");
      player.add<Calls>();
      auto& hud = canvas();
      // Child positions are centres measured from the parent's top-left corner, y down. The panel
      // spans x 0..1280 and y 520..720, so ArrowLeft at (100, 100) lies at canvas (100, 620).
      auto& down = element(hud, "DownPanel", {640, 620}, {1280, 200});
      button(down, "ArrowLeft", {100, 100}).bindPress(player, "LeftDownMobile").bindRelease(player, "LeftUpMobile");
      button(down, "ArrowRight", {250, 100}).bindPress(player, "RightDownMobile").bindRelease(player, "RightUpMobile");
      button(down, "Fire", {1150, 100}).bindClick(player, "Shoot");
      auto& locked = button(down, "Reload", {1000, 100});
      locked.setInteractable(false);
      auto& label = element(hud, "CashCountT", {1200, 40}, {120, 40}).add<eng::Label>();
      label.text = "250";
      // Hidden, it would cover x 340..940 and y 210..510, clear of ArrowLeft at x 100. The covered
      // case below therefore has to enlarge it as well as show it.
      auto& die = element(hud, "DiePanel", {640, 360}, {600, 300});
      die.add<eng::Image>();
      element(die, "heroDeadLabel", {300, 150}, {500, 60}).add<eng::Label>().text = "ИВАН IS DEAD";
      die.setActive(false);
      auto& bar = element(hud, "HealthBar", {200, 40}, {300, 30});
      // The equal names are deliberate: they make the paths use the suffixes "#2" and "#3". The
      // centres are at 50, 150 and 250.
      for (int i = 0; i < 3; ++i) element(bar, "Cell", {50.f + 100 * i, 15}, {90, 30}).add<eng::Image>();
    });
  }
  // Valid only after a script has loaded Level01, because the Player it looks up is built there.
  std::vector<std::string>& playerCalls() { return world().find("Player")->get<Calls>()->calls; }

  // Returns -1 if the script does not load, else the driver's own result: 0 when it ran through, 2
  // when a command stopped it. Each call makes a new driver on the same engine, so the scene and
  // held keys carry over to the next call unless the script loads a scene again.
  int run(const std::string& script, std::string* err) {
    eng::ScriptDriver d(engine());
    // Must come before load, which already checks the arguments of these commands: "tapworld 1 x"
    // fails there.
    eng::addUiCommands(d);
    if (!d.load(script, err)) return -1;
    return d.run(err);
  }
};

TEST_F(UiDriverTest, PressReleaseAndClickReachControlsByPath) {
  std::string err;
  ASSERT_EQ(run("scene Level01\n"
                "press HUD/DownPanel/ArrowRight\n"
                "frames 10\n"
                "press HUD/DownPanel/ArrowLeft\n"
                "release HUD/DownPanel/ArrowRight\n"
                "frames 1\n"
                "click HUD/DownPanel/Fire\n"
                "release HUD/DownPanel/ArrowLeft\n"
                "frames 1\n",
                &err),
            0)
      << err;
  // ArrowLeft goes down before ArrowRight is let go, so both are held for a moment, and the click
  // on Fire lands while ArrowLeft is still down. Fire has only a click binding, so its press and
  // release add no messages of their own.
  EXPECT_EQ(playerCalls(), (std::vector<std::string>{"RightDownMobile", "LeftDownMobile", "RightUpMobile", "Shoot",
                                                     "LeftUpMobile"}));
}

TEST_F(UiDriverTest, AControlAFingerCouldNotReachIsLoggedAndTheScriptGoesOn) {
  struct Case {
    const char* line;
    const char* log;
  } cases[] = {
      {"click HUD/DownPanel/Reload", "ui: click HUD/DownPanel/Reload: not interactable"},
      {"press HUD/DiePanel/heroDeadLabel", "ui: press HUD/DiePanel/heroDeadLabel: not shown"},
      {"click HUD/CashCountT", "ui: click HUD/CashCountT: not a button or toggle"},
      {"release HUD/DownPanel/Fire", "ui: release HUD/DownPanel/Fire: not pressed by the script"},
  };
  // Each script puts a refused command before a click on Fire. A result of 0 and a lone "Shoot"
  // show that the refusal sent the player nothing and did not stop the script.
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Without this, a line logged by an earlier case could satisfy the check.
    logs->clear();
    std::string err;
    EXPECT_EQ(run(std::string("scene Level01\n") + c.line + "\nframes 1\nclick HUD/DownPanel/Fire\nframes 1\n", &err),
              0)
        << err;
    EXPECT_TRUE(logs->contains(c.log));
    EXPECT_EQ(playerCalls(), (std::vector<std::string>{"Shoot"}));
  }

  // Covered: the death panel over the arrows takes the finger.
  std::string err;
  logs->clear();
  EXPECT_EQ(run("scene Level01\nframes 1\n", &err), 0);
  auto* die = world().find("HUD")->findChild("DiePanel");
  die->setActive(true);
  // Grows around its centre (640, 360) to fill the canvas. DiePanel was created after DownPanel,
  // so it lies on top, and its image takes the hit.
  die->get<eng::RectTransform>()->setSize({1280, 720});
  // No "scene" line here: loading the level again would undo the changes just made to the panel.
  EXPECT_EQ(run("click HUD/DownPanel/ArrowLeft\nframes 1\n", &err), 0);
  EXPECT_TRUE(logs->contains("ui: click HUD/DownPanel/ArrowLeft: covered by HUD/DiePanel"));
  EXPECT_TRUE(playerCalls().empty());
}

TEST_F(UiDriverTest, APathThatDoesNotExistStopsTheScriptWithItsLine) {
  std::string err;
  // Lines count from 1, and the unknown path is found only when its command runs, so the result is
  // 2 and not the -1 of a failed load.
  EXPECT_EQ(run("scene Level01\nframes 2\nclick HUD/DownPanel/Jump\nframes 5\n", &err), 2);
  EXPECT_EQ(err, "line 3: no UI element \"HUD/DownPanel/Jump\"");
  EXPECT_EQ(run("scene Level01\nrelease Nowhere/Button\n", &err), 2);
  EXPECT_EQ(err, "line 2: no UI element \"Nowhere/Button\"");
  // Release takes a key name or a path, so for a bare word the message mentions both.
  EXPECT_EQ(run("scene Level01\nhold Right\nrelease Rihgt\n", &err), 2);
  EXPECT_EQ(err, "line 3: no key or UI element \"Rihgt\"");
  logs->clear();
  // A second press of a held control is only logged, unlike an unknown path, and the script still
  // ends with 0.
  EXPECT_EQ(run("scene Level01\npress HUD/DownPanel/Fire\npress HUD/DownPanel/Fire\nframes 1\n", &err), 0);
  EXPECT_TRUE(logs->contains("ui: press HUD/DownPanel/Fire: already pressed by the script"));
  EXPECT_EQ(run("tapworld 1 x\n", &err), -1);
  EXPECT_EQ(err, "line 1: \"x\" is not a coordinate");
}

TEST_F(UiDriverTest, ReleaseStillLetsGoOfAHeldKey) {
  std::string err;
  ASSERT_EQ(run("scene Level01\nhold Right\nframes 3\n", &err), 0) << err;
  EXPECT_TRUE(engine().input().keyHeld(eng::Key::Right));
  // A second driver lets go of the key the first one held, since the held state lives in the
  // engine's input and outlasts the driver.
  ASSERT_EQ(run("release Right\nframes 1\n", &err), 0) << err;
  EXPECT_FALSE(engine().input().keyHeld(eng::Key::Right));
}

TEST_F(UiDriverTest, TapworldReachesTheWorldAtThoseCoordinates) {
  std::vector<eng::Vec2> taps;
  std::string err;
  // With no onWorldTap handler set, the tap is logged and the script carries on.
  ASSERT_EQ(run("scene Level01\ntapworld 3.5 -2\nframes 1\n", &err), 0) << err;
  EXPECT_TRUE(logs->contains("ui: tapworld: nothing in the world takes taps"));
  ui->onWorldTap = [&](eng::Vec2 w) { taps.push_back(w); };
  ASSERT_EQ(run("tapworld 3.5 -2\nframes 1\n", &err), 0) << err;
  ASSERT_EQ(taps.size(), 1u);
  // The handler gets the script's numbers as they are, with no mapping from canvas pixels. Both
  // are exact in a float, so plain equality works.
  EXPECT_EQ(taps[0], (eng::Vec2{3.5f, -2}));
}

TEST_F(UiDriverTest, TheDumpListsTheShownInterfaceWithPathsAndTexts) {
  // Built by hand and not through run(), because the dump is read from the driver itself.
  eng::ScriptDriver d(engine());
  eng::addUiCommands(d);
  std::string err;
  ASSERT_TRUE(d.load("scene Level01\n", &err));
  ASSERT_EQ(d.run(&err), 0);
  auto ui = d.dump()["ui"];
  ASSERT_TRUE(ui.is_array());
  std::vector<std::string> paths;
  for (auto& e : ui) paths.push_back(e["path"]);
  // Parents come before their children, and siblings follow in creation order. Player is absent,
  // as it is no part of the interface.
  EXPECT_EQ(paths, (std::vector<std::string>{"HUD", "HUD/DownPanel", "HUD/DownPanel/ArrowLeft",
                                             "HUD/DownPanel/ArrowRight", "HUD/DownPanel/Fire", "HUD/DownPanel/Reload",
                                             "HUD/CashCountT", "HUD/DiePanel", "HUD/HealthBar", "HUD/HealthBar/Cell",
                                             "HUD/HealthBar/Cell#2", "HUD/HealthBar/Cell#3"}));
  // An unknown path gives a null value, so a text or flag comparison on it fails the test instead
  // of crashing it.
  auto at = [&](const std::string& p) {
    for (auto& e : ui)
      if (e["path"] == p) return e;
    return nlohmann::json();
  };
  EXPECT_EQ(at("HUD/CashCountT")["text"], "250");
  EXPECT_EQ(at("HUD/CashCountT")["active"], true);
  EXPECT_EQ(at("HUD/DiePanel")["active"], false);  // hidden: listed, its inside not
  EXPECT_EQ(at("HUD/DownPanel/Reload")["interactable"], false);
  EXPECT_EQ(at("HUD/DownPanel/Fire")["interactable"], true);
  // The key is left out for elements without a control, which is different from being false.
  EXPECT_FALSE(at("HUD/DownPanel").contains("interactable"));

  // Paths read back to the same elements, hidden ones included.
  auto* third = eng::findUiPath(world(), "HUD/HealthBar/Cell#3");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(eng::uiPath(*third), "HUD/HealthBar/Cell#3");
  EXPECT_NE(eng::findUiPath(world(), "HUD/DiePanel/heroDeadLabel"), nullptr);
  // The bar has three cells, so a fourth gives null and not the last one.
  EXPECT_EQ(eng::findUiPath(world(), "HUD/HealthBar/Cell#4"), nullptr);
}

}  // namespace
