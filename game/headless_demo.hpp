#pragma once
// The demo a machine without a screen runs: the real game played from its first screen through
// the consent question, the menu, a new story, a fight along Level01 to its exit and the camp,
// one plain line and one screenshot per step.
#include <string>

namespace eng {
class ScriptDriver;
}

namespace holdout {

struct DemoOptions {
  std::string shotDir;  // where the screenshots go; made when missing
  bool json = false;    // print the state of each step as JSON instead of a plain line
};

// Runs the demo on a driver whose engine has just loaded the start scene; the exit status.
int runDemo(eng::ScriptDriver& driver, const DemoOptions& options);

}  // namespace holdout
