// The preferences store: types, persistence, damage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/platform/atomic_file.hpp"
#include "engine/platform/prefs.hpp"
#include "support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::log::setEcho(false);
    dir = testing_support::makeTempDir("holdout-prefs");
    path = (fs::path(dir) / "prefs.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir, path;
};

TEST_F(PrefsTest, ValuesRoundTripWithTheirTypes) {
  {
    eng::Prefs p;
    ASSERT_TRUE(p.open(path));
    p.setFloat("MusicVolume", 0.25f);
    p.setInt("result_gdpr", 1);
    p.setString("Language", "Русский");
    EXPECT_TRUE(p.dirty());
    ASSERT_TRUE(p.save());
  }
  eng::Prefs p;
  ASSERT_TRUE(p.open(path));
  EXPECT_FLOAT_EQ(p.getFloat("MusicVolume", 1), 0.25f);
  EXPECT_EQ(p.getInt("result_gdpr", 0), 1);
  EXPECT_EQ(p.getString("Language"), "Русский");
  EXPECT_TRUE(p.has("result_gdpr"));
  EXPECT_FALSE(p.has("isFirstTimeOpened"));
  EXPECT_EQ(p.getInt("missing", 7), 7);
  p.deleteKey("result_gdpr");
  EXPECT_FALSE(p.has("result_gdpr"));
  p.deleteAll();
  EXPECT_FALSE(p.has("Language"));
}

TEST_F(PrefsTest, AValueOfAnotherTypeReadsAsTheDefault) {
  eng::Prefs p;
  p.open(path);
  p.setString("SM_MusicMute", "yes");
  p.setFloat("result_gdpr_sdk", 1.f);
  EXPECT_EQ(p.getInt("SM_MusicMute", 0), 0);
  EXPECT_EQ(p.getInt("result_gdpr_sdk", -1), -1);
  EXPECT_FLOAT_EQ(p.getFloat("SM_MusicMute", 0.5f), 0.5f);
}

TEST_F(PrefsTest, ADamagedFileGivesDefaultsIsKeptAsideAndLogged) {
  for (const char* damaged : {"{not json", "[1,2]", "{\"a\": 5}", "{\"a\": {\"i\": \"x\"}}"}) {
    {
      std::ofstream(path, std::ios::trunc) << damaged;
    }
    eng::LogCapture cap;
    eng::Prefs p;
    EXPECT_FALSE(p.open(path)) << damaged;
    EXPECT_FALSE(p.has("a"));
    EXPECT_TRUE(cap.containsSubstring("is damaged")) << damaged;
    EXPECT_FALSE(fs::exists(path)) << "the damaged file was moved aside";
    bool kept = false;
    for (auto& e : fs::directory_iterator(dir)) kept |= e.path().filename().string().rfind("prefs.json.damaged", 0) == 0;
    EXPECT_TRUE(kept);
    p.setInt("b", 1);
    EXPECT_TRUE(p.save());
    fs::remove(path);
  }
  int asides = 0;
  for (auto& e : fs::directory_iterator(dir)) asides += e.path().filename().string().rfind("prefs.json.damaged", 0) == 0;
  EXPECT_EQ(asides, 4) << "no damaged file overwrites an earlier one";
}

TEST_F(PrefsTest, AtomicWriteLeavesTheOldFileWhenTheFolderIsGone) {
  std::string err;
  ASSERT_TRUE(eng::writeFileAtomic(path, "old", 3, &err)) << err;
  std::string bad = (fs::path(dir) / "missing" / "prefs.json").string();
  EXPECT_FALSE(eng::writeFileAtomic(bad, "new", 3, &err));
  EXPECT_FALSE(err.empty());
  std::ifstream in(path);
  std::string s;
  in >> s;
  EXPECT_EQ(s, "old");
}

}  // namespace
