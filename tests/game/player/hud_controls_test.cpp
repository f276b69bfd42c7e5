// The touch buttons, the keyboard and the pad drive the survivor through the same button
// operations: each finger holds its own button, each key or pad button presses the button it
// stands for, and nothing reaches the survivor while the controls are hidden.
#include <gtest/gtest.h>

#include "engine/ui_test_support.hpp"
#include "game/player/hud_links.hpp"
#include "game/player/player_control.hpp"
#include "game/player/player_input.hpp"
#include "game/player/reload_gauge.hpp"
#include "game/player/touch_controls.hpp"
#include "engine/platform/platform.hpp"
#include "interface_fixture.hpp"

namespace holdout::test {
namespace {

class HudControlsTest : public HudLevelTest {
 protected:
  void SetUp() override {
    HudLevelTest::SetUp();
    feeder = &engine().addSystem<ui_testing::PointerFeeder>(engine());
    engine().scenes().add("Street", [](eng::World& w) {
      buildGameManager(w);
      w.create("Player").add<PlayerControl>();
      buildManagers(w);
    });
    enter("Street");
    ASSERT_TRUE(PlayerControl::s);
    pc = PlayerControl::s.get();
    uiSys = engine().system<eng::UiSystem>();
  }

  eng::Vec2 centreOf(const std::string& path) {
    auto r = ui(path)->get<eng::RectTransform>()->canvasRect();
    return uiSys->canvasToWindow({r.x + r.w / 2, r.y + r.h / 2});
  }
  void finger(int id, const std::string& path, bool down) {
    feeder->queue(id, centreOf(path), down);
    frames(1);
  }
  void key(eng::Key k, bool down) {
    engine().input().queueKey(k, down);
    frames(1);
  }
  bool pressed(const std::string& path) { return eng::UiSystem::controlOf(*ui(path))->isPressed(); }

  ui_testing::PointerFeeder* feeder = nullptr;
  eng::UiSystem* uiSys = nullptr;
  PlayerControl* pc = nullptr;
};

TEST_F(HudControlsTest, EachFingerHoldsItsOwnButton) {
  finger(1, "DownPanel/ArrowRight", true);
  finger(2, "DownPanel/Fire", true);
  EXPECT_TRUE(pc->GoRight);
  EXPECT_TRUE(pc->IsShoot);

  finger(2, "DownPanel/Fire", false);
  EXPECT_FALSE(pc->IsShoot);
  EXPECT_TRUE(pc->GoRight);

  // A second finger on the same arrow keeps it held when the first one lets go.
  finger(3, "DownPanel/ArrowRight", true);
  finger(1, "DownPanel/ArrowRight", false);
  EXPECT_TRUE(pressed("DownPanel/ArrowRight"));
  EXPECT_TRUE(pc->GoRight);
  finger(3, "DownPanel/ArrowRight", false);
  EXPECT_FALSE(pc->GoRight);

  // A finger that slides off the fire button keeps firing until it is lifted.
  finger(4, "DownPanel/Fire", true);
  feeder->queue(4, centreOf("DownPanel/ArrowLeft"), true);
  frames(1);
  EXPECT_TRUE(pc->IsShoot);
  EXPECT_FALSE(pc->GoLeft);
  feeder->queue(4, centreOf("DownPanel/ArrowLeft"), false);
  frames(1);
  EXPECT_FALSE(pc->IsShoot);

  // On desktop the mouse is one more finger.
  finger(eng::kMousePointer, "DownPanel/ArrowLeft", true);
  finger(5, "DownPanel/Fire", true);
  EXPECT_TRUE(pc->GoLeft);
  EXPECT_TRUE(pc->IsShoot);
  finger(eng::kMousePointer, "DownPanel/ArrowLeft", false);
  EXPECT_FALSE(pc->GoLeft);
  EXPECT_TRUE(pc->IsShoot);
  finger(5, "DownPanel/Fire", false);
}

TEST_F(HudControlsTest, EveryKeyAndPadButtonPressesTheButtonItStandsFor) {
  for (const auto& a : keyActions()) {
    for (eng::Key k : a.keys) {
      SCOPED_TRACE(std::string(a.path) + " key " + std::string(eng::keyName(k)));
      key(k, true);
      EXPECT_TRUE(pressed(a.path));
      key(k, false);
      EXPECT_FALSE(pressed(a.path));
    }
    for (eng::PadButton b : a.pads) {
      SCOPED_TRACE(std::string(a.path) + " pad " + std::to_string(int(b)));
      engine().input().setPad(b, true);
      frames(1);
      EXPECT_TRUE(pressed(a.path));
      engine().input().setPad(b, false);
      frames(1);
      EXPECT_FALSE(pressed(a.path));
    }
  }
}

TEST_F(HudControlsTest, KeysHoldDirectionsAndFireLikeFingers) {
  key(eng::Key::A, true);
  key(eng::Key::Left, true);
  EXPECT_TRUE(pc->GoLeft);
  key(eng::Key::A, false);  // the arrow key still holds the button
  EXPECT_TRUE(pc->GoLeft);
  key(eng::Key::Left, false);
  EXPECT_FALSE(pc->GoLeft);

  key(eng::Key::LCtrl, true);
  EXPECT_TRUE(pc->IsShoot);
  key(eng::Key::LCtrl, false);
  EXPECT_FALSE(pc->IsShoot);
}

TEST_F(HudControlsTest, HoldingDownCountsTheWaitToDropThroughAPlatformOnlyWhileHeld) {
  pc->timeWaitSkip = 2;
  key(eng::Key::S, true);
  frames(150);  // 2.5 s
  EXPECT_LE(pc->timeWaitSkip, 0.f);
  key(eng::Key::S, false);

  pc->timeWaitSkip = 2;
  frames(150);
  EXPECT_EQ(pc->timeWaitSkip, 2.f) << "nothing counts while down is not held";
  pc->BlockControl(true);
  key(eng::Key::Down, true);
  frames(150);
  EXPECT_EQ(pc->timeWaitSkip, 2.f) << "a scripted scene that holds the controls keeps the survivor on the platform";
}

TEST_F(HudControlsTest, PauseKeyAndStartToggleThePauseAndHiddenControlsTakeNoKeys) {
  key(eng::Key::P, true);
  key(eng::Key::P, false);
  EXPECT_TRUE(InterfaceManager::Paused);
  key(eng::Key::J, true);
  EXPECT_FALSE(pressed("DownPanel/Fire"));
  EXPECT_FALSE(pc->IsShoot);
  key(eng::Key::J, false);

  engine().input().setPadCount(1);
  engine().input().setPad(eng::PadButton::Start, true);
  frames(1);
  engine().input().setPad(eng::PadButton::Start, false);
  frames(1);
  EXPECT_FALSE(InterfaceManager::Paused);
  EXPECT_TRUE(shown("DownPanel"));
}

TEST_F(HudControlsTest, TheStickLeansLikeAHeldArrowOnlyWhileTheControlsShow) {
  auto& in = engine().input();
  in.setPadCount(1);
  in.setAxis(eng::PadAxis::LeftX, -0.3f);
  frames(1);
  EXPECT_FALSE(pc->GoLeft);
  in.setAxis(eng::PadAxis::LeftX, -0.8f);
  frames(1);
  EXPECT_TRUE(pc->GoLeft);
  in.setAxis(eng::PadAxis::LeftX, 0.9f);
  frames(1);
  EXPECT_FALSE(pc->GoLeft);
  EXPECT_TRUE(pc->GoRight);

  InterfaceManager::s->EndLevelFromTrigger();
  frames(1);
  EXPECT_FALSE(pc->GoRight);
  in.setAxis(eng::PadAxis::LeftX, -0.9f);
  frames(1);
  EXPECT_FALSE(pc->GoLeft);
}

// The kick itself is automatic; the button shows it on demand under the same gate and takes
// the cycle's turn, without the protection from hits that only a landed kick gives.
TEST_F(HudControlsTest, KickButtonKicksOnlyWhenTheCycleWouldAndTakesItsTurn) {
  struct Case {
    const char* what;
    bool canJump, canKick, paused;
    float kickWait;
    bool kicks;
  };
  for (auto c : {Case{"ready", true, false, false, 0, true}, Case{"target in reach: the cycle kicks", true, true, false, 0, false},
                 Case{"airborne", false, false, false, 0, false}, Case{"cycle not ready", true, false, false, 1, false},
                 Case{"paused", true, false, true, 0, false}}) {
    SCOPED_TRACE(c.what);
    pc->CanJump = c.canJump;
    pc->CanKick = c.canKick;
    pc->kickWait = c.kickWait;
    pc->kickWait2 = 0;
    pc->KickB = true;
    pc->StopRunIfKick = false;
    InterfaceManager::Paused = c.paused;
    HeroLink::Kick();
    EXPECT_EQ(pc->StopRunIfKick, c.kicks);
    EXPECT_EQ(pc->KickB, !c.kicks);
    EXPECT_FLOAT_EQ(pc->kickWait, c.kicks ? 2.f : c.kickWait);
    EXPECT_FALSE(pc->IsKickToEnemy());
    InterfaceManager::Paused = false;
  }
}

TEST_F(HudControlsTest, HitsInTheFirstMomentsOfALandedKickAreIgnored) {
  auto& im = *InterfaceManager::s;
  const float before = im.health;
  pc->kickWait2 = 1.0f;
  im.DamagePlayerFromEnemy(2);
  EXPECT_FLOAT_EQ(im.health, before);
  EXPECT_FALSE(logs->contains("IIIIIIIIIII--------------"));
  pc->kickWait2 = 0;
  im.DamagePlayerFromEnemy(2);
  EXPECT_FLOAT_EQ(im.health, before - 2);
}

TEST_F(HudControlsTest, KeyHintsShowOnDesktop) {
  EXPECT_TRUE(shown("DownPanel/Jump/KeyHint"));
  EXPECT_EQ(ui("DownPanel/Jump/KeyHint")->get<eng::Label>()->text, "Space");
  showKeyHints(world(), false);
  EXPECT_FALSE(shown("DownPanel/Jump/KeyHint"));
}

// Whether a touch button is drawn: hidden buttons keep their place and their keys.
bool drawn(eng::GameObject* go) {
  auto* g = go ? go->get<eng::Image>() : nullptr;
  return g && g->drawn;
}

TEST_F(HudControlsTest, OnADesktopKeysShowTheStripAndAFingerBringsTheButtonsBack) {
  auto* tc = world().find("Managers")->get<TouchControls>();
  ASSERT_TRUE(tc);
  // Nobody touched the screen yet: the buttons over the street are not drawn, the strip is.
  EXPECT_EQ(tc->shown(), ControlsShown::Keys);
  EXPECT_TRUE(shown(kKeyStripPath));
  EXPECT_TRUE(shown(std::string(kKeyStripPath) + "/Keys"));
  EXPECT_FALSE(shown(std::string(kKeyStripPath) + "/Pad"));
  for (const char* path : {"DownPanel/Fire", "DownPanel/Kick", "DownPanel/ArrowLeft", "UpPanel/Pause", "UpPanel/Reload"})
    EXPECT_FALSE(drawn(ui(path))) << path;
  // The panels that also show what is left stay in sight.
  EXPECT_TRUE(drawn(ui("UpPanel/Medkit")));
  EXPECT_TRUE(drawn(ui("UpPanel/Weapon")));

  // Keys still press the hidden buttons.
  key(eng::Key::J, true);
  EXPECT_TRUE(pc->IsShoot);
  key(eng::Key::J, false);
  EXPECT_EQ(tc->shown(), ControlsShown::Keys);

  // A finger where the button stands presses it and brings every button back.
  finger(3, "DownPanel/Fire", true);
  EXPECT_TRUE(pc->IsShoot);
  EXPECT_EQ(tc->shown(), ControlsShown::Touch);
  EXPECT_TRUE(drawn(ui("DownPanel/Fire")));
  EXPECT_TRUE(drawn(ui("UpPanel/Pause")));
  EXPECT_FALSE(shown(kKeyStripPath));
  finger(3, "DownPanel/Fire", false);

  // A key goes back to the strip, a pad button to the pad's names.
  key(eng::Key::Right, true);
  key(eng::Key::Right, false);
  EXPECT_EQ(tc->shown(), ControlsShown::Keys);
  EXPECT_FALSE(drawn(ui("DownPanel/Fire")));
  engine().input().setPadCount(1);
  engine().input().setPad(eng::PadButton::A, true);
  frames(1);
  engine().input().setPad(eng::PadButton::A, false);
  frames(1);
  EXPECT_EQ(tc->shown(), ControlsShown::Pad);
  EXPECT_TRUE(shown(std::string(kKeyStripPath) + "/Pad"));
  EXPECT_FALSE(shown(std::string(kKeyStripPath) + "/Keys"));
  engine().input().setPadCount(0);
}

TEST_F(HudControlsTest, APhoneAlwaysShowsTheTouchButtons) {
  eng::platform().setPhone(true);
  auto* tc = world().find("Managers")->get<TouchControls>();
  tc->show(ControlsShown::Keys);
  key(eng::Key::J, true);
  key(eng::Key::J, false);
  EXPECT_EQ(tc->shown(), ControlsShown::Touch);
  EXPECT_TRUE(drawn(ui("DownPanel/Fire")));
  EXPECT_FALSE(shown(kKeyStripPath));
  eng::platform().setPhone(false);
}

TEST_F(HudControlsTest, TheWeaponPanelFillsABarOverTheReloadTime) {
  auto* gauge = ui("UpPanel/Weapon")->get<ReloadGauge>();
  ASSERT_TRUE(gauge);
  EXPECT_FALSE(shown("UpPanel/Weapon/ReloadBar"));
  // A two-second reload, as the survivor's controller runs it.
  pc->timeReload = 2;
  pc->IsReload = true;
  frames(1);
  EXPECT_TRUE(shown("UpPanel/Weapon/ReloadBar"));
  frames(60);
  EXPECT_NEAR(gauge->progress(), 0.5f, 0.03f);
  EXPECT_NEAR(ui("UpPanel/Weapon/ReloadBar/Fill")->get<eng::Image>()->fillAmount, 0.5f, 0.03f);
  frames(60);
  EXPECT_NEAR(gauge->progress(), 1.f, 0.03f);
  pc->IsReload = false;
  frames(1);
  EXPECT_FALSE(shown("UpPanel/Weapon/ReloadBar"));
  // The next reload starts from empty.
  pc->IsReload = true;
  frames(1);
  EXPECT_LT(gauge->progress(), 0.05f);
  pc->IsReload = false;
}

}  // namespace
}  // namespace holdout::test
