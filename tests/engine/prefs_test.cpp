// The preferences store: types, persistence, damage.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/platform/atomic_file.hpp"
#include "engine/platform/prefs.hpp"
#include "support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;

// Gives each test a preferences path inside its own temporary folder, which is deleted afterwards.
// The file does not exist at first, so a test either lets a store create it or writes the raw text
// itself. Most checks save from one store and read through a second, because only that proves the
// values went through the file.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Several tests provoke log lines on purpose; they are checked through LogCapture instead of
    // the echo.
    eng::log::setEcho(false);
    dir = testing_support::makeTempDir("holdout-prefs");
    path = (fs::path(dir) / "prefs.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir, path;
};

TEST_F(PrefsTest, ValuesRoundTripWithTheirTypes) {
  {
    // The block ends this store's life before the next one opens, so nothing can be shared but the
    // file. Opening a path with no file yet counts as success.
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
  // The defaults passed here differ from the saved values, so a lost entry cannot pass for a
  // stored one.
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
  // There is no conversion between types: even the float 1.0, which would fit an int exactly,
  // reads as the default.
  EXPECT_EQ(p.getInt("SM_MusicMute", 0), 0);
  EXPECT_EQ(p.getInt("result_gdpr_sdk", -1), -1);
  EXPECT_FLOAT_EQ(p.getFloat("SM_MusicMute", 0.5f), 0.5f);
}

TEST_F(PrefsTest, ADamagedFileGivesDefaultsIsKeptAsideAndLogged) {
  // This text is valid JSON, so it is refused for its size alone: the string holds 2 << 20, or
  // 2,097,152, characters.
  const std::string huge = "{\"a\": {\"s\": \"" + std::string(2u << 20, 'x') + "\"}}";
  // The three kinds of damage are text that does not parse, JSON whose top level is not an object,
  // and a file that is too large.
  for (const std::string& damaged : {std::string("{not json"), std::string("[1,2]"), huge}) {
    {
      std::ofstream(path, std::ios::trunc) << damaged;
    }
    eng::LogCapture cap;
    eng::Prefs p;
    EXPECT_FALSE(p.open(path)) << damaged.substr(0, 20);
    EXPECT_FALSE(p.has("a"));
    // The length picks the expected message: the first two texts are under ten characters, only
    // the huge one passes 1000.
    EXPECT_TRUE(cap.containsSubstring(damaged.size() > 1000 ? "far more than settings take" : "is damaged")) << damaged.substr(0, 20);
    EXPECT_FALSE(fs::exists(path)) << "the damaged file was moved aside";
    bool kept = false;
    // rfind with position 0 matches only at the start of the name, so this accepts any suffix
    // after the prefix.
    for (auto& e : fs::directory_iterator(dir)) kept |= e.path().filename().string().rfind("prefs.json.damaged", 0) == 0;
    EXPECT_TRUE(kept);
    // A store whose file was refused still works: it takes new values and can save them to the
    // path that was cleared.
    p.setInt("b", 1);
    EXPECT_TRUE(p.save());
    fs::remove(path);
  }
  int asides = 0;
  for (auto& e : fs::directory_iterator(dir)) asides += e.path().filename().string().rfind("prefs.json.damaged", 0) == 0;
  EXPECT_EQ(asides, 3) << "no damaged file overwrites an earlier one";
}

// One bad entry costs only itself; the consent answers stay.
TEST_F(PrefsTest, ADamagedEntryIsDroppedAndTheOthersKept) {
  {
    // Five entries are bad in different ways: 1e39 is beyond the largest float (about 3.4e38), 5
    // is not an object, "x" is not an integer, 4294967296 is 2^32 and overflows an int, and the
    // last names two types at once.
    std::ofstream(path, std::ios::trunc) << R"({"result_gdpr": {"i": 1}, "SM_MusicVolume": {"f": 1e39}, "a": 5,)"
                                            R"( "b": {"i": "x"}, "c": {"i": 4294967296}, "d": {"i": 1, "f": 2},)"
                                            R"( "Language": {"s": "RU"}, "SM_SoundVolume": {"f": 0.5}})";
  }
  eng::LogCapture cap;
  eng::Prefs p;
  EXPECT_TRUE(p.open(path));
  EXPECT_EQ(p.getInt("result_gdpr", 0), 1);
  EXPECT_EQ(p.getString("Language"), "RU");
  EXPECT_FLOAT_EQ(p.getFloat("SM_SoundVolume", 1), 0.5f);
  for (const char* bad : {"SM_MusicVolume", "a", "b", "c", "d"}) {
    EXPECT_FALSE(p.has(bad)) << bad;
    EXPECT_TRUE(cap.contains("Preferences file \"" + path + "\": the value of \"" + bad + "\" is damaged; dropped")) << bad;
  }
  // With only single entries damaged the file stays in place, unlike a file that cannot be read as
  // a whole.
  EXPECT_TRUE(fs::exists(path));
  // What is written back reads back whole.
  ASSERT_TRUE(p.save());
  eng::Prefs again;
  EXPECT_TRUE(again.open(path));
  EXPECT_EQ(again.getInt("result_gdpr", 0), 1);
}

// JSON has no infinity: such a value is refused at once instead of written as null.
TEST_F(PrefsTest, OnlyValuesThatReadBackAreWritten) {
  eng::Prefs p;
  ASSERT_TRUE(p.open(path));
  p.setFloat("MusicVolume", 0.5f);
  // Each refused value leaves the 0.5 set before it untouched, which the second store confirms.
  for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), std::nanf("")})
    p.setFloat("MusicVolume", bad);
  // The first two bytes are not valid UTF-8. The test asks only that the key survives, not which
  // text comes back.
  p.setString("Name", std::string("\xff\xfe broken", 9));
  ASSERT_TRUE(p.save());
  eng::LogCapture cap;
  eng::Prefs again;
  EXPECT_TRUE(again.open(path));
  // An empty log means that no entry had to be dropped on reading.
  EXPECT_TRUE(cap.texts().empty());
  EXPECT_FLOAT_EQ(again.getFloat("MusicVolume", 1), 0.5f);
  EXPECT_TRUE(again.has("Name"));
}

// A full disk is not mended by trying every frame: the next change tries again.
TEST_F(PrefsTest, AFailedSaveIsTriedAgainAtTheNextChangeOnly) {
  eng::Prefs p;
  const std::string gone = (fs::path(dir) / "gone").string();
  fs::create_directory(gone);
  ASSERT_TRUE(p.open((fs::path(gone) / "prefs.json").string()));
  // Removing the folder after a successful open makes the save fail without touching the store's
  // own state.
  fs::remove_all(gone);
  eng::LogCapture cap;
  p.setInt("result_gdpr", 1);
  EXPECT_FALSE(p.save());
  EXPECT_TRUE(p.failed());
  EXPECT_FALSE(p.dirty()) << "the frame loop must not write again until something changes";
  EXPECT_EQ(cap.lines().size(), 1u);
  fs::create_directory(gone);
  // Any change makes the store dirty again, and the save then writes all the values, including the
  // one from the failed attempt.
  p.setInt("result_gdpr_sdk", 1);
  ASSERT_TRUE(p.dirty());
  EXPECT_TRUE(p.save());
  EXPECT_FALSE(p.failed());
  eng::Prefs again;
  ASSERT_TRUE(again.open((fs::path(gone) / "prefs.json").string()));
  EXPECT_EQ(again.getInt("result_gdpr", 0), 1);
  EXPECT_EQ(again.getInt("result_gdpr_sdk", 0), 1);
}

TEST_F(PrefsTest, AtomicWriteLeavesTheOldFileWhenTheFolderIsGone) {
  std::string err;
  ASSERT_TRUE(eng::writeFileAtomic(path, "old", 3, &err)) << err;
  std::string bad = (fs::path(dir) / "missing" / "prefs.json").string();
  // The target's folder does not exist, so the write has to fail and say why, and the earlier file
  // keeps its content.
  EXPECT_FALSE(eng::writeFileAtomic(bad, "new", 3, &err));
  EXPECT_FALSE(err.empty());
  std::ifstream in(path);
  std::string s;
  in >> s;
  EXPECT_EQ(s, "old");
}

// A link planted under the temporary name is never written through; each write uses a new name.
TEST_F(PrefsTest, AtomicWriteNeverFollowsAPlantedLink) {
  const std::string victim = (fs::path(dir) / "victim").string();
  std::ofstream(victim) << "keep";
  // The link sits at the plain ".tmp" name; writing through it would replace the victim's text.
  fs::create_symlink(victim, path + ".tmp");
  std::string err;
  ASSERT_TRUE(eng::writeFileAtomic(path, "new", 3, &err)) << err;
  ASSERT_TRUE(eng::writeFileAtomic(path, "newer", 5, &err)) << err;
  std::string v, got;
  std::ifstream(victim) >> v;
  std::ifstream(path) >> got;
  EXPECT_EQ(v, "keep");
  EXPECT_EQ(got, "newer");
  int temps = 0;
  // The hyphen in the prefix keeps the planted link out of the count, so this finds only leftovers
  // of the writes themselves.
  for (auto& e : fs::directory_iterator(dir)) temps += e.path().filename().string().rfind("prefs.json.tmp-", 0) == 0;
  EXPECT_EQ(temps, 0);
}

}  // namespace
