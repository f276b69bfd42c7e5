#pragma once
// Keyed texts of the current language. LocalizationManager owns the language packs found in
// "Localization/LocalizationPacks" and the pack in use; a missing key never fails, it yields a
// visible placeholder naming the key. Main thread only.
//
// Fonts are font names as labels know them (eng::Label::font, eng::FontLibrary).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.hpp"

namespace holdout {

using FontRef = std::string;

class LanguagePack {
 public:
  enum class EncodingFormat : int { Unicode = 0, UTF8 = 1, ASCII = 2 };

  struct FontsData {
    std::string name;
    FontRef font;
  };

  EncodingFormat encoding = EncodingFormat::Unicode;
  FontRef mainFont, secondaryFont;
  std::string languageCode;
  std::string rollbackLanguageCode = "EN";
  FontRef defaultFont;
  std::vector<FontRef> fonts;
  std::vector<FontsData> fontsData;

  std::optional<std::map<std::string, std::string>> localizedText;
  std::map<std::string, FontRef> fontsByNames;
  bool isInit = false;

  // A pack from its asset text (JSON); empty with a log line when the asset is unusable.
  static std::optional<LanguagePack> FromJson(std::string_view json, const std::string& source);

  void Initilize();
  void LoadLocalizationJson(std::string langCode);
  FontRef GetFontByName(const std::string& name) const;
  // The bytes of a text resource as UTF-8, decoded by this pack's encoding; a byte-order mark
  // of that encoding is dropped.
  std::string GetEncoding(const std::vector<std::uint8_t>& bytes) const;
};

// Decoders behind LanguagePack::GetEncoding; invalid sequences become U+FFFD (ASCII: '?').
std::string DecodeUtf16Le(const std::vector<std::uint8_t>& bytes);
std::string DecodeUtf8(const std::vector<std::uint8_t>& bytes);
std::string DecodeAscii(const std::vector<std::uint8_t>& bytes);

// Parses a text resource ({"Items":[{"ID":..,"text":..}]}) into a table. Bad JSON gives an
// empty table; entries without an ID are skipped; a repeated key keeps its first text. Each
// problem is logged with the source name.
std::map<std::string, std::string> ParseLocalizationTexts(std::string_view json, const std::string& source);

// The two-letter code of a language by its English name ("Russian" -> "RU"); "EN" for any
// language the game does not know.
std::string LanguageCodeFromSystemLanguage(std::string_view systemLanguage);

class LocalizationManager {
 public:
  struct LanguageData {
    std::string ID;
    std::string text;
  };
  struct Language {
    std::vector<LanguageData> Items;
  };

  static inline const char* kPlaceholder = "(Localization) no loc was found: ";
  static inline const char* kPrefsKey = "Language";
  static inline const char* kTextsFolder = "Localization/LocalizationTexts";

  std::string defaultLanguage = "EN";
  std::string path = "Localization/LocalizationPacks";
  std::vector<LanguagePack> langPacks;
  LanguagePack* currentLanguage = nullptr;
  int currentLangID = 0;
  eng::Event<> DoUpdateLang;

  static LocalizationManager& Inst();
  // Drops the instance so the next Inst() reads packs and preferences again (a new engine, a
  // progress reset, tests).
  static void Reset();
  static bool Exists() { return instance_ != nullptr; }

  std::string GetText(const std::string& id);
  bool IsKeyExist(const std::string& id) const;
  FontRef GetFont(const std::string& name) const;
  FontRef GetMainFont() const;
  void SetupLocalization(std::string langCode);
  void SetupLocalization(int id);
  void LoadNextLanguage();
  std::string GetSystemLang() const;

  LocalizationManager(const LocalizationManager&) = delete;
  LocalizationManager& operator=(const LocalizationManager&) = delete;

 private:
  // Reads the packs only; Inst() sets up the language once the instance is reachable.
  LocalizationManager();
  void activate(LanguagePack& pack, const std::string& storedCode);
  static inline std::unique_ptr<LocalizationManager> instance_;
};

// Points the item catalogue's name lookup (CoreServices::localize) at the localisation manager.
void InstallLocalizationServices();

}  // namespace holdout
