/*
 * Drives the two converters between a progress record and its JSON text, ProgressToJson and
 * ProgressFromJson, in both directions. Records decoded from the binary fixtures or filled by hand
 * are written out, read back and compared, with floats compared by their bits. Damaged text goes
 * only through the reader, which has to return false, give a reason and leave the caller's record
 * as it was. The tests share no state, and each builds its own records and text.
 */
#include "game/core/save_json.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdlib>

#include "engine/core/random.hpp"
#include "game/core/core_test_util.hpp"
#include "game/core/nrbf.hpp"

namespace holdout {
namespace {

TEST(SaveJson, FixturesRoundTrip) {
  for (const char* name : test::kFixtures) {
    const auto r = nrbf::DecodeProgress(test::ReadBytes(test::SaveFixture(std::string(name) + ".dat")));
    ASSERT_TRUE(r.ok);
    const std::string text = ProgressToJson(r.progress);
    Progress back;
    std::string error;
    ASSERT_TRUE(ProgressFromJson(text, back, error)) << error;
    EXPECT_TRUE(SameRecord(back, r.progress)) << name;
    // Writing the record a second time has to give the same text, so a change of format or key
    // order in the round trip fails here even when the two records compare equal.
    EXPECT_EQ(ProgressToJson(back), text);
  }
}

TEST(SaveJson, UsesTheRecordsOwnNames) {
  Progress p;
  p.heroSave[0].health = 7.25f;
  p.stockIDs = {22300100};
  const std::string text = ProgressToJson(p);
  // The quotes are part of each search text, so only a whole key matches. 7.25 has an exact binary
  // form, so its short decimal text is predictable.
  for (const char* key : {"\"day\"", "\"level\"", "\"money\"", "\"CountUpgradableFence\"", "\"CountUpgradableGunShop\"", "\"CountUpgradableTraining\"",
                          "\"CountUpgradableWorkShop\"", "\"CountUpgradableLifeHouse\"", "\"CountUpgradableWareHouse\"", "\"heroSave\"", "\"stockIDs\"",
                          "\"index\"", "\"active\"", "\"health\": 7.25", "\"maxHealth\"", "\"heroLevel\"", "\"skill\"", "\"defence\"",
                          "\"stamina\"", "\"hunting\"", "[22300100]"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
  // Record 0 now holds 7.25, so this match comes from an untouched record. A zero is written with
  // its decimal point, and the edits in the refusal test search for exactly that form.
  EXPECT_NE(text.find("\"health\": 0.0"), std::string::npos);
}

TEST(SaveJson, EveryFloatReadsBackToItsBits) {
  eng::Random rng(4242);
  // The fixed patterns are the edges of the float format: both zeros, subnormals, the largest
  // finite values, the infinities and several NaNs. The random ones come from a fixed seed, so a
  // failure repeats.
  std::vector<std::uint32_t> patterns = {0x00000000, 0x80000000, 0x00000001, 0x80000001, 0x007fffff, 0x00800000, 0x7f7fffff, 0xff7fffff,
                                         0x3f800000, 0x3dcccccd, 0x42c80000, 0x7f800000, 0xff800000, 0x7fc00000, 0x7fc00001, 0xffffffff};
  for (int i = 0; i < 200000; ++i) patterns.push_back(std::uint32_t(rng.next()));
  Progress p;
  std::string error;
  for (std::size_t i = 0; i < patterns.size(); i += 9) {
    // One record carries nine patterns at a time. The clamp keeps a last, shorter group inside the
    // vector; with 16 + 200000 = 200016 = 9 * 22224 patterns the groups come out even.
    for (std::size_t k = 0; k < 9; ++k) p.heroSave[k].health = std::bit_cast<float>(patterns[std::min(i + k, patterns.size() - 1)]);
    Progress back;
    ASSERT_TRUE(ProgressFromJson(ProgressToJson(p), back, error)) << error;
    // Compared as integers, because as floats a NaN never equals itself and -0 equals +0.
    for (std::size_t k = 0; k < 9; ++k)
      ASSERT_EQ(std::bit_cast<std::uint32_t>(back.heroSave[k].health), std::bit_cast<std::uint32_t>(p.heroSave[k].health));
  }
}

TEST(SaveJson, BadInputIsRefusedWithAReason) {
  Progress good;
  const std::string text = ProgressToJson(good);
  // Only the first match is replaced, so an edit of a hero's member lands in heroSave[0]. A
  // fragment that isn't found fails the test instead of quietly passing on unchanged text.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = text;
    auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  };
  struct Case {
    std::string text;
    const char* errorPart;
  };
  // The integer cases lie one step outside the 32-bit range at either end. 1e39 is a valid JSON
  // number but exceeds the largest float, about 3.4e38. The last case cuts a whole record with its
  // comma, so the text stays valid JSON and only the count is wrong.
  const std::vector<Case> cases = {
      {"", "not valid JSON"},
      {"[]", "not a JSON object"},
      {with("\"day\": 0", "\"day\": 1.5"), "day is not a 32-bit integer"},
      {with("\"day\": 0", "\"day\": 2147483648"), "day is not a 32-bit integer"},
      {with("\"money\": 0", "\"money\": -2147483649"), "money is not a 32-bit integer"},
      {with("\"day\": 0,", ""), "day is missing"},
      {with("\"day\": 0", "\"dya\": 0"), "dya is not a member"},
      {with("\"active\": false", "\"active\": 0"), "heroSave[0].active is not true or false"},
      {with("\"health\": 0.0", "\"health\": \"x\""), "heroSave[0].health is not a number"},
      {with("\"health\": 0.0", "\"health\": 1e39"), "outside the 32-bit float range"},
      {with("\"stockIDs\": []", "\"stockIDs\": [1, \"2\"]"), "stockIDs[1]"},
      {with("\"stockIDs\": []", "\"stockIDs\": {}"), "stockIDs is missing or not an array"},
      {with("{\"index\": 0, \"active\": false, \"health\": 0.0, \"maxHealth\": 0, \"heroLevel\": 0, \"skill\": 0, \"defence\": 0, \"stamina\": 0, "
            "\"hunting\": 0},\n",
            ""),
       "8 records"},
  };
  for (const auto& c : cases) {
    Progress out;
    // Several cases hold a valid day of 0 ahead of the faulty member, so a reader that filled the
    // record as it went would turn this 77 into 0.
    out.day = 77;
    std::string error;
    EXPECT_FALSE(ProgressFromJson(c.text, out, error)) << c.text;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    EXPECT_EQ(out.day, 77);
  }
  Progress out;
  std::string error;
  // JSON has no NaN, so such a float travels as a string with its bits in hex. Any other string,
  // like the "x" above, is refused.
  ASSERT_TRUE(ProgressFromJson(with("\"health\": 0.0", "\"health\": \"bits:7fc00001\""), out, error)) << error;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(out.heroSave[0].health), 0x7fc00001u);
}

}  // namespace
}  // namespace holdout
