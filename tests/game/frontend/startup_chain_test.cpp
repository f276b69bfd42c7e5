// The consent gate at start: where "Boot" sends the player, what the consent scene records,
// and what the advertising start scene hands the advertising service before the menu.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/ui.hpp"
#include "game/frontend/advert_provider.hpp"
#include "game/frontend/gdpr.hpp"
#include "game/frontend/loading_gate.hpp"
#include "game/frontend/menu_test_util.hpp"

namespace {

// Follows the start of the game from the "Boot" scene through the consent question and the
// advertising scene to the main menu. The stored result_gdpr decides whether "Boot" leads to the
// question or past it, and the answer given there is stored and later handed to the advertising
// provider. Each test prepares the stored preferences first, opens a scene, then checks the active
// scene, the preferences, the log or the provider. provider() gives null until an AdvertManager
// exists, or when its service is not the local one, so tests assert it before use.
class StartupTest : public menu_testing::MenuSceneTest {
 protected:
  holdout::LocalAdvertProvider* provider() {
    if (!holdout::AdvertManager::instance) return nullptr;
    return dynamic_cast<holdout::LocalAdvertProvider*>(holdout::AdvertManager::instance->sdk());
  }
};

struct GateCase {
  const char* name;
  int resultGdpr;  // -1: absent
  const char* next;
};

class ConsentGateTest : public StartupTest, public testing::WithParamInterface<GateCase> {};

// The gate is checked twice: as the scene name NextScene() computes, then as the scene really
// reached through "Boot". The preference is written before both, and -1 leaves the key unwritten.
// An absent key and a stored 0 both lead to "GDPR", while 1 and 7 go on to "BrevantDemo".
TEST_P(ConsentGateTest, BootGoesToTheQuestionOnlyUntilItIsAnswered) {
  const auto& c = GetParam();
  if (c.resultGdpr >= 0) prefs().setInt("result_gdpr", c.resultGdpr);
  EXPECT_EQ(holdout::loading::NextScene(), c.next);
  open("Boot", 2);
  EXPECT_EQ(engine().scenes().activeName(), c.next);
}

INSTANTIATE_TEST_SUITE_P(Stored, ConsentGateTest,
                         testing::Values(GateCase{"FreshInstall", -1, "GDPR"}, GateCase{"NotAnswered", 0, "GDPR"},
                                         GateCase{"Answered", 1, "BrevantDemo"},
                                         GateCase{"AnyOtherValue", 7, "BrevantDemo"}),
                         [](const auto& info) { return std::string(info.param.name); });

// No answer is stored here, so the gate on its own would lead to "GDPR". "Level01" is asked for
// one frame after "Boot", and must still be the active scene two frames later.
TEST_F(StartupTest, ASceneAskedForAtStartIsNotOverriddenByTheGate) {
  engine().scenes().load("Boot");
  frames(1);
  engine().scenes().load("Level01");
  frames(2);
  EXPECT_EQ(engine().scenes().activeName(), "Level01");
}

TEST_F(StartupTest, TheQuestionShowsTheFixedPrefixAndThePolicyButtonOpensTheSetting) {
  open("GDPR");
  auto* gdpr = world().findObjectOfType<holdout::GDPR>();
  ASSERT_NE(gdpr, nullptr);
  ASSERT_TRUE(gdpr->mainText);
  EXPECT_EQ(gdpr->mainText->text, "Holdout" + gdpr->mainString) << "headed with the game's name";
  EXPECT_NE(gdpr->mainText->text.find(text("GDPR_Question")), std::string::npos);
  click("ConsentCanvas/MainPanel/Policy");
  // Stops the test here if no page was opened, since the next check reads the first entry.
  ASSERT_EQ(platform().openedUrls.size(), 1u);
  EXPECT_EQ(platform().openedUrls[0], holdout::LoadAdvertSettings().privacyPolicyUrl);
  EXPECT_EQ(engine().scenes().activeName(), "GDPR") << "the page opens beside the game";
}

// Yes and No both store 1 in result_gdpr, because that key only says the question was answered.
// The choice itself is in result_gdpr_sdk: 1 for Yes, 0 for No.
struct AnswerCase {
  const char* name;
  const char* button;  // empty: closed without an answer
  int resultGdpr, resultGdprSdk;  // -1: not stored
  bool consent;
};

class ConsentAnswerTest : public StartupTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ConsentAnswerTest, TheAnswerIsRecordedAndHandedToTheService) {
  const auto& c = GetParam();
  open("GDPR");
  if (*c.button) {
    click(std::string("ConsentCanvas/MainPanel/") + c.button);
    EXPECT_FALSE(shown("ConsentCanvas/MainPanel"));
    EXPECT_TRUE(shown("ConsentCanvas/AnsweredPanel"));
    click("ConsentCanvas/AnsweredPanel/Continue");
  } else {
    click("ConsentCanvas/Close");
  }
  // has() tells a key that was never written from one holding 0. After No the second key reads 0,
  // after closing it reads -1.
  EXPECT_EQ(prefs().has("result_gdpr") ? prefs().getInt("result_gdpr", -1) : -1, c.resultGdpr);
  EXPECT_EQ(prefs().has("result_gdpr_sdk") ? prefs().getInt("result_gdpr_sdk", -1) : -1, c.resultGdprSdk);
  ASSERT_TRUE(reach("MainMenu")) << "by way of BrevantDemo";
  // An unanswered question is logged as a refusal: max(0, -1) gives 0, the same line as for No.
  EXPECT_TRUE(logs->contains("result_gdpr_sdk: " + std::to_string(std::max(0, c.resultGdprSdk))));
  ASSERT_NE(provider(), nullptr);
  EXPECT_TRUE(provider()->initialised);
  EXPECT_EQ(provider()->consent, c.consent);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentAnswerTest,
                         testing::Values(AnswerCase{"Yes", "Yes", 1, 1, true}, AnswerCase{"No", "No", 1, 0, false},
                                         AnswerCase{"ClosedUnanswered", "", -1, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, TheAdvertStartSceneShowsItsProgressOnTheWayToTheMenu) {
  answeredBefore();
  open("Boot", 2);
  ASSERT_EQ(engine().scenes().activeName(), "BrevantDemo");
  frames(1);
  auto* fill = eng::findUiPath(world(), "StartCanvas/LoadPanel/Bar/Fill");
  auto* percent = eng::findUiPath(world(), "StartCanvas/LoadPanel/Percent");
  ASSERT_NE(fill, nullptr);
  ASSERT_NE(percent, nullptr);
  float last = 0;
  // The scene is checked again after every frame, before fill and percent are read, because both
  // objects belong to the advertising scene.
  while (engine().scenes().activeName() == "BrevantDemo") {
    const float now = fill->get<eng::Image>()->fillAmount;
    // The bar may stand still from one frame to the next but may not go back.
    EXPECT_GE(now, last);
    const std::string label = percent->get<eng::Label>()->text;
    // The label is rounded, not cut off: a fill of 0.256 must read "26 %", not "25 %".
    EXPECT_EQ(label, std::to_string(int(std::lround(now * 100))) + " %");
    last = now;
    frames(1);
  }
  // A bar that stayed at 0 would pass every check in the loop, so some progress is required here.
  EXPECT_GT(last, 0.0f);
  EXPECT_EQ(engine().scenes().activeName(), "MainMenu");
  EXPECT_EQ(logs->count("Brevant initilized"), 1u);
}

}  // namespace
