#include "game/core/save_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/platform/atomic_file.hpp"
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

// Writes bytes to a new temporary file beside base (its name in temp), synced and closed. On
// failure the temp file is removed unless the "process" crashed.
bool WriteTemp(const fs::path& base, fs::path& temp, const std::vector<std::uint8_t>& bytes, Steps& steps, std::string& error) {
  if (steps.Crash(SaveStep::OpenTemp)) return false;
  int err = steps.Fail(SaveStep::OpenTemp);
  std::string name;
  Fd fd(err ? -1 : eng::createUniqueTemp(base.string(), &name));
  if (fd.get() < 0) {
    error = SysError("cannot create a temporary file", base, err ? err : errno);
    return false;
  }
  temp = name;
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

// Why a file that is there cannot be used at all (not "damaged": it is left exactly as it is
// and never saved over), or empty when it can be read. Never opens anything but a regular file,
// so a pipe or a device under the name cannot stall the game.
std::string Untouchable(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return errno == ENOENT ? std::string() : SysError("cannot inspect", file, errno);
  if (!S_ISREG(st.st_mode)) return file.string() + " is not a regular file";
  Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return SysError("cannot open", file, errno);
  return {};
}

// A hard link keeps the old name in place while the new name appears; without hard links the
// file is copied. The copy goes to a temp first, so a half-made backup never replaces a whole one.
bool CopyOrLink(const fs::path& from, const fs::path& to, std::string& error) {
  std::string tmp;
  for (int attempt = 0; attempt < 10 && tmp.empty(); ++attempt) {
    const int fd = eng::createUniqueTemp(to.string() + ".tmp", &tmp);
    if (fd < 0) break;
    ::close(fd);
    ::unlink(tmp.c_str());
    if (::link(from.c_str(), tmp.c_str()) == 0) break;
    if (errno == EEXIST) {
      tmp.clear();
      continue;
    }
    // No hard links here: copy the bytes.
    std::vector<std::uint8_t> bytes;
    std::string readError;
    if (!SaveFile::ReadAll(from, bytes, readError, nrbf::kMaxStreamBytes)) {
      error = readError;
      return false;
    }
    Fd out(eng::createUniqueTemp(to.string() + ".tmp", &tmp));
    if (out.get() < 0) break;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(out.get(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = SysError("cannot write", tmp, n < 0 ? errno : EIO);
        ::unlink(tmp.c_str());
        return false;
      }
      done += std::size_t(n);
    }
    if (::fsync(out.get()) != 0) {
      error = SysError("cannot sync", tmp, errno);
      ::unlink(tmp.c_str());
      return false;
    }
    break;
  }
  if (tmp.empty()) {
    error = SysError("cannot make a temporary file for", to, errno);
    return false;
  }
  if (::rename(tmp.c_str(), to.c_str()) != 0) {
    error = SysError("cannot rename to", to, errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // Renaming one link of a file over another link of the same file does nothing at all.
  ::unlink(tmp.c_str());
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
  // The type first: opening a pipe for reading waits for a writer.
  struct stat pre {};
  if (::stat(file.c_str(), &pre) != 0) {
    error = SysError("cannot open", file, errno);
    return false;
  }
  if (!S_ISREG(pre.st_mode)) {
    error = file.string() + " is not a regular file";
    return false;
  }
  Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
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
  fs::path base = file, temp;
  base += ".tmp";
  if (!WriteTemp(base, temp, bytes, steps, r.error)) return r;
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    r.error = SysError("cannot rename over", file, errno);
    ::unlink(temp.c_str());
    return r;
  }
  if (!eng::syncFolder(file.parent_path().string())) {
    r.error = SysError("cannot sync the folder of", file, errno);
    return r;
  }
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

  // A save.dat that cannot be read (no permission, not a file) is not ours to replace.
  if (std::string why = Untouchable(path_); !why.empty()) return failed(why + "; not saving over it");

  fs::path temp;
  std::string error;
  if (!WriteTemp(temp_, temp, bytes, steps, error)) {
    if (steps.crashed) return r;
    return failed(error);
  }
  auto dropTemp = [&](std::string e) {
    ::unlink(temp.c_str());
    return failed(std::move(e));
  };

  // save.dat stays where it is at every moment: the backup is a second name for it (or a copy),
  // and the new file then replaces it in one rename. Only a readable file may become the
  // backup: a damaged one would push out a good backup, so it is kept aside instead.
  std::string why;
  const bool haveOld = fs::exists(path_, ec);
  if (haveOld) {
    if (steps.Crash(SaveStep::MoveToBackup)) return r;
    int err = steps.Fail(SaveStep::MoveToBackup);
    if (err) return dropTemp(SysError("cannot back up the old save to", backup_, err));
    if (ReadsAsSave(path_, nullptr, why)) {
      if (!CopyOrLink(path_, backup_, error)) return dropTemp("cannot back up the old save: " + error);
    } else {
      fs::path to;
      if (!KeepAside(path_, to)) return dropTemp("cannot keep the unreadable " + path_.string() + " aside");
      eng::log::warn("Kept the unreadable save " + path_.string() + " as " + to.string());
    }
  }
  if (steps.Crash(SaveStep::RenameTemp)) return r;
  int err = steps.Fail(SaveStep::RenameTemp);
  if (err || ::rename(temp.c_str(), path_.c_str()) != 0) return dropTemp(SysError("cannot rename the new save to", path_, err ? err : errno));
  if (steps.Crash(SaveStep::SyncFolder)) return r;
  err = steps.Fail(SaveStep::SyncFolder);
  if (err || !eng::syncFolder(folder_.string()))
    return failed(SysError("the new save is in place but its folder could not be synced", folder_, err ? err : errno));
  r.ok = true;
  return r;
}

bool SaveFile::MoveAside(const fs::path& file, fs::path& movedTo) {
  if (!KeepAside(file, movedTo)) return false;
  // A copy made without hard links already took the name away.
  std::error_code ec;
  if (fs::exists(file, ec) && fs::exists(movedTo, ec)) ::unlink(file.c_str());
  return true;
}

bool SaveFile::KeepAside(const fs::path& file, fs::path& movedTo) {
  for (int n = 1; n <= 1000; ++n) {
    fs::path candidate = file;
    candidate += ".damaged-" + std::to_string(n);
    // link() never replaces an existing name, so no earlier damaged file is lost; the file
    // keeps its own name until the caller replaces or removes it.
    if (::link(file.c_str(), candidate.c_str()) == 0) {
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
  // Temp files of a save that was killed half way; nobody else writes in this folder.
  eng::removeStaleTemps(temp_.string());
  eng::removeStaleTemps(backup_.string() + ".tmp");
  const bool haveMain = fs::exists(fs::symlink_status(path_, ec)) || fs::exists(path_, ec);
  const bool haveBackup = fs::exists(backup_, ec);
  bool mainDamaged = false, backupDamaged = false;
  std::string error;

  auto accept = [&](LoadStatus status) {
    r.status = status;
    r.repairs = CheckProgress(r.progress);
    return r;
  };

  if (haveMain) {
    if (std::string why = Untouchable(path_); !why.empty()) {
      // Not damage: the player's file may be fine, only out of reach. It stays as it is and
      // nothing is saved over it.
      r.untouchable = why;
      eng::log::error("Save file cannot be used: " + why + "; it is left as it is and the game will not save over it");
      r.problems.push_back(why);
    } else if (ReadsAsSave(path_, &r.progress, error)) {
      return accept(LoadStatus::Loaded);
    } else {
      eng::log::error("Save file unreadable: " + error);
      r.problems.push_back(error);
      mainDamaged = true;
    }
  }
  auto keepAside = [&](const fs::path& file) {
    fs::path to;
    if (MoveAside(file, to)) {
      eng::log::warn("Moved the damaged file " + file.string() + " to " + to.string());
      r.movedAside.push_back(to);
    } else {
      eng::log::error("Cannot move the damaged file " + file.string() + " aside: " + std::strerror(errno));
    }
  };
  if (haveBackup) {
    if (ReadsAsSave(backup_, &r.progress, error)) {
      eng::log::warn("Loading the backup save " + backup_.string() +
                     (!haveMain ? " (the save file is missing)" : mainDamaged ? " (the save file is damaged)" : " (the save file cannot be read)"));
      // The damaged file goes aside now, before the next save takes its name.
      if (mainDamaged) keepAside(path_);
      return accept(LoadStatus::LoadedBackup);
    }
    eng::log::error("Backup save unreadable: " + error);
    r.problems.push_back(error);
    backupDamaged = true;
  }
  r.progress = Progress{};
  if (mainDamaged) keepAside(path_);
  if (backupDamaged) keepAside(backup_);
  if (!r.untouchable.empty())
    r.status = LoadStatus::Unreadable;
  else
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
  eng::removeStaleTemps(temp_.string());
  eng::removeStaleTemps(backup_.string() + ".tmp");
  return ok;
}

}  // namespace holdout
