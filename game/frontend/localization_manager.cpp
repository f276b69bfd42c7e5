/*
 * Finds the language packs, decodes and parses the texts of the chosen one and answers lookups of
 * texts and fonts. Inst() builds the instance on first use: the constructor reads the packs, then
 * SetupLocalization picks one by code and activate() loads its texts, stores the code and raises
 * DoUpdateLang. From then on currentLanguage points into langPacks, so that vector must not grow
 * or be reordered. A language without a text file falls back to the pack's rollback language, an
 * unknown code to defaultLanguage.
 */
#include "game/frontend/localization_manager.hpp"

#include <set>

#include "engine/assets/json_fields.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/ui/text_layout.hpp"
#include "engine/ui/utf8.hpp"
#include "game/core/core_services.hpp"

namespace holdout {

namespace {

using json = nlohmann::json;

void appendUtf8(std::string& out, std::uint32_t cp) { eng::utf8::append(out, char32_t(cp)); }

constexpr std::uint32_t kReplacement = 0xFFFD;

std::string stringOr(const json& j, const char* key, std::string def, const std::string& source) {
  return eng::jsonf::Fields(j, source).string(key, std::move(def));
}

}  // namespace

// Reads two bytes at a time, low byte first, and joins surrogate pairs before writing them as
// UTF-8. Without a mark at the start the text is taken as little-endian all the same.
std::string DecodeUtf16Le(const std::vector<std::uint8_t>& bytes) {
  std::size_t i = 0;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) i = 2;
  std::string out;
  out.reserve(bytes.size());
  // A lone trailing byte is not a code unit and is dropped.
  for (; i + 1 < bytes.size(); i += 2) {
    std::uint32_t u = bytes[i] | (std::uint32_t(bytes[i + 1]) << 8);
    if (u >= 0xD800 && u <= 0xDBFF) {
      // A high surrogate needs a whole second unit behind it, hence i + 3. If that unit is not a
      // low surrogate, only the first is replaced and the next pass decodes the second.
      if (i + 3 < bytes.size()) {
        std::uint32_t lo = bytes[i + 2] | (std::uint32_t(bytes[i + 3]) << 8);
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra i += 2
          // skips the low half, as the loop itself steps over one unit only.
          appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
          i += 2;
          continue;
        }
      }
      appendUtf8(out, kReplacement);
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

// Checks each sequence and copies the valid ones unchanged. After a bad one it moves on by a
// single byte, so that a valid character right behind it is still found.
std::string DecodeUtf8(const std::vector<std::uint8_t>& bytes) {
  std::size_t i = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
  std::string out;
  out.reserve(bytes.size());
  while (i < bytes.size()) {
    std::uint8_t b = bytes[i];
    // The leading bits give the length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4. Zero
    // marks a byte that cannot start a character, such as a stray continuation byte.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > bytes.size()) {
      appendUtf8(out, kReplacement);
      ++i;
      continue;
    }
    std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (bytes[i + k] & 0x3F);
    }
    // Smallest code point for each length, indexed by len, to refuse overlong forms: C0 80 decodes
    // to 0, below 0x80, and yields two replacement characters, one per byte.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      appendUtf8(out, kReplacement);
      ++i;
      continue;
    }
    out.append(reinterpret_cast<const char*>(&bytes[i]), len);
    i += len;
  }
  return out;
}

std::string DecodeAscii(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (auto b : bytes) out += b < 0x80 ? char(b) : '?';
  return out;
}

std::map<std::string, std::string> ParseLocalizationTexts(std::string_view text, const std::string& source) {
  std::map<std::string, std::string> table;
  // The last argument turns exceptions off, so bad input comes back as a discarded value.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    eng::log::error("(Localization) text file is not valid JSON: " + source);
    return table;
  }
  auto items = doc.find("Items");
  if (items == doc.end() || !items->is_array()) {
    eng::log::error("(Localization) text file has no Items: " + source);
    return table;
  }
  for (const auto& item : *items) {
    auto id = item.is_object() ? item.find("ID") : item.end();
    if (!item.is_object() || id == item.end() || !id->is_string()) {
      eng::log::warn("(Localization) entry without ID skipped: " + source);
      continue;
    }
    std::string key = id->get<std::string>();
    std::string value = stringOr(item, "text", "", source);
    if (!table.emplace(key, std::move(value)).second)
      eng::log::warn("(Localization) duplicate key kept first: " + key + " in " + source);
  }
  return table;
}

std::string LanguageCodeFromSystemLanguage(std::string_view lang) {
  static const std::map<std::string, std::string, std::less<>> kCodes = {
      {"Afrikaans", "AF"},  {"Arabic", "AR"},     {"Basque", "EU"},     {"Belarusian", "BY"},
      {"Bulgarian", "BG"},  {"Catalan", "CA"},    {"Chinese", "ZH"},    {"Czech", "CS"},
      {"Danish", "DA"},     {"Dutch", "NL"},      {"English", "EN"},    {"Estonian", "ET"},
      {"Faroese", "FO"},    {"Finnish", "FI"},    {"French", "FR"},     {"German", "DE"},
      {"Greek", "EL"},      {"Hebrew", "IW"},     {"Hungarian", "HU"},  {"Icelandic", "IS"},
      {"Indonesian", "IN"}, {"Italian", "IT"},    {"Japanese", "JA"},   {"Korean", "KO"},
      {"Latvian", "LV"},    {"Lithuanian", "LT"}, {"Norwegian", "NO"},  {"Polish", "PL"},
      {"Portuguese", "PT"}, {"Romanian", "RO"},   {"Russian", "RU"},    {"Serbo-Croatian", "SH"},
      // The platform layer spells this one without the hyphen.
      {"SerboCroatian", "SH"}, {"Slovak", "SK"},  {"Slovenian", "SL"},  {"Spanish", "ES"},
      {"Swedish", "SV"},    {"Thai", "TH"},       {"Turkish", "TR"},    {"Ukrainian", "UK"},
      {"Vietnamese", "VI"},
  };
  auto it = kCodes.find(lang);
  return it == kCodes.end() ? "EN" : it->second;
}

// ---------------------------------------------------------------------------------------------

std::optional<LanguagePack> LanguagePack::FromJson(std::string_view text, const std::string& source) {
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    eng::log::error("(Localization) language pack is not valid JSON: " + source);
    return std::nullopt;
  }
  LanguagePack p;
  p.languageCode = stringOr(doc, "languageCode", "", source);
  if (p.languageCode.empty()) {
    eng::log::error("(Localization) language pack without languageCode: " + source);
    return std::nullopt;
  }
  p.rollbackLanguageCode = stringOr(doc, "rollbackLanguageCode", "EN", source);
  if (auto e = doc.find("encoding"); e != doc.end()) {
    // The encoding may be given by number or by name; an unknown number falls back to the
    // resource's own text, as the decoder does for any other value.
    if (e->is_number()) p.encoding = EncodingFormat(eng::jsonf::Fields(doc, source).integer("encoding", 0));
    else if (e->is_string()) {
      auto s = e->get<std::string>();
      // An unrecognised name reads as Unicode, that is UTF-16, just as a pack with no encoding
      // field does.
      p.encoding = s == "UTF8" ? EncodingFormat::UTF8 : s == "ASCII" ? EncodingFormat::ASCII : EncodingFormat::Unicode;
    }
  }
  std::string fallbackFont = eng::FontLibrary::kDefaultName;
  // The order matters: the main font falls back to the library's default and the other two to the
  // main font, so a pack that names only mainFont gets it for all three.
  p.mainFont = stringOr(doc, "mainFont", fallbackFont, source);
  p.secondaryFont = stringOr(doc, "secondaryFont", p.mainFont, source);
  p.defaultFont = stringOr(doc, "defaultFont", p.mainFont, source);
  if (auto f = doc.find("fonts"); f != doc.end() && f->is_array())
    for (const auto& n : *f)
      if (n.is_string()) p.fonts.push_back(n.get<std::string>());
  if (auto f = doc.find("fontsData"); f != doc.end() && f->is_array())
    for (const auto& d : *f)
      if (d.is_object() && d.contains("name")) p.fontsData.push_back({stringOr(d, "name", "", source), stringOr(d, "font", p.defaultFont, source)});
  return p;
}

std::string LanguagePack::GetEncoding(const std::vector<std::uint8_t>& bytes) const {
  switch (encoding) {
    case EncodingFormat::Unicode: return DecodeUtf16Le(bytes);
    case EncodingFormat::UTF8: return DecodeUtf8(bytes);
    case EncodingFormat::ASCII: return DecodeAscii(bytes);
  }
  // The platform default: the text as stored, UTF-8 with or without its mark.
  return DecodeUtf8(bytes);
}

void LanguagePack::LoadLocalizationJson(std::string langCode) {
  auto& res = eng::resources();
  // At most two passes: the wanted code, then the rollback code. Both are decoded with this pack's
  // encoding, so the rollback text has to be stored in that encoding too.
  for (;;) {
    std::string resource = std::string(LocalizationManager::kTextsFolder) + "/" + langCode;
    auto found = res.findWithExtension(resource, {"", ".json", ".txt"});
    std::optional<std::vector<std::uint8_t>> bytes;
    if (found) bytes = res.readBytes(*found);
    // An empty file counts as missing and leads to the rollback; a file with bad JSON does not,
    // and gives an empty table.
    if (bytes && !bytes->empty()) {
      localizedText = ParseLocalizationTexts(GetEncoding(*bytes), resource);
      return;
    }
    if (langCode == rollbackLanguageCode) {
      eng::log::error("rollback loc file not found");
      // No entries: every lookup shows the placeholder instead of failing.
      localizedText = std::map<std::string, std::string>{};
      return;
    }
    eng::log::warn("loc file not found, loading default");
    langCode = rollbackLanguageCode;
  }
}

// Runs at every activation, so the texts are read afresh each time, while emplace keeps font
// entries already there. Of two fontsData entries with the same name the first wins.
void LanguagePack::Initilize() {
  LoadLocalizationJson(languageCode);
  for (const auto& d : fontsData) fontsByNames.emplace(d.name, d.font);
  isInit = true;
}

FontRef LanguagePack::GetFontByName(const std::string& name) const {
  auto it = fontsByNames.find(name);
  return it != fontsByNames.end() ? it->second : defaultFont;
}

// ---------------------------------------------------------------------------------------------

LocalizationManager& LocalizationManager::Inst() {
  if (!instance_) {
    // Set before the set-up runs so listeners reached from it see the instance.
    instance_.reset(new LocalizationManager());
    instance_->SetupLocalization(instance_->GetSystemLang());
  }
  return *instance_;
}

// Destroys the instance together with its packs and listeners, so no reference from Inst() may be
// kept across a call.
void LocalizationManager::Reset() { instance_.reset(); }

LocalizationManager::LocalizationManager() {
  auto& res = eng::resources();
  // A file that cannot be read or parsed is left out, so one bad pack does not block the others.
  // The listing order sets the pack indices, and with them the order LoadNextLanguage follows.
  for (const auto& file : res.list(path)) {
    std::string resource = path + "/" + file;
    auto text = res.readText(resource);
    if (!text) continue;
    if (auto pack = LanguagePack::FromJson(*text, resource)) langPacks.push_back(std::move(*pack));
  }
  if (langPacks.empty()) eng::log::error("(Localization) no language packs in " + path);
}

// A stored choice wins over the platform's language; SetupLocalization deals with a code that has
// no pack.
std::string LocalizationManager::GetSystemLang() const {
  auto& prefs = eng::prefs();
  if (prefs.has(kPrefsKey)) return prefs.getString(kPrefsKey);
  return LanguageCodeFromSystemLanguage(eng::platform().systemLanguage());
}

// Falls back from the wanted code to defaultLanguage. langCode is overwritten on the way, so the
// code that gets stored is the one in use: asking for FR with only an EN pack stores EN.
void LocalizationManager::SetupLocalization(std::string langCode) {
  auto find = [&](const std::string& code) -> int {
    for (std::size_t i = 0; i < langPacks.size(); ++i)
      if (langPacks[i].languageCode == code) return int(i);
    return -1;
  };
  int index = find(langCode);
  if (index < 0) {
    eng::log::error("(Localization) Language pack not found: " + langCode);
    langCode = defaultLanguage;
    index = find(langCode);
    if (index < 0) {
      // Without the default pack there is nothing to switch to; lookups keep giving placeholders.
      eng::log::error("(Localization) Language pack not found: " + langCode);
      return;
    }
  }
  currentLangID = index;
  activate(langPacks[std::size_t(index)], langCode);
}

void LocalizationManager::SetupLocalization(int id) {
  if (id < 0 || std::size_t(id) >= langPacks.size()) {
    eng::log::error("(Localization) Language pack not found");
    return;
  }
  currentLangID = id;
  auto& pack = langPacks[std::size_t(id)];
  activate(pack, pack.languageCode);
}

void LocalizationManager::activate(LanguagePack& pack, const std::string& storedCode) {
  pack.Initilize();
  if (!pack.isInit) {
    eng::log::error("(Localization) Language pack not initilized");
    return;
  }
  // Set before the event is raised, because listeners such as LocalizationComponent look up their
  // texts and fonts while it runs.
  currentLanguage = &pack;
  eng::prefs().setString(kPrefsKey, storedCode);
  DoUpdateLang.raise();
}

void LocalizationManager::LoadNextLanguage() {
  if (langPacks.empty()) {
    eng::log::error("(Localization) Language pack not found");
    return;
  }
  // Wraps round: with 3 packs index 2 is followed by (2 + 1) % 3 = 0. The empty check above also
  // keeps the divisor from being zero.
  currentLangID = (currentLangID + 1) % int(langPacks.size());
  SetupLocalization(currentLangID);
}

std::string LocalizationManager::GetText(const std::string& id) {
  if (!currentLanguage) {
    eng::log::warn("(Localization) Current language pack not setup");
    return kPlaceholder + id;
  }
  if (currentLanguage->localizedText) {
    auto it = currentLanguage->localizedText->find(id);
    if (it != currentLanguage->localizedText->end()) return it->second;
  }
  eng::log::warn("(Localization) no localization was font: " + id);
  return kPlaceholder + id;
}

bool LocalizationManager::IsKeyExist(const std::string& id) const {
  return currentLanguage && currentLanguage->localizedText && currentLanguage->localizedText->count(id) > 0;
}

// Before a language is set up a given font name is passed through. Afterwards a name the pack does
// not map becomes its defaultFont, not the name given.
FontRef LocalizationManager::GetFont(const std::string& name) const {
  if (!currentLanguage) return name.empty() ? FontRef(eng::FontLibrary::kDefaultName) : name;
  return currentLanguage->GetFontByName(name);
}

FontRef LocalizationManager::GetMainFont() const {
  return currentLanguage ? currentLanguage->mainFont : FontRef(eng::FontLibrary::kDefaultName);
}

void InstallLocalizationServices() {
  // The manager is looked up on each call, not captured, so the hook still works after Reset().
  CoreServices::localize = [](const std::string& key) -> std::optional<std::string> {
    auto& lm = LocalizationManager::Inst();
    // Checked first because GetText answers a missing key with a placeholder, which the caller
    // could not tell from a real name.
    if (!lm.IsKeyExist(key)) return std::nullopt;
    return lm.GetText(key);
  };
}

}  // namespace holdout
