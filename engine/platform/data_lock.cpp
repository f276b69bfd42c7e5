/*
 * Holds an exclusive flock on an open descriptor for as long as the DataLock object lives; closing
 * the descriptor releases it, and the lock file itself stays behind.
 */
#include "engine/platform/data_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

DataLock::Result DataLock::take(const std::string& folder, std::unique_ptr<DataLock>& out, std::string* error) {
  const std::string path = folder + "/.lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot open \"" + path + "\": " + std::strerror(errno);
    return Result::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    // A lock held by someone else is an expected answer, so *error stays untouched.
    if (e == EWOULDBLOCK) return Result::HeldElsewhere;
    if (error) *error = "cannot lock \"" + path + "\": " + std::strerror(e);
    return Result::Failed;
  }
  out.reset(new DataLock(fd));
  return Result::Taken;
}

DataLock::~DataLock() { ::close(fd_); }

}  // namespace eng
