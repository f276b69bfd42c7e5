/*
 * Replaces a file by writing a fresh neighbour and renaming it over the target, with a flush of
 * the data before the rename and of the folder after it. createUniqueTemp and removeStaleTemps
 * must agree on the name shape, a dash and six characters, or leftovers would no longer be found.
 * Failures are reported through errno, so cleanup steps save it first. keepAside works apart from
 * the save path and moves an existing file to an unused name.
 */
#include "engine/platform/atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace eng {

namespace fs = std::filesystem;

int createUniqueTemp(const std::string& base, std::string* name) {
  static std::atomic<unsigned> counter{0};
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Not for secrecy: O_EXCL makes a taken name fail, and we simply try the next one.
    std::uint64_t v = std::uint64_t(::getpid()) * 0x9E3779B97F4A7C15ull ^
                      std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      (std::uint64_t(counter.fetch_add(1)) << 40);
    std::string suffix;
    // Lowest digit first, always six characters: v = 37 gives "110000".
    for (int i = 0; i < 6; ++i, v /= 36) suffix += kDigits[v % 36];
    std::string candidate = base + "-" + suffix;
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      if (name) *name = candidate;
      return fd;
    }
    // Only a taken name is worth another try; a missing folder or a full disk would fail for each
    // name.
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

void removeStaleTemps(const std::string& base) {
  const fs::path b(base);
  const std::string dir = b.parent_path().empty() ? "." : b.parent_path().string();
  const std::string prefix = b.filename().string() + "-";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    // With base "dir/save.tmp" the prefix is "save.tmp-", so only names of 9 + 6 = 15 characters
    // can match.
    if (n.size() != prefix.size() + 6 || n.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string full = dir + "/" + n;
    struct stat st {};
    // unlink removes a planted link itself, never what it points at.
    if (::lstat(full.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) ::unlink(full.c_str());
  }
  ::closedir(d);
}

bool syncFolder(const std::string& folder) {
  int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  int rc = ::fsync(dfd);
  int e = errno;
  ::close(dfd);
  if (rc == 0 || e == EINVAL || e == ENOTSUP || e == EROFS || e == EBADF) return true;
  errno = e;
  return false;
}

bool writeFileAtomic(const std::string& path, const void* data, std::size_t size, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  std::string tmp;
  int fd = createUniqueTemp(path + ".tmp", &tmp);
  if (fd < 0) return fail("cannot create a temporary file beside \"" + path + "\"");
  auto drop = [&](const std::string& what) {
    int e = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    errno = e;
    return fail(what);
  };
  const char* p = static_cast<const char*>(data);
  std::size_t left = size;
  while (left > 0) {
    // A write may take only part of the data, so p and left advance by what was accepted.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return drop("cannot write \"" + tmp + "\"");
    }
    p += n;
    left -= std::size_t(n);
  }
  // The data must be on disk before the rename, or a power cut could leave the new name on
  // incomplete contents.
  if (::fsync(fd) != 0) return drop("cannot flush \"" + tmp + "\"");
  int rc = ::close(fd);
  // Keeps drop() from closing the descriptor twice, when its number may already belong to another
  // file.
  fd = -1;
  if (rc != 0) return drop("cannot close \"" + tmp + "\"");
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return drop("cannot replace \"" + path + "\"");
  // The rename itself must reach the disk too.
  if (!syncFolder(fs::path(path).parent_path().string())) return fail("cannot flush the folder of \"" + path + "\"");
  return true;
}

std::string keepAside(const std::string& path) {
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    std::string target = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
    // link() never replaces an existing name.
    if (::link(path.c_str(), target.c_str()) == 0) {
      ::unlink(path.c_str());
      return target;
    }
    if (errno == EEXIST) continue;
    // The link failed for another reason, such as a file system without hard links. rename would
    // replace an existing target, hence the check first.
    if (fs::exists(target, ec)) continue;
    fs::rename(path, target, ec);
    return ec ? std::string() : target;
  }
  return {};
}

}  // namespace eng
