// The game manager on a real headless engine: first run, save and load, reset, the second copy
// of a reloaded menu, level choice and the developer keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/engine.hpp"
#include "engine/platform/input.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/prefs.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/item_stock.hpp"
#include "game/core/scene_loader.hpp"
#include "game/game_setup.hpp"
#include "support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using holdout::AccountManager;
using holdout::GM;
using holdout::WHIDB;

// Ids come in the order of WHIDB::total, so comparing two results checks the order of the stock as
// well as its content.
std::vector<int> stockIds() {
  std::vector<int> out;
  for (auto& i : WHIDB::total) out.push_back(i->RefreshID());
  return out;
}

// Runs each test on a started main menu. The stock, the account data and GM::p are statics that
// outlive the engine, so starting and stopping has to take care of them as well as of the engine.
class GameManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine();
  }
  void TearDown() override {
    stopEngine();
    EngineTest::TearDown();
  }
  void startEngine() {
    // After stopEngine the pointer is empty, so a new engine is built on the same data folder and
    // finds the files the last one left. An engine that already exists is kept.
    if (!engine_) {
      eng::EngineConfig cfg;
      engine_ = std::make_unique<eng::Engine>(cfg);
      engine_->useDataDir(dataDir);
    }
    // The scenes must be registered before MainMenu can be loaded by name; the two frames then let
    // the load and the start-up code run.
    holdout::registerScenes(*engine_);
    engine_->scenes().load("MainMenu");
    frames(2);
  }
  // Stands in for the end of the process. The engine goes first, together with its objects, and
  // then the statics are emptied. Without that a restart would still see the old stock in memory,
  // and a save test could pass without the file being read.
  void stopEngine() {
    engine_.reset();
    WHIDB::total.clear();
    WHIDB::stock.clear();
    holdout::AccountData::ResetStatics();
    GM::p = {};
  }
  void restart() {
    stopEngine();
    startEngine();
  }
  fs::path savePath() const { return fs::path(dataDir) / "save.dat"; }
};

TEST_F(GameManagerTest, FirstRunBuildsTheStartingStockAndSavesAtOnce) {
  ASSERT_TRUE(GM::s);
  ASSERT_TRUE(AccountManager::instance);
  EXPECT_EQ(stockIds(), (std::vector<int>{22300100, 22400030, 10500001, 10000001, 22100001}));
  EXPECT_EQ(AccountManager::instance->CountMoney(), 0);
  EXPECT_EQ(AccountManager::instance->CurrentDay, 0);
  EXPECT_EQ(AccountManager::instance->level, 0);
  EXPECT_TRUE(fs::exists(savePath()));
  EXPECT_EQ(holdout::Hero::selHero, &GM::s->heroes[0]);
  // The selected hero starts with the weapon whose id, 10500001, is also the third entry of the
  // starting stock.
  ASSERT_TRUE(GM::s->heroes[0].weapon[0]);
  EXPECT_EQ(GM::s->heroes[0].weapon[0]->RefreshID(), 10500001);
}

TEST_F(GameManagerTest, ASavedGameComesBackAfterARestart) {
  auto& a = *AccountManager::instance;
  // With an argument CountMoney changes the balance, and without one it reads it. The balance
  // starts at 0 here, so 4321 is also what must come back.
  a.CountMoney(4321);
  a.CurrentDay = 6;
  a.level = 3;
  holdout::AccountData::BuildingUpgrade[3] = 2;
  GM::s->heroes[2].active = true;
  GM::s->heroes[2].health = 4.5f;
  WHIDB::Add(holdout::WareHouseItemType::MEDKIT, 2);
  // Taken after the medkits are added, so the comparison at the end covers them too.
  std::vector<int> before = stockIds();
  ASSERT_TRUE(GM::s->SaveProgress());
  // Clears everything held in memory, so the values checked below can only have come from the
  // file.
  restart();
  auto& b = *AccountManager::instance;
  EXPECT_EQ(b.CountMoney(), 4321);
  EXPECT_EQ(b.CurrentDay, 6);
  EXPECT_EQ(b.level, 3);
  EXPECT_EQ(holdout::AccountData::BuildingUpgrade[3], 2);
  EXPECT_TRUE(GM::s->heroes[2].active);
  EXPECT_FLOAT_EQ(GM::s->heroes[2].health, 4.5f);
  EXPECT_EQ(stockIds(), before);
}

TEST_F(GameManagerTest, ADamagedSaveStartsAFirstRunAndIsKept) {
  // The game is stopped before the file is spoiled, so that it cannot write a good save over the
  // bad one. SetUp's first run already left a valid file, which the truncation replaces.
  stopEngine();
  {
    std::ofstream(savePath(), std::ios::binary | std::ios::trunc) << "not a save";
  }
  startEngine();
  ASSERT_TRUE(GM::s);
  EXPECT_EQ(stockIds().size(), 5u);
  bool kept = false;
  // Looks only for "damaged" somewhere in the file name, so the rest of the name is free to
  // change.
  for (auto& e : fs::directory_iterator(dataDir)) kept |= e.path().filename().string().find("damaged") != std::string::npos;
  EXPECT_TRUE(kept);
  EXPECT_TRUE(fs::exists(savePath())) << "the first run saved a fresh file";
}

TEST_F(GameManagerTest, AReloadedMenuBringsASecondCopyThatRemovesItself) {
  eng::Ref<GM> first = GM::s;
  // An amount the first run would not give: had the second copy taken over or started afresh, the
  // balance would no longer be 777.
  AccountManager::instance->CountMoney(777);
  engine().scenes().load("MainMenu");
  frames(3);
  EXPECT_EQ(GM::s, first);
  EXPECT_EQ(AccountManager::instance->CountMoney(), 777);
  int managers = 0;
  // GM::s can point at the right manager while a second one lives on, so the objects in the world
  // are counted as well.
  world().forEachObject([&](eng::GameObject& g) { managers += g.get<GM>() ? 1 : 0; });
  EXPECT_EQ(managers, 1);
}

TEST_F(GameManagerTest, ResetLeavesNoSaveNoSettingsAndTheNextStartIsAFirstRun) {
  AccountManager::instance->CountMoney(5000);
  // Saves the 5000 first, so that a balance of 0 after the reset shows the file was dropped and
  // not merely never written.
  GM::s->SaveProgress();
  eng::prefs().setInt("result_gdpr", 1);
  // A Ref tests false once its object is destroyed, which lets the test see the old manager go.
  eng::Ref<GM> old = GM::s;
  GM::s->ResetProgress();
  // One frame is enough for the old manager and the settings to be gone; the two further frames
  // below bring up the menu with its new manager.
  frames(1);
  EXPECT_FALSE(old);
  EXPECT_FALSE(eng::prefs().has("result_gdpr"));
  frames(2);
  ASSERT_TRUE(GM::s);
  EXPECT_NE(GM::s, old);
  EXPECT_EQ(AccountManager::instance->CountMoney(), 0);
  EXPECT_EQ(stockIds().size(), 5u);
  EXPECT_TRUE(fs::exists(savePath())) << "the new game manager's first run saved";
}

TEST_F(GameManagerTest, RandomLevelsStayWithinTwoToElevenAndNeverRepeat) {
  // The picker goes by registered scene names, so empty builders are enough and no level content
  // is needed.
  for (int n = 2; n <= 11; ++n) engine().scenes().add(holdout::LevelSceneName(n), [](eng::World&) {});
  for (int i = 0; i < 500; ++i) {
    int n = GM::s->GetRandomPlayableLevel();
    ASSERT_GE(n, 2);
    ASSERT_LE(n, 11);
    ASSERT_NE(n, GM::s->prevRandomLoadedLevel);
    // GetRandomPlayableLevel does not record its pick, as the check above would then fail every
    // time. The test stores it so that the next draw has a level to avoid.
    GM::s->prevRandomLoadedLevel = n;
  }
  EXPECT_EQ(holdout::LevelSceneName(7), "Level07");
}

TEST_F(GameManagerTest, RandomLevelsComeOnlyFromThoseThatExist) {
  // The first level is story only, and a level with no map is not registered: start from a
  // game that has drawn none of the others.
  for (int n = 2; n <= 11; ++n) engine().scenes().remove(holdout::LevelSceneName(n));
  // 0 means there is no level to start, and LoadRandomPlayableLevel then returns false and leaves
  // the loader idle.
  EXPECT_EQ(GM::s->GetRandomPlayableLevel(), 0);
  EXPECT_FALSE(GM::s->LoadRandomPlayableLevel());
  EXPECT_EQ(GM::s->sLoadLevel->state, 0) << "nothing loads";
  engine().scenes().add("Level05", [](eng::World&) {});
  engine().scenes().add("Level12", [](eng::World&) {});  // past the last story level
  // Level 5 is both the last one played and the only one in range, so the rule against repeats has
  // to give way; otherwise no level could be picked at all.
  GM::s->prevRandomLoadedLevel = 5;
  for (int i = 0; i < 20; ++i) ASSERT_EQ(GM::s->GetRandomPlayableLevel(), 5) << "a lone level may come again";
  engine().scenes().add("Level09", [](eng::World&) {});
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(GM::s->LoadRandomPlayableLevel());
    const int n = GM::s->prevRandomLoadedLevel;
    ASSERT_TRUE(n == 5 || n == 9) << n;
    // No frames run in this loop, so the load never finishes by itself. The loader is set back to
    // idle by hand before the next request.
    GM::s->sLoadLevel->state = 0;
  }
}

// Which levels Survival can start, by what is drawn: the scenes registered (besides the menu
// and the camp), the level played last, and every level a run of draws may give.
struct PickCase {
  const char* name;
  std::vector<std::string> scenes;
  int previous;
  std::set<int> picks;  // empty: nothing to start (0)
};

// Each PickCase runs as a test of its own, with the fixture's SetUp and TearDown around it.
class SurvivalPick : public GameManagerTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(SurvivalPick, OnlyDrawnLevelsAfterTheFirstAndNeverTheLastAgain) {
  const auto& c = GetParam();
  // Removes the levels and their streamed variants, whose names have an extra "0", so that only
  // the scenes listed in the case remain.
  for (int n = 1; n <= 12; ++n) {
    engine().scenes().remove(holdout::LevelSceneName(n));
    engine().scenes().remove(holdout::LevelSceneName(n) + "0");
  }
  for (const auto& s : c.scenes) engine().scenes().add(s, [](eng::World&) {});
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    // Set again before each draw, so that every draw avoids the same level and none depends on the
    // one before.
    GM::s->prevRandomLoadedLevel = c.previous;
    seen.insert(GM::s->GetRandomPlayableLevel());
  }
  if (c.picks.empty()) {
    EXPECT_EQ(seen, std::set<int>{0});
    EXPECT_FALSE(GM::s->LoadRandomPlayableLevel());
  } else {
    // Equality checks both directions: no forbidden level came, and no allowed one was missed.
    // With ten equally likely levels, the chance that a given one stays away for 400 draws is
    // about 0.9 to the power 400, which is negligible.
    EXPECT_EQ(seen, c.picks) << "every level that may come, and only those, came in 400 draws";
  }
}

std::vector<std::string> Levels(std::initializer_list<int> numbers) {
  std::vector<std::string> out;
  for (int n : numbers) out.push_back(holdout::LevelSceneName(n));
  return out;
}

// Each case name becomes the end of a test name, so it must be unique and made of letters, digits
// or underscores. In the streamed case "Level090" is registered without "Level09", so 9 must not
// be picked and only 2 remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, SurvivalPick,
    ::testing::Values(
        PickCase{"AllElevenFresh", Levels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 0, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        PickCase{"AllElevenAfterSeven", Levels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 7, {2, 3, 4, 5, 6, 8, 9, 10, 11}},
        PickCase{"AfterTheLastStoryLevel", Levels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 11, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        PickCase{"EightDrawnAfterEight", Levels({1, 2, 3, 4, 5, 6, 7, 8}), 8, {2, 3, 4, 5, 6, 7}},
        PickCase{"GapsInTheMiddle", Levels({1, 2, 5, 9, 11}), 5, {2, 9, 11}},
        PickCase{"TwoLevelsTakeTurns", Levels({4, 7}), 4, {7}},
        PickCase{"ALoneLevelMayComeAgain", Levels({1, 5}), 5, {5}},
        PickCase{"OnlyTheFirstLevel", Levels({1}), 0, {}},
        PickCase{"PastTheStoryIsNeverPicked", Levels({1, 12}), 0, {}},
        PickCase{"AStreamedCutAloneIsNoLevel", {"Level01", "Level02", "Level090"}, 0, {2}},
        PickCase{"NothingDrawn", {}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, ASeededRunPicksTheSameLevelOnceLaterLevelsAreDrawn) {
  // Survival scenarios record a seed; a level drawn later must not turn them into another run.
  int agreed = 0;
  // Each seed is drawn twice, first with levels 2 to 8 and then with 2 to 11. If the larger set
  // gives a level up to 8, the smaller set must have given the same one. A picker that indexed
  // into a list of the available levels would fail here, because the list's length would change
  // the result.
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    for (int n = 2; n <= 11; ++n) engine().scenes().remove(holdout::LevelSceneName(n));
    for (int n = 2; n <= 8; ++n) engine().scenes().add(holdout::LevelSceneName(n), [](eng::World&) {});
    // With 0 as the previous level no level is barred from either draw.
    GM::s->prevRandomLoadedLevel = 0;
    GM::s->rand.seed(seed);
    const int few = GM::s->GetRandomPlayableLevel();
    for (int n = 9; n <= 11; ++n) engine().scenes().add(holdout::LevelSceneName(n), [](eng::World&) {});
    // Seeding again makes the second draw use the same random numbers as the first.
    GM::s->rand.seed(seed);
    const int all = GM::s->GetRandomPlayableLevel();
    // A pick of 9, 10 or 11 could not have come from the smaller set, so such seeds say nothing
    // and are passed over.
    if (all <= 8) {
      ASSERT_EQ(few, all) << "seed " << seed;
      ++agreed;
    }
  }
  // Guards against a loop that compares almost nothing. Seven of the ten levels are 8 or below, so
  // an even draw gives about 140 of 200 seeds.
  EXPECT_GT(agreed, 100) << "most seeds land on one of the first eight at once";
}

TEST_F(GameManagerTest, LowMemoryDevicesAskForTheStreamedVariant) {
  auto* hp = dynamic_cast<eng::HeadlessPlatform*>(&engine().platform());
  ASSERT_NE(hp, nullptr);
  engine().scenes().add("Level03", [](eng::World&) {});
  engine().scenes().add("Level030", [](eng::World&) {});
  engine().scenes().add("Level99", [](eng::World&) {});
  engine().scenes().add("Base", [](eng::World&) {});
  auto& loader = *GM::s->sLoadLevel;
  // Only the second figure differs between the two setMemory calls. At 500 the level is swapped
  // for its streamed variant, "Level03" plus "0"; at 2048 the whole level is loaded.
  hp->setMemory(4096, 500);
  GM::s->LoadLevel("Level03", true);
  EXPECT_EQ(loader.scene, "Level030");
  EXPECT_TRUE(loader.wait);
  EXPECT_EQ(GM::s->tDeb[0], "Loading dynamic");
  // Ends the request by hand, since no frames run here to carry it out; each LoadLevel call then
  // starts from an idle loader.
  loader.state = 0;
  GM::s->LoadLevel("Base", false);
  EXPECT_EQ(loader.scene, "Base");
  EXPECT_FALSE(loader.wait);
  loader.state = 0;
  GM::s->LoadLevel("Level99", true);
  EXPECT_EQ(loader.scene, "Level99") << "no streamed variant: the whole level";
  loader.state = 0;
  hp->setMemory(4096, 2048);
  GM::s->LoadLevel("Level03", true);
  EXPECT_EQ(loader.scene, "Level03");
  EXPECT_EQ(GM::s->tDeb[0], "Loading all static");
}

TEST_F(GameManagerTest, DeveloperKeysOnlyInADeveloperBuildButBackAlways) {
  for (bool developer : {true, false}) {
    engine().platform().setDeveloperBuild(developer);
    // Read anew in each round, because the money and the item gained in the developer round are
    // still there in the second.
    int money = AccountManager::instance->CountMoney();
    int defibs = WHIDB::GetNumberOfProps(holdout::WareHouseItemType::DEFEBLIRATOR);
    engine().input().queueKey(eng::Key::M, true);
    engine().input().queueKey(eng::Key::N, true);
    frames(1);
    // The keys are released and a frame passes, so that the next round sees a fresh press and not
    // a key still held down.
    engine().input().queueKey(eng::Key::M, false);
    engine().input().queueKey(eng::Key::N, false);
    frames(1);
    EXPECT_EQ(AccountManager::instance->CountMoney(), money + (developer ? 10000 : 0));
    EXPECT_EQ(WHIDB::GetNumberOfProps(holdout::WareHouseItemType::DEFEBLIRATOR), defibs + (developer ? 1 : 0));
  }
  // Goes to another scene first, as a return to MainMenu could not be seen from MainMenu. The last
  // round left the developer build off, so this also shows that Escape works without it.
  engine().scenes().add("Base", [](eng::World&) {});
  engine().scenes().load("Base");
  frames(1);
  engine().input().queueKey(eng::Key::Escape, true);
  frames(2);
  EXPECT_EQ(engine().scenes().activeName(), "MainMenu");
}

// The loading overlay's stages, with the scene switch happening underneath.
class SceneLoaderTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().scenes().add("Base", [](eng::World&) {});
    engine().scenes().add("Level030", [](eng::World&) {});
    auto& go = world().create("GM");
    // The loader has to live through the scene switch it drives. The overlay is its child and so
    // stays with it.
    world().dontDestroyOnLoad(go);
    loader = &go.add<holdout::SceneLoader>();
    auto& overlay = world().create("Loader", &go);
    overlay.setActive(false);
    loader->oLoader = &overlay;
    // Takes the place of the real display and records each label, so the tests can check the whole
    // sequence afterwards.
    loader->show = [this](float, const std::string& label) { labels.push_back(label); };
    frames(1);
  }
  // Counts the frames until the loader is idle. A loader that never gets there returns the limit,
  // so callers compare the result with a bound.
  int framesUntilIdle(int limit = 2000) {
    int n = 0;
    while (loader->state != 0 && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }
  holdout::SceneLoader* loader = nullptr;
  std::vector<std::string> labels;
};

TEST_F(SceneLoaderTest, ADirectLoadFillsInStagesAndNeverShowsMoreThanAHundred) {
  loader->StartLoadLevel("Base", false);
  EXPECT_EQ(labels.front(), "0%");
  EXPECT_TRUE(loader->oLoader->activeSelf());
  bool loadStartedAt15 = false;
  while (loader->state == 100) frames(1);
  // State 100 is the stage before the background load. Once it ends, the bar must stand at 15
  // percent or just above, with the load flag set.
  loadStartedAt15 = loader->stage >= 0.15f && loader->stage < 0.2f && loader->load;
  EXPECT_TRUE(loadStartedAt15);
  framesUntilIdle();
  EXPECT_EQ(engine().scenes().activeName(), "Base");
  EXPECT_FALSE(loader->oLoader->activeSelf());
  EXPECT_EQ(labels.back(), "100%");
  for (auto& l : labels) EXPECT_LE(std::stoi(l), 100) << l;
  loader->stage = 0.999f;
  // The label cuts off and does not round: 0.999 must not show as 100% before the load is
  // complete.
  EXPECT_EQ(loader->Label(), "99%");
}

TEST_F(SceneLoaderTest, AStreamedLevelHoldsBelowNinetyUntilItReportsAndAnEarlyReportCounts) {
  loader->StartLoadLevel("Level030", true);
  // Ten seconds at 60 frames a second: the scene has long been switched, yet the loader stays in
  // its waiting state, 2000, with the bar below 0.9.
  frames(600);
  EXPECT_EQ(engine().scenes().activeName(), "Level030");
  EXPECT_EQ(loader->state, 2000);
  EXPECT_LT(loader->stage, 0.9f);
  loader->LoadingComplete();
  EXPECT_LT(framesUntilIdle(), 30);

  loader->StartLoadLevel("Base", true);
  // The early report must be remembered. If it were lost, the loader would wait for its timeout,
  // which takes more than 600 frames, and miss the bound of 200.
  loader->LoadingComplete();  // before the loader even reached the waiting stage
  EXPECT_LT(framesUntilIdle(), 200);
  EXPECT_EQ(engine().scenes().activeName(), "Base");
}

TEST_F(SceneLoaderTest, AStreamedLevelThatNeverReportsIsLetGoAfterTheTimeout) {
  loader->StartLoadLevel("Level030", true);
  // Allows 20 seconds of frames; the timeout must fall between 10 and 20 seconds and leave a log
  // line.
  int n = framesUntilIdle(60 * 20);
  EXPECT_LT(n, 60 * 20);
  EXPECT_GT(n, 60 * 10);
  EXPECT_TRUE(logs->containsSubstring("never reported its content ready"));
}

TEST_F(SceneLoaderTest, ASecondRequestDuringTheBackgroundLoadIsIgnored) {
  loader->StartLoadLevel("Base", false);
  loader->StartLoadLevel("Level030", false);  // before the background load: replaces it
  EXPECT_EQ(loader->scene, "Level030");
  while (loader->state == 100) frames(1);
  // Once state 100 is over the load is under way, so this request must leave the target scene as
  // it was and only write to the log.
  loader->StartLoadLevel("Base", false);
  EXPECT_EQ(loader->scene, "Level030");
  EXPECT_TRUE(logs->containsSubstring("is already loading"));
  framesUntilIdle();
  EXPECT_EQ(engine().scenes().activeName(), "Level030");
}

}  // namespace
