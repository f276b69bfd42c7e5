// Saves that do not reach the disk, as the player meets them: told once on screen, tried again
// at every change, and the game goes on. A level whose map cannot be built is not entered.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/game_notice.hpp"
#include "game/core/item_stock.hpp"
#include "game/core/save_file.hpp"
#include "game/core/scene_loader.hpp"
#include "game/game_setup.hpp"
#include "support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using holdout::AccountManager;
using holdout::GameNotice;
using holdout::GM;

class SaveFailureTest : public testing_support::EngineTest {
 protected:
  void SetUp() override { EngineTest::SetUp(); }
  void TearDown() override {
    engine_.reset();
    holdout::WHIDB::total.clear();
    holdout::WHIDB::stock.clear();
    holdout::AccountData::ResetStatics();
    GM::p = {};
    EngineTest::TearDown();
  }
  void start(const std::string& contentDir = {}) {
    engine_.reset();
    eng::EngineConfig cfg;
    if (!contentDir.empty()) cfg.contentDir = contentDir;
    engine_ = std::make_unique<eng::Engine>(cfg);
    engine_->useDataDir(dataDir);
    holdout::registerScenes(*engine_);
    engine_->scenes().load("MainMenu");
    frames(2);
  }
  std::size_t notices(const std::string& key) const { return logs->count("Notice shown: " + key); }
  fs::path folder() const { return fs::path(dataDir); }
};

TEST_F(SaveFailureTest, AFailedSaveIsToldOnceTriedAtEveryChangeAndTheGameGoesOn) {
  start();
  ASSERT_TRUE(GM::s && GameNotice::s);
  auto& a = *AccountManager::instance;
  // The backup's name is taken by a folder: every save that needs a backup fails.
  fs::create_directory(folder() / "save.dat.bak");
  a.CountMoney(100);
  EXPECT_FALSE(GM::s->SaveProgress());
  a.CountMoney(200);
  EXPECT_FALSE(GM::s->SaveProgress());
  frames(5);
  EXPECT_EQ(notices(GM::kNoticeSaveFailed), 1u) << "told once, not at every failed change";
  EXPECT_EQ(GameNotice::s->key, GM::kNoticeSaveFailed);
  EXPECT_TRUE(GM::s->SaveFailing());
  // The notice goes away by itself, in real time.
  frames(int(GameNotice::kSeconds * 60) + 2);
  EXPECT_EQ(GameNotice::s->key, "");
  // Once the disk takes saves again, the next change is saved with everything before it.
  fs::remove(folder() / "save.dat.bak");
  a.CountMoney(300);
  EXPECT_TRUE(GM::s->SaveProgress());
  EXPECT_FALSE(GM::s->SaveFailing());
  holdout::SaveFile file(folder());
  EXPECT_EQ(file.Load().progress.money, 300);
  // A new run of failures is told again.
  fs::remove(folder() / "save.dat.bak");
  fs::create_directory(folder() / "save.dat.bak");
  a.CountMoney(400);
  EXPECT_FALSE(GM::s->SaveProgress());
  EXPECT_EQ(notices(GM::kNoticeSaveFailed), 2u);
}

TEST_F(SaveFailureTest, AnUnreadableSaveIsNeverSavedOverAndThePlayerIsTold) {
  fs::create_directory(folder() / "save.dat");
  start();
  ASSERT_TRUE(GM::s);
  EXPECT_EQ(notices(GM::kNoticeSaveUnreadable), 1u);
  EXPECT_EQ(notices(GM::kNoticeSaveFailed), 0u);
  EXPECT_TRUE(fs::is_directory(folder() / "save.dat"));
  AccountManager::instance->CountMoney(50);
  EXPECT_FALSE(GM::s->SaveProgress());
  EXPECT_TRUE(fs::is_directory(folder() / "save.dat"));
  EXPECT_EQ(notices(GM::kNoticeSaveFailed), 0u);
}

// A level whose map does not build is refused at the loading overlay: the player stays where
// they were and is told, rather than dropped into an empty street.
TEST_F(SaveFailureTest, ALevelWhoseMapCannotBeBuiltIsNotEntered) {
  // Real content with the first level's map broken.
  const fs::path content = folder() / "content";
  fs::copy(eng::defaultContentDir(), content, fs::copy_options::recursive);
  std::ofstream(content / "maps" / "Level01.tmj", std::ios::trunc) << "{\"not\": \"a map\"}";
  start(content.string());
  ASSERT_TRUE(GM::s);
  GM::s->LoadLevel("Base", false);
  frames(240);
  ASSERT_EQ(engine().scenes().activeName(), "Base");
  GM::s->LoadLevel("Level01", true);
  frames(240);
  EXPECT_EQ(engine().scenes().activeName(), "Base");
  EXPECT_TRUE(logs->containsSubstring("Scene \"Level01\" not entered: maps/Level01.tmj"));
  EXPECT_EQ(notices(holdout::SceneLoader::kNoticeLevelUnreadable), 1u);
  ASSERT_TRUE(GM::s->sLoadLevel);
  EXPECT_EQ(GM::s->sLoadLevel->state, 0);
  EXPECT_FALSE(GM::s->sLoadLevel->oLoader->activeSelf());
}

}  // namespace
