// The holdout-save command-line tool, run as a user would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "game/core/core_test_util.hpp"
#include "game/core/nrbf.hpp"
#include "game/core/save_json.hpp"
#include "support/process.hpp"

namespace holdout {
namespace {

// One run's exit status and standard output. status starts at -1, so a build where Tool starts
// nothing can't be mistaken for an exit with 0 or 1.
struct ProcResult {
  int status = -1;
  std::string out;
};

ProcResult Tool(const std::string& args) {
  ProcResult r;
#ifdef HOLDOUT_SAVE_TOOL
  // The command goes through a shell. args is inserted as it is, so callers quote their own paths
  // and may add redirections, as the standard input check does. Error output is dropped, which
  // leaves only the JSON in out.
  const auto run = testing_support::runProcess(std::string("'") + HOLDOUT_SAVE_TOOL + "' " + args + " 2>/dev/null");
  r.status = run.status;
  r.out = run.out;
#else
  (void)args;
#endif
  return r;
}

class HoldoutSaveTool : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef HOLDOUT_SAVE_TOOL
    // A skip in SetUp keeps the test body from running, so Tool's empty result is never judged.
    GTEST_SKIP() << "holdout-save is not part of this build";
#endif
  }
  test::TempDir dir;
};

TEST_F(HoldoutSaveTool, DumpPrintsTheFixturesValues) {
  for (const char* name : test::kFixtures) {
    const auto file = test::SaveFixture(std::string(name) + ".dat");
    ProcResult r = Tool("dump '" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << name;
    Progress fromJson;
    std::string error;
    ASSERT_TRUE(ProgressFromJson(r.out, fromJson, error)) << error;
    const Progress expected = test::ParseExpected(test::ReadText(test::SaveFixture(std::string(name) + ".expected.txt")));
    // The JSON is parsed back and compared as a record, so spacing or key order in the output
    // doesn't matter here.
    EXPECT_TRUE(SameRecord(fromJson, expected)) << name;
  }
}

TEST_F(HoldoutSaveTool, DumpWriteDumpIsStable) {
  const auto file = test::SaveFixture("mid-game.dat");
  ProcResult first = Tool("dump '" + file.string() + "'");
  ASSERT_EQ(first.status, 0);
  test::WriteBytes(dir / "mid.json", std::vector<std::uint8_t>(first.out.begin(), first.out.end()));
  ASSERT_EQ(Tool("write '" + (dir / "mid.json").string() + "' '" + (dir / "out.dat").string() + "'").status, 0);
  ProcResult second = Tool("dump '" + (dir / "out.dat").string() + "'");
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(second.out, first.out);
  // What it writes is the game's own layout.
  const auto r = nrbf::DecodeProgress(test::ReadBytes(dir / "out.dat"));
  ASSERT_TRUE(r.ok);
  // The encoder is called without a StreamInfo, so the expected file has its default library name
  // and list counters, not those of the fixture.
  EXPECT_EQ(test::ReadBytes(dir / "out.dat"), nrbf::EncodeProgress(r.progress));
  // Standard input works too.
  ASSERT_EQ(Tool("write - '" + (dir / "stdin.dat").string() + "' < '" + (dir / "mid.json").string() + "'").status, 0);
  EXPECT_EQ(test::ReadBytes(dir / "stdin.dat"), test::ReadBytes(dir / "out.dat"));
}

TEST_F(HoldoutSaveTool, BadInputExitsWithOne) {
  test::WriteBytes(dir / "junk.dat", {0, 1, 2, 3, 4});
  test::WriteBytes(dir / "bad.json", {'{', '}'});
  // Covers no command, a command without its file, an unknown command, missing files, a damaged
  // save, a directory, JSON without the needed fields and input that isn't JSON.
  for (const std::string& args : {std::string(""), std::string("dump"), std::string("frobnicate x"), "dump '" + (dir / "missing.dat").string() + "'",
                                  "dump '" + (dir / "junk.dat").string() + "'", "dump '" + dir.path().string() + "'",
                                  "write '" + (dir / "bad.json").string() + "' '" + (dir / "o.dat").string() + "'",
                                  "write '" + (dir / "junk.dat").string() + "' '" + (dir / "o.dat").string() + "'",
                                  "write '" + (dir / "missing.json").string() + "' '" + (dir / "o.dat").string() + "'"}) {
    ProcResult r = Tool(args);
    EXPECT_EQ(r.status, 1) << args;
  }
  // All the failing writes name o.dat, so its absence shows that input is checked before an output
  // file is left behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "o.dat"));
  // Every truncation of a save: a message and 1, never a crash.
  const auto bytes = test::ReadBytes(test::SaveFixture("first-run.dat"));
  // Each length costs a process, so they go up in steps of 97 from the empty file.
  // EveryTruncationIsDamaged tries every length on the decoder directly.
  for (std::size_t len = 0; len < bytes.size(); len += 97) {
    test::WriteBytes(dir / "cut.dat", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(len)));
    EXPECT_EQ(Tool("dump '" + (dir / "cut.dat").string() + "'").status, 1) << len;
  }
}

}  // namespace
}  // namespace holdout
