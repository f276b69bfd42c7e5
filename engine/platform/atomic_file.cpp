#include "engine/platform/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace eng {

namespace fs = std::filesystem;

bool writeFileAtomic(const std::string& path, const void* data, std::size_t size, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create \"" + tmp + "\"");
  const char* p = static_cast<const char*>(data);
  std::size_t left = size;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = e;
      return fail("cannot write \"" + tmp + "\"");
    }
    p += n;
    left -= std::size_t(n);
  }
  if (::fsync(fd) != 0) {
    int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = e;
    return fail("cannot flush \"" + tmp + "\"");
  }
  if (::close(fd) != 0) {
    ::unlink(tmp.c_str());
    return fail("cannot close \"" + tmp + "\"");
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    errno = e;
    return fail("cannot replace \"" + path + "\"");
  }
  // The rename itself must reach the disk too.
  std::string dir = fs::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::string keepAside(const std::string& path) {
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    std::string target = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
    if (fs::exists(target, ec)) continue;
    fs::rename(path, target, ec);
    return ec ? std::string() : target;
  }
  return {};
}

}  // namespace eng
