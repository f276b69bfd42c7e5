/*
 * Runs CheckProgress on save records held in memory and compares what it leaves behind with a
 * hand-written expectation. Table rows start from one good record, damage a copy, and state the
 * repaired record as a second edit of another copy. CheckProgress changes the record in place and
 * returns lines describing its repairs, so the tests look at the record, the returned lines and
 * the log together. The last test feeds repaired fixture records through the checks a second time.
 */
#include "game/core/save_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "game/core/core_test_util.hpp"

namespace holdout {
namespace {

// Baseline for the table, so it must pass the checks untouched; otherwise rows would report
// repairs they did not cause. Fields not set here keep Progress's defaults, and rows that expect
// index, stamina or skill to return to 0 rely on that.
Progress Good() {
  Progress p;
  p.day = 5;
  p.level = 3;
  p.money = 1200;
  p.CountUpgradableWareHouse = 4;
  // All heroes get the same values, so a row may damage any index and expect the same limits.
  for (auto& h : p.heroSave) {
    h.active = true;
    h.maxHealth = 10;
    h.health = 6.5f;
    h.heroLevel = 2;
    // 7 is the highest value kept: the row that sets 8 is brought back to 7, which is why its
    // expect step does nothing.
    h.defence = 7;
  }
  // Order matters, since rows address entries by position: two weapons, then two supplies.
  // 10505009 reads as 1 (weapon), 05 (definition), 05 (level), 009 (owner); 22300100 as 2
  // (supply), 23 (definition), 00100 (amount).
  p.stockIDs = {10000001, 10505009, 22300100, 22699999};
  return p;
}

struct Case {
  const char* what;
  std::function<void(Progress&)> damage;
  // An empty function means the repair leads back to Good(), as when a bad ID is dropped.
  std::function<void(Progress&)> expect;  // applied to Good() gives what the checks must produce
  const char* logLine;                    // one of the lines written, "" for none
};

TEST(SaveChecks, AGoodRecordIsLeftAlone) {
  eng::log::setEcho(false);
  Progress p = Good();
  EXPECT_TRUE(CheckProgress(p).empty());
  EXPECT_TRUE(SameRecord(p, Good()));
}

TEST(SaveChecks, Table) {
  eng::log::setEcho(false);
  // Static, so the captureless lambdas in the rows can use both values.
  static constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Rows sit on both sides of a limit where they can: level 12 becomes 11, while 11 stays. Repairs
  // can combine within one ID: 10007999 has level 7 and owner 999, and becomes 10005000, level 5
  // in the warehouse.
  const std::vector<Case> cases = {
      {"negative day", [](Progress& p) { p.day = -1; }, [](Progress& p) { p.day = 0; }, "Save check: day -1 -> 0"},
      {"negative money", [](Progress& p) { p.money = -5; }, [](Progress& p) { p.money = 0; }, "Save check: money -5 -> 0"},
      {"level 12", [](Progress& p) { p.level = 12; }, [](Progress& p) { p.level = 11; }, "Save check: level 12 -> 11"},
      {"level 11 stays", [](Progress& p) { p.level = 11; }, [](Progress& p) { p.level = 11; }, ""},
      {"fence 5", [](Progress& p) { p.CountUpgradableFence = 5; }, [](Progress& p) { p.CountUpgradableFence = 4; },
       "Save check: CountUpgradableFence 5 -> 4"},
      {"warehouse -1", [](Progress& p) { p.CountUpgradableWareHouse = -1; }, [](Progress& p) { p.CountUpgradableWareHouse = 0; },
       "Save check: CountUpgradableWareHouse -1 -> 0"},
      {"training huge", [](Progress& p) { p.CountUpgradableTraining = 1 << 30; }, [](Progress& p) { p.CountUpgradableTraining = 4; }, ""},
      {"index filled", [](Progress& p) { p.heroSave[1].index = 3; }, [](Progress&) {}, "Save check: heroSave[1].index 3 -> 0"},
      {"defence 8", [](Progress& p) { p.heroSave[0].defence = 8; }, [](Progress&) {}, "Save check: heroSave[0].defence 8 -> 7"},
      {"stamina -2", [](Progress& p) { p.heroSave[3].stamina = -2; }, [](Progress&) {}, "Save check: heroSave[3].stamina -2 -> 0"},
      {"hunting 16", [](Progress& p) { p.heroSave[8].hunting = 16; }, [](Progress& p) { p.heroSave[8].hunting = 7; },
       "Save check: heroSave[8].hunting 16 -> 7"},
      {"negative skill points", [](Progress& p) { p.heroSave[2].skill = -1; }, [](Progress&) {}, "Save check: heroSave[2].skill -1 -> 0"},
      {"negative level", [](Progress& p) { p.heroSave[2].heroLevel = -4; }, [](Progress& p) { p.heroSave[2].heroLevel = 0; }, ""},
      {"maxHealth 100", [](Progress& p) { p.heroSave[4].maxHealth = 100; }, [](Progress& p) { p.heroSave[4].maxHealth = 13; },
       "Save check: heroSave[4].maxHealth 100 -> 13"},
      {"health above max", [](Progress& p) { p.heroSave[5].health = 12.5f; }, [](Progress& p) { p.heroSave[5].health = 10; },
       "Save check: heroSave[5].health 12.5 -> 10"},
      {"negative health", [](Progress& p) { p.heroSave[5].health = -0.5f; }, [](Progress& p) { p.heroSave[5].health = 0; },
       "Save check: heroSave[5].health -0.5 -> 0"},
      {"NaN health", [](Progress& p) { p.heroSave[6].health = nan; }, [](Progress& p) { p.heroSave[6].health = 10; },
       "Save check: heroSave[6].health nan -> 10"},
      {"infinite health", [](Progress& p) { p.heroSave[6].health = inf; }, [](Progress& p) { p.heroSave[6].health = 10; }, ""},
      {"health 0 stays (dead)", [](Progress& p) { p.heroSave[6].health = 0; }, [](Progress& p) { p.heroSave[6].health = 0; }, ""},
      {"ID of kind class 3", [](Progress& p) { p.stockIDs.insert(p.stockIDs.begin() + 1, 31234567); }, [](Progress&) {},
       "Save check: dropped malformed item ID 31234567"},
      {"ID of kind class 0", [](Progress& p) { p.stockIDs.push_back(5000); }, [](Progress&) {}, "Save check: dropped malformed item ID 5000"},
      {"negative ID", [](Progress& p) { p.stockIDs.push_back(-10000001); }, [](Progress&) {}, "Save check: dropped malformed item ID -10000001"},
      {"weapon definition 20", [](Progress& p) { p.stockIDs.push_back(12000000); }, [](Progress&) {}, "Save check: dropped malformed item ID 12000000"},
      {"supply definition 19", [](Progress& p) { p.stockIDs.push_back(21900010); }, [](Progress&) {}, "Save check: dropped malformed item ID 21900010"},
      {"supply definition 27", [](Progress& p) { p.stockIDs.push_back(22700010); }, [](Progress&) {}, "Save check: dropped malformed item ID 22700010"},
      {"weapon level 6", [](Progress& p) { p.stockIDs[0] = 10006001; }, [](Progress& p) { p.stockIDs[0] = 10005001; },
       "Save check: stockIDs[0] 10006001 -> 10005001 (weapon level 6 -> 5)"},
      {"weapon level 99", [](Progress& p) { p.stockIDs[1] = 10599009; }, [](Progress& p) { p.stockIDs[1] = 10505009; }, ""},
      {"weapon level 5 stays", [](Progress& p) { p.stockIDs[1] = 10505009; }, [](Progress&) {}, ""},
      {"owner 10", [](Progress& p) { p.stockIDs[0] = 10000010; }, [](Progress& p) { p.stockIDs[0] = 10000000; },
       "Save check: stockIDs[0] 10000010 -> 10000000 (owner 10 -> warehouse)"},
      {"owner 999 and level 7", [](Progress& p) { p.stockIDs[0] = 10007999; }, [](Progress& p) { p.stockIDs[0] = 10005000; }, ""},
      {"owner 9 stays", [](Progress& p) { p.stockIDs[0] = 10000009; }, [](Progress& p) { p.stockIDs[0] = 10000009; }, ""},
      {"empty supply", [](Progress& p) { p.stockIDs[2] = 22300000; }, [](Progress& p) { p.stockIDs.erase(p.stockIDs.begin() + 2); },
       "Save check: dropped empty supply 22300000"},
      {"supply 99999 stays", [](Progress& p) { p.stockIDs[3] = 22699999; }, [](Progress&) {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Progress p = Good();
    c.damage(p);
    // Taken after the damage, because CheckProgress overwrites p.
    const Progress before = p;
    Progress want = Good();
    c.expect(want);
    // A new capture for each row, opened before the check, keeps the line count below to that row
    // alone.
    eng::LogCapture log;
    const auto lines = CheckProgress(p);
    // Compares whole records, so a repair that also disturbs another field fails too.
    EXPECT_TRUE(SameRecord(p, want));
    // Lines must be returned exactly when something changed. Level 11 differs from Good() but is
    // left alone, so both sides are true; level 12 is changed, so both are false.
    EXPECT_EQ(lines.empty(), SameRecord(before, p));
    // Rows without a log line have still had their record compared above.
    if (std::string(c.logLine).empty()) continue;
    EXPECT_TRUE(log.contains(c.logLine)) << (lines.empty() ? "(no lines)" : lines[0]);
    EXPECT_EQ(lines.size(), log.lines().size());
  }
}

TEST(SaveChecks, CheckedRecordsPassAgainUnchanged) {
  eng::log::setEcho(false);
  for (const char* name : test::kFixtures) {
    Progress p = test::ParseExpected(test::ReadText(test::SaveFixture(std::string(name) + ".expected.txt")));
    // The result is ignored because a fixture may need repairs; only the second pass has to be
    // silent.
    CheckProgress(p);
    Progress again = p;
    EXPECT_TRUE(CheckProgress(again).empty()) << name;
    EXPECT_TRUE(SameRecord(again, p));
  }
}

}  // namespace
}  // namespace holdout
