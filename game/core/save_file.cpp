#include "game/core/save_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/log.hpp"
#include "game/core/nrbf.hpp"
#include "game/core/save_checks.hpp"

namespace holdout {
namespace fs = std::filesystem;

namespace {

std::string SysError(const std::string& what, const fs::path& file, int err) {
  return what + " " + file.string() + ": " + std::strerror(err);
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

// One save attempt's view of the test hooks.
struct Steps {
  const std::function<bool(SaveStep)>* failAt = nullptr;
  const std::function<bool(SaveStep)>* crashAt = nullptr;
  bool crashed = false;

  // True when the step must not run: the process "died" here.
  bool Crash(SaveStep s) {
    if (crashAt && *crashAt && (*crashAt)(s)) crashed = true;
    return crashed;
  }
  // The errno to report for this step, 0 to let it run.
  int Fail(SaveStep s) const { return failAt && *failAt && (*failAt)(s) ? EIO : 0; }
};

void SyncFolder(const fs::path& folder) {
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Some file systems refuse to sync a folder; the data itself is synced already.
  if (dir.get() >= 0) ::fsync(dir.get());
}

// Writes bytes to temp, synced and closed. On failure the temp file is removed unless the
// "process" crashed.
bool WriteTemp(const fs::path& temp, const std::vector<std::uint8_t>& bytes, Steps& steps, std::string& error) {
  if (steps.Crash(SaveStep::OpenTemp)) return false;
  int err = steps.Fail(SaveStep::OpenTemp);
  Fd fd(err ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) {
    error = SysError("cannot create", temp, err ? err : errno);
    return false;
  }
  auto fail = [&](const char* what, int e) {
    error = SysError(what, temp, e);
    ::close(fd.release());
    ::unlink(temp.c_str());
    return false;
  };
  if (steps.Crash(SaveStep::WriteTemp)) {
    // A death half way through the data.
    ssize_t ignored = ::write(fd.get(), bytes.data(), bytes.size() / 2);
    (void)ignored;
    return false;
  }
  if ((err = steps.Fail(SaveStep::WriteTemp))) return fail("cannot write", err);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write", n < 0 ? errno : EIO);
    done += std::size_t(n);
  }
  if (steps.Crash(SaveStep::SyncTemp)) return false;
  if ((err = steps.Fail(SaveStep::SyncTemp)) || ::fsync(fd.get()) != 0) return fail("cannot sync", err ? err : errno);
  if (steps.Crash(SaveStep::CloseTemp)) return false;
  err = steps.Fail(SaveStep::CloseTemp);
  if (::close(fd.release()) != 0 && !err) err = errno;
  if (err) {
    error = SysError("cannot close", temp, err);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

SaveFile::SaveFile(fs::path folder, std::string fileName)
    : folder_(std::move(folder)),
      path_(folder_ / fileName),
      backup_(folder_ / (fileName + ".bak")),
      temp_(folder_ / (fileName + ".tmp")) {}

bool SaveFile::Exists() const {
  std::error_code ec;
  return fs::exists(path_, ec) || fs::exists(backup_, ec);
}

bool SaveFile::ReadAll(const fs::path& file, std::vector<std::uint8_t>& out, std::string& error, std::size_t maxBytes) {
  out.clear();
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    error = SysError("cannot open", file, errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    error = SysError("cannot inspect", file, errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = file.string() + " is not a regular file";
    return false;
  }
  if (std::uint64_t(st.st_size) > maxBytes) {
    error = file.string() + " has " + std::to_string(st.st_size) + " bytes, more than a save can have";
    return false;
  }
  // Read to the end rather than trusting the size: the file may change under us.
  std::uint8_t chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = SysError("cannot read", file, errno);
      return false;
    }
    if (n == 0) return true;
    if (out.size() + std::size_t(n) > maxBytes) {
      error = file.string() + " is larger than a save can be";
      return false;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
}

SaveResult SaveFile::WriteAtomically(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  SaveResult r;
  // Renaming over a device or a folder would replace it (as root, even /dev/null).
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    r.error = file.string() + " exists and is not a regular file; not replacing it";
    return r;
  }
  Steps steps;
  fs::path temp = file;
  temp += ".tmp";
  if (!WriteTemp(temp, bytes, steps, r.error)) return r;
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    r.error = SysError("cannot rename over", file, errno);
    ::unlink(temp.c_str());
    return r;
  }
  SyncFolder(file.parent_path());
  r.ok = true;
  return r;
}

bool SaveFile::ReadsAsSave(const fs::path& file, Progress* out, std::string& error) const {
  std::vector<std::uint8_t> bytes;
  if (!ReadAll(file, bytes, error, nrbf::kMaxStreamBytes)) return false;
  auto r = nrbf::DecodeProgress(bytes);
  if (!r.ok) {
    error = file.filename().string() + " is damaged: " + r.error;
    return false;
  }
  if (out) *out = std::move(r.progress);
  return true;
}

SaveResult SaveFile::Save(const Progress& p) {
  SaveResult r;
  Steps steps{&failAt, &crashAt};
  auto failed = [&](std::string error) {
    r.error = std::move(error);
    eng::log::error("Save failed: " + r.error);
    return r;
  };
  std::vector<std::uint8_t> bytes;
  try {
    bytes = nrbf::EncodeProgress(p);
  } catch (...) {
    return failed("out of memory while encoding");
  }
  std::error_code ec;
  fs::create_directories(folder_, ec);

  std::string error;
  if (!WriteTemp(temp_, bytes, steps, error)) {
    if (steps.crashed) return r;
    return failed(error);
  }

  // Only a readable file may become the backup: a damaged one would push out a good backup.
  std::string ignored;
  const bool keepOld = ReadsAsSave(path_, nullptr, ignored);
  bool moved = false;
  if (keepOld) {
    if (steps.Crash(SaveStep::MoveToBackup)) return r;
    int err = steps.Fail(SaveStep::MoveToBackup);
    if (err || ::rename(path_.c_str(), backup_.c_str()) != 0) {
      const std::string e = SysError("cannot move the old save to", backup_, err ? err : errno);
      ::unlink(temp_.c_str());
      return failed(e);
    }
    moved = true;
  }
  if (steps.Crash(SaveStep::RenameTemp)) return r;
  int err = steps.Fail(SaveStep::RenameTemp);
  if (err || ::rename(temp_.c_str(), path_.c_str()) != 0) {
    const std::string e = SysError("cannot rename the new save to", path_, err ? err : errno);
    // Put the old file back where it was; the loader would find it as the backup anyway.
    if (moved) ::rename(backup_.c_str(), path_.c_str());
    ::unlink(temp_.c_str());
    return failed(e);
  }
  if (steps.Crash(SaveStep::SyncFolder)) return r;
  if (!steps.Fail(SaveStep::SyncFolder)) SyncFolder(folder_);
  r.ok = true;
  return r;
}

bool SaveFile::MoveAside(const fs::path& file, fs::path& movedTo) {
  for (int n = 1; n <= 1000; ++n) {
    fs::path candidate = file;
    candidate += ".damaged-" + std::to_string(n);
    // link() never replaces an existing name, so no earlier damaged file is lost.
    if (::link(file.c_str(), candidate.c_str()) == 0) {
      ::unlink(file.c_str());
      movedTo = candidate;
      return true;
    }
    if (errno == EEXIST) continue;
    // A file system without hard links: check, then rename (one process owns this folder).
    std::error_code ec;
    if (fs::exists(candidate, ec)) continue;
    if (::rename(file.c_str(), candidate.c_str()) == 0) {
      movedTo = candidate;
      return true;
    }
    return false;
  }
  return false;
}

LoadResult SaveFile::Load() {
  LoadResult r;
  std::error_code ec;
  const bool haveMain = fs::exists(path_, ec);
  const bool haveBackup = fs::exists(backup_, ec);
  bool mainDamaged = false, backupDamaged = false;
  std::string error;

  auto accept = [&](LoadStatus status) {
    r.status = status;
    r.repairs = CheckProgress(r.progress);
    return r;
  };

  if (haveMain) {
    if (ReadsAsSave(path_, &r.progress, error)) return accept(LoadStatus::Loaded);
    eng::log::error("Save file unreadable: " + error);
    r.problems.push_back(error);
    mainDamaged = true;
  }
  if (haveBackup) {
    if (ReadsAsSave(backup_, &r.progress, error)) {
      eng::log::warn("Loading the backup save " + backup_.string() + (haveMain ? " (the save file is damaged)" : " (the save file is missing)"));
      return accept(LoadStatus::LoadedBackup);
    }
    eng::log::error("Backup save unreadable: " + error);
    r.problems.push_back(error);
    backupDamaged = true;
  }
  r.progress = Progress{};
  for (const auto& [damaged, file] : {std::pair{mainDamaged, path_}, std::pair{backupDamaged, backup_}}) {
    if (!damaged) continue;
    fs::path to;
    if (MoveAside(file, to)) {
      eng::log::warn("Moved the damaged file " + file.string() + " to " + to.string());
      r.movedAside.push_back(to);
    } else {
      eng::log::error("Cannot move the damaged file " + file.string() + " aside: " + std::strerror(errno));
    }
  }
  r.status = (mainDamaged || backupDamaged) ? LoadStatus::FirstRunDamaged : LoadStatus::FirstRun;
  return r;
}

bool SaveFile::Delete() {
  std::error_code ec;
  bool ok = true;
  for (const auto& f : {path_, backup_, temp_}) {
    fs::remove(f, ec);
    if (fs::exists(f, ec)) ok = false;
  }
  return ok;
}

}  // namespace holdout
