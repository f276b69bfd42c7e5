#pragma once
// Runs a shell command and collects what it prints on standard output, for tests of the game's
// own programs (the game, its tools, the .NET interop program).
#include <string>

namespace testing_support {

struct ProcessOutput {
  int status = -1;  // the exit status; 128 + the signal when killed, -1 when it could not start
  std::string out;
};

ProcessOutput runProcess(const std::string& command);

}  // namespace testing_support
