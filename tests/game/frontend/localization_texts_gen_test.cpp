// The text table's build step: what it writes and what makes it fail the build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  // The raw result of std::system, not a decoded exit code, so tests compare it with zero and
  // nothing else.
  int status;
  std::string errors;
};

class TextsGenTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::makeTempDir("holdout-texts"); }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Creates no folders: a name such as "tables/x.tsv" needs its folder made first, or the write is
  // lost without an error.
  void write(const std::string& name, const std::string& content) { std::ofstream(fs::path(dir_) / name, std::ios::binary) << content; }
  std::string read(const std::string& name) {
    std::ifstream in(fs::path(dir_) / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Runs the built tool with the table, the required list and the output folder, in that order;
  // extra is appended as further arguments and must bring its own quotes. Error output goes to a
  // file, which is read once the tool has ended.
  ToolRun run(const std::string& extra = "") {
    std::string tool = std::string(HOLDOUT_BINARY_DIR) + "/texts_gen";
    std::string cmd = "'" + tool + "' '" + dir_ + "/texts.tsv' '" + dir_ + "/required.txt' '" + dir_ + "/out' " + extra +
                      " 2> '" + dir_ + "/errors.txt'";
    int rc = std::system(cmd.c_str());
    return {rc, read("errors.txt")};
  }
  std::string dir_;
};

TEST_F(TextsGenTest, WritesOneItemsFilePerLanguageWithEscapesResolved) {
  write("texts.tsv",
        "# comment\nID\tEN\tRU\n\"\"\t\t\nBack\tBack\tНазад\nQuote\tSay \"hi\"\\nthen go\tСкажи \"привет\"\\tи иди\n");
  write("required.txt", "\"\"\nBack\n");
  write("EN.json", R"({"languageCode":"EN","encoding":1})");
  ASSERT_EQ(run("'" + dir_ + "/EN.json'").status, 0) << read("errors.txt");
  auto en = nlohmann::json::parse(read("out/LocalizationTexts/EN"));
  auto ru = nlohmann::json::parse(read("out/LocalizationTexts/RU"));
  // Three rows give three items in table order; the comment and the header line give none.
  ASSERT_EQ(en["Items"].size(), 3u);
  EXPECT_EQ(en["Items"][0], (nlohmann::json{{"ID", ""}, {"text", ""}}));
  EXPECT_EQ(ru["Items"][1], (nlohmann::json{{"ID", "Back"}, {"text", "Назад"}}));
  EXPECT_EQ(en["Items"][2]["text"], "Say \"hi\"\nthen go");
  EXPECT_EQ(ru["Items"][2]["text"], "Скажи \"привет\"\tи иди");
  // The pack file passed as an extra argument must appear in the output beside the texts.
  EXPECT_EQ(nlohmann::json::parse(read("out/LocalizationPacks/EN.json"))["languageCode"], "EN");
}

TEST_F(TextsGenTest, AFolderJoinsEveryTableAndEveryRequiredList) {
  fs::create_directories(fs::path(dir_) / "tables");
  write("tables/a_menu.tsv", "ID\tEN\tRU\nBack\tBack\tНазад\n");
  write("tables/b_camp.tsv", "ID\tEN\tRU\nUpgrade\tUpgrade\tУлучшить\n");
  write("tables/required_menu.txt", "Back\n");
  write("tables/required_camp.txt", "Upgrade\n");
  write("tables/notes.txt", "NotAKey\n");  // not a required list: its name says so
  std::string tool = std::string(HOLDOUT_BINARY_DIR) + "/texts_gen";
  // The same folder serves as table source and as source of required lists, so the tool must tell
  // them apart by file name.
  std::string cmd = "'" + tool + "' '" + dir_ + "/tables' '" + dir_ + "/tables' '" + dir_ + "/out' 2> '" + dir_ + "/errors.txt'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read("errors.txt");
  auto en = nlohmann::json::parse(read("out/LocalizationTexts/EN"));
  ASSERT_EQ(en["Items"].size(), 2u);
  EXPECT_EQ(en["Items"][0]["ID"], "Back");
  EXPECT_EQ(en["Items"][1]["ID"], "Upgrade");

  // Adds two faults at once: a key already held by a_menu.tsv, and a required key that no table
  // has. Both must be reported by the same run, so the tool may not stop at the first.
  write("tables/c_hud.tsv", "ID\tEN\tRU\nBack\tReturn\tВернуться\n");
  write("tables/required_hud.txt", "Pause\n");
  // Repeats the earlier command; the redirection replaces errors.txt, so the messages below belong
  // to this run.
  EXPECT_NE(std::system(cmd.c_str()), 0);
  EXPECT_NE(read("errors.txt").find("appears twice"), std::string::npos) << read("errors.txt");
  EXPECT_NE(read("errors.txt").find("\"Pause\""), std::string::npos) << read("errors.txt");
}

struct BadTable {
  const char* name;
  const char* table;
  const char* required;
  // A part of the expected error output, enough to show that the build failed for this reason and
  // not for another.
  const char* message;
};

void PrintTo(const BadTable& t, std::ostream* os) { *os << t.name; }

class TextsGenRejects : public TextsGenTest, public ::testing::WithParamInterface<BadTable> {};

TEST_P(TextsGenRejects, FailsTheBuildWithTheReason) {
  write("texts.tsv", GetParam().table);
  write("required.txt", GetParam().required);
  auto r = run();
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.errors.find(GetParam().message), std::string::npos) << r.errors;
}

// RussianTextMissing ends its row with a tab, so it has three cells with the last one empty,
// whereas CellMissing has two cells under a header of three. UnknownEscape puts a backslash and c
// into the file.
INSTANTIATE_TEST_SUITE_P(
    Tables, TextsGenRejects,
    ::testing::Values(BadTable{"RequiredKeyMissing", "ID\tEN\tRU\nBack\tBack\tНазад\n", "Back\nEXIT\n", "\"EXIT\""},
                      BadTable{"EmptyKeyMissing", "ID\tEN\tRU\nBack\tBack\tНазад\n", "\"\"\n", "\"\""},
                      BadTable{"RussianTextMissing", "ID\tEN\tRU\nBack\tBack\t\n", "", "has no RU text"},
                      BadTable{"KeyTwice", "ID\tEN\tRU\nBack\tBack\tНазад\nBack\tBack\tНазад\n", "", "appears twice"},
                      BadTable{"CellMissing", "ID\tEN\tRU\nBack\tBack\n", "", "expected 3 cells"},
                      BadTable{"UnknownEscape", "ID\tEN\tRU\nBack\tBa\\ck\tНазад\n", "", "unknown escape"},
                      BadTable{"NoEnglish", "ID\tRU\nBack\tНазад\n", "", "needs an EN column"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
