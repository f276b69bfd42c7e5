// The map checker as the build runs it: the shipped maps pass, a bad map fails with its problem.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "game/level/level_test_support.hpp"
#include "support/process.hpp"

namespace {

struct ToolRun {
  int status = -1;
  std::string err;
};

ToolRun mapCheck(const std::string& args) {
  // Its complaints go to standard error; those are what is read here.
  const auto run = testing_support::runProcess("'" HOLDOUT_BINARY_DIR "/map_check' " + args + " 2>&1 >/dev/null");
  return {run.status, run.out};
}

TEST(MapCheckTool, PassesTheShippedLevelsAndFailsABadMap) {
  const ToolRun good = mapCheck("--level '" HOLDOUT_SOURCE_DIR "/content/maps'");
  EXPECT_EQ(good.status, 0) << good.err;
  const ToolRun bad = mapCheck("'" + level_test::dataMap("dangling_link.tmj") + "'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "dangling_link.tmj: object 1: property \"cameraTarget\" links to object 42, which is not in the map\n");
  EXPECT_EQ(mapCheck("").status, 2) << "no map given";
}

}  // namespace
