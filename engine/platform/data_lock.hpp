#pragma once
// One copy of the game per data folder: two copies saving into the same folder would replace
// each other's saves. The lock is an exclusive advisory lock on "<folder>/.lock", held for the
// whole run and let go by the system however the process ends.
#include <memory>
#include <string>

namespace eng {

class DataLock {
 public:
  enum class Result { Taken, HeldElsewhere, Failed };
  // Tries once, without waiting. On Failed (a folder without locks) the game may still run.
  static Result take(const std::string& folder, std::unique_ptr<DataLock>& out, std::string* error);
  ~DataLock();
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

 private:
  explicit DataLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace eng
