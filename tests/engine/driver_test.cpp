// The headless driver: script parsing, errors with line numbers, keys, dumps.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/input.hpp"
#include "support/engine_fixture.hpp"

namespace {

using testing_support::EngineTest;

// Sees the keys through the same input calls a game behaviour would use, so the script is tested
// by its effect on the game. A press counts once; a held key counts on each frame.
class KeyWatcher final : public eng::Behaviour {
  ENG_COMPONENT(KeyWatcher)
 public:
  int downs = 0, heldFrames = 0;
  void update() override {
    if (eng::input().keyDown(eng::Key::M)) ++downs;
    if (eng::input().keyHeld(eng::Key::Right)) ++heldFrames;
  }
};

class DriverTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // This only registers the scene; a script has to load it before the player exists.
    engine().scenes().add("Level01", [](eng::World& w) { w.create("Player").add<KeyWatcher>(); });
  }
};

TEST_F(DriverTest, ScriptErrorsNameTheLineAndNothingRuns) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"frames 2\nfly away\n", "line 2: unknown command \"fly\""},
      {"# comment\n\nframes\n", "line 3: expected \"frames N\""},
      {"frames -1", "line 1: \"-1\" is not a frame count"},
      {"seconds abc", "line 1: \"abc\" is not a number of seconds"},
      {"key Hyper", "line 1: unknown key \"Hyper\""},
      {"scene Level99", "line 1: unknown scene \"Level99\""},
      {"dump", "line 1: expected \"dump FILE|-\""},
      {"expect account == 1", "line 1: expect wants a JSON pointer starting with /, not \"account\""},
      {"expect /account ~= 1", "line 1: unknown comparison \"~=\""},
      {"expect /a~9 == 1", "line 1: \"/a~9\" is not a JSON pointer"},
  };
  // Each script gets a new driver and must fail while loading. The first one has a valid "frames
  // 2" ahead of its bad line, and the frame counter still reads 0 after the loop, so no command
  // runs before the whole text is accepted. Comments and blank lines count towards the line
  // number.
  for (auto& c : cases) {
    eng::ScriptDriver d(engine());
    std::string err;
    EXPECT_FALSE(d.load(c.script, &err)) << c.script;
    EXPECT_EQ(err, c.error);
  }
  EXPECT_EQ(engine().time().frame(), 0u);
}

TEST_F(DriverTest, KeysHoldsAndSecondsDriveTheGame) {
  eng::ScriptDriver d(engine());
  std::string err;
  // Half a second is 30 frames at 60 per second, which is what heldFrames must read. With the 10
  // frames after the release that makes 40, and the other commands account for one more, giving
  // frame 41 in the dump.
  ASSERT_TRUE(d.load("scene Level01\nkey M\nhold Right\nseconds 0.5\nrelease Right\nframes 10\n", &err)) << err;
  ASSERT_EQ(d.run(&err), 0) << err;
  // Looked up after the run, since the script itself loads the scene that holds the player.
  auto* w = world().find("Player")->get<KeyWatcher>();
  EXPECT_EQ(w->downs, 1);
  EXPECT_EQ(w->heldFrames, 30);
  auto j = d.dump();
  EXPECT_EQ(j["scene"], "Level01");
  EXPECT_EQ(j["frame"], 41);
  EXPECT_EQ(j["objects"], 1);
  EXPECT_TRUE(j["log"].is_array());
}

TEST_F(DriverTest, DumpReportsOnlyNewLogLinesAndGameSections) {
  eng::ScriptDriver d(engine());
  d.addDumpSection("account", [] { return nlohmann::json{{"money", 100}}; });
  eng::log::info("first line");
  auto a = d.dump();
  eng::log::info("second line");
  auto b = d.dump();
  // Earlier lines may already be in the first dump, so only its last entry is checked; the second
  // must hold exactly the one line logged since.
  ASSERT_FALSE(a["log"].empty());
  EXPECT_EQ(a["log"].back()["text"], "first line");
  ASSERT_EQ(b["log"].size(), 1u);
  EXPECT_EQ(b["log"][0]["text"], "second line");
  EXPECT_EQ(b["account"]["money"], 100);
}

TEST_F(DriverTest, ExpectationsCompareTheStateAndStopTheRunWithWhatWasFound) {
  // Numbers compare by value, so 100 >= 99.5 holds. Unquoted words compare as text, spaces
  // included. "contains" looks for a part of a string or a member of a list. A pointer to nothing
  // equals null, and ordering a string against a number fails the expectation.
  struct Case {
    const char* line;
    bool passes;
    const char* error;
  } cases[] = {
      {"expect /account/money == 100", true, ""},
      {"expect /account/money >= 99.5", true, ""},
      {"expect /account/money < 100", false, "expected /account/money < 100, found 100"},
      {"expect /scene == Level01", true, ""},
      {"expect /account/name contains Old Jack", true, ""},
      {"expect /account/items contains 3", true, ""},
      {"expect /account/items contains 4", false, "expected /account/items contains 4, found [1,2,3]"},
      {"expect /account/gone == null", true, ""},
      {"expect /account/gone == 1", false, "expected /account/gone == 1, found nothing"},
      {"expect /account/name > 1", false, "expected /account/name > 1, found \"Old Jack Smith\""},
      {"expectlog the gate opened", true, ""},
      {"expectlog the gate closed", false, "no log line contains \"the gate closed\""},
  };
  for (auto& c : cases) {
    eng::ScriptDriver d(engine());
    d.addDumpSection("account", [] {
      return nlohmann::json{{"money", 100}, {"name", "Old Jack Smith"}, {"items", {1, 2, 3}}};
    });
    std::string err;
    ASSERT_TRUE(d.load(std::string("scene Level01\n") + c.line, &err)) << err;
    eng::log::info("the gate opened");
    // A failed expectation makes run return 2, the status the executable gives for a bad script.
    EXPECT_EQ(d.run(&err), c.passes ? 0 : 2) << c.line;
    if (!c.passes) {
      EXPECT_EQ(err, std::string("line 2: ") + c.error);
    }
  }
  eng::ScriptDriver d(engine());
  eng::log::info("seen before the expectation");
  // This dump takes the line out of what the next dump would report, yet expectlog must still find
  // it.
  d.dump();
  std::string err;
  ASSERT_TRUE(d.load("expectlog seen before", &err));
  EXPECT_EQ(d.run(&err), 0) << "expectlog looks at the whole run, not only since the last dump";
}

TEST(DriverWords, QuotesKeepSpaces) {
  // Runs of spaces and tabs separate words, the quotes are dropped, and the tab at the end adds no
  // empty word.
  auto w = eng::splitWords("press \"Sound: 1\"  now\t");
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[1], "Sound: 1");
}

// The executable itself: exit statuses and the demo.
int runGame(const std::string& args) {
  // The arguments pass through a shell unquoted, so a path with a space would split in two. Output
  // is thrown away because only the status matters.
  std::string cmd = std::string(HOLDOUT_BINARY_DIR) + "/holdout " + args + " >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code. A run ended by a signal gives -1, which
  // no normal exit status equals.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(HoldoutExecutable, ExitStatusesForGoodAndBadRuns) {
  std::string dir = testing_support::makeTempDir("holdout-exe");
  std::string script = dir + "/bad.txt";
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the game reads it.
  std::ofstream(script) << "frames 1\nwarp 9\n";
  EXPECT_EQ(runGame("--headless --demo --data-dir " + dir), 0);
  EXPECT_EQ(runGame("--headless --script " + script + " --data-dir " + dir), 2);
  EXPECT_EQ(runGame("--headless --script " + dir + "/missing.txt"), 2);
  EXPECT_EQ(runGame("--seed banana --headless"), 2);
  EXPECT_EQ(runGame("--frobnicate"), 2);
  EXPECT_EQ(runGame("--help"), 0);
  // Reached even when a check above fails, because EXPECT does not leave the test.
  std::filesystem::remove_all(dir);
}

}  // namespace
