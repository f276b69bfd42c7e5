// The loading overlay on the persistent object: the bar's fill and the percentage follow the
// loader through a real scene switch, and a picture of it mid-load is kept in the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/item_stock.hpp"
#include "game/core/scene_loader.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/scenes/persistent.hpp"
#include "support/engine_fixture.hpp"

namespace {

using holdout::GM;

// Drives the real scene loader on a headless engine and checks what its overlay shows. The fixture
// registers a menu scene that builds the persistent object and a near-empty scene to switch to,
// then takes the loader, overlay, fill image and percentage label from the running game. The tests
// start a load, step frames by hand and compare the widgets with the loader's own stage and label,
// or with captured pixels. The loader's state is the clock for this: it is non-zero while a load
// runs and zero once the overlay may go.
class LoadingOverlayTest : public testing_support::EngineTest {
 protected:
  // The systems and scenes have to be in place before the menu loads, because the persistent
  // object is built by that scene. A failed assertion here skips the test body, so the tests use
  // the pointers without checking them again.
  void SetUp() override {
    EngineTest::SetUp();
    eng::installRender(engine(), {true});
    eng::installUi(engine(), {true});
    eng::installAudio(engine(), {true});
    engine().scenes().add("MainMenu", [](eng::World& w) { holdout::buildGameManager(w); });
    engine().scenes().add("Base", [](eng::World& w) { w.create("Camp"); });
    engine().scenes().load("MainMenu");
    frames(2);
    ASSERT_TRUE(GM::s);
    loader = GM::s->sLoadLevel.get();
    ASSERT_NE(loader, nullptr);
    overlay = loader->oLoader.get();
    ASSERT_NE(overlay, nullptr);
    fill = overlay->findChild("Panel/Bar/Fill")->get<eng::Image>();
    percent = overlay->findChild("Panel/Percent")->get<eng::Label>();
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(percent, nullptr);
  }
  // The engine goes first, taking the world and the objects behind the fixture's pointers with it;
  // the statics outlive an engine and are cleared after that, so the next test starts from empty
  // stock and account data.
  void TearDown() override {
    engine_.reset();
    holdout::WHIDB::total.clear();
    holdout::WHIDB::stock.clear();
    holdout::AccountData::ResetStatics();
    GM::p = {};
    EngineTest::TearDown();
  }
  // Channels run from 0 to 1 and are compared as rounded bytes: 0.62 becomes 158, which is 0x9e.
  // Alpha is not compared.
  static bool near(const eng::Color& c, int r, int g, int b, int tolerance = 4) {
    auto d = [&](float v, int w) { return std::abs(int(std::lround(v * 255)) - w) <= tolerance; };
    return d(c.r, r) && d(c.g, g) && d(c.b, b);
  }

  // Borrowed from the engine's world, so these are valid until TearDown resets the engine.
  holdout::SceneLoader* loader = nullptr;
  eng::GameObject* overlay = nullptr;
  eng::Image* fill = nullptr;
  eng::Label* percent = nullptr;
};

TEST_F(LoadingOverlayTest, TheBarAndPercentageFollowTheLoaderAcrossTheSceneSwitch) {
  EXPECT_FALSE(overlay->activeSelf());
  loader->StartLoadLevel("Base", false);
  EXPECT_TRUE(overlay->activeInHierarchy());
  EXPECT_EQ(percent->text, "0%");
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.f);

  int last = 0;
  bool sawSwitch = false;
  // The frame limit turns a load that never ends into a failed check on the state below instead of
  // a hang.
  for (int n = 0; n < 1000 && loader->state != 0; ++n) {
    frames(1);
    // The frame that finishes the load skips the comparisons; the final values are checked after
    // the loop.
    if (loader->state == 0) break;
    EXPECT_EQ(percent->text, loader->Label());
    EXPECT_FLOAT_EQ(fill->fillAmount, loader->stage);
    // Parsing stops at the percent sign, so "42%" gives 42.
    const int pct = std::stoi(percent->text);
    EXPECT_GE(pct, last);
    EXPECT_LE(pct, 100);
    last = pct;
    if (engine().scenes().activeName() == "Base" && !sawSwitch) {
      sawSwitch = true;
      EXPECT_TRUE(overlay->activeInHierarchy()) << "the overlay covers the new scene until the bar is full";
    }
  }
  EXPECT_TRUE(sawSwitch);
  EXPECT_EQ(loader->state, 0);
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_EQ(percent->text, "100%");
  EXPECT_FLOAT_EQ(fill->fillAmount, 1.f);
}

TEST_F(LoadingOverlayTest, MidLoadTheScreenShowsTheDarkSheetAndAPartFilledAccentBar) {
  loader->StartLoadLevel("Base", true);  // held below ninety until the level reports
  while (loader->state != 2000) frames(1);
  // Gives the bar time to pass half. The stage is read once after this and no frame runs before
  // the capture, so the picture, the text and the number belong together.
  frames(30);
  const float stage = loader->stage;
  ASSERT_GT(stage, 0.5f);
  ASSERT_LT(stage, 0.9f);

  auto* rs = engine().system<eng::RenderSystem>();
  ASSERT_NE(rs, nullptr);
  const std::string dir = std::string(HOLDOUT_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(dir);
  EXPECT_EQ(rs->screenshot(dir + "/loading_overlay.png"), "");

  eng::Bitmap shot;
  ASSERT_TRUE(rs->capture(shot));
  // The bar spans x 324..956 inside its border at y 370 (canvas pixels, 1280x720).
  const int filledTo = 324 + int(632 * stage);
  // With a stage of 0.75 the fill ends at 324 + 474 = 798, so the samples at 790 and 806 straddle
  // its edge by eight pixels. The stage limits asserted above keep that edge well away from the
  // fixed samples near both ends.
  EXPECT_TRUE(near(shot.color(330, 370), 0xf2, 0x9e, 0x38));
  EXPECT_TRUE(near(shot.color(filledTo - 8, 370), 0xf2, 0x9e, 0x38));
  EXPECT_TRUE(near(shot.color(filledTo + 8, 370), 0x2b, 0x31, 0x3b));
  EXPECT_TRUE(near(shot.color(950, 370), 0x2b, 0x31, 0x3b));
  const eng::Color corner = shot.color(40, 40);
  EXPECT_LT(corner.r + corner.g + corner.b, 0.4f) << "the sheet darkens the whole screen";
  // The label cuts the fraction off instead of rounding: 0.756 reads "75%".
  EXPECT_EQ(percent->text, std::to_string(int(stage * 100)) + "%");
}

TEST_F(LoadingOverlayTest, ThePersistentObjectCarriesTheSoundManagerAndTheMenuTrack) {
  ASSERT_TRUE(holdout::SoundManager::s);
  auto& sm = *holdout::SoundManager::s;
  EXPECT_TRUE(sm.gameObject().isChildOf(GM::s->gameObject()));
  for (auto& src : sm.shoot) EXPECT_TRUE(src);
  EXPECT_EQ(sm.currentMusicName(), "Menu");

  // The menu loaded again brings a second manager that removes itself; the track plays on.
  engine().scenes().load("MainMenu");
  frames(3);
  EXPECT_EQ(holdout::SoundManager::s.get(), &sm);
  EXPECT_TRUE(holdout::SoundManager::IsValid());
  // An empty fade-out list shows that the second menu started no cross-fade.
  EXPECT_EQ(sm.musicFadingsOut().size(), 0u);
  EXPECT_EQ(world().findObjectsOfType<holdout::SoundManager>().size(), 1u);
}

}  // namespace
