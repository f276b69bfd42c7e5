/*
 * Loads the game's weapon and survivor definitions and checks that good data passes and damaged
 * data is refused with a reason. The good files come from the source tree, and most bad inputs are
 * those same texts with one value replaced, so an error can be traced to that one change. The
 * loaders report through a bool and a list of messages, and the caller's container has to stay as
 * it was after a refusal. Editing the content files can therefore break these tests even when the
 * loaders are unchanged.
 */
#include "game/core/content_data.hpp"

#include <gtest/gtest.h>

#include "game/core/core_test_util.hpp"

namespace holdout {
namespace {

std::string Weapons() { return test::ReadText(test::SourceFile("content/data/weapons.json")); }
std::string Heroes() { return test::ReadText(test::SourceFile("content/data/heroes.json")); }

class ContentTest : public ::testing::Test {
 protected:
  // Echo is a global setting. It is turned off because the refused inputs log errors on purpose,
  // and TearDown turns it on again for the tests that follow.
  void SetUp() override { eng::log::setEcho(false); }
  void TearDown() override { eng::log::setEcho(true); }
};

TEST_F(ContentTest, TheWeaponDefinitionsLoadAndCheck) {
  WeaponDataBase db;
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadWeaponDataBase(Weapons(), db, errors)) << (errors.empty() ? "" : errors[0]);
  ASSERT_EQ(db.DataBase.size(), 27u);
  EXPECT_TRUE(CheckWeaponDataBase(db).empty());
  // Covers all twenty weapons, definitions 0 to 19, and not just the pistols. A price changed in
  // weapons.json has to be changed here as well.
  const int pistolPrices[] = {300, 700, 2000, 4500, 6000, 1500, 3000, 5000, 7500, 10000, 4000, 6500, 7000, 14000, 20000, 2500, 5000, 10000, 20000, 25000};
  for (int i = 0; i < 20; ++i) {
    const Weapon& w = db.DataBase[std::size_t(i)];
    EXPECT_EQ(w.Price, pistolPrices[i]) << i;
    EXPECT_EQ(w.WeaponTypeE, WeaponTypeOfDefinition(i)) << i;
    EXPECT_GT(w.TempInMinute, 0);
  }
  // These enumerators are spelled with Cyrillic letters, so the same name typed in Latin letters
  // is a different identifier.
  EXPECT_EQ(db.DataBase[15].AutomatTypeE, Weapon::AutomatType::АК_47);
  EXPECT_EQ(db.DataBase[16].AutomatTypeE, Weapon::AutomatType::М4_А1);
  EXPECT_EQ(db.DataBase[20].WeaponName, "Medkit");
  // Supply prices exist twice, in weapons.json and in Costs::price, and the two have to be changed
  // together.
  for (int i = 20; i < 27; ++i) EXPECT_EQ(db.DataBase[std::size_t(i)].Price, Costs::price[std::size_t(i)]) << i;
}

TEST_F(ContentTest, TheSurvivorsLoadAndCheck) {
  std::vector<Hero> heroes;
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadHeroes(Heroes(), heroes, errors)) << (errors.empty() ? "" : errors[0]);
  ASSERT_EQ(heroes.size(), 9u);
  EXPECT_TRUE(heroes[0].active);
  for (std::size_t i = 1; i < 9; ++i) EXPECT_FALSE(heroes[i].active);
  // Survivors 0 to 2 start armed; the others do not.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(heroes[i].WeapID1 != 0 && heroes[i].WeapID2 != 0) << i;
  // A weapon ID of 0 means that the survivor carries nothing in that slot.
  for (std::size_t i = 3; i < 9; ++i) EXPECT_TRUE(heroes[i].WeapID1 == 0 && heroes[i].WeapID2 == 0) << i;
}

// Changes the first match only and works on a copy, so the good text can be reused for each case.
// The text must match the file to the space. The check for a match keeps an edited content file
// from quietly turning a bad case into valid data.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST_F(ContentTest, BadWeaponDataIsRefusedWithReasons) {
  const std::string good = Weapons();
  struct Case {
    const char* what;
    std::string text;
    const char* errorPart;
  };
  // Each case breaks one rule. In "weaker upgrade", for example, the row 2, 2, 3, 3, 4, 4 ends in
  // 3 instead, so level 5 falls below the 4 of level 4 and the message names level 4.
  const std::vector<Case> cases = {
      {"not JSON", "{", "not valid JSON"},
      {"no list", "{\"weapon\": []}", "array \"weapons\""},
      {"26 definitions", "{\"weapons\": []}", "not 27"},
      {"five levels", Replace(good, "[12, 13, 14, 16, 17, 18]", "[12, 13, 14, 16, 17]"), "AmmoCount must be an array of 6"},
      {"zero fire rate", Replace(good, "\"TempInMinute\": 240", "\"TempInMinute\": 0"), "TempInMinute 0"},
      {"wrong class", Replace(good, "\"WeaponTypeE\": \"Pistol\"", "\"WeaponTypeE\": \"Automat\""), "WeaponTypeE does not match"},
      {"unknown model", Replace(good, "\"PistolTypeE\": \"USP\"", "\"PistolTypeE\": \"Glock\""), "not a known value"},
      {"typo in a field", Replace(good, "\"MaxAmmo\": 96", "\"MaxAmo\": 96"), "unknown field \"MaxAmo\""},
      {"weaker upgrade", Replace(good, "[2, 2, 3, 3, 4, 4]", "[2, 2, 3, 3, 4, 3]"), "weaker than level 4"},
      {"string for a number", Replace(good, "\"Price\": 300", "\"Price\": \"300\""), "Price is not an integer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WeaponDataBase db;
    // One default entry serves as a marker. Had the loader cleared or filled the list before it
    // found the fault, the size would no longer be 1.
    db.DataBase.resize(1);
    std::vector<std::string> errors;
    eng::LogCapture log;
    EXPECT_FALSE(LoadWeaponDataBase(c.text, db, errors));
    EXPECT_EQ(db.DataBase.size(), 1u);  // left unchanged
    ASSERT_FALSE(errors.empty());
    bool found = false;
    // One damaged value may give several messages, so the expected one can stand anywhere in the
    // list.
    for (auto& e : errors) found = found || e.find(c.errorPart) != std::string::npos;
    EXPECT_TRUE(found) << errors[0];
    EXPECT_TRUE(log.containsSubstring("weapons.json: "));
  }
}

TEST_F(ContentTest, BadSurvivorDataIsRefusedWithReasons) {
  const std::string good = Heroes();
  struct Case {
    const char* what;
    std::string text;
    const char* errorPart;
  };
  // The position in the list fixes the index, so the fourth survivor must say 3. The changed name
  // uses a JSON escape: the file itself stays ASCII, and the name has to be checked after
  // decoding.
  const std::vector<Case> cases = {
      {"maxHealth 14", Replace(good, "\"health\": 13.0, \"maxHealth\": 13", "\"health\": 13.0, \"maxHealth\": 14"), "maxHealth is outside"},
      {"pistol as main weapon", Replace(good, "\"WeapID1\": 10500001", "\"WeapID1\": 10100001"), "WeapID1"},
      {"someone else's weapon", Replace(good, "\"WeapID2\": 10000001", "\"WeapID2\": 10000002"), "WeapID2"},
      {"defence 8", Replace(good, "\"defence\": 2", "\"defence\": 8"), "within 0..7"},
      {"one name", Replace(good, "[\"Jack\", \"\"]", "[\"Jack\"]"), "name must be an array of 2"},
      {"index out of order", Replace(good, "\"index\": 3", "\"index\": 4"), "index must be 3"},
      {"non-ASCII name", Replace(good, "\"Jack\"", "\"J\\u00e4ck\""), "readable ASCII"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Hero> heroes;
    std::vector<std::string> errors;
    EXPECT_FALSE(LoadHeroes(c.text, heroes, errors));
    // The list starts empty, so this shows that no survivors read before the fault are handed
    // over.
    EXPECT_TRUE(heroes.empty());
    bool found = false;
    for (auto& e : errors) found = found || e.find(c.errorPart) != std::string::npos;
    EXPECT_TRUE(found) << (errors.empty() ? "(none)" : errors[0]);
  }
}

TEST_F(ContentTest, GarbageNeverThrows) {
  // Besides wrong shapes, the texts hold numbers that do not fit: 1e400 is beyond a double, and
  // 18446744073709551615 is 2^64 - 1, beyond any signed 64-bit integer.
  for (const char* text : {"", "null", "[]", "{\"weapons\": [1, 2, 3]}", "{\"weapons\": [{\"index\": 1e400}]}", "{\"heroes\": [{}]}",
                           "{\"heroes\": [{\"index\": 18446744073709551615}]}", "{\"weapons\": [{\"AmmoCount\": [1,2,3,4,5,\"x\"]}]}"}) {
    WeaponDataBase db;
    std::vector<Hero> heroes;
    std::vector<std::string> errors;
    EXPECT_NO_THROW(LoadWeaponDataBase(text, db, errors)) << text;
    EXPECT_NO_THROW(LoadHeroes(text, heroes, errors)) << text;
    // Both loaders add to the same list, so one message from either of them satisfies this check.
    EXPECT_FALSE(errors.empty()) << text;
  }
}

}  // namespace
}  // namespace holdout
