// The main menu as the player meets it: the first start with its privacy question, the play
// panel's story and survival buttons, the switches kept across starts, the back key, the
// level buttons, and a progress reset that leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/ui.hpp"
#include "game/core/hero.hpp"
#include "game/core/save_file.hpp"
#include "game/core/scene_loader.hpp"
#include "game/frontend/loading_gate.hpp"
#include "game/frontend/menu_test_util.hpp"
#include "game/frontend/sound_manager.hpp"

namespace {

using holdout::GM;

constexpr const char* kPrivacy = "MenuCanvas/PrivacyPanel";
constexpr const char* kPlay = "MenuCanvas/PlayPanel";
constexpr const char* kSettings = "MenuCanvas/SettingsPanel";

class MainMenuTest : public menu_testing::MenuSceneTest {
 protected:
  // The path must name an object that carries the component, since both results are dereferenced
  // at once.
  eng::Label& label(const std::string& path) { return *eng::findUiPath(world(), path)->get<eng::Label>(); }
  eng::Button& button(const std::string& path) { return *eng::findUiPath(world(), path)->get<eng::Button>(); }
  eng::Toggle& toggle(const std::string& path) { return *eng::findUiPath(world(), path)->get<eng::Toggle>(); }
  // Where the menu asked the loading overlay to go ("" when it did not).
  std::string requested() {
    // Copes with a game manager or loader that does not exist yet; a loader in state 0 counts as
    // having no request.
    auto* loader = GM::s ? GM::s->sLoadLevel.get() : nullptr;
    return loader && loader->state != 0 ? loader->scene : std::string();
  }
  void storyLevel(int level) {
    holdout::AccountManager::instance->level = level;
    // Saves at once, so the level is on disk as well as in the running account.
    GM::s->SaveProgress();
  }
  void reopenMenu() {
    // Passes through another scene so that the menu is built anew; references to its old buttons
    // must not be used afterwards.
    open("Base");
    open("MainMenu");
  }
};

TEST_F(MainMenuTest, AFreshInstallAsksForThePrivacyPolicyWithEverythingOn) {
  open("MainMenu");
  EXPECT_FLOAT_EQ(holdout::SoundManager::GetMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(holdout::SoundManager::GetSoundVolume(), 1.0f);
  // The switches mean "muted": full volume shows as off, and a volume of 0 shows as on.
  EXPECT_FALSE(toggle(std::string(kSettings) + "/Sheet/MusicTog").isOn());
  EXPECT_FALSE(toggle(std::string(kSettings) + "/Sheet/SoundTog").isOn());
  ASSERT_TRUE(shown(kPrivacy));
  EXPECT_EQ(label(std::string(kPrivacy) + "/Sheet/Title").text, text("Privacy Policy"));
  EXPECT_EQ(label(std::string(kPrivacy) + "/Sheet/Text").text, text("PrivacyPolicyShort"));
  EXPECT_EQ(label(std::string(kPrivacy) + "/Sheet/Positive/Text").text, text("Accept"));
  EXPECT_EQ(label(std::string(kPrivacy) + "/Sheet/Negative/Text").text, text("ReadMore"));
  EXPECT_TRUE(GM::s->isAppFirstTimeOpened);
  // Analytics and the advert permissions have to wait for the player's answer, so both are checked
  // before and after it.
  EXPECT_FALSE(holdout::AnalyticsClient::Started());
  EXPECT_FALSE(holdout::AdvertManager::Inst().permissionsRequested());

  click(std::string(kPrivacy) + "/Sheet/Negative");
  ASSERT_TRUE(shown(kPrivacy)) << "read more shows the long text in the same dialog";
  EXPECT_EQ(label(std::string(kPrivacy) + "/Sheet/Text").text, text("PrivacyPolicyLong"));
  // The long text leaves a single button, so the player can accept but not ask for more again.
  EXPECT_FALSE(shown(std::string(kPrivacy) + "/Sheet/Negative"));
  click(std::string(kPrivacy) + "/Sheet/Positive");

  EXPECT_FALSE(shown(kPrivacy));
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(prefs().getInt("isFirstTimeOpened", -1), 0);
  EXPECT_EQ(prefs().getInt("isPrivacyPolicyAccepted", -1), 1);
  EXPECT_FALSE(GM::s->isAppFirstTimeOpened);
  EXPECT_TRUE(GM::s->isPrivacyPolicyAccepted);
  EXPECT_TRUE(holdout::AnalyticsClient::Started());
  EXPECT_TRUE(holdout::AdvertManager::Inst().permissionsRequested());

  click("MenuCanvas/MainButtons/Play");
  EXPECT_TRUE(shown(kPlay));
  EXPECT_EQ(label(std::string(kPlay) + "/Sheet/NewGame/Text").text, text("NewHistory"));
  reopenMenu();
  EXPECT_FALSE(shown(kPrivacy)) << "accepted once is accepted";
}

TEST_F(MainMenuTest, TheNativeDialogsCarryTheSameChoices) {
  open("MainMenu");
  // Hides the panel that opening the menu brought up, so the native dialog is the one way left to
  // answer.
  menu().privacyPanel->setActive(false);
  menu().useNativeDialogs = true;
  platform().dialogAnswer = 1;  // read more, then the long text's only button
  menu().ShowLongPrivacyPolicy();
  ASSERT_EQ(platform().dialogs.size(), 1u);
  EXPECT_EQ(platform().dialogs[0].title, text("Privacy Policy"));
  EXPECT_EQ(platform().dialogs[0].text, text("PrivacyPolicyLong"));
  ASSERT_EQ(platform().dialogs[0].buttons.size(), 1u);
  EXPECT_EQ(platform().dialogs[0].buttons[0], text("Accept"));
  // The single button of the long text counts as acceptance, just as it does in the panel.
  EXPECT_TRUE(GM::s->isPrivacyPolicyAccepted);
  menu().ShowLongPrivacyPolicy();
  // Once the policy is accepted the same text is there to be read, so its button is Back and no
  // longer Accept.
  EXPECT_EQ(platform().dialogs.back().buttons, std::vector<std::string>{text("Back")});
}

TEST_F(MainMenuTest, DecliningThePolicySendsTheAppAwayAndAsksAgainNextTime) {
  open("MainMenu");
  ASSERT_TRUE(shown(kPrivacy));
  // Being sent to the background is phone behaviour, so the platform must be a phone before the
  // answer is given.
  platform().setPhone(true);
  menu().OnPrivacyButtonClicked(false);
  EXPECT_EQ(platform().backgroundRequests, 1);
  platform().setPhone(false);
  // Nothing is stored for a refusal, which is why the question comes back when the menu opens
  // again.
  EXPECT_FALSE(prefs().has("isPrivacyPolicyAccepted"));
  EXPECT_FALSE(holdout::AnalyticsClient::Started());
  reopenMenu();
  EXPECT_TRUE(shown(kPrivacy));
}

TEST_F(MainMenuTest, SurvivalOpensOnlyOnceTheStoryIsDone) {
  answeredBefore();
  open("MainMenu");
  auto& story = button(std::string(kPlay) + "/Sheet/NewGame");
  auto& survival = button(std::string(kPlay) + "/Sheet/Survival");
  EXPECT_TRUE(story.interactable());
  EXPECT_FALSE(survival.interactable());
  // Calls the handler directly, past the disabled button, to show that it checks the story's
  // progress itself.
  menu().OnSurvivalModeButton();
  EXPECT_EQ(GM::s->CurrentGameMode, GM::GameModes::Normal);
  EXPECT_EQ(requested(), "");

  // A level equal to the level count means the story is finished, which swaps the two buttons:
  // story off, survival on.
  storyLevel(holdout::AccountData::kLevelCount);
  reopenMenu();
  // Looked up again because the references taken above belong to the menu that was closed.
  EXPECT_FALSE(button(std::string(kPlay) + "/Sheet/NewGame").interactable());
  EXPECT_TRUE(button(std::string(kPlay) + "/Sheet/Survival").interactable());
  click("MenuCanvas/MainButtons/Play");
  click(std::string(kPlay) + "/Sheet/Survival");
  EXPECT_EQ(GM::s->CurrentGameMode, GM::GameModes::Survival);
  EXPECT_EQ(requested(), "Base");
}

struct StoryCase {
  const char* name;
  int level;
  // A localisation key, not the shown text; the test translates it before comparing.
  const char* label;
  const char* scene;
};

class StoryButtonTest : public MainMenuTest, public testing::WithParamInterface<StoryCase> {};

TEST_P(StoryButtonTest, TheStoryButtonStartsOrContinues) {
  const auto& c = GetParam();
  answeredBefore();
  open("MainMenu");
  storyLevel(c.level);
  // Set to the opposite mode first, so finding Normal afterwards proves that the button changed
  // it.
  GM::s->CurrentGameMode = GM::GameModes::Survival;
  click("MenuCanvas/MainButtons/Play");
  EXPECT_EQ(label(std::string(kPlay) + "/Sheet/NewGame/Text").text, text(c.label));
  EXPECT_TRUE(logs->contains("current level: " + std::to_string(c.level)));
  click(std::string(kPlay) + "/Sheet/NewGame");
  EXPECT_EQ(GM::s->CurrentGameMode, GM::GameModes::Normal);
  // Checks the request before the load runs; reach() then confirms that the scene really arrives.
  EXPECT_EQ(requested(), c.scene);
  EXPECT_TRUE(reach(c.scene));
}

// Level 0 has nothing to go back to and starts at Level01, while level 3 continues from the Base.
INSTANTIATE_TEST_SUITE_P(Progress, StoryButtonTest,
                         testing::Values(StoryCase{"NewStory", 0, "NewHistory", "Level01"},
                                         StoryCase{"Continue", 3, "Continue", "Base"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, ALevelButtonWithADeadSurvivorGoesToTheBaseInEveryBuild) {
  for (bool developer : {true, false}) {
    SCOPED_TRACE(developer ? "developer build" : "player build");
    platform().setDeveloperBuild(developer);
    answeredBefore();
    open("MainMenu");
    ASSERT_NE(holdout::Hero::selHero, nullptr);
    // With no health left the request for Level02 is turned into one for the Base; with 10 health
    // the same call is honoured. The developer build must not skip this rule.
    holdout::Hero::selHero->health = 0;
    menu().OnLevelButton("Level02");
    EXPECT_EQ(requested(), "Base");
    // Lets the load finish, so the next request is not made while one is still under way.
    ASSERT_TRUE(reach("Base"));
    open("MainMenu");
    holdout::Hero::selHero->health = 10;
    menu().OnLevelButton("Level02");
    EXPECT_EQ(requested(), "Level02");
    ASSERT_TRUE(reach("Level02"));
  }
}

TEST_F(MainMenuTest, TheBackKeyClosesSettingsFirstAndIsIgnoredWhileLoading) {
  answeredBefore();
  open("MainMenu");
  click("MenuCanvas/MainButtons/Settings");
  ASSERT_TRUE(shown(kSettings));
  key(eng::Key::Escape);
  EXPECT_FALSE(shown(kSettings));
  // The key was used up by closing the panel; it must not also send the app away.
  EXPECT_EQ(platform().backgroundRequests, 0);
  EXPECT_EQ(engine().scenes().activeName(), "MainMenu");

  // Starts a load and presses the key before it completes, which is the moment when leaving has to
  // be refused.
  menu().OpenBase();
  key(eng::Key::Escape);
  EXPECT_EQ(platform().backgroundRequests, 0) << "a load under way keeps the app";
  ASSERT_TRUE(reach("Base"));

  open("MainMenu");
  platform().setPhone(true);
  key(eng::Key::Escape);
  EXPECT_EQ(platform().backgroundRequests, 1);
  EXPECT_EQ(engine().scenes().activeName(), "MainMenu") << "the app goes to the background, it does not quit";
  EXPECT_FALSE(engine().quitRequested());

  // On a desktop the same key quits, after saving.
  platform().setPhone(false);
  const auto save = std::filesystem::path(platform().dataDir()) / "save.dat";
  // Removed first, so its presence after the key press shows that quitting wrote a new save.
  std::filesystem::remove(save);
  key(eng::Key::Escape);
  EXPECT_TRUE(engine().quitRequested());
  // Still 1 from the phone step: the desktop path quits and makes no background request.
  EXPECT_EQ(platform().backgroundRequests, 1);
  EXPECT_TRUE(std::filesystem::exists(save));
}

TEST_F(MainMenuTest, TheEnterKeyPlaysAsTheButtonsDo) {
  answeredBefore();
  open("MainMenu");
  key(eng::Key::Return);
  ASSERT_TRUE(shown(kPlay));
  // The first press opens the play panel and the second starts the story, here at Level01 because
  // nothing has been played.
  key(eng::Key::Return);
  EXPECT_EQ(requested(), "Level01");
  EXPECT_TRUE(reach("Level01"));
}

TEST_F(MainMenuTest, SwitchesFullscreenAndLanguageAreKeptAcrossStarts) {
  answeredBefore();
  open("MainMenu");
  const std::string sheet = std::string(kSettings) + "/Sheet/";
  click("MenuCanvas/MainButtons/Settings");
  click(sheet + "MusicTog");
  click(sheet + "FullscreenTog");
  click(sheet + "Language");
  EXPECT_FLOAT_EQ(prefs().getFloat("MusicVolume", -1), 0.0f);
  EXPECT_FLOAT_EQ(holdout::SoundManager::GetMusicVolume(), 0.0f);
  EXPECT_FALSE(prefs().has("SoundVolume")) << "an untouched switch stores nothing";
  EXPECT_TRUE(platform().fullscreen());
  // Remembers whichever language the click selected, so the test does not depend on the order of
  // the packs.
  const std::string language = prefs().getString("Language");
  EXPECT_FALSE(language.empty());
  // Written to disk before the engine goes, since the second run can learn of the changes from the
  // data folder alone.
  ASSERT_TRUE(prefs().save());

  // A new run over the same data folder.
  engine_.reset();
  // These objects live outside the engine and would carry their state into the second run, which a
  // real restart would not.
  holdout::LocalizationManager::Reset();
  holdout::AdvertManager::ResetForTests();
  eng::EngineConfig cfg;
  engine_ = std::make_unique<eng::Engine>(cfg);
  // Points the new engine at the old data folder before the menu opens and reads its settings.
  engine_->useDataDir(dataDir);
  eng::installRender(engine(), {true});
  eng::installUi(engine(), {true});
  eng::installAudio(engine(), {true});
  holdout::registerMenuScenes(engine());
  open("MainMenu");
  EXPECT_TRUE(toggle(sheet + "MusicTog").isOn());
  EXPECT_FALSE(toggle(sheet + "SoundTog").isOn());
  EXPECT_TRUE(toggle(sheet + "FullscreenTog").isOn());
  EXPECT_TRUE(platform().fullscreen());
  EXPECT_FLOAT_EQ(holdout::SoundManager::GetMusicVolume(), 0.0f);
  EXPECT_EQ(holdout::LocalizationManager::Inst().currentLanguage->languageCode, language);
}

TEST_F(MainMenuTest, AVolumeTheSwitchesDoNotKnowLeavesThemAlone) {
  answeredBefore();
  // 0.5 is neither of the two values a switch stands for, so the music switch stays off and the
  // volume is kept instead of being rounded to 0 or 1. The sound volume of 0 does turn its switch
  // on.
  prefs().setFloat("MusicVolume", 0.5f);
  prefs().setFloat("SoundVolume", 0.0f);
  open("MainMenu");
  EXPECT_FALSE(toggle(std::string(kSettings) + "/Sheet/MusicTog").isOn());
  EXPECT_TRUE(toggle(std::string(kSettings) + "/Sheet/SoundTog").isOn());
  EXPECT_FLOAT_EQ(holdout::SoundManager::GetMusicVolume(), 0.5f);
}

TEST_F(MainMenuTest, AResetLeavesNoSaveNoSettingsAndStartsOver) {
  answeredBefore();
  prefs().setFloat("MusicVolume", 0.0f);
  open("MainMenu");
  storyLevel(4);
  const std::filesystem::path save = holdout::SaveFile(dataDir).Path();
  ASSERT_TRUE(std::filesystem::exists(save));

  click("MenuCanvas/MainButtons/Settings");
  click("MenuCanvas/SettingsPanel/Sheet/Reset");
  ASSERT_TRUE(shown("MenuCanvas/ResetPanel"));
  click("MenuCanvas/ResetPanel/Sheet/No");
  EXPECT_FALSE(shown("MenuCanvas/ResetPanel"));
  // Answering No must leave the stored choices as they were; this key is looked for again after
  // Yes.
  EXPECT_TRUE(prefs().has("result_gdpr"));

  menu().ShowResetWarning();
  // Gives the panel a frame to come up before its button is clicked.
  frames(1);
  click("MenuCanvas/ResetPanel/Sheet/Yes");
  // The reset reloads the menu, so a few frames must pass before the new scene can be checked.
  frames(3);
  EXPECT_EQ(engine().scenes().activeName(), "MainMenu");
  EXPECT_TRUE(shown(kPrivacy)) << "the privacy question is back";
  EXPECT_FALSE(prefs().has("result_gdpr"));
  EXPECT_FALSE(prefs().has("MusicVolume"));
  EXPECT_FALSE(prefs().has("isFirstTimeOpened"));
  // The volume in use has to return to full too, not just the stored value, which was 0 before the
  // reset.
  EXPECT_FLOAT_EQ(holdout::SoundManager::GetMusicVolume(), 1.0f);
  EXPECT_EQ(holdout::AccountManager::instance->level, 0);
  // With the consent answer erased, the loading step leads to the consent scene again as on a
  // first start.
  EXPECT_EQ(holdout::loading::NextScene(), "GDPR");
}

}  // namespace
