// The figure generator as the build runs it: from the sources in content/rigsrc to rig files,
// and a clear refusal (with nothing written) when a source names a move that is not there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;

// code is -1 when the command did not exit normally; err holds what it printed on standard error.
struct GenRun {
  int code;
  std::string err;
};

// Runs the built generator through the shell, with its error output sent to a file next to out and
// then read back. The folder above out must exist, since the shell opens that file before the
// program starts. The quotes keep paths with spaces in one piece.
GenRun rigGen(const fs::path& src, const fs::path& out) {
  const fs::path errFile = out.parent_path() / "rig_gen.err";
  const std::string cmd = std::string(HOLDOUT_BINARY_DIR) + "/rig_gen \"" + src.string() + "\" \"" + out.string() +
                          "\" 2> \"" + errFile.string() + "\"";
  const int status = std::system(cmd.c_str());
  std::ifstream in(errFile);
  std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // std::system returns a wait status, not the exit code, so the code has to be taken out of it
  // before a test can compare it with 1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

class RigGenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing_support::makeTempDir("holdout-rig-gen");
    src = fs::path(dir) / "src";
    fs::create_directories(src);
    // Tests work on a copy, so they can spoil a source without touching the real content. Only
    // .json files directly in the folder are copied; subfolders are not entered.
    for (const auto& f : fs::directory_iterator(fs::path(HOLDOUT_SOURCE_DIR) / "content/rigsrc"))
      if (f.path().extension() == ".json") fs::copy_file(f.path(), src / f.path().filename());
  }
  void TearDown() override {
    std::error_code ec;
    // With an error code passed in, a failed removal does not throw out of TearDown.
    fs::remove_all(dir, ec);
  }
  // A missing or malformed file makes parse throw, which fails the test that asked for it.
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
  EXPECT_EQ(survivor["animations"].size(), 8u * 11u + 1u)
      << "eleven moves for each of the eight weapon poses, and the camp's empty-handed idle";
  for (const char* move : {"idle", "walk", "agr", "attack", "attack_2", "attack_3", "damage_back", "damage_front",
                           "die_head_pistol", "die_head_gun"})
    EXPECT_TRUE(zombie["animations"].contains(move)) << move;
  // Four by two deaths, from die_0_0 to die_3_1.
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
  // Lists event names in the order they stand in the clip. A clip without an "events" key gives an
  // empty list, so it equals the {} of the cases below.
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
    // This has to stop the test: rig is const, and reading a missing key of a const JSON object
    // with [] is undefined.
    ASSERT_TRUE(rig["animations"].contains(c.clip)) << c.rig << " " << c.clip;
    EXPECT_EQ(eventsOf(rig["animations"][c.clip]), c.events) << c.rig << " " << c.clip;
  }
  const auto shooter = read(out / "shooter.json");
  EXPECT_EQ(shooter["skins"][1]["attachments"]["weapon"]["pistol"]["region"], "characters/shooter0/pistol");
  const auto tramp = read(out / "tramp.json");
  EXPECT_EQ(tramp["skins"].size(), 4u) << "default and three tramp looks";
}

// The reload is laid over a running or standing figure, so it may move the arms only, and it
// must leave the weapon's own pose and come back to it, or the arms jump as it starts and ends.
TEST_F(RigGenTest, TheReloadMovesOnlyTheArmsFromTheHeldPoseAndBack) {
  const fs::path out = fs::path(dir) / "rigs";
  ASSERT_EQ(rigGen(src, out).code, 0);
  const auto anims = read(out / "survivor.json")["animations"];
  // The arm lengths come from the same source the rigs were baked from, so the drop worked out
  // below follows any change to the figure.
  const auto lengths = read(src / "humanoid.json")["armLengths"];
  const float upper = lengths["upper"].get<float>(), forearm = lengths["fore"].get<float>();
  const std::set<std::string> arms = {"upper_arm_front", "forearm_front", "hand_front",
                                      "upper_arm_back",  "forearm_back",  "hand_back"};
  for (int code = 0; code < 8; ++code) {
    const std::string c = std::to_string(code);
    ASSERT_TRUE(anims.contains("reload_" + c)) << c;
    const auto& reload = anims["reload_" + c];
    const auto& idle = anims["idle_" + c];
    for (const auto& [bone, ch] : reload["bones"].items()) {
      EXPECT_TRUE(arms.count(bone)) << "reload_" << c << " moves " << bone;
      const auto& keys = ch["rotate"];
      // The first key of the idle stands for the held pose. The idle must therefore key each bone
      // that the reload moves.
      const float held = idle["bones"][bone]["rotate"][0]["angle"].get<float>();
      EXPECT_NEAR(keys.front()["angle"].get<float>(), held, 0.01f) << c << " " << bone << " at the start";
      EXPECT_NEAR(keys.back()["angle"].get<float>(), held, 0.01f) << c << " " << bone << " at the end";
    }
    // Somewhere in between the gun really comes down, its muzzle tipped towards the ground.
    const auto& up = reload["bones"]["upper_arm_front"]["rotate"];
    const auto& fore = reload["bones"]["forearm_front"]["rotate"];
    const auto& hand = reload["bones"]["hand_front"]["rotate"];
    // The helpers below combine the three bones by key index, so the bones need equal numbers of
    // keys, and key i is taken as the same moment in each.
    ASSERT_EQ(up.size(), fore.size());
    ASSERT_EQ(up.size(), hand.size());
    auto at = [](const nlohmann::json& keys, std::size_t i) { return keys[i]["angle"].get<float>(); };
    // How far the wrist hangs below the shoulder, with 0 degrees pointing straight down. The
    // forearm's angle is relative to the upper arm, so the two are added: an upper arm at 0 with
    // the forearm at 90 drops by the upper length alone, and both at 0 give the full arm.
    auto wristDrop = [&](std::size_t i) {
      const float u = at(up, i) * 3.14159265f / 180, f = (at(up, i) + at(fore, i)) * 3.14159265f / 180;
      return upper * std::cos(u) + forearm * std::cos(f);
    };
    // Both keep the largest change from the first key and start at 0, so an arm that only rises
    // leaves lowered at 0 and fails. Only the keys are looked at, not the motion between them.
    float lowered = 0, tipped = 0;
    for (std::size_t i = 0; i < up.size(); ++i) {
      lowered = std::max(lowered, wristDrop(i) - wristDrop(0));
      // The three angles add up to the direction of the hand in the figure's space; a sum falling
      // from 90 to 60 counts as 30 degrees of tipping.
      tipped = std::max(tipped, (at(up, 0) + at(fore, 0) + at(hand, 0)) - (at(up, i) + at(fore, i) + at(hand, i)));
    }
    EXPECT_GT(lowered, 8.0f) << "reload_" << c << ": the gun hand should come down, pixels";
    EXPECT_GT(tipped, 20.0f) << "reload_" << c << ": the muzzle should tip down, degrees";
  }
}

TEST_F(RigGenTest, AMissingMoveIsRefusedByNameAndNothingIsWritten) {
  auto zombie = read(src / "zombie_moves.json");
  zombie["deaths"][0]["from"] = "die_sideways";
  // The temporary stream closes at the end of this statement, so the changed file is complete on
  // disk before the generator reads it.
  std::ofstream(src / "zombie_moves.json") << zombie.dump();
  const fs::path out = fs::path(dir) / "rigs";
  const GenRun r = rigGen(src, out);
  // Exactly 1 means the generator refused the source itself; a run that ended abnormally would
  // give -1.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no keyed move \"die_sideways\""), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(out / "zombie.json"));
}

TEST_F(RigGenTest, ABrokenSourceFileIsNamed) {
  // Opening the stream empties the copied file, leaving JSON that breaks off inside an array. The
  // message must name the file, as the generator reads several.
  std::ofstream(src / "survivor_moves.json") << "{ \"poses\": [";
  const GenRun r = rigGen(src, fs::path(dir) / "rigs");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("survivor_moves.json"), std::string::npos) << r.err;
}

}  // namespace
