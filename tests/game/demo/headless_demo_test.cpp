// The headless demo as a newcomer runs it: the real game from the consent question to the camp,
// one plain line and one screenshot per step, and the same steps as JSON with --dump.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/engine_fixture.hpp"
#include "support/process.hpp"

namespace {

namespace fs = std::filesystem;

struct DemoRun {
  int status = -1;
  std::string out, err;
};

// Runs the demo to its end. Its error stream goes to a file of its own, so that out holds only
// what the demo prints and can be parsed line by line or as JSON. The extra text is pasted into
// the command unquoted, so spaces in it separate arguments.
DemoRun demo(const std::string& extra) {
  const std::string dir = testing_support::makeTempDir("holdout-demo-test");
  const std::string errFile = dir + "/stderr.txt";
  const auto run = testing_support::runProcess(std::string(HOLDOUT_BINARY_DIR) + "/holdout --headless --demo " + extra + " 2>" + errFile);
  DemoRun r{run.status, run.out, {}};
  std::stringstream ss;
  // The temporary stream lives until the end of this statement, long enough for the copy. An empty
  // file only sets the fail bit on ss, and str() then still returns an empty string. The read has
  // to come before the folder is removed.
  ss << std::ifstream(errFile).rdbuf();
  r.err = ss.str();
  fs::remove_all(dir);
  return r;
}

// The screenshots' folder the demo names in its last lines, removed once a test is done with it.
void removeShots(const DemoRun& r) {
  const std::string tag = "Screenshots, one per step: ";
  const std::size_t at = r.out.find(tag);
  if (at == std::string::npos) return;
  // If the line has no newline, end is npos and the length below comes out huge, which substr cuts
  // to the end of the text.
  const std::size_t end = r.out.find('\n', at);
  fs::remove_all(r.out.substr(at + tag.size(), end - at - tag.size()));
}

struct Step {
  int number, kills, money, earned, day;
  std::string what;
};

TEST(HeadlessDemo, PlaysFromTheConsentQuestionToTheCampWithALineAndAPicturePerStep) {
  const DemoRun r = demo("");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Step> steps;
  std::string folder;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) {
    // "NN. what happened    kills K  money M  earned E  day D"
    Step s{};
    // The last " kills " is taken, so the same word inside the description does not split the line
    // early. A line counts as a step only if all five numbers parse.
    const std::size_t dot = l.find(". "), tail = l.rfind(" kills ");
    if (dot != std::string::npos && tail != std::string::npos && tail > dot &&
        std::sscanf(l.c_str(), "%d.", &s.number) == 1 &&
        std::sscanf(l.c_str() + tail, " kills %d money %d earned %d day %d", &s.kills, &s.money, &s.earned, &s.day) == 4) {
      // The search runs backwards from tail to drop the padding. In "3. Main menu    kills 0" dot
      // is 1 and the last letter is at 11, so 11 - 1 - 1 = 9 characters are taken from position 3:
      // "Main menu".
      s.what = l.substr(dot + 2, l.find_last_not_of(' ', tail) - dot - 1);
      steps.push_back(s);
    } else if (l.rfind("Screenshots, one per step: ", 0) == 0) {
      // 27 is the length of the prefix tested above, with its trailing space.
      folder = l.substr(27);
    }
  }
  ASSERT_GE(steps.size(), 8u) << r.out;
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].number, int(i) + 1);

  // Returns the first step whose text contains the part, or null. The pointers lead into steps, so
  // the vector must not grow while they are in use.
  auto find = [&](const std::string& part) -> const Step* {
    for (auto& s : steps)
      if (s.what.find(part) != std::string::npos) return &s;
    return nullptr;
  };
  for (const char* part : {"consent question", "Consent answered", "Main menu", "new story", "Level01:", "complete",
                           "The camp"})
    EXPECT_NE(find(part), nullptr) << "no step \"" << part << "\" in\n" << r.out;
  const Step* end = find("complete");
  const Step* camp = find("The camp");
  ASSERT_TRUE(end && camp) << r.out;
  EXPECT_GE(end->kills, 1) << "a fight on the way";
  // Three kills, for example, earn 60 and are shown here as 120.
  EXPECT_EQ(end->earned, 2 * 20 * end->kills) << "a kill pays 20, and a won level doubles the earnings";
  EXPECT_EQ(camp->day, 1) << "the first level takes a day";
  EXPECT_EQ(camp->money, end->earned) << "the doubled earnings are paid into the account";
  EXPECT_EQ(camp->kills, end->kills) << "the run's kills carry on to the camp";

  ASSERT_FALSE(folder.empty()) << "the folder is named at the end";
  // Every entry in the folder is counted, so a stray file or a missing picture breaks the match
  // with the number of steps. The size limit catches files that exist but hold next to nothing.
  std::size_t pictures = 0;
  for (auto& e : fs::directory_iterator(folder)) {
    EXPECT_EQ(e.path().extension(), ".png");
    EXPECT_GT(fs::file_size(e.path()), 1000u) << e.path();
    ++pictures;
  }
  EXPECT_EQ(pictures, steps.size());
  fs::remove_all(folder);

  EXPECT_EQ(r.err.find("SoundManagerSettings not found"), std::string::npos) << "the settings asset is baked";
  EXPECT_EQ(r.err.find("[info]"), std::string::npos) << "the steps are the output, not the log";
}

TEST(HeadlessDemo, DumpPrintsEachStepAsJson) {
  const DemoRun r = demo("--dump");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<nlohmann::json> states;
  std::istringstream in(r.out);
  // The JSON values follow each other in one stream and each read stops after one value. Skipping
  // white space first matters at the end: otherwise the last newline would look like one more
  // value and fail to parse.
  while (in >> std::ws, in.peek() != EOF) {
    nlohmann::json j;
    ASSERT_NO_THROW(in >> j) << "not JSON after " << states.size() << " steps";
    states.push_back(j);
  }
  ASSERT_GE(states.size(), 8u);
  for (auto& j : states) {
    EXPECT_TRUE(j["step"].is_string());
    EXPECT_TRUE(j["scene"].is_string());
    EXPECT_TRUE(j.contains("account"));
    fs::remove(j["screenshot"].get<std::string>());
  }
  EXPECT_EQ(states.front()["scene"], "GDPR");
  EXPECT_EQ(states.back()["scene"], "Base");
  // Only the path's text is used, so it doesn't matter that the picture itself was deleted in the
  // loop.
  fs::remove_all(fs::path(states.back()["screenshot"].get<std::string>()).parent_path());
}

TEST(HeadlessDemo, InAFolderWhoseStoryIsUnderWayItContinuesAtTheCamp) {
  const std::string dir = testing_support::makeTempDir("holdout-demo-data");
  const DemoRun first = demo("--data-dir " + dir);
  // The pictures go before the status is asserted, since a failed assertion leaves the test at
  // once and would leave them behind. Both runs share one data folder, which is how the second
  // finds the story under way.
  removeShots(first);
  ASSERT_EQ(first.status, 0);
  const DemoRun again = demo("--data-dir " + dir);
  removeShots(again);
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("continue the story"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("Level01"), std::string::npos) << "the played level is not played again";
  EXPECT_NE(again.out.find("The camp"), std::string::npos) << again.out;
  fs::remove_all(dir);
}

TEST(HeadlessDemo, DumpAloneIsRefusedWithAReason) {
  const std::string cmd = std::string(HOLDOUT_BINARY_DIR) + "/holdout --dump >/dev/null 2>&1";
  // system returns a wait status and not the exit code, so the two macros have to unpack it. Both
  // output streams are discarded, and only exit code 2 is checked.
  const int st = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 2);
}

}  // namespace
