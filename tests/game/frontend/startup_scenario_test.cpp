// The real game twice over one data folder: the first start asks both questions and records
// the answers, the second goes straight to the menu with the answers handed on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/engine_fixture.hpp"

namespace {

// Runs the built game as a separate headless process on a data folder and reads back the JSON
// state it dumps at the end of its script. Both runs of the test share one folder, so what the
// first stores is what the second starts from. A bad exit is reported with its command but does
// not stop the test. Text that is not valid JSON comes back as a discarded value instead of an
// exception, so callers must check is_object() before reading fields.
nlohmann::json play(const std::string& dir, const std::string& script) {
  const std::string path = dir + "/script.txt";
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before the game starts.
  std::ofstream(path) << script << "dump " << dir << "/dump.json\n";
  const std::string cmd = std::string(HOLDOUT_BINARY_DIR) + "/holdout --headless --seed 3 --lang EN --data-dir " + dir +
                          " --script " + path + " >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  // The exit status means something only if the process ended normally, hence the order of the two
  // checks. EXPECT is used because ASSERT cannot return from a function with a result.
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
  std::ifstream in(dir + "/dump.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(ss.str(), nullptr, false);
}

TEST(StartupScenario, TheQuestionsComeOnceAndTheAnswersAreHandedOn) {
  const std::string dir = testing_support::makeTempDir("holdout-startup");
  auto first = play(dir,
                    "frames 3\n"
                    "click ConsentCanvas/MainPanel/No\n"
                    "frames 2\n"
                    "click ConsentCanvas/AnsweredPanel/Continue\n"
                    "frames 30\n"
                    "click MenuCanvas/PrivacyPanel/Sheet/Positive\n"
                    "frames 2\n");
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["scene"], "MainMenu");
  EXPECT_EQ(first["menu"]["prefs"]["result_gdpr"], 1);
  EXPECT_EQ(first["menu"]["prefs"]["result_gdpr_sdk"], 0);
  EXPECT_EQ(first["menu"]["prefs"]["isPrivacyPolicyAccepted"], 1);
  EXPECT_EQ(first["menu"]["advert"]["provider"]["consent"], false);

  // No clicks this time: a question shown again would keep the run from the menu or leave a panel
  // open in it.
  auto second = play(dir, "frames 30\n");
  ASSERT_TRUE(second.is_object());
  EXPECT_EQ(second["scene"], "MainMenu");
  EXPECT_EQ(second["menu"]["panels"], nlohmann::json::array()) << "no privacy question the second time";
  EXPECT_EQ(second["menu"]["advert"]["provider"]["consent"], false);
  EXPECT_EQ(second["menu"]["advert"]["permissionsRequested"], true);
  bool handedOn = false;
  // The log is searched as a whole, so the line may come at any point of the start.
  for (auto& l : second["log"]) handedOn |= l["text"] == "result_gdpr_sdk: 0";
  EXPECT_TRUE(handedOn) << "the stored answer is what the advertising service is given";
  std::filesystem::remove_all(dir);
}

}  // namespace
