// The game started as a player or a script would start it, with bad arguments and bad places:
// a clear message and the right exit status, never a run that hangs or hides.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/engine_fixture.hpp"
#include "support/process.hpp"

namespace {

namespace fs = std::filesystem;

using RunResult = testing_support::ProcessOutput;

// The line goes through a shell: env comes before the program, and args is split at spaces, so
// paths in it must hold none. Error output is merged into the result for the message checks, and
// input from /dev/null means that a read ends at once instead of waiting.
RunResult holdout(const std::string& args, const std::string& env = "") {
  return testing_support::runProcess(env + " '" + std::string(HOLDOUT_BINARY_DIR) + "/holdout' " + args + " 2>&1 </dev/null");
}

// Each test gets a folder of its own, removed afterwards, so no run sees the saves or locks of
// another.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { dir = testing_support::makeTempDir("holdout-cli"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string script(const std::string& name, const std::string& text) {
    const std::string p = dir + "/" + name;
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before a game process reads it.
    std::ofstream(p) << text;
    return p;
  }
  std::string dir;
};

TEST_F(CommandLine, BadPlacesAndBadLinesAreRefusedWithStatusTwo) {
  std::ofstream(dir + "/plain-file") << "x";
  fs::create_directories(dir + "/empty-content");
  // Starts with a space because it is appended to other arguments. Cases about a different fault
  // use it, so that the data folder is not what gets refused.
  const std::string data = " --data-dir " + dir + "/data";
  struct Case {
    std::string args;
    std::string says;
  };
  const Case cases[] = {
      {"--headless --demo --content " + dir + "/empty-content" + data, "is not the game's baked content"},
      {"--headless --demo --content " + dir + "/no-such-folder" + data, "is not the game's baked content"},
      {"--headless --demo --data-dir " + dir + "/plain-file", "--data-dir \"" + std::string() + dir + "/plain-file\" is not a folder"},
      {"--headless --data-dir " + dir + "/data --script " + dir, "is not a file"},
      {"--headless --script " + script("unknown.txt", "loadlevel Level99\n") + data, "line 1: unknown level \"Level99\""},
      {"--headless --script " + script("frames.txt", "frames 36001\n") + data, "line 1: frames 36001 is more than one line may run"},
      {"--headless --script " + script("seconds.txt", "seconds 600.5\n") + data, "line 1: seconds 600.5 is more than one line may run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    RunResult r = holdout(c.args);
    EXPECT_EQ(r.status, 2) << r.out;
    // The text is checked besides the status, since several kinds of refusal share status 2.
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  // The bounds themselves are allowed.
  RunResult fine = holdout("--headless --script " + script("bounds.txt", "frames 0\nseconds 0\n") + data);
  // Zero frames and zero seconds are valid requests that end normally.
  EXPECT_EQ(fine.status, 0) << fine.out;
}

TEST_F(CommandLine, WithoutADisplayTheWindowedGameSaysSoAndStops) {
  // With these three variables unset, the child finds no display even if the tests run on a
  // desktop. A missing display gives status 1, while refused arguments give 2.
  RunResult r = holdout("--data-dir " + dir + "/data", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("no display to open a window on"), std::string::npos) << r.out;
}

TEST_F(CommandLine, AHeadlessRunLeavesNoTemporaryFolderBehind) {
  fs::create_directories(dir + "/tmp");
  // No data folder is named, so the game has to make a temporary one. TMPDIR sends it into a
  // folder of the test's own, where leftovers can be seen.
  RunResult r = holdout("--headless --demo", "env TMPDIR=" + dir + "/tmp");
  EXPECT_EQ(r.status, 0) << r.out;
  // The demo's screenshots are what it shows the player, so their folder stays; the data
  // folder it played in does not.
  for (const auto& e : fs::directory_iterator(dir + "/tmp")) {
    const std::string name = e.path().filename().string();
    // rfind with position 0 is a test for the prefix.
    EXPECT_EQ(name.rfind("holdout-demo-", 0), 0u) << name << " was left behind";
    EXPECT_NE(r.out.find(name), std::string::npos) << "the demo names the folder it leaves: " << r.out;
    // Emptied here so that the check after the second run sees only what that run left.
    fs::remove_all(e.path());
  }
  // The expectation in the script cannot hold, so this covers cleaning up on the failing way out.
  RunResult bad = holdout("--headless --script " + script("fail.txt", "expect /scene == \"Nowhere\"\n"), "env TMPDIR=" + dir + "/tmp");
  EXPECT_EQ(bad.status, 2) << bad.out;
  EXPECT_TRUE(fs::is_empty(dir + "/tmp"));
}

// Two copies on one data folder would replace each other's saves: the second one stops.
TEST_F(CommandLine, ASecondCopyOnTheSameDataFolderSaysTheGameIsRunning) {
  fs::create_directories(dir + "/data");
  // The test plays the first copy by holding an exclusive flock on the lock file. LOCK_NB makes a
  // failure show at once instead of blocking the test.
  const int fd = ::open((dir + "/data/.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  RunResult r = holdout("--headless --demo --data-dir " + dir + "/data");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("the game is already running with the data folder"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Holdout is starting"), std::string::npos) << "the second copy never started the game";
  ::close(fd);
  // Closing the descriptor released the lock, but the test does not delete .lock. What keeps a
  // second copy out is the held lock and not the presence of the file.
  RunResult after = holdout("--headless --demo --data-dir " + dir + "/data");
  EXPECT_EQ(after.status, 0) << after.out;
}

// holdout-save meets a pipe named like a save: refused at once, not waited on.
TEST_F(CommandLine, TheSaveToolRefusesAPipeWithoutWaiting) {
  const std::string fifo = dir + "/save.dat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for reading normally blocks until a writer comes. If the tool did that, timeout
  // would end it after 20 seconds with status 124, and the check for 1 would fail instead of
  // hanging the suite.
  RunResult r = testing_support::runProcess("timeout 20 '" + std::string(HOLDOUT_BINARY_DIR) + "/holdout-save' dump '" + fifo + "' 2>&1");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("is not a regular file"), std::string::npos) << r.out;
}

}  // namespace
