/*
 * Takes labels through language changes and checks the text and the font they end up with. The
 * first fixture writes two small language packs and puts a LocalizationComponent on each label;
 * after one frame the labels are filled and subscribed to the manager's DoUpdateLang event, and a
 * later change reaches them at once. The other half checks a fixed word table that is looked up by
 * the label's text and the static Costs::langIndex, first directly and then through the components
 * that apply it to labels in a scene.
 */
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/ui/label.hpp"
#include "game/frontend/font_manager.hpp"
#include "game/frontend/languages_ui.hpp"
#include "game/frontend/localization_component.hpp"
#include "game/frontend/translator.hpp"
#include "localization_test_util.hpp"

using holdout::LocalizationComponent;
using holdout::LocalizationManager;
using localization_testing::LocalizationTest;

namespace {

class LocalizedLabelsTest : public LocalizationTest {
 protected:
  // Two packs whose fonts differ, so a font swap can be seen: labels designed with "Title"
  // get a per-language title font, any other font the language's default.
  void SetUp() override {
    // The base fixture comes first, then the switch to own content, then the packs and texts. All
    // of it is in place before a test first asks for the manager.
    LocalizationTest::SetUp();
    ownContent();
    writePack("EN", 1, "EN", R"([{"name":"Title","font":"TitleEN"}])", "PlainEN");
    writePack("RU", 1, "EN", R"([{"name":"Title","font":"TitleRU"},{"name":"Title","font":"Ignored"}])", "PlainRU");
    writeTexts("EN", R"({"Items":[{"ID":"Play","text":"Play"},{"ID":"Quit","text":"Quit"}]})");
    writeTexts("RU", R"({"Items":[{"ID":"Play","text":"Играть"},{"ID":"Quit","text":"Выход"}]})");
    systemLanguage("English");
  }

  // Text and font are set before the component is added, so it finds the designed values. It needs
  // the designed font name later to look up each language's replacement.
  eng::Label& label(const std::string& name, const std::string& id, const std::string& font, const std::string& text = "design") {
    auto& go = world().create(name);
    auto& l = go.add<eng::Label>();
    l.text = text;
    l.font = font;
    go.add<LocalizationComponent>(id);
    return l;
  }
};

TEST_F(LocalizedLabelsTest, LabelsFollowEveryLanguageChangeInTextAndFont) {
  auto& play = label("Play", "Play", "Title");
  auto& quit = label("Quit", "Quit", "Body");
  // Stands for a label that follows the font of the language but keeps its own wording. The
  // unkeyed label below keeps its text as well and gets the default font.
  auto& onlyFont = label("Logo", "OnlyFont", "Title", "HOLDOUT");
  auto& unkeyed = label("Free", "", "Body", "42");
  frames(1);
  EXPECT_EQ(play.text, "Play");
  EXPECT_EQ(play.font, "TitleEN");
  EXPECT_EQ(quit.font, "PlainEN");

  auto& button = world().create("LangButton").add<holdout::LanguagesUI>();
  frames(1);
  // Sent by name, the way a button's event would reach it, so renaming the method would fail here.
  // With two packs, a click in English moves on to Russian.
  ASSERT_TRUE(button.gameObject().sendMessage("OnLangClicked"));
  EXPECT_EQ(storedLanguage(), "RU");
  EXPECT_EQ(play.text, "Играть");
  EXPECT_EQ(quit.text, "Выход");
  // The first font entry for a name wins.
  EXPECT_EQ(play.font, "TitleRU");
  EXPECT_EQ(quit.font, "PlainRU");
  EXPECT_EQ(onlyFont.text, "HOLDOUT");
  EXPECT_EQ(onlyFont.font, "TitleRU");
  EXPECT_EQ(unkeyed.text, "42");
  EXPECT_EQ(unkeyed.font, "PlainRU");

  // Back to English: the fonts come from the designed name, not from the Russian ones.
  button.OnLangClicked();
  // The second click goes past the last pack and comes round to English again.
  EXPECT_EQ(play.text, "Play");
  EXPECT_EQ(play.font, "TitleEN");
  EXPECT_EQ(onlyFont.font, "TitleEN");
}

TEST_F(LocalizedLabelsTest, ADisabledLabelIsLeftAloneAndCatchesUpWhenEnabled) {
  auto& play = label("Play", "Play", "Title");
  frames(1);
  play.gameObject().setActive(false);
  frames(1);
  // The change is made while the label is inactive, so it must not be told. It takes the current
  // language when it is enabled again.
  LocalizationManager::Inst().SetupLocalization(std::string("RU"));
  EXPECT_EQ(play.text, "Play");
  play.gameObject().setActive(true);
  frames(1);
  EXPECT_EQ(play.text, "Играть");
  EXPECT_EQ(play.font, "TitleRU");
  // Exactly one subscription: switching off removed the old one, so enabling did not leave the
  // label listed twice.
  EXPECT_EQ(LocalizationManager::Inst().DoUpdateLang.size(), 1u);
}

TEST_F(LocalizedLabelsTest, AMissingKeyShowsThePlaceholderOnTheLabel) {
  auto& l = label("Odd", "NotThere", "Body");
  frames(1);
  EXPECT_EQ(l.text, "(Localization) no loc was found: NotThere");
}

TEST_F(LocalizedLabelsTest, ListenersChangedDuringARefreshDoNotDisturbIt) {
  auto& m = LocalizationManager::Inst();
  eng::Label* second = nullptr;
  eng::Label* late = nullptr;
  // Subscribed before the labels: hides the second label and shows a new one mid-event.
  m.DoUpdateLang.add([&] {
    second->gameObject().setActive(false);
    // The guard keeps the second change from creating another label.
    if (!late) late = &label("Late", "Play", "Body");
  });
  auto& first = label("First", "Play", "Body");
  second = &label("Second", "Quit", "Body");
  frames(1);
  m.SetupLocalization(std::string("RU"));
  EXPECT_EQ(first.text, "Играть");
  // Left the event before its turn came: not refreshed.
  EXPECT_EQ(second->text, "Quit");
  // Joined mid-event: filled when it was shown, and subscribed for the next change.
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->text, "Играть");
  // The three are the lambda, the first label and the late one; the hidden second label has left.
  EXPECT_EQ(m.DoUpdateLang.size(), 3u);
  frames(1);
  m.SetupLocalization(std::string("EN"));
  EXPECT_EQ(first.text, "Play");
  EXPECT_EQ(late->text, "Play");
}

TEST_F(LocalizedLabelsTest, ADestroyedLabelLeavesTheEvent) {
  label("Gone", "Play", "Body");
  frames(1);
  auto& m = LocalizationManager::Inst();
  ASSERT_EQ(m.DoUpdateLang.size(), 1u);
  world().destroy(world().find("Gone"));
  frames(1);
  EXPECT_EQ(m.DoUpdateLang.size(), 0u);
  // Changes the language once more with the label gone, which would reach a destroyed component if
  // the subscription had stayed behind.
  m.LoadNextLanguage();
}

// ---- The fixed translator ---------------------------------------------------------------------

struct TranslateCase {
  const char* text;
  int langIndex;
  const char* expected;
};

// Lets a failing case print its text and column instead of raw bytes.
void PrintTo(const TranslateCase& c, std::ostream* os) { *os << c.text << "/" << c.langIndex; }

class TranslatorTest : public ::testing::TestWithParam<TranslateCase> {
 protected:
  // The column is a static shared by the whole test program. It is saved when the fixture is
  // constructed, before the test changes it, and put back here even if a check failed.
  void TearDown() override { holdout::Costs::langIndex = saved_; }
  int saved_ = holdout::Costs::langIndex;
};

TEST_P(TranslatorTest, TranslatesKnownLabelsInTheCurrentColumn) {
  holdout::Costs::langIndex = GetParam().langIndex;
  EXPECT_EQ(holdout::Translator::Translate(GetParam().text), GetParam().expected);
}

// Column 1 is English and 2 is Russian. The lookup is exact, so lowercase "music" is not found,
// and unknown text or a column outside these two returns the input unchanged.
INSTANTIATE_TEST_SUITE_P(Table, TranslatorTest,
                         ::testing::Values(TranslateCase{"Music", 2, "Музыка"}, TranslateCase{"Music", 1, "Music"},
                                           TranslateCase{"Sound", 2, "Звуки"}, TranslateCase{"Authors", 2, "Разработчики"},
                                           TranslateCase{"BACK TO MENU", 2, "Назад"},
                                           TranslateCase{"New History", 2, "Новая игра"},
                                           TranslateCase{"Survival mode", 2, "Выживание"},
                                           TranslateCase{"Hello", 2, "Hello"}, TranslateCase{"music", 2, "music"},
                                           // Neither English nor Russian: the text stays as it is.
                                           TranslateCase{"Music", -1, "Music"}, TranslateCase{"Music", 0, "Music"},
                                           TranslateCase{"Music", 3, "Music"}));

TEST_F(LocalizationTest, TransMgrTranslatesEveryLabelBelowItOnceBeforeTheFirstFrame) {
  holdout::Costs::langIndex = 2;
  auto& root = world().create("Settings");
  auto& music = world().create("Music", &root).add<eng::Label>();
  music.text = "Music";
  auto& panel = world().create("Panel", &root);
  auto& sound = world().create("Sound", &panel).add<eng::Label>();
  sound.text = "Sound";
  auto& hidden = world().create("Hidden", &panel);
  auto& back = hidden.add<eng::Label>();
  back.text = "BACK TO MENU";
  // Switched off before the first frame, and its label must still be translated, since a closed
  // panel would otherwise open in the wrong language.
  hidden.setActive(false);
  auto& free = world().create("Other", &panel).add<eng::Label>();
  free.text = "Volume";
  auto& mgr = root.add<holdout::TransMgr>();
  auto& single = world().create("Single").add<eng::Label>();
  single.text = "Survival mode";
  // Sits outside the Settings tree, so this label depends on its own component and not on the
  // manager object.
  single.gameObject().add<holdout::TransText>();
  frames(1);
  EXPECT_EQ(music.text, "Музыка");
  EXPECT_EQ(sound.text, "Звуки");
  EXPECT_EQ(back.text, "Назад");
  EXPECT_EQ(free.text, "Volume");
  EXPECT_EQ(single.text, "Выживание");
  EXPECT_EQ(mgr.di, 6);
  // The column changes after the labels were filled, and they keep their text: these components
  // translate once and do not follow later changes.
  holdout::Costs::langIndex = 1;
  frames(1);
  EXPECT_EQ(music.text, "Музыка");
}

// The list is searched in order, so the second entry for a code is never reached, and a code
// without an entry gives an empty name.
TEST(FontManagerTest, GivesTheFirstFontForALanguageCode) {
  holdout::FontManager fm;
  fm.fonts = {{"EN", "Latin"}, {"RU", "Cyrillic"}, {"RU", "Second"}};
  EXPECT_EQ(fm.GetFont("RU"), "Cyrillic");
  EXPECT_EQ(fm.GetFont("EN"), "Latin");
  EXPECT_EQ(fm.GetFont("DE"), "");
}

}  // namespace
