// The whole game, headless: a first start in an empty folder writes the save, a second start
// reads it back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;

nlohmann::json runAndDump(const std::string& dataDir, const std::string& script) {
  std::string scriptPath = dataDir + "/script.txt";
  std::ofstream(scriptPath) << script << "dump " << dataDir << "/dump.json\n";
  std::string cmd = std::string(HOLDOUT_BINARY_DIR) + "/holdout --headless --seed 4 --data-dir " + dataDir +
                    " --script " + scriptPath + " >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
  std::ifstream in(dataDir + "/dump.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(ss.str(), nullptr, false);
}

TEST(FirstRunScenario, AnEmptyFolderGetsAFirstRunAndTheSecondStartLoadsIt) {
  std::string dir = testing_support::makeTempDir("holdout-firstrun");
  // The consent question comes before the menu on a first start; the menu is what is tested here.
  auto first = runAndDump(dir, "scene MainMenu\nframes 10\nkey M\nframes 2\n");
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["scene"], "MainMenu");
  EXPECT_EQ(first["stock"], nlohmann::json({22300100, 22400030, 10500001, 10000001, 22100001}));
  EXPECT_EQ(first["survivors"]["selected"], 0);
  EXPECT_EQ(first["mode"], "Normal");
  ASSERT_TRUE(fs::exists(dir + "/save.dat"));
  // The developer key added money but did not save; the next start sees the saved 0.
  EXPECT_EQ(first["account"]["money"], HOLDOUT_DEVELOPER_BUILD ? 10000 : 0);

  auto second = runAndDump(dir, "scene MainMenu\nframes 10\n");
  EXPECT_EQ(second["account"]["money"], 0);
  EXPECT_EQ(second["stock"], first["stock"]);
  bool sawFirstRunSave = false;
  for (auto& l : second["log"]) sawFirstRunSave |= l["text"].get<std::string>().find("damaged") != std::string::npos;
  EXPECT_FALSE(sawFirstRunSave);
  fs::remove_all(dir);
}

}  // namespace
