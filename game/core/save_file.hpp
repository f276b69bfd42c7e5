#pragma once
// The save file on disk: "save.dat" in one folder, written so that no moment of a save can leave
// the player without a readable file.
//
// Save: the new stream goes to a new "save.dat.tmp-XXXXXX" in the same folder (created
// exclusively, never through a link), is flushed and synced; the current "save.dat" (only when
// it is itself readable) gets a second name "save.dat.bak" without losing its own, and the temp
// file is renamed over "save.dat"; the folder is synced. "save.dat" is a whole file at every
// moment. Any failure leaves the old file in place and reports it. A "save.dat" that cannot be
// read (no permission, not a regular file) is never saved over.
// Load: "save.dat" if it reads; else "save.dat.bak" if that reads; a damaged "save.dat" is moved
// aside under a new name ("save.dat.damaged-N", never overwriting) before anything can replace
// it; with nothing readable the result is a first run. Records that read are put through the
// value checks (save_checks.hpp).
//
// A plain class: the game manager owns one for the data folder and calls it from SaveProgress and
// LoadProgress. Main thread only; never throws.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/core/save_record.hpp"

namespace holdout {

enum class LoadStatus {
  Loaded,           // save.dat read
  LoadedBackup,     // save.dat missing or damaged; save.dat.bak read
  FirstRun,         // no save at all
  FirstRunDamaged,  // nothing readable; the damaged files were moved aside
  Unreadable,       // save.dat is there but cannot be read (permission, not a file): left alone
};

struct LoadResult {
  LoadStatus status = LoadStatus::FirstRun;
  Progress progress;                              // the record read, after the value checks
  std::vector<std::string> repairs;               // what the value checks changed
  std::vector<std::string> problems;              // why a file could not be used
  std::vector<std::filesystem::path> movedAside;  // where damaged files went
  std::string untouchable;                        // why save.dat is out of reach, if it is
  bool HasProgress() const { return status == LoadStatus::Loaded || status == LoadStatus::LoadedBackup; }
};

struct SaveResult {
  bool ok = false;
  std::string error;
  explicit operator bool() const { return ok; }
};

// The points of a save where a test can make it fail (the call reports an error as the system
// would) or stop it dead (as if the process were killed: nothing after it runs, no clean-up).
enum class SaveStep { OpenTemp, WriteTemp, SyncTemp, CloseTemp, MoveToBackup, RenameTemp, SyncFolder };

class SaveFile {
 public:
  static constexpr const char* kDefaultName = "save.dat";

  explicit SaveFile(std::filesystem::path folder, std::string fileName = kDefaultName);

  const std::filesystem::path& Folder() const { return folder_; }
  const std::filesystem::path& Path() const { return path_; }
  const std::filesystem::path& BackupPath() const { return backup_; }
  const std::filesystem::path& TempPath() const { return temp_; }

  // True when there is a save or a backup to load.
  bool Exists() const;
  SaveResult Save(const Progress& p);
  LoadResult Load();
  // Removes the save, its backup and a left-over temp file (a progress reset). True when none is
  // left afterwards.
  bool Delete();

  // Whole-file helpers, also used by the command-line tool. ReadAll refuses files larger than
  // maxBytes without reading them.
  static bool ReadAll(const std::filesystem::path& file, std::vector<std::uint8_t>& out, std::string& error, std::size_t maxBytes);
  // Temp file in the same folder, synced, renamed over `file`; the folder is synced.
  static SaveResult WriteAtomically(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

  // Test hooks; empty in the game.
  std::function<bool(SaveStep)> failAt;
  std::function<bool(SaveStep)> crashAt;

 private:
  bool ReadsAsSave(const std::filesystem::path& file, Progress* out, std::string& error) const;
  bool MoveAside(const std::filesystem::path& file, std::filesystem::path& movedTo);
  // A second name "<file>.damaged-N" for the file, which keeps its own name.
  bool KeepAside(const std::filesystem::path& file, std::filesystem::path& movedTo);

  std::filesystem::path folder_;
  std::filesystem::path path_;
  std::filesystem::path backup_;
  std::filesystem::path temp_;
};

}  // namespace holdout
