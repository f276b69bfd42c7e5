// The Russian texts as a player reads them: no English left on any screen but names (weapons,
// the game, the font), key and pad names and the count sign, the player addressed one way
// throughout, informally, as the radio and the camp's hints do, and no wrapped line opening
// with a dash.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/utf8.hpp"

namespace {

std::map<std::string, std::string> texts(const std::string& lang) {
  std::ifstream in(std::string(HOLDOUT_BINARY_DIR) + "/content/Localization/LocalizationTexts/" + lang, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::map<std::string, std::string> out;
  auto j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded()) return out;
  for (const auto& item : j["Items"]) out[item["ID"].get<std::string>()] = item["text"].get<std::string>();
  return out;
}

// Words that stay in Latin letters in Russian: what is printed on keys and pads, names, and
// the count sign ("30x").
const std::set<std::string> kLatinAllowed = {
    "Holdout", "DejaVu", "Sans", "x", "X", "Enter", "Esc", "Escape", "Ctrl", "Start", "Back", "Space",
    "A", "B", "D", "H", "J", "K", "P", "Q", "R", "S", "W", "Y", "LB", "RB"};

bool latin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool cyrillic(char32_t c) { return (c >= U'а' && c <= U'я') || (c >= U'А' && c <= U'Я') || c == U'ё' || c == U'Ё'; }

// Runs of letters of one alphabet; digits stay with a Latin word ("F11", "P90").
std::vector<std::string> latinWords(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    if (!latin(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && (latin(text[j]) || std::isdigit(static_cast<unsigned char>(text[j])))) ++j;
    out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

std::vector<std::u32string> russianWords(const std::string& text) {
  std::vector<std::u32string> out;
  std::u32string word;
  for (std::size_t i = 0; i <= text.size();) {
    const char32_t c = i < text.size() ? eng::utf8::next(text, i) : (++i, U' ');
    if (cyrillic(c)) {
      word += c;
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  return out;
}

bool endsWith(const std::u32string& w, const std::u32string& end) {
  return w.size() > end.size() + 1 && w.compare(w.size() - end.size(), end.size(), end) == 0;
}

TEST(RussianTexts, NoEnglishIsLeftButNamesKeysAndTheCountSign) {
  const auto ru = texts("RU"), en = texts("EN");
  ASSERT_GT(ru.size(), 100u) << "the baked Russian texts are missing";
  for (const auto& [id, text] : ru) {
    // A name kept as it is everywhere (the weapons) is its own key and reads the same in both.
    if (text == id && en.count(id) && en.at(id) == text) continue;
    for (const auto& word : latinWords(text)) {
      const bool keyWithNumber = word.size() > 1 && std::isdigit(static_cast<unsigned char>(word[1]));  // "F11"
      EXPECT_TRUE(kLatinAllowed.count(word) || keyWithNumber) << id << ": \"" << word << "\" in \"" << text << "\"";
    }
  }
}

TEST(RussianTexts, ThePlayerIsAddressedInformallyEverywhere) {
  const auto ru = texts("RU");
  ASSERT_GT(ru.size(), 100u);
  // The formal pronouns and the formal imperative ("Купите", "Пройдите", "Удвойте").
  const std::set<std::u32string> pronouns = {U"вы", U"вас", U"вам", U"вами", U"ваш", U"ваша", U"ваше", U"ваши",
                                             U"вашего", U"вашей", U"вашим", U"ваших", U"вашу", U"Вы", U"Вас",
                                             U"Вам", U"Ваш", U"Ваша", U"Ваше", U"Ваши"};
  for (const auto& [id, text] : ru)
    for (const auto& w : russianWords(text)) {
      const bool formal = pronouns.count(w) || endsWith(w, U"ите") || endsWith(w, U"йте") || endsWith(w, U"итесь") ||
                          endsWith(w, U"йтесь");
      EXPECT_FALSE(formal) << id << ": \"" << text << "\"";
    }
}

// A dash between words never starts a wrapped line in Russian: the space before it does not
// break. The key help in the settings wrapped "Q\n— оружие" before.
TEST(RussianTexts, NoLineCanStartWithADash) {
  const auto ru = texts("RU");
  ASSERT_GT(ru.size(), 100u);
  for (const auto& [id, text] : ru) EXPECT_EQ(text.find(" \u2014"), std::string::npos) << id << ": \"" << text << "\"";
}

}  // namespace
