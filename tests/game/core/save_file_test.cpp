#include "game/core/save_file.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/random.hpp"
#include "game/core/core_test_util.hpp"
#include "game/core/nrbf.hpp"

namespace holdout {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

Progress WithDay(int day) {
  Progress p;
  p.day = day;
  p.money = 100 * day;
  p.CountUpgradableWareHouse = day % 5;
  p.heroSave[0].active = true;
  p.heroSave[0].maxHealth = 10;
  p.heroSave[0].health = 7.5f;
  p.stockIDs = {22300100, 10500001, 10000001, 22100000 + (day % 50) + 1};
  return p;
}

// Temporary files of a save left in the folder (there should never be any after a save).
std::vector<std::string> LeftoverTemps(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".tmp") != std::string::npos) out.push_back(e.path().filename().string());
  return out;
}

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::log::setEcho(false); }
  void TearDown() override { eng::log::setEcho(true); }
  TempDir dir;
};

TEST_F(SaveFileTest, SaveThenLoadGivesTheSameRecord) {
  SaveFile file(dir.path());
  EXPECT_FALSE(file.Exists());
  EXPECT_EQ(file.Load().status, LoadStatus::FirstRun);
  ASSERT_TRUE(file.Save(WithDay(3)));
  EXPECT_TRUE(fs::exists(dir / "save.dat"));
  EXPECT_FALSE(fs::exists(dir / "save.dat.tmp"));
  EXPECT_FALSE(fs::exists(dir / "save.dat.bak"));
  auto r = file.Load();
  ASSERT_EQ(r.status, LoadStatus::Loaded);
  EXPECT_TRUE(SameRecord(r.progress, WithDay(3)));
  EXPECT_TRUE(r.repairs.empty());
}

TEST_F(SaveFileTest, ThePreviousGoodFileBecomesTheBackup) {
  SaveFile file(dir.path());
  ASSERT_TRUE(file.Save(WithDay(1)));
  ASSERT_TRUE(file.Save(WithDay(2)));
  ASSERT_TRUE(fs::exists(file.BackupPath()));
  auto bak = nrbf::DecodeProgress(test::ReadBytes(file.BackupPath()));
  ASSERT_TRUE(bak.ok);
  EXPECT_EQ(bak.progress.day, 1);
  ASSERT_TRUE(file.Save(WithDay(3)));
  EXPECT_EQ(nrbf::DecodeProgress(test::ReadBytes(file.BackupPath())).progress.day, 2);
  EXPECT_EQ(file.Load().progress.day, 3);
}

TEST_F(SaveFileTest, DamagedSaveLoadsTheBackup) {
  SaveFile file(dir.path());
  ASSERT_TRUE(file.Save(WithDay(1)));
  ASSERT_TRUE(file.Save(WithDay(2)));
  auto bytes = test::ReadBytes(file.Path());
  bytes.resize(bytes.size() / 2);
  test::WriteBytes(file.Path(), bytes);
  eng::LogCapture log;
  auto r = file.Load();
  ASSERT_EQ(r.status, LoadStatus::LoadedBackup);
  EXPECT_EQ(r.progress.day, 1);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_NE(r.problems[0].find("save.dat is damaged"), std::string::npos);
  EXPECT_TRUE(log.containsSubstring("Save file unreadable: save.dat is damaged: offset"));
  // The damaged file is kept before anything can take its name.
  ASSERT_EQ(r.movedAside.size(), 1u);
  EXPECT_EQ(r.movedAside[0], dir / "save.dat.damaged-1");
  EXPECT_EQ(test::ReadBytes(dir / "save.dat.damaged-1"), bytes);
  // The next save must not push the good backup out with the damaged file.
  ASSERT_TRUE(file.Save(WithDay(5)));
  EXPECT_EQ(nrbf::DecodeProgress(test::ReadBytes(file.BackupPath())).progress.day, 1);
  EXPECT_EQ(file.Load().progress.day, 5);
}

TEST_F(SaveFileTest, NothingReadableIsMovedAsideAndIsAFirstRun) {
  SaveFile file(dir.path());
  const std::vector<std::uint8_t> junk1 = {1, 2, 3}, junk2 = {4, 5, 6, 7};
  test::WriteBytes(file.Path(), junk1);
  test::WriteBytes(file.BackupPath(), junk2);
  auto r = file.Load();
  EXPECT_EQ(r.status, LoadStatus::FirstRunDamaged);
  EXPECT_FALSE(r.HasProgress());
  EXPECT_EQ(r.problems.size(), 2u);
  ASSERT_EQ(r.movedAside.size(), 2u);
  EXPECT_EQ(r.movedAside[0], dir / "save.dat.damaged-1");
  EXPECT_EQ(r.movedAside[1], dir / "save.dat.bak.damaged-1");
  EXPECT_EQ(test::ReadBytes(dir / "save.dat.damaged-1"), junk1);
  EXPECT_EQ(test::ReadBytes(dir / "save.dat.bak.damaged-1"), junk2);
  EXPECT_FALSE(fs::exists(file.Path()));
  EXPECT_FALSE(fs::exists(file.BackupPath()));
  // Damaged again: a new name, the first one kept.
  test::WriteBytes(file.Path(), junk2);
  r = file.Load();
  EXPECT_EQ(r.status, LoadStatus::FirstRunDamaged);
  ASSERT_EQ(r.movedAside.size(), 1u);
  EXPECT_EQ(r.movedAside[0], dir / "save.dat.damaged-2");
  EXPECT_EQ(test::ReadBytes(dir / "save.dat.damaged-1"), junk1);
  EXPECT_EQ(file.Load().status, LoadStatus::FirstRun);
}

TEST_F(SaveFileTest, ForeignAndHugeFilesAreDamaged) {
  SaveFile file(dir.path());
  const std::string text = "this is not a save";
  test::WriteBytes(file.Path(), std::vector<std::uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(file.Load().status, LoadStatus::FirstRunDamaged);
  test::WriteBytes(file.Path(), std::vector<std::uint8_t>(nrbf::kMaxStreamBytes * 2, 0));
  auto r = file.Load();
  EXPECT_EQ(r.status, LoadStatus::FirstRunDamaged);
  ASSERT_FALSE(r.problems.empty());
  EXPECT_NE(r.problems[0].find("more than a save can have"), std::string::npos);
}

// A save.dat that is there but cannot be read is not damage: it stays exactly as it is, the
// game says why, and nothing is ever saved over it. A pipe must not stall the start-up.
TEST_F(SaveFileTest, AFileThatCannotBeReadIsLeftAloneAndNeverSavedOver) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool (*stillThere)(const fs::path&);
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, [](const fs::path& p) { return fs::is_directory(p); }},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, [](const fs::path& p) { return fs::is_fifo(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    SaveFile file(d.path());
    c.make(file.Path());
    eng::LogCapture log;
    auto r = file.Load();
    EXPECT_EQ(r.status, LoadStatus::Unreadable);
    EXPECT_FALSE(r.HasProgress());
    EXPECT_TRUE(r.movedAside.empty());
    EXPECT_NE(r.untouchable.find("not a regular file"), std::string::npos) << r.untouchable;
    EXPECT_TRUE(log.containsSubstring("the game will not save over it"));
    auto saved = file.Save(WithDay(2));
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find("not saving over it"), std::string::npos) << saved.error;
    EXPECT_TRUE(c.stillThere(file.Path()));
    EXPECT_TRUE(LeftoverTemps(d.path()).empty());
    // The holdout-save tool's reader refuses it at once too.
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(SaveFile::ReadAll(file.Path(), bytes, error, 1024));
  }
}

// Permission denied, as a player who is not root meets it (the test drops root in a child).
TEST_F(SaveFileTest, ASaveWithoutReadPermissionIsNotDamage) {
  SaveFile file(dir.path());
  ASSERT_TRUE(file.Save(WithDay(1)));
  const auto before = test::ReadBytes(file.Path());
  ASSERT_EQ(::chmod(file.Path().c_str(), 0), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0) {
      if (::chown(dir.path().c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    }
    SaveFile f(dir.path());
    auto r = f.Load();
    if (r.status != LoadStatus::Unreadable) ::_exit(11);
    if (!r.movedAside.empty() || r.untouchable.find("Permission denied") == std::string::npos) ::_exit(12);
    auto saved = f.Save(WithDay(2));
    if (saved.ok || saved.error.find("not saving over it") == std::string::npos) ::_exit(13);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::chmod(file.Path().c_str(), 0644);
  EXPECT_EQ(test::ReadBytes(file.Path()), before);
  EXPECT_FALSE(fs::exists(dir / "save.dat.damaged-1"));
}

TEST_F(SaveFileTest, SaveCutBetweenItsRenamesLoadsTheBackup) {
  SaveFile file(dir.path());
  ASSERT_TRUE(file.Save(WithDay(1)));
  fs::rename(file.Path(), file.BackupPath());
  auto r = file.Load();
  EXPECT_EQ(r.status, LoadStatus::LoadedBackup);
  EXPECT_EQ(r.progress.day, 1);
}

constexpr SaveStep kSteps[] = {SaveStep::OpenTemp,     SaveStep::WriteTemp,  SaveStep::SyncTemp,  SaveStep::CloseTemp,
                               SaveStep::MoveToBackup, SaveStep::RenameTemp, SaveStep::SyncFolder};

// A process killed at any step of a save leaves a file that loads, with the old or the new
// values; before the rename it is always the old ones.
TEST_F(SaveFileTest, ACrashAtAnyStepLeavesAReadableSave) {
  for (SaveStep step : kSteps) {
    SCOPED_TRACE(int(step));
    TempDir d;
    {
      SaveFile file(d.path());
      ASSERT_TRUE(file.Save(WithDay(1)));
      ASSERT_TRUE(file.Save(WithDay(2)));
      file.crashAt = [&](SaveStep s) { return s == step; };
      EXPECT_FALSE(file.Save(WithDay(3)).ok);
    }
    // save.dat itself is whole at every moment: no step leaves the name empty.
    EXPECT_TRUE(nrbf::DecodeProgress(test::ReadBytes(d / "save.dat")).ok);
    SaveFile after(d.path());
    auto r = after.Load();
    ASSERT_EQ(r.status, LoadStatus::Loaded);
    if (step == SaveStep::SyncFolder) {
      EXPECT_EQ(r.progress.day, 3);
    } else {
      EXPECT_EQ(r.progress.day, 2);
    }
    // And the next save works and becomes what loads; the dead save's temp file is gone.
    ASSERT_TRUE(after.Save(WithDay(4)));
    EXPECT_EQ(after.Load().progress.day, 4);
    EXPECT_EQ(LeftoverTemps(d.path()), std::vector<std::string>{});
  }
}

TEST_F(SaveFileTest, AFailureAtAnyStepLeavesTheOldFileAndIsReported) {
  for (SaveStep step : kSteps) {
    SCOPED_TRACE(int(step));
    TempDir d;
    SaveFile file(d.path());
    ASSERT_TRUE(file.Save(WithDay(1)));
    ASSERT_TRUE(file.Save(WithDay(2)));
    file.failAt = [&](SaveStep s) { return s == step; };
    eng::LogCapture log;
    const auto result = file.Save(WithDay(3));
    file.failAt = nullptr;
    auto r = file.Load();
    ASSERT_EQ(r.status, LoadStatus::Loaded);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(log.containsSubstring("Save failed: "));
    EXPECT_TRUE(LeftoverTemps(d.path()).empty());
    if (step == SaveStep::SyncFolder) {
      // The new file is in place, but it may not survive a power cut: said, and tried again.
      EXPECT_EQ(r.progress.day, 3);
      continue;
    }
    EXPECT_EQ(r.progress.day, 2);
  }
}

TEST_F(SaveFileTest, RealWriteFailuresLeaveTheOldFile) {
  SaveFile file(dir.path());
  ASSERT_TRUE(file.Save(WithDay(1)));
  // A data folder that is a file.
  const fs::path notAFolder = dir / "plain-file";
  test::WriteBytes(notAFolder, {1});
  SaveFile elsewhere(notAFolder);
  EXPECT_FALSE(elsewhere.Save(WithDay(2)).ok);
  // Something that is not a regular file is never replaced.
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto refused = SaveFile::WriteAtomically(fifo, {1, 2, 3});
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("not a regular file"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_FALSE(SaveFile::WriteAtomically(dir.path(), {1}).ok);
  EXPECT_TRUE(fs::is_directory(dir.path()));
  // A folder that does not exist.
  auto r = SaveFile::WriteAtomically(dir / "no-such-folder" / "x.dat", {1, 2, 3});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("cannot create"), std::string::npos);
}

// Links planted where a save writes its temporary files never make it write anywhere else.
TEST_F(SaveFileTest, PlantedLinksAtTempNamesAreNeverFollowed) {
  const fs::path victim = dir / "victim.txt";
  const std::vector<std::uint8_t> victimBytes = {'k', 'e', 'e', 'p'};
  test::WriteBytes(victim, victimBytes);
  SaveFile file(dir.path());
  fs::create_symlink(victim, file.TempPath());
  fs::path bakTemp = file.BackupPath();
  bakTemp += ".tmp";
  fs::create_symlink(victim, bakTemp);
  ASSERT_TRUE(file.Save(WithDay(1)));
  ASSERT_TRUE(file.Save(WithDay(2)));
  ASSERT_TRUE(SaveFile::WriteAtomically(dir / "other.dat", {1, 2, 3}));
  EXPECT_EQ(test::ReadBytes(victim), victimBytes);
  EXPECT_EQ(file.Load().progress.day, 2);
  // A left-over temp name that is a link is removed as a link, never through it.
  fs::create_symlink(victim, dir / "save.dat.tmp-abc123");
  test::WriteBytes(dir / "save.dat.tmp-zzz999", {1});
  EXPECT_EQ(file.Load().status, LoadStatus::Loaded);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "save.dat.tmp-abc123")));
  EXPECT_FALSE(fs::exists(dir / "save.dat.tmp-zzz999"));
  EXPECT_EQ(test::ReadBytes(victim), victimBytes);
}

TEST_F(SaveFileTest, LoadRunsTheValueChecks) {
  SaveFile file(dir.path());
  Progress p = WithDay(1);
  p.heroSave[2].defence = 9;
  p.stockIDs.push_back(99999999);
  ASSERT_TRUE(file.Save(p));
  eng::LogCapture log;
  auto r = file.Load();
  ASSERT_EQ(r.status, LoadStatus::Loaded);
  EXPECT_EQ(r.progress.heroSave[2].defence, 7);
  EXPECT_EQ(r.progress.stockIDs, WithDay(1).stockIDs);
  EXPECT_EQ(r.repairs.size(), 2u);
  EXPECT_TRUE(log.contains("Save check: heroSave[2].defence 9 -> 7"));
  EXPECT_TRUE(log.contains("Save check: dropped malformed item ID 99999999"));
}

TEST_F(SaveFileTest, DeleteRemovesEverything) {
  SaveFile file(dir.path());
  ASSERT_TRUE(file.Save(WithDay(1)));
  ASSERT_TRUE(file.Save(WithDay(2)));
  test::WriteBytes(file.TempPath(), {1});
  EXPECT_TRUE(file.Delete());
  EXPECT_FALSE(file.Exists());
  EXPECT_FALSE(fs::exists(file.TempPath()));
  EXPECT_EQ(file.Load().status, LoadStatus::FirstRun);
}

TEST_F(SaveFileTest, OtherFileNames) {
  SaveFile file(dir.path(), "slot2.dat");
  ASSERT_TRUE(file.Save(WithDay(8)));
  EXPECT_TRUE(fs::exists(dir / "slot2.dat"));
  EXPECT_EQ(file.Load().progress.day, 8);
}

// Real process deaths: a child saves as fast as it can and is killed at a random moment; the
// folder must always hold a save that loads.
TEST_F(SaveFileTest, KilledWhileSavingLeavesAReadableSave) {
  eng::Random rng(7);
  for (int round = 0; round < 12; ++round) {
    TempDir d;
    {
      SaveFile first(d.path());
      ASSERT_TRUE(first.Save(WithDay(1)));
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SaveFile file(d.path());
      for (int day = 2;; ++day) file.Save(WithDay(day));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng.range(200, 20000)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    SaveFile after(d.path());
    auto r = after.Load();
    ASSERT_TRUE(r.HasProgress()) << "round " << round << (r.problems.empty() ? "" : ": " + r.problems[0]);
    EXPECT_GE(r.progress.day, 1);
    EXPECT_TRUE(r.repairs.empty());
  }
}

}  // namespace
}  // namespace holdout
