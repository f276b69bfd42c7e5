/*
 * Drives the localisation manager from outside and checks what it chose, returned, stored in the
 * preferences and logged. Most tests use the shared fixture: they set the system language, the
 * stored "Language" preference or a content folder first, and then make the first lm() call, which
 * sets the manager up from that state. Calling Reset and then lm() again stands for a later start
 * of the app, since the preferences stay. The suites run from the choice of language through
 * lookups and the baked texts to broken content. The last ones cover text encodings and the bare
 * decoding functions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "localization_test_util.hpp"

using holdout::LanguageCodeFromSystemLanguage;
using holdout::LocalizationManager;
using localization_testing::LocalizationTest;

namespace {

// Builds the text that GetText gives for a key it lacks: the manager's own prefix, then the key
// unchanged.
std::string placeholder(const std::string& key) { return std::string(LocalizationManager::kPlaceholder) + key; }

// Writes each UTF-16 code unit low byte first, so u'A' (0x0041) becomes 41 00. Surrogate pairs
// need no special care because the input already holds them as two units.
std::string utf16le(const std::u16string& s, bool bom) {
  std::string out = bom ? std::string("\xFF\xFE", 2) : std::string();
  for (char16_t c : s) {
    out += char(c & 0xFF);
    out += char(c >> 8);
  }
  return out;
}

}  // namespace

// ---- Choosing the language -------------------------------------------------------------------

struct ChoiceCase {
  const char* system;
  const char* stored;  // nullptr: no "Language" key yet
  // Compared with the current pack, with the pack at the current index and with the stored
  // preference, so one value pins all three.
  const char* expected;
  const char* error;  // nullptr: no error expected
};

// GoogleTest finds this overload by argument type and uses it to print the parameter in test names
// and failures; "-" stands for a preference that was not stored.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.system << "/" << (c.stored ? c.stored : "-"); }

class LanguageChoiceTest : public LocalizationTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LanguageChoiceTest, PicksTheRememberedOrTheSystemLanguageAndRemembersWhatItSetUp) {
  const auto& c = GetParam();
  systemLanguage(c.system);
  // Both inputs must be in place before the first lm() below, because the choice is made while the
  // manager is set up.
  if (c.stored) engine().prefs().setString("Language", c.stored);
  auto& m = lm();
  ASSERT_NE(m.currentLanguage, nullptr);
  EXPECT_EQ(m.currentLanguage->languageCode, c.expected);
  // The pointer and the index are separate records of the same choice, and the next-language
  // button depends on the index.
  EXPECT_EQ(m.langPacks[std::size_t(m.currentLangID)].languageCode, c.expected);
  // A fallback is stored as well: German without a stored code leaves "EN" behind, not "DE".
  EXPECT_EQ(storedLanguage(), c.expected);
  if (c.error) {
    EXPECT_TRUE(logs->contains(c.error));
  } else {
    // Searches without a code, so a failed attempt at any pack breaks the case even if the final
    // language is right.
    EXPECT_FALSE(logs->containsSubstring("Language pack not found"));
  }
}

// A stored code beats the system language, and a stored code without a pack leads to EN, not back
// to the system: Russian with "FR" ends at EN. German logs an error because it maps to DE, which
// has no baked pack, while ChineseSimplified maps straight to EN and so logs nothing.
INSTANTIATE_TEST_SUITE_P(
    BakedPacks, LanguageChoiceTest,
    ::testing::Values(ChoiceCase{"Russian", nullptr, "RU", nullptr}, ChoiceCase{"English", nullptr, "EN", nullptr},
                      ChoiceCase{"German", nullptr, "EN", "(Localization) Language pack not found: DE"},
                      ChoiceCase{"ChineseSimplified", nullptr, "EN", nullptr},
                      ChoiceCase{"Russian", "EN", "EN", nullptr}, ChoiceCase{"English", "RU", "RU", nullptr},
                      ChoiceCase{"Russian", "FR", "EN", "(Localization) Language pack not found: FR"},
                      // Codes are matched exactly, as they are stored.
                      ChoiceCase{"English", "ru", "EN", "(Localization) Language pack not found: ru"}));

// Names are matched whole and with their case: "russian" falls to EN although "Russian" gives RU.
// Both spellings of Serbo-Croatian must give the same code. The name is streamed into the message
// because a failing EXPECT does not stop the loop.
TEST(LanguageCodes, FollowTheSystemLanguageWithEnglishForAnythingUnknown) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"English", "EN"},  {"Russian", "RU"},       {"German", "DE"},   {"Belarusian", "BY"},
      {"Hebrew", "IW"},   {"Indonesian", "IN"},    {"Serbo-Croatian", "SH"}, {"SerboCroatian", "SH"},
      {"Ukrainian", "UK"}, {"Chinese", "ZH"},      {"ChineseSimplified", "EN"}, {"ChineseTraditional", "EN"},
      {"Unknown", "EN"},  {"", "EN"},              {"russian", "EN"}};
  for (const auto& [name, code] : cases) EXPECT_EQ(LanguageCodeFromSystemLanguage(name), code) << name;
}

TEST_F(LocalizationTest, AGermanFirstStartFallsBackOnceAndLaterStartsGoStraightToEnglish) {
  systemLanguage("German");
  lm();
  EXPECT_EQ(logs->count("(Localization) Language pack not found: DE"), 1u);
  // Drops the manager but leaves the preferences, where the first start stored "EN". The next
  // start finds that code and has no reason to try DE again.
  LocalizationManager::Reset();
  // Without this the message from the first start would still be in the log and fail the last
  // check.
  logs->clear();
  lm();
  EXPECT_EQ(lm().currentLanguage->languageCode, "EN");
  EXPECT_FALSE(logs->containsSubstring("Language pack not found"));
}

TEST_F(LocalizationTest, TheLanguageButtonCyclesThroughThePacksInFolderOrder) {
  systemLanguage("Russian");
  auto& m = lm();
  ASSERT_EQ(m.langPacks.size(), 2u);
  EXPECT_EQ(m.langPacks[0].languageCode, "EN");
  EXPECT_EQ(m.langPacks[1].languageCode, "RU");
  // RU sits at index 1 of 2, so this step wraps round to index 0, EN; the second call moves on to
  // index 1 again.
  m.LoadNextLanguage();
  EXPECT_EQ(m.currentLanguage->languageCode, "EN");
  EXPECT_EQ(storedLanguage(), "EN");
  // This key reads the same in English as its own name, so the Russian lookup further down is what
  // proves that the table was exchanged.
  EXPECT_EQ(m.GetText("Back"), "Back");
  m.LoadNextLanguage();
  EXPECT_EQ(storedLanguage(), "RU");
  EXPECT_EQ(m.GetText("Back"), "Назад");
}

TEST_F(LocalizationTest, ASetUpByAMissingIndexChangesNothing) {
  systemLanguage("Russian");
  auto& m = lm();
  int raised = 0;
  // Added after lm() has set the language up, so the counter sees just what the bad call below
  // raises.
  m.DoUpdateLang.add([&] { ++raised; });
  // With two baked packs the valid indexes are 0 and 1. A refused index must leave the current
  // pack alone and must not tell listeners of a change.
  m.SetupLocalization(7);
  EXPECT_TRUE(logs->contains("(Localization) Language pack not found"));
  EXPECT_EQ(m.currentLanguage->languageCode, "RU");
  EXPECT_EQ(raised, 0);
}

// ---- Lookups ----------------------------------------------------------------------------------

TEST_F(LocalizationTest, AMissingKeyGivesThePlaceholderAndAWarning) {
  systemLanguage("English");
  EXPECT_FALSE(lm().IsKeyExist("NoSuchKey"));
  // Spelled out in full instead of using placeholder(), so a change to the prefix itself is
  // noticed here.
  EXPECT_EQ(lm().GetText("NoSuchKey"), "(Localization) no loc was found: NoSuchKey");
  // The logged line is worded differently from the returned text, so each is pinned on its own.
  EXPECT_TRUE(logs->contains("(Localization) no localization was font: NoSuchKey"));
  // Keys are case-sensitive.
  EXPECT_EQ(lm().GetText("back"), placeholder("back"));
}

TEST_F(LocalizationTest, ItemNamesTranslateThroughTheCoreServices) {
  systemLanguage("Russian");
  // Fills the CoreServices::localize hook, which lets core code translate names without knowing
  // the manager; the fixture's TearDown clears the hook again.
  holdout::InstallLocalizationServices();
  ASSERT_TRUE(holdout::CoreServices::localize);
  // The expected text is spelled with Cyrillic letters that look like the Latin ones of the key,
  // so the two strings differ in their bytes.
  EXPECT_EQ(holdout::CoreServices::localize("AK-47"), std::optional<std::string>("АК-47"));
  EXPECT_EQ(holdout::CoreServices::localize("PROVISION"), std::optional<std::string>("Провизия"));
  // A name that is no key stays the item's own name, so no placeholder may come back.
  EXPECT_EQ(holdout::CoreServices::localize("Rusty pipe"), std::nullopt);
}

// ---- The baked texts --------------------------------------------------------------------------

TEST_F(LocalizationTest, EveryRequiredKeyHasARealTextInBothBakedLanguages) {
  std::vector<std::string> keys;
  for (const auto& e : std::filesystem::directory_iterator(std::string(HOLDOUT_SOURCE_DIR) + "/content/texts")) {
    const auto name = e.path().filename().string();
    // rfind with position 0 can match at the start of the name only, which makes this a prefix
    // test: required*.txt is read and other files are passed over.
    if (name.rfind("required", 0) != 0 || e.path().extension() != ".txt") continue;
    std::ifstream in(e.path());
    // A list that cannot be opened must stop the test, or its keys would silently go unchecked.
    ASSERT_TRUE(in);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') keys.push_back(line == "\"\"" ? std::string() : line);
  }
  // Guards the loops below, which would pass without checking anything if no list were found.
  ASSERT_GT(keys.size(), 80u);
  for (const char* code : {"EN", "RU"}) {
    engine().prefs().setString("Language", code);
    // The manager reads the stored code during setup, so it has to be dropped for each language.
    LocalizationManager::Reset();
    auto& m = lm();
    ASSERT_EQ(m.currentLanguage->languageCode, code);
    for (const auto& key : keys) {
      EXPECT_TRUE(m.IsKeyExist(key)) << code << " lacks \"" << key << "\"";
      // The empty key is a real entry whose text is empty, so it has to exist but is exempt from
      // the non-empty rule.
      if (!key.empty()) {
        EXPECT_FALSE(m.GetText(key).empty()) << code << " " << key;
      }
    }
    EXPECT_EQ(m.GetText(""), "");
  }
  // The log is not cleared between the two languages, so this covers both setups and all lookups
  // made above.
  EXPECT_FALSE(logs->containsSubstring("(Localization)"));
}

TEST_F(LocalizationTest, TheBakedTextFilesHoldExactlyItemsWithIdAndText) {
  for (const char* code : {"EN", "RU"}) {
    auto text = engine().resources().readText(std::string("Localization/LocalizationTexts/") + code);
    ASSERT_TRUE(text) << code;
    auto doc = nlohmann::json::parse(*text);
    // Counts before indexing, because operator[] on a non-const JSON object adds the key it is
    // asked for.
    ASSERT_EQ(doc.size(), 1u);
    ASSERT_TRUE(doc["Items"].is_array());
    std::set<std::string> ids;
    for (const auto& item : doc["Items"]) {
      // Exactly two members, which the next two checks show to be ID and text, so an extra field
      // in an entry fails here.
      ASSERT_EQ(item.size(), 2u);
      ASSERT_TRUE(item["ID"].is_string());
      ASSERT_TRUE(item["text"].is_string());
      // insert() reports false in second when the ID is already in the set, which is how a
      // repeated key is caught.
      EXPECT_TRUE(ids.insert(item["ID"].get<std::string>()).second) << "repeated " << item["ID"];
    }
    EXPECT_GT(ids.size(), 180u);
  }
}

TEST_F(LocalizationTest, RussianTextsAreRussianAndThePrivacyPolicyIsWhole) {
  engine().prefs().setString("Language", "RU");
  auto& m = lm();
  EXPECT_EQ(m.GetText("Upgrade"), "Улучшить");
  EXPECT_EQ(m.GetText("WAREHOUSE"), "Склад");
  EXPECT_EQ(m.GetText("Jack"), "Джек");
  auto policy = m.GetText("PrivacyPolicyLong");
  // size() counts bytes, and a Cyrillic letter takes two in UTF-8, so the bound stands for roughly
  // 750 letters or more.
  EXPECT_GT(policy.size(), 1500u);
  EXPECT_NE(policy.find('\n'), std::string::npos);
  // A backslash followed by n would show up on screen as those two characters; the check above
  // wants a real line break instead.
  EXPECT_EQ(policy.find("\\n"), std::string::npos);
}

// ---- Rollback and broken content --------------------------------------------------------------

TEST_F(LocalizationTest, APackWithoutItsOwnFileUsesTheRollbackLanguagesTexts) {
  ownContent();
  writePack("EN", 1);
  // DE names EN as its rollback and gets no text file of its own. The texts then come from EN
  // while the current and the stored language stay DE.
  writePack("DE", 1, "EN");
  writeTexts("EN", R"({"Items":[{"ID":"Back","text":"Back"}]})");
  engine().prefs().setString("Language", "DE");
  auto& m = lm();
  EXPECT_TRUE(logs->contains("loc file not found, loading default"));
  EXPECT_EQ(m.currentLanguage->languageCode, "DE");
  EXPECT_EQ(storedLanguage(), "DE");
  EXPECT_EQ(m.GetText("Back"), "Back");
}

TEST_F(LocalizationTest, APackWhoseRollbackFileIsMissingTooRunsWithAnEmptyTable) {
  ownContent();
  // EN is its own rollback here and no text file is written at all, so the second attempt fails
  // too. The pack is still selected, and lookups answer with placeholders.
  writePack("EN", 1, "EN");
  systemLanguage("English");
  auto& m = lm();
  EXPECT_TRUE(logs->contains("rollback loc file not found"));
  EXPECT_EQ(m.currentLanguage->languageCode, "EN");
  EXPECT_EQ(m.GetText("Back"), placeholder("Back"));
}

struct BrokenPacksCase {
  const char* name;
  // Packs written for the case, each with a valid text file, so a failed lookup cannot be blamed
  // on missing texts.
  std::vector<const char*> packs;
  const char* systemLanguage;
};

void PrintTo(const BrokenPacksCase& c, std::ostream* os) { *os << c.name; }

class BrokenPacksTest : public LocalizationTest, public ::testing::WithParamInterface<BrokenPacksCase> {};

TEST_P(BrokenPacksTest, WithoutAUsablePackLookupsGivePlaceholdersAndNothingFails) {
  ownContent();
  for (const char* code : GetParam().packs) {
    writePack(code, 1);
    writeTexts(code, R"({"Items":[{"ID":"Back","text":"x"}]})");
  }
  // A pack that cannot be parsed must be logged and passed over without stopping the setup.
  writeFile("Localization/LocalizationPacks/broken.json", "{not json");
  systemLanguage(GetParam().systemLanguage);
  auto& m = lm();
  // Neither case has an EN pack, which is the last resort. A German system tries DE, then EN, and
  // does not settle for the RU pack that is there.
  EXPECT_EQ(m.currentLanguage, nullptr);
  EXPECT_EQ(m.GetText("Back"), placeholder("Back"));
  EXPECT_TRUE(logs->contains("(Localization) Current language pack not setup"));
  EXPECT_TRUE(logs->contains("(Localization) Language pack not found: EN"));
  EXPECT_TRUE(logs->containsSubstring("language pack is not valid JSON"));
  // Fonts must be available even while no pack is selected.
  EXPECT_FALSE(m.GetFont("DejaVu Sans").empty());
  m.LoadNextLanguage();
  // The button recovers from the missing choice by taking the first pack, RU in the second case.
  // With no packs nothing may be stored, so the reader's default "<absent>" comes back.
  EXPECT_EQ(storedLanguage(), GetParam().packs.empty() ? "<absent>" : GetParam().packs[0]);
}

INSTANTIATE_TEST_SUITE_P(Packs, BrokenPacksTest,
                         ::testing::Values(BrokenPacksCase{"NoPacksAtAll", {}, "English"},
                                           BrokenPacksCase{"DefaultMissing", {"RU"}, "German"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextFileCase {
  const char* name;
  // Written to disk byte for byte, so it may be cut off or malformed on purpose.
  std::string content;
  std::vector<std::pair<const char*, const char*>> expected;  // key, text; nullptr text: absent
  const char* log;                                           // a line that must be logged
};

void PrintTo(const TextFileCase& c, std::ostream* os) { *os << c.name; }

class TextFileTest : public LocalizationTest, public ::testing::WithParamInterface<TextFileCase> {};

TEST_P(TextFileTest, ReadsWhatItCanAndLogsTheRest) {
  const auto& c = GetParam();
  ownContent();
  writePack("EN", 1);
  writeTexts("EN", c.content);
  systemLanguage("English");
  auto& m = lm();
  // Bad texts must not cost the pack its selection, which holds even for a file that cannot be
  // parsed.
  ASSERT_NE(m.currentLanguage, nullptr);
  for (const auto& [key, text] : c.expected) {
    // Absent and empty are different results: "Bare" has no text field yet exists with the text
    // "", while a null here demands that the key is not in the table.
    if (text) {
      EXPECT_EQ(m.GetText(key), text) << key;
    } else {
      EXPECT_FALSE(m.IsKeyExist(key)) << key;
    }
  }
  if (c.log) {
    EXPECT_TRUE(logs->containsSubstring(c.log)) << c.log;
  }
}

// In EntryWithoutId the null for "" shows that an entry lacking an ID is dropped and not filed
// under the empty key. The good entry beside it is still read.
INSTANTIATE_TEST_SUITE_P(
    Files, TextFileTest,
    ::testing::Values(
        TextFileCase{"NotJson", "{\"Items\":[{\"ID\":\"Back\"", {{"Back", nullptr}}, "text file is not valid JSON"},
        TextFileCase{"NoItems", R"({"Things":[]})", {{"Back", nullptr}}, "text file has no Items"},
        TextFileCase{"EntryWithoutId",
                     R"({"Items":[{"text":"lost"},{"ID":"Back","text":"Back"},{"ID":5,"text":"n"}]})",
                     {{"Back", "Back"}, {"", nullptr}},
                     "entry without ID skipped"},
        TextFileCase{"DuplicateKeepsTheFirst",
                     R"({"Items":[{"ID":"Back","text":"first"},{"ID":"Back","text":"second"}]})",
                     {{"Back", "first"}},
                     "(Localization) duplicate key kept first: Back"},
        TextFileCase{"EmptyKeyAndMissingText", R"({"Items":[{"ID":"","text":""},{"ID":"Bare"}]})",
                     {{"", ""}, {"Bare", ""}},
                     nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Encodings ---------------------------------------------------------------------------------

struct EncodingCase {
  const char* name;
  // The number written into the pack. In the cases below 0 reads UTF-16 little-endian, 1 UTF-8 and
  // 2 ASCII.
  int encoding;
  // A std::string because UTF-16 text holds zero bytes, at which a plain C string would end.
  std::string bytes;
  const char* expected;
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class EncodingTest : public LocalizationTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(EncodingTest, DecodesTheTextFileByThePacksEncoding) {
  ownContent();
  writePack("RU", GetParam().encoding);
  // EN gets a pack but no text file, so the expected text can come from the RU bytes alone.
  writePack("EN", 1);
  writeTexts("RU", GetParam().bytes);
  engine().prefs().setString("Language", "RU");
  EXPECT_EQ(lm().GetText("Music"), GetParam().expected);
  EXPECT_FALSE(logs->containsSubstring("not valid JSON"));
}

// The clef lies outside the basic plane: it is the pair D834 DD1E in UTF-16 and four bytes in
// UTF-8, so decoding unit by unit would break it.
const std::u16string kRussianJson = u"{\"Items\":[{\"ID\":\"Music\",\"text\":\"Музыка 𝄞\"}]}";
const std::string kRussianUtf8 = "{\"Items\":[{\"ID\":\"Music\",\"text\":\"Музыка 𝄞\"}]}";

INSTANTIATE_TEST_SUITE_P(
    Encodings, EncodingTest,
    ::testing::Values(EncodingCase{"Utf16LeWithBom", 0, utf16le(kRussianJson, true), "Музыка 𝄞"},
                      EncodingCase{"Utf16LeWithoutBom", 0, utf16le(kRussianJson, false), "Музыка 𝄞"},
                      EncodingCase{"Utf8WithBom", 1, "\xEF\xBB\xBF" + kRussianUtf8, "Музыка 𝄞"},
                      EncodingCase{"Utf8WithoutBom", 1, kRussianUtf8, "Музыка 𝄞"},
                      EncodingCase{"Ascii", 2, R"({"Items":[{"ID":"Music","text":"Music"}]})", "Music"},
                      // Bytes outside ASCII are not letters in that encoding.
                      EncodingCase{"AsciiWithHighBytes", 2, "{\"Items\":[{\"ID\":\"Music\",\"text\":\"M\xC3\xBCsic\"}]}", "M??sic"},
                      // An encoding the pack format does not know reads the file as it is stored.
                      EncodingCase{"UnknownEncodingReadsAsStored", 9, kRussianUtf8, "Музыка 𝄞"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalizationDecoders, BrokenSequencesBecomeReplacementCharacters) {
  // C3 announces a second byte but 'b' is none, so C3 alone is replaced and 'b' survives. E0 may
  // not be followed by 80, so that byte and the two after it are replaced one by one.
  std::vector<std::uint8_t> badUtf8 = {'a', 0xC3, 'b', 0xE0, 0x80, 0x80, 'c'};
  // The literal is split because b and c are hex digits and would otherwise be read as part of the
  // \xBD escape.
  EXPECT_EQ(holdout::DecodeUtf8(badUtf8), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "c");
  // A lone high surrogate, then an odd trailing byte.
  std::vector<std::uint8_t> badUtf16 = {0x00, 0xD8, 'x', 0x00, 'y'};
  // The unit D800 is followed by 'x', which is no low surrogate, so it is replaced and 'x' is
  // kept. The single byte of 'y' makes no full unit and is dropped without a replacement.
  EXPECT_EQ(holdout::DecodeUtf16Le(badUtf16), "\xEF\xBF\xBDx");
}
