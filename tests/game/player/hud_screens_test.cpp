// The level's screens as the player sees them, drawn offscreen in English and Russian and kept
// in the build folder (screenshots/hud_*.png): the HUD over a street, the pause, the end and
// the death screen. The pictures are checked where a fault would show: the world turns grey
// on death while the interface keeps its colours, and the pages darken what is behind them.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/render_system.hpp"
#include "engine/render/shapes.hpp"
#include "game/frontend/localization_manager.hpp"
#include "interface_fixture.hpp"

namespace holdout::test {
namespace {

class HudScreensTest : public HudLevelTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    HudLevelTest::SetUp();
    engine().scenes().add("Street", [](eng::World& w) {
      buildGameManager(w);
      auto& cam = w.create("Main Camera");
      cam.setTag("MainCamera");
      cam.add<eng::Camera>();
      cam.transform().setPosition({0, 0, eng::Camera::kDefaultZ});
      auto shape = [&](const char* name, std::vector<eng::Vec2> pts, const char* colour) {
        auto& go = w.create(name);
        auto& p = go.add<eng::PolygonRenderer>();
        p.setPoints(std::move(pts));
        p.fillColor = eng::Color::hex(colour);
      };
      shape("Sky", {{-12, -1}, {12, -1}, {12, 6}, {-12, 6}}, "#c8744a");
      shape("Ruins", {{-12, -1}, {-6, -1}, {-6, 3}, {-9, 4}, {-12, 2.5f}}, "#3b3f4a");
      shape("Ground", {{-12, -6}, {12, -6}, {12, -1}, {-12, -1}}, "#5b4a3a");
      buildManagers(w);
    });
    LocalizationManager::Inst().SetupLocalization(std::string(GetParam()));
    AccountManager::instance->level = 1;
    im = &enter("Street", {6.5f, 10, 0}, 3);
    im->AddMoney(230);
    im->AddFood(2);
    frames(40);
    render = engine().system<eng::RenderSystem>();
    ASSERT_NE(render, nullptr);
    dir = std::string(HOLDOUT_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
  }
  // The picture of the frame after the change, as the player would see it.
  eng::Bitmap shoot(const std::string& what) {
    frames(1);
    EXPECT_EQ(render->screenshot(dir + "/hud_" + what + "_" + GetParam() + ".png"), "");
    eng::Bitmap shot;
    EXPECT_TRUE(render->capture(shot));
    return shot;
  }
  static bool grey(eng::Color c) { return std::abs(c.r - c.g) < 0.02f && std::abs(c.g - c.b) < 0.02f; }

  InterfaceManager* im = nullptr;
  eng::RenderSystem* render = nullptr;
  std::string dir;
};

TEST_P(HudScreensTest, HudPauseEndAndDeathScreens) {
  // A patch of ground clear of every control, and the health bar's first cell.
  const int gx = 640, gy = 640;
  auto hud = shoot("play");
  EXPECT_FALSE(grey(hud.color(gx, gy)));
  EXPECT_FALSE(grey(hud.color(40, 36))) << "the first health cell is red";

  auto& tp = *TaskPanel::s;
  tp.RadioOn();
  tp.SetReward(500);
  tp.SetTaskLocalized("Task", "Task01_1", "Task01_2", true);
  tp.SetStatusLocalized(0, "Status01_1", true, true);
  tp.SetStatusLocalized(1, "Status01_2", false, true);
  shoot("task");
  tp.HideTask();
  tp.RadioOff();

  im->Pause();
  auto paused = shoot("pause");
  const auto a = hud.color(gx, gy), b = paused.color(gx, gy);
  EXPECT_LT(b.r + b.g + b.b, a.r + a.g + a.b) << "the pause page darkens the street";
  im->Pause_2Go();
  shoot("leave");
  im->Pause_2No();
  im->Pause();

  im->EndLevelFromTrigger();
  frames(200);
  shoot("end");
  im->Pause_3Go();
  shoot("camp");
}

TEST_P(HudScreensTest, DeathTurnsTheWorldGreyButNotTheInterface) {
  im->DamagePlayerFromEnemy(20);
  frames(2);
  auto dead = shoot("dead");
  EXPECT_TRUE(grey(dead.color(1200, 300))) << "the sky behind the death screen is grey";
  // The survivor's name on the band stays in the warning red.
  bool red = false;
  for (int x = 300; x < 980 && !red; ++x) {
    const auto c = dead.color(x, 300);
    red = c.r > 0.6f && c.g < 0.45f;
  }
  EXPECT_TRUE(red);
}

// The jump button's hint names its key in his language, as the key strip does: the Russian HUD
// used to say "Space" there.
TEST_P(HudScreensTest, TheJumpButtonNamesItsKeyInThePlayersLanguage) {
  const std::string space = std::string(GetParam()) == "RU" ? "Пробел" : "Space";
  EXPECT_EQ(ui("DownPanel/Jump/KeyHint")->get<eng::Label>()->text, space);
}

INSTANTIATE_TEST_SUITE_P(, HudScreensTest, ::testing::Values("EN", "RU"), [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace holdout::test
