/*
 * Reads a shell command's output to its end before pclose waits for it; an exit gives its own
 * status, signal 9 gives 137.
 */
#include "support/process.hpp"

#include <sys/wait.h>

#include <cstdio>

namespace testing_support {

ProcessOutput runProcess(const std::string& command) {
  ProcessOutput r;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
  return r;
}

}  // namespace testing_support
