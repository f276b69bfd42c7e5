// The figure generator as the build runs it: from the sources in content/rigsrc to rig files,
// and a clear refusal (with nothing written) when a source names a move that is not there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;

struct GenRun {
  int code;
  std::string err;
};

GenRun rigGen(const fs::path& src, const fs::path& out) {
  const fs::path errFile = out.parent_path() / "rig_gen.err";
  const std::string cmd = std::string(HOLDOUT_BINARY_DIR) + "/rig_gen \"" + src.string() + "\" \"" + out.string() +
                          "\" 2> \"" + errFile.string() + "\"";
  const int status = std::system(cmd.c_str());
  std::ifstream in(errFile);
  std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

class RigGenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing_support::makeTempDir("holdout-rig-gen");
    src = fs::path(dir) / "src";
    fs::create_directories(src);
    for (const auto& f : fs::directory_iterator(fs::path(HOLDOUT_SOURCE_DIR) / "content/rigsrc"))
      if (f.path().extension() == ".json") fs::copy_file(f.path(), src / f.path().filename());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  nlohmann::json read(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
  }
  std::string dir;
  fs::path src;
};

TEST_F(RigGenTest, TheSourcesBakeOneRigPerEntryWithEveryMove) {
  const fs::path out = fs::path(dir) / "rigs";
  ASSERT_EQ(rigGen(src, out).code, 0);
  const auto survivor = read(out / "survivor.json");
  const auto zombie = read(out / "zombie.json");
  EXPECT_EQ(survivor["animations"].size(), 8u * 10u) << "ten moves for each of the eight weapon poses";
  for (const char* move : {"idle", "walk", "agr", "attack", "attack_2", "attack_3", "damage_back", "damage_front",
                           "die_head_pistol", "die_head_gun"})
    EXPECT_TRUE(zombie["animations"].contains(move)) << move;
  for (int t = 0; t < 4; ++t)
    for (int c = 0; c < 2; ++c)
      EXPECT_TRUE(zombie["animations"].contains("die_" + std::to_string(t) + "_" + std::to_string(c)));
  EXPECT_EQ(survivor["skin"], "survivor0");
  EXPECT_EQ(zombie["skin"], "zombie0");
}

// The other kinds: their own moves, with the events their behaviours answer, and what they
// carry drawn from their own look.
TEST_F(RigGenTest, EachKindGetsItsMovesEventsAndCarriedPart) {
  const fs::path out = fs::path(dir) / "rigs";
  ASSERT_EQ(rigGen(src, out).code, 0);
  auto eventsOf = [](const nlohmann::json& anim) {
    std::vector<std::string> names;
    for (const auto& e : anim.value("events", nlohmann::json::array())) names.push_back(e.at("name").get<std::string>());
    return names;
  };
  using Names = std::vector<std::string>;
  struct Case {
    const char* rig;
    const char* clip;
    Names events;
  };
  for (const Case& c : {Case{"shooter.json", "aim", {"Shoot"}}, Case{"zombie_woman.json", "rush", {"DamagePlayer"}},
                        Case{"zombie_woman.json", "attack", {"DamagePlayer"}}, Case{"zombie_woman.json", "wail", {}},
                        Case{"zombie_woman.json", "jump", {}}, Case{"zombie_woman.json", "run", {}},
                        Case{"zombie_tank.json", "attack", {"DamagePlayer"}},
                        Case{"zombie_tank.json", "shield_attack", {"DamagePlayerFromShield"}},
                        Case{"zombie_tank.json", "run", {}}, Case{"tramp.json", "attack", {"DamagePlayer"}}}) {
    const auto rig = read(out / c.rig);
    ASSERT_TRUE(rig["animations"].contains(c.clip)) << c.rig << " " << c.clip;
    EXPECT_EQ(eventsOf(rig["animations"][c.clip]), c.events) << c.rig << " " << c.clip;
  }
  const auto shooter = read(out / "shooter.json");
  EXPECT_EQ(shooter["skins"][1]["attachments"]["weapon"]["pistol"]["region"], "characters/shooter0/pistol");
  const auto tramp = read(out / "tramp.json");
  EXPECT_EQ(tramp["skins"].size(), 4u) << "default and three tramp looks";
}

TEST_F(RigGenTest, AMissingMoveIsRefusedByNameAndNothingIsWritten) {
  auto zombie = read(src / "zombie_moves.json");
  zombie["deaths"][0]["from"] = "die_sideways";
  std::ofstream(src / "zombie_moves.json") << zombie.dump();
  const fs::path out = fs::path(dir) / "rigs";
  const GenRun r = rigGen(src, out);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no keyed move \"die_sideways\""), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(out / "zombie.json"));
}

TEST_F(RigGenTest, ABrokenSourceFileIsNamed) {
  std::ofstream(src / "survivor_moves.json") << "{ \"poses\": [";
  const GenRun r = rigGen(src, fs::path(dir) / "rigs");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("survivor_moves.json"), std::string::npos) << r.err;
}

}  // namespace
