// The level's health, counters and screens as the player meets them: hits scaled by defence,
// the health cells, medkits, the doubled earnings and the pay-out when a won level is left,
// the death screen and the pause rules.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/camera.hpp"
#include "engine/core/driver.hpp"
#include "game/core/game_manager.hpp"
#include "game/player/player_registry.hpp"
#include "game/frontend/sound_manager.hpp"
#include "interface_fixture.hpp"

namespace holdout::test {
namespace {

// ---- Health ----

struct HitCase {
  const char* name;
  // Each point takes a twentieth off a hit: 4 leaves 80 % of it, 7 leaves 65 %.
  int defence;
  float health;
  float change;  // negative: a hit through DamagePlayerFromEnemy; positive: a heal
  // Zero here also means the survivor must be reported dead.
  float expected;
};

class HealthChange : public HudLevelTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HealthChange, DefenceScalesHitsOnlyAndHealthStaysInRange) {
  const auto& c = GetParam();
  auto& im = enter("Level01", {c.health, 5, c.defence});
  if (c.change < 0) {
    // The table stores a hit as a negative change, but the method takes the damage as a positive
    // amount.
    im.DamagePlayerFromEnemy(-c.change);
    EXPECT_TRUE(logs->contains("IIIIIIIIIII--------------"));
  } else {
    im.AddHealth(c.change);
  }
  // The scaled hits are fractions that a float can't hold exactly, hence the tolerance.
  EXPECT_NEAR(im.health, c.expected, 1e-5f);
  EXPECT_EQ(im.isPlayerDead, c.expected == 0);
}

// With defence 4 a hit of 2 costs 1.6, so 3 becomes 1.4; with defence 7 a hit of 1 costs 0.65, so
// 5 becomes 4.35. The heal of 1 arrives whole despite defence 4. A heal of 3 on 4 would give 7 and
// stops at 5, and the overkill costs 2.4 of the 1 point left and stops at 0.
INSTANTIATE_TEST_SUITE_P(, HealthChange,
                         ::testing::Values(HitCase{"PlainHit", 0, 5, -2, 3}, HitCase{"DefenceFour", 4, 3, -2, 1.4f},
                                           HitCase{"DefenceSeven", 7, 5, -1, 4.35f}, HitCase{"HealNotScaled", 4, 2, 1, 3},
                                           HitCase{"HealCapped", 0, 4, 3, 5}, HitCase{"OverkillStopsAtZero", 4, 1, -3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudLevelTest, HealthCellsShowWholeAndPartPointsUpToTheMaximum) {
  auto& im = enter("Level01", {2.5f, 5, 0});
  // Comparing whole vectors checks the length too: LiveHealthCount holds five cells for a maximum
  // of 5, not one for each cell in the bar.
  EXPECT_EQ(fills(im), (std::vector<float>{1, 1, 0.5f, 0, 0}));
  // The bar has room for the largest maximum; cells past this survivor's stay hidden.
  EXPECT_TRUE(shown("Status/HealthBar/Cells/Cell5"));
  EXPECT_FALSE(shown("Status/HealthBar/Cells/Cell6"));
  EXPECT_FALSE(shown("Status/HealthBar/Cells/Cell13"));

  im.DamagePlayerFromEnemy(2);  // with defence 4 this would be 1.6; here 2 → 0.5
  EXPECT_EQ(fills(im), (std::vector<float>{0.5f, 0, 0, 0, 0}));
}

TEST_F(HudLevelTest, ThirteenCellsServeTheToughestSurvivor) {
  // Cell13 is the one that stays hidden for a maximum of 5, so here it must be switched on by the
  // survivor's own maximum.
  auto& im = enter("Level01", {13, 13, 0});
  EXPECT_EQ(im.LiveHealthCount.size(), 13u);
  EXPECT_TRUE(shown("Status/HealthBar/Cells/Cell13"));
}

// One press of the medkit button, with health out of a maximum of 5 and the stock before and after
// it.
struct MedkitCase {
  const char* name;
  float health;
  int medkits;
  float healthAfter;
  int medkitsAfter;
};

class MedkitButton : public HudLevelTest, public ::testing::WithParamInterface<MedkitCase> {};

TEST_P(MedkitButton, HealsThreeUpToTheMaximumAndSpendsOneOnlyWhenItHelps) {
  const auto& c = GetParam();
  auto& im = enter("Level01", {c.health, 5, 0}, c.medkits);
  // With no medkits nothing is added to the stock, and the counter must still read "X0".
  EXPECT_EQ(ui("UpPanel/Medkit/Count")->get<eng::Label>()->text, "X" + std::to_string(c.medkits));
  // The click must be accepted in every case, even at full health or with nothing left; it is the
  // handler that decides whether a medkit is spent.
  click("UpPanel/Medkit");
  EXPECT_FLOAT_EQ(im.health, c.healthAfter);
  EXPECT_EQ(im.medkit, c.medkitsAfter);
  EXPECT_EQ(ui("UpPanel/Medkit/Count")->get<eng::Label>()->text, "X" + std::to_string(c.medkitsAfter));
}

// At 5 of 5 nothing is spent. From 4 the heal would reach 7, is cut to 5 and still costs a medkit.
// From 1 it gives the full 3 and uses up the last one. With none in stock health stays at 1.
INSTANTIATE_TEST_SUITE_P(, MedkitButton,
                         ::testing::Values(MedkitCase{"FullHealthKeepsIt", 5, 2, 5, 2}, MedkitCase{"RestOfTheHealIsLost", 4, 2, 5, 1},
                                           MedkitCase{"WholeHeal", 1, 1, 4, 0}, MedkitCase{"NoneLeft", 1, 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Money ----

TEST_F(HudLevelTest, MoneyCounterCountsUpToTheEarnings) {
  auto& im = enter("Level01");
  auto* label = ui("Status/Cash/Count")->get<eng::Label>();
  EXPECT_EQ(label->text, "x 0000");
  im.AddMoney(120);
  // moneyPrev is the number on show and runs after the real sum. Ten frames in it must be strictly
  // between 0 and 120, which leaves the size of a step open; after fifty it must have arrived.
  frames(10);
  EXPECT_GT(im.moneyPrev, 0);
  EXPECT_LT(im.moneyPrev, 120);
  frames(40);
  EXPECT_EQ(im.moneyPrev, 120);
  EXPECT_EQ(label->text, "x 0120");
}

// ---- End of the level ----

TEST_F(HudLevelTest, EndScreenDoublesTheEarningsOnceAndCountsThemUp) {
  auto& im = enter("Level01");
  im.money = 150;
  im.AddFood(3);
  im.EndLevelFromTrigger();
  auto* cash = ui("EndLevel/Frame/Cash/Value")->get<eng::Label>();
  EXPECT_EQ(cash->text, "x 00150");  // the four-digit text is replaced in the same frame
  EXPECT_EQ(ui("EndLevel/Frame/Food/Value")->get<eng::Label>()->text, "3x");
  // The sum is doubled at once, while the label still shows the 150 kept in prevMoneyEnd; only the
  // display takes its time.
  EXPECT_EQ(im.money, 300);
  EXPECT_EQ(im.prevMoneyEnd, 150);
  EXPECT_TRUE(shown("EndLevel"));
  EXPECT_FALSE(shown("UpPanel"));
  EXPECT_FALSE(shown("DownPanel"));
  // The trigger has already doubled the money, so DualUpB must not take a press.
  EXPECT_FALSE(im.DualUpB->interactable());
  EXPECT_FALSE(shown("EndLevel/Frame/DualUpDesc"));

  // A second trigger must change nothing; doubling again would give 600.
  im.EndLevelFromTrigger();
  EXPECT_EQ(im.money, 300);

  frames(110);  // under two seconds: still the earnings before doubling
  EXPECT_EQ(cash->text, "x 00150");
  // At 130 frames the count is under way and shows neither end value; by 190 it has reached 300.
  frames(20);
  EXPECT_NE(cash->text, "x 00150");
  EXPECT_NE(cash->text, "x 00300");
  frames(60);
  EXPECT_EQ(cash->text, "x 00300");
}

// A won level from the account's state before it to the scene that follows.
struct PayoutCase {
  const char* name;
  const char* scene;
  // The account's level before the win; it is compared with the zero-based index of the scene, so
  // 2 makes "Level03" the newest.
  int accountLevel;
  GM::GameModes mode;
  int levelAfter;
  const char* next;
};

class LevelPayout : public HudLevelTest, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(LevelPayout, PaysAdvancesReturnsSuppliesSavesAndLoadsTheNextScene) {
  const auto& c = GetParam();
  // The account is prepared before the level is entered, so the level starts with these values.
  AccountManager::instance->level = c.accountLevel;
  AccountManager::instance->CurrentDay = 7;
  AccountManager::instance->CountMoney(1000);
  GM::s->CurrentGameMode = c.mode;
  std::vector<std::pair<std::string, int>> levelUps;
  // The callback is static but captures a local vector; TearDown clears it so that it can't be
  // called in a later test.
  InterfaceManager::LevelUpEvent = [&](const std::string& who, int level) { levelUps.emplace_back(who, level); };
  auto& im = enter(c.scene, {5, 5, 0}, 3);
  const auto save = std::filesystem::path(dataDir) / "save.dat";
  // An old save is removed first, so finding the file later proves that this pay-out wrote it.
  std::filesystem::remove(save);

  im.money = 150;
  im.AddFood(4);
  im.DamagePlayerFromEnemy(1.5f);
  // Stands for two of the three medkits being used. The stock must end at 1, so the rest replaces
  // the old number and isn't added to it.
  im.medkit = 1;
  im.EndLevelFromTrigger();
  click("EndLevel/Frame/Continue");
  EXPECT_TRUE(shown("Pause_3"));
  // The way out is asked for three times, by two clicks and a direct call. Only the first may pay:
  // a repeat would add another 300 and another day.
  click("Pause_3/Frame/Continue");
  click("Pause_3/Frame/Continue");
  im.LoadBase();

  auto& acc = *AccountManager::instance;
  // 1000 plus twice 150. The food below is not doubled: 4 picked up, 4 stored.
  EXPECT_EQ(acc.CountMoney(), 1300);
  EXPECT_EQ(acc.CurrentDay, 8);
  EXPECT_EQ(acc.level, c.levelAfter);
  // The event is sent only in normal mode and only when the level rose; survival raises the level
  // from 10 to 11 without it.
  EXPECT_EQ(levelUps.size(), c.levelAfter != c.accountLevel && c.mode == GM::GameModes::Normal ? 1u : 0u);
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::PROVISION), 4);
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::MEDKIT), 1);
  // The 5 points less the hit of 1.5 at defence 0 go back to the survivor.
  EXPECT_FLOAT_EQ(Hero::selHero->health, 3.5f);
  EXPECT_TRUE(std::filesystem::exists(save));
  EXPECT_TRUE(im.paidOut());

  settle();
  EXPECT_EQ(engine().scenes().activeName(), c.next);
  // Exactly one build shows that the repeated requests didn't load the scene again.
  EXPECT_EQ(std::string(c.next) == "Base" ? baseBuilds : menuBuilds, 1);
  EXPECT_FALSE(logs->containsSubstring("is already loading"));
  // The balance is read again after the switch, since the account outlives the level and loading
  // must not pay a second time.
  EXPECT_EQ(AccountManager::instance->CountMoney(), 1300);
}

// The level rises only when the scene's index equals the account's level: "Level03" is 2 against 2
// and gives 3, "Level01" is 0 against 2 and changes nothing. "Level11" leads to the main menu in
// normal mode but to the camp in survival.
INSTANTIATE_TEST_SUITE_P(
    , LevelPayout,
    ::testing::Values(PayoutCase{"NewestLevel", "Level03", 2, GM::GameModes::Normal, 3, "Base"},
                      PayoutCase{"OlderLevelAgain", "Level01", 2, GM::GameModes::Normal, 2, "Base"},
                      PayoutCase{"EleventhLevelEndsTheStory", "Level11", 10, GM::GameModes::Normal, 11, "MainMenu"},
                      PayoutCase{"SurvivalGoesBackToTheCamp", "Level11", 10, GM::GameModes::Survival, 11, "Base"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudLevelTest, AFailingAnalyticsCallDoesNotStopTheWayOut) {
  InterfaceManager::LevelUpEvent = [](const std::string&, int) { throw std::runtime_error("no network"); };
  auto& im = enter("Level01");
  im.EndLevelFromTrigger();
  im.Pause_3Go();
  im.LoadBase();
  // No frame has run since the level ended, so the event, its caught error and the level-up all
  // happen inside these calls.
  EXPECT_TRUE(logs->contains("no network"));
  EXPECT_EQ(AccountManager::instance->level, 1);
  settle();
  EXPECT_EQ(engine().scenes().activeName(), "Base");
}

TEST_F(HudLevelTest, LeavingThroughPausePaysNothingAndKeepsTheDay) {
  AccountManager::instance->CurrentDay = 4;
  AccountManager::instance->CountMoney(500);
  auto& im = enter("Level01", {5, 5, 0}, 2);
  im.money = 200;
  im.AddFood(2);
  click("UpPanel/Pause");
  EXPECT_TRUE(InterfaceManager::Paused);
  click("Pause_1/Frame/Leave");
  EXPECT_TRUE(shown("Pause_2"));
  EXPECT_FALSE(shown("Pause_1"));
  click("Pause_2/Frame/No");
  EXPECT_TRUE(shown("Pause_1"));
  click("Pause_1/Frame/Leave");
  click("Pause_2/Frame/Yes");
  // Asks to leave once more after "Yes"; the camp must still be built only once.
  im.ExitToBaseFromPause();
  // The clock must run again before the switch is finished, not after it.
  EXPECT_EQ(engine().time().scale(), 1.f);
  settle();
  EXPECT_EQ(engine().scenes().activeName(), "Base");
  EXPECT_EQ(baseBuilds, 1);
  EXPECT_EQ(AccountManager::instance->CountMoney(), 500);
  EXPECT_EQ(AccountManager::instance->CurrentDay, 4);
  EXPECT_EQ(AccountManager::instance->level, 0);
  // Food found on the way is lost, while the medkits brought along stay in stock.
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::PROVISION), 0);
  EXPECT_EQ(WHIDB::GetNumberOfProps(WareHouseItemType::MEDKIT), 2);
}

// ---- Death ----

TEST_F(HudLevelTest, DeathTurnsTheWorldGreyAndNamesTheSurvivor) {
  // This matches "Level03", a level past the first, where death is written back to the survivor as
  // health 0.
  AccountManager::instance->level = 2;
  auto& im = enter("Level03", {2, 5, 0});
  im.DamagePlayerFromEnemy(5);
  EXPECT_TRUE(im.isPlayerDead);
  EXPECT_TRUE(shown("DiePanel"));
  EXPECT_EQ(ui("DiePanel/Band/HeroDead")->get<eng::Label>()->text, "JACK IS DEAD");
  EXPECT_TRUE(eng::Camera::main()->greyscale);
  EXPECT_FALSE(shown("UpPanel"));
  EXPECT_FALSE(shown("DownPanel"));
  EXPECT_FALSE(shown("TaskPanel"));
  EXPECT_FLOAT_EQ(Hero::selHero->health, 0);

  // Nothing brings the survivor back or wins the level afterwards.
  im.AddHealth(3);
  EXPECT_EQ(im.health, 0);
  im.EndLevelFromTrigger();
  EXPECT_FALSE(im.isLevelEnded);
  EXPECT_FALSE(shown("EndLevel"));
  im.LoadBase();
  EXPECT_FALSE(im.paidOut());

  click("DiePanel/MainMenu");
  // Repeats the request the click has just made, to show that the menu is loaded once.
  im.OnMainMenuIfDead();
  settle();
  EXPECT_EQ(engine().scenes().activeName(), "MainMenu");
  // SetUp loads the menu too but sets the counter back to zero, so this one build comes from the
  // death screen.
  EXPECT_EQ(menuBuilds, 1);
}

TEST_F(HudLevelTest, DyingOnTheFirstLevelLeavesTheSurvivorsHealthAlone) {
  auto& im = enter("Level01", {2, 5, 0});
  im.DamagePlayerFromEnemy(3);
  EXPECT_TRUE(im.isPlayerDead);
  // The level's own health is at zero, but the survivor keeps the 2 points brought in.
  EXPECT_FLOAT_EQ(Hero::selHero->health, 2);
}

// The hit of 5 would kill a survivor with 2 points, so surviving it shows that it was dropped.
TEST_F(HudLevelTest, HitsAfterTheLevelEndedAreIgnored) {
  auto& im = enter("Level01", {2, 5, 0});
  im.EndLevelFromTrigger();
  im.DamagePlayerFromEnemy(5);
  EXPECT_FLOAT_EQ(im.health, 2);
  EXPECT_FALSE(im.isPlayerDead);
  EXPECT_FALSE(shown("DiePanel"));
}

// ---- Pause ----

TEST_F(HudLevelTest, PauseStopsTimeAndHidesTheControlsUntilResumed) {
  auto& im = enter("Level01");
  click("UpPanel/Pause");
  EXPECT_TRUE(InterfaceManager::Paused);
  EXPECT_EQ(engine().time().scale(), 0.f);
  EXPECT_TRUE(shown("Pause_1"));
  EXPECT_FALSE(shown("UpPanel"));
  EXPECT_FALSE(shown("DownPanel"));
  click("Pause_1/Frame/Resume");
  EXPECT_FALSE(InterfaceManager::Paused);
  EXPECT_EQ(engine().time().scale(), 1.f);
  EXPECT_FALSE(shown("Pause_1"));
  EXPECT_TRUE(shown("UpPanel"));
  EXPECT_TRUE(shown("DownPanel"));
  (void)im;
}

TEST_F(HudLevelTest, PauseIsIgnoredOverTheDeathAndEndScreens) {
  for (bool die : {true, false}) {
    SCOPED_TRACE(die ? "death screen" : "end screen");
    // Both rounds share one engine; entering again restores the survivor's 2 points and gives a
    // level without the first round's death.
    auto& im = enter("Level01", {2, 5, 0});
    die ? im.DamagePlayerFromEnemy(5) : im.EndLevelFromTrigger();
    // Pause is a toggle, so it is called twice: the first call must not open the page, the second
    // must not bring the controls back.
    im.Pause();
    im.Pause();
    EXPECT_FALSE(InterfaceManager::Paused);
    EXPECT_EQ(engine().time().scale(), 1.f);
    EXPECT_FALSE(shown("Pause_1"));
    EXPECT_FALSE(shown("UpPanel"));
    EXPECT_FALSE(shown("DownPanel"));
  }
}

TEST_F(HudLevelTest, DyingWhilePausedClosesThePauseAndKeepsTheControlsHidden) {
  auto& im = enter("Level01", {1, 5, 0});
  im.Pause();
  // Damage still counts while time is stopped, and this hit is fatal.
  im.DamagePlayerFromEnemy(2);
  EXPECT_FALSE(InterfaceManager::Paused);
  EXPECT_EQ(engine().time().scale(), 1.f);
  EXPECT_FALSE(shown("Pause_1"));
  EXPECT_TRUE(shown("DiePanel"));
  // The toggle must not show the touch buttons under the death screen.
  im.Pause();
  EXPECT_FALSE(shown("DownPanel"));
}

// ---- The driver's dump ----

TEST_F(HudLevelTest, DumpReportsEarningsAndTheLevelsState) {
  eng::ScriptDriver driver(engine());
  // Adds the "level" section to the driver's dump; the level need not be loaded yet.
  registerHudDriver(driver);
  auto& im = enter("Level01", {5, 5, 0}, 2);
  im.money = 40;
  im.Pause();
  auto j = driver.dump()["level"];
  EXPECT_EQ(j["earnings"], 40);
  EXPECT_EQ(j["medkits"], 2);
  EXPECT_EQ(j["paused"], true);
  EXPECT_EQ(j["doubled"], false);
  EXPECT_EQ(j["mission"]["taskShown"], false);
  // The second call closes the pause, so the level is ended from running play.
  im.Pause();
  TaskPanel::s->TriggerOn(2);
  TaskPanel::s->SetStatus(0, "Find the key", true, true);
  im.EndLevelFromTrigger();
  // The dump is a snapshot, so it has to be taken again after the changes.
  j = driver.dump()["level"];
  EXPECT_EQ(j["earnings"], 80);
  EXPECT_EQ(j["earningsBeforeDoubling"], 40);
  EXPECT_EQ(j["doubled"], true);
  EXPECT_EQ(j["ended"], true);
  EXPECT_EQ(j["dead"], false);
  // The place passed to TriggerOn is still there, since nothing has read it.
  EXPECT_EQ(j["mission"]["place"], 2);
  EXPECT_EQ(j["mission"]["status"][0]["text"], "Find the key");
  EXPECT_EQ(j["mission"]["status"][0]["ticked"], true);
}

// ---- Music and level numbers ----

TEST_F(HudLevelTest, LevelMusicIsNamedByTheSceneAndPlaysAtItsVolume) {
  enter("Level02");
  ASSERT_TRUE(SoundManager::s);
  EXPECT_EQ(SoundManager::s->currentMusicName(), "Level02");
  EXPECT_FLOAT_EQ(InterfaceManager::MusicVolumeFor(InterfaceManager::s->playLevel), 0.85f);
}

// These are static functions of their arguments, so no engine or fixture is needed.
TEST(InterfaceNumbers, LevelIndexAndMusicVolumeFromTheSceneName) {
  struct Case {
    const char* scene;
    int index;
    float volume;
  };
  // The index is the two-digit number after "Level" less one: "Level050" is read as 05 and gives
  // 4, not 49. Names without a number give -1, which plays at full volume like indices 2, 4 and
  // 10.
  for (auto c : {Case{"Level01", 0, 0.85f}, Case{"Level02", 1, 0.85f}, Case{"Level03", 2, 1.0f}, Case{"Level04", 3, 0.85f},
                 Case{"Level050", 4, 1.0f}, Case{"Level11", 10, 1.0f}, Case{"Base", -1, 1.0f}, Case{"LevelXY", -1, 1.0f}}) {
    SCOPED_TRACE(c.scene);
    EXPECT_EQ(InterfaceManager::LevelIndexOf(c.scene), c.index);
    EXPECT_FLOAT_EQ(InterfaceManager::MusicVolumeFor(c.index), c.volume);
  }
  EXPECT_EQ(InterfaceManager::Pad(150, 4), "0150");
  EXPECT_EQ(InterfaceManager::Pad(150, 5), "00150");
  // The width is a minimum: a longer number keeps all its digits.
  EXPECT_EQ(InterfaceManager::Pad(123456, 5), "123456");
}

}  // namespace
}  // namespace holdout::test
