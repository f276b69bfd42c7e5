// Our save files against the real .NET BinaryFormatter (Mono): a C# program declaring the record
// as the game does is compiled at test time, reads what we write and writes what we read.
// Skips when mcs or mono is not installed (scripts/deps.sh installs both).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "game/core/core_test_util.hpp"
#include "game/core/nrbf.hpp"
#include "support/process.hpp"

namespace holdout {
namespace {

namespace fs = std::filesystem;

std::string FindTool(const char* name) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // The comparison includes the end of the string so that a trailing empty entry is visited too:
  // for "/bin:" the second pass starts at 5, equal to the size, and yields an empty directory.
  while (start <= rest.size()) {
    const std::size_t end = rest.find(':', start);
    const std::string dir = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty PATH entry means the current directory, as it does for the shell.
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

using ProcResult = testing_support::ProcessOutput;

// Error output is merged in, so r.out can show compiler messages and .NET exceptions when a check
// fails.
ProcResult Shell(const std::string& cmd) { return testing_support::runProcess(cmd + " 2>&1"); }

// Quotes a path so that spaces and dollar signs reach the shell unchanged.
std::string Q(const fs::path& p) {
  std::string s = "'";
  s.append(p.string()).append("'");
  return s;
}

class DotNetInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    mcs_ = FindTool("mcs");
    mono_ = FindTool("mono");
    // Skipping in SetUp also keeps the test body from running, so the tests can rely on exe_ being
    // there.
    if (mcs_.empty() || mono_.empty()) GTEST_SKIP() << "mcs or mono is not installed";
    exe_ = dir_ / "SaveInterop.exe";
    // SetUp runs before each test and every test has its own temporary folder, so the program is
    // compiled anew each time.
    ProcResult r = Shell(Q(mcs_) + " -nologo -out:" + Q(exe_) + " " + Q(test::SourceFile("tests/game/core/dotnet/SaveInterop.cs")));
    ASSERT_EQ(r.status, 0) << r.out;
  }
  // The time limit turns a hung runtime into a non-zero status instead of a stuck test run.
  ProcResult Net(const std::string& args) { return Shell("timeout 120 " + Q(mono_) + " " + Q(exe_) + " " + args); }

  // Gives neighbouring fields different values so that a swapped or shifted field is noticed: hero
  // 5 has level 15, skill 4, defence 1, stamina 0 and hunting 5.
  static Progress Sample() {
    Progress p;
    p.day = 40;
    p.level = 9;
    p.money = -17;
    p.CountUpgradableFence = 1;
    p.CountUpgradableGunShop = 2;
    p.CountUpgradableTraining = 3;
    p.CountUpgradableWorkShop = 4;
    p.CountUpgradableLifeHouse = 4;
    p.CountUpgradableWareHouse = 3;
    for (int i = 0; i < 9; ++i) {
      auto& h = p.heroSave[std::size_t(i)];
      h.active = i != 4;
      h.health = 0.1f * float(i) - 0.0f;
      h.maxHealth = 13 - i;
      h.heroLevel = i * 3;
      h.skill = 9 - i;
      h.defence = i % 4;
      h.stamina = i % 5;
      h.hunting = i % 6;
    }
    // Negative zero differs from zero only in its sign bit, which a detour through a rounded or
    // reformatted number could lose.
    p.heroSave[8].health = -0.0f;
    p.stockIDs = {10000001, 10500001, 22300100, 22400030, 22100001, 11503002, 10202000, 22001500, 22200040};
    return p;
  }

  std::string mcs_, mono_;
  test::TempDir dir_;
  fs::path exe_;
};

TEST_F(DotNetInterop, DotNetReadsWhatWeWrite) {
  const Progress p = Sample();
  // With capacity 16 the nine stock ids leave seven spare slots, which must not come back as
  // items.
  for (int capacity : {-1, 16}) {
    nrbf::StreamInfo info;
    info.itemsCapacity = capacity;
    test::WriteBytes(dir_ / "ours.dat", nrbf::EncodeProgress(p, info));
    ProcResult r = Net("read " + Q(dir_ / "ours.dat"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(SameRecord(test::ParseExpected(r.out), p)) << r.out;
  }
}

TEST_F(DotNetInterop, DotNetReadsTheFixturesAsWeDo) {
  for (const char* name : test::kFixtures) {
    ProcResult r = Net("read " + Q(test::SaveFixture(std::string(name) + ".dat")));
    ASSERT_EQ(r.status, 0) << r.out;
    // The whole printed text is compared, so a change in the C# program's output format also needs
    // new expected files.
    EXPECT_EQ(r.out, test::ReadText(test::SaveFixture(std::string(name) + ".expected.txt"))) << name;
  }
}

TEST_F(DotNetInterop, WeReadWhatDotNetWrites) {
  ASSERT_EQ(Net("make " + Q(dir_ / "net.dat")).status, 0);
  const auto bytes = test::ReadBytes(dir_ / "net.dat");
  const auto r = nrbf::DecodeProgress(bytes);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.progress.day, 21);
  EXPECT_EQ(r.progress.level, 7);
  EXPECT_EQ(r.progress.money, 123456);
  EXPECT_EQ(r.progress.CountUpgradableFence, 4);
  EXPECT_EQ(r.progress.CountUpgradableWareHouse, 4);
  for (int i = 0; i < 9; ++i) {
    const auto& h = r.progress.heroSave[std::size_t(i)];
    EXPECT_EQ(h.active, i % 2 == 0);
    EXPECT_EQ(h.health, float(i) * 1.25f + 0.1f);
    EXPECT_EQ(h.maxHealth, 10 + i);
    EXPECT_EQ(h.skill, i * 2);
    // Runs 0, 7, 6 and so on down to 1, then 0 again for hero 8.
    EXPECT_EQ(h.stamina, (8 - i) % 8);
  }
  // A list built by Add calls: spare capacity, and the change counter.
  EXPECT_EQ(r.progress.stockIDs, (std::vector<std::int32_t>{10203001, 22300100, 11905009, 22699999, 10000000}));
  // Five Add calls leave the change counter at 5, while the capacity is larger than the five items
  // held.
  EXPECT_EQ(r.info.itemsCapacity, 16);
  EXPECT_EQ(r.info.listVersion, 5);
  // Given the library name and counters, our writer lays the record out byte for byte as .NET.
  EXPECT_EQ(nrbf::EncodeProgress(r.progress, r.info), bytes);
}

// Goes the full circle through our encoder, the .NET reader and writer, and our decoder, so the
// record must survive both directions.
TEST_F(DotNetInterop, RoundTripThroughDotNet) {
  const Progress p = Sample();
  test::WriteBytes(dir_ / "ours.dat", nrbf::EncodeProgress(p));
  ASSERT_EQ(Net("rewrite " + Q(dir_ / "ours.dat") + " " + Q(dir_ / "back.dat")).status, 0);
  const auto r = nrbf::DecodeProgress(test::ReadBytes(dir_ / "back.dat"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(SameRecord(r.progress, p));
}

}  // namespace
}  // namespace holdout
