/*
 * Reads the weapon and survivor lists from JSON and refuses data that breaks the rules checked
 * here. Both loaders take the same path: ParseList finds the array, Fields reads each entry and
 * notes errors with its position, and a Check function examines the values once reading has added
 * no error. Report then logs what this load added. The output is replaced only after a clean
 * result, so a failed load leaves the caller's data as it was. All steps append to one errors
 * vector, whose size on entry marks where this load's own messages begin.
 */
#include "game/core/content_data.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "game/core/account.hpp"

namespace holdout {
namespace {

using nlohmann::json;

// Ties an enum value to its spelling in the JSON; Fields::Enum searches these tables from the
// front for an exact match, case included.
template <class E>
struct EnumName {
  E value;
  const char* name;
};

using W = Weapon;
constexpr EnumName<W::WeaponHandType> kHand[] = {{W::WeaponHandType::MainHand, "MainHand"}, {W::WeaponHandType::SecondaryHand, "SecondaryHand"}};
constexpr EnumName<W::WeaponType> kWeaponType[] = {{W::WeaponType::Pistol, "Pistol"},
                                                   {W::WeaponType::Pistol_Automat, "Pistol_Automat"},
                                                   {W::WeaponType::ShotGun_Rifle, "ShotGun_Rifle"},
                                                   {W::WeaponType::Automat, "Automat"}};
constexpr EnumName<W::PistolType> kPistol[] = {{W::PistolType::None, "None"},         {W::PistolType::USP, "USP"},
                                               {W::PistolType::Beretta_92, "Beretta_92"}, {W::PistolType::Desert_Eagle, "Desert_Eagle"},
                                               {W::PistolType::Python, "Python"},     {W::PistolType::MagnumHunter, "MagnumHunter"}};
constexpr EnumName<W::PistolAutomatType> kSmg[] = {{W::PistolAutomatType::None, "None"},       {W::PistolAutomatType::UZI, "UZI"},
                                                   {W::PistolAutomatType::MP_5, "MP_5"},       {W::PistolAutomatType::MX4_Storm, "MX4_Storm"},
                                                   {W::PistolAutomatType::FN_P90, "FN_P90"},   {W::PistolAutomatType::Kriss_Vector, "Kriss_Vector"}};
constexpr EnumName<W::ShotGun_RifleType> kShotgun[] = {{W::ShotGun_RifleType::None, "None"},       {W::ShotGun_RifleType::Mossberg_500, "Mossberg_500"},
                                                       {W::ShotGun_RifleType::Spas_12, "Spas_12"}, {W::ShotGun_RifleType::Saiga_12C, "Saiga_12C"},
                                                       {W::ShotGun_RifleType::USAS_12, "USAS_12"}, {W::ShotGun_RifleType::UTS_15, "UTS_15"}};
// Two names appear twice to the eye: the second AK_47 and M4_A1 are written with Cyrillic letters
// and belong to separate enum values. Retyped in Latin letters they would match the first entries
// instead.
constexpr EnumName<W::AutomatType> kRifle[] = {{W::AutomatType::None, "None"},   {W::AutomatType::AK_47, "AK_47"},     {W::AutomatType::M4_A1, "M4_A1"},
                                               {W::AutomatType::АК_47, "АК_47"}, {W::AutomatType::М4_А1, "М4_А1"},     {W::AutomatType::AUG_A3, "AUG_A3"},
                                               {W::AutomatType::FN_SCAR, "FN_SCAR"}, {W::AutomatType::AR_15, "AR_15"}};

// Accepts the characters from space to tilde. An empty string fails, and so does any letter
// outside ASCII, since its UTF-8 bytes are 0x80 or above.
bool IsReadableAscii(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

// Reads the fields of one JSON object into plain variables. A problem is added to errors and
// reading goes on, so one run can report several. With required false a missing key is passed
// over, but a key that is present with the wrong type is still an error. Object and error list are
// held by reference and must outlive the reader.
class Fields {
 public:
  Fields(const json& obj, std::string at, std::vector<std::string>& errors) : obj_(obj), at_(std::move(at)), errors_(errors) {}

  void Error(const std::string& e) { errors_.push_back(at_ + e); }

  bool Has(const char* key) const { return obj_.contains(key); }

  // Catches misspelt keys, which would otherwise go unnoticed when the field meant is optional.
  void Known(std::initializer_list<const char*> keys) {
    for (auto it = obj_.begin(); it != obj_.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) Error("unknown field \"" + it.key() + "\"");
    }
  }
  void Int(const char* key, int& out, bool required = true) {
    auto it = obj_.find(key);
    if (it == obj_.end()) {
      if (required) Error(std::string(key) + " is missing");
      return;
    }
    // The value is compared as 64 bits before it is narrowed, so 3000000000 is refused instead of
    // being cut to fit. A number written as 5.0 is floating point to the JSON library and is
    // refused too.
    if (!it->is_number_integer() || it->get<std::int64_t>() < INT32_MIN || it->get<std::int64_t>() > INT32_MAX) {
      Error(std::string(key) + " is not an integer");
      return;
    }
    out = int(it->get<std::int64_t>());
  }
  void Float(const char* key, float& out, bool required = true) {
    auto it = obj_.find(key);
    if (it == obj_.end()) {
      if (required) Error(std::string(key) + " is missing");
      return;
    }
    // The limit lies below the largest float, about 3.4e38, so the conversion cannot overflow.
    // Written as a negated <=, the test also turns away NaN. Whole numbers are accepted.
    if (!it->is_number() || !(std::fabs(it->get<double>()) <= 1e30)) {
      Error(std::string(key) + " is not a number of a sensible size");
      return;
    }
    out = float(it->get<double>());
  }
  void Bool(const char* key, bool& out, bool required = true) {
    auto it = obj_.find(key);
    if (it == obj_.end()) {
      if (required) Error(std::string(key) + " is missing");
      return;
    }
    if (!it->is_boolean()) {
      Error(std::string(key) + " is not true or false");
      return;
    }
    out = it->get<bool>();
  }
  void String(const char* key, std::string& out, bool required = true) {
    auto it = obj_.find(key);
    if (it == obj_.end()) {
      if (required) Error(std::string(key) + " is missing");
      return;
    }
    if (!it->is_string()) {
      Error(std::string(key) + " is not a string");
      return;
    }
    out = it->get<std::string>();
  }
  // The length must be exactly N. Elements are stored as they pass, so a bad element at index 2
  // leaves 0 and 1 already written; callers have to go by the errors, not by the contents.
  template <class T, std::size_t N>
  void Array(const char* key, std::array<T, N>& out, bool required = true) {
    auto it = obj_.find(key);
    if (it == obj_.end()) {
      if (required) Error(std::string(key) + " is missing");
      return;
    }
    if (!it->is_array() || it->size() != N) {
      Error(std::string(key) + " must be an array of " + std::to_string(N));
      return;
    }
    for (std::size_t i = 0; i < N; ++i) {
      const json& v = (*it)[i];
      // The element type picks the test: integers must fit 32 bits, floating values follow the
      // same limit as Float.
      const bool ok = std::is_integral_v<T> ? v.is_number_integer() && v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX
                                            : v.is_number() && std::fabs(v.get<double>()) <= 1e30;
      if (!ok) {
        Error(std::string(key) + "[" + std::to_string(i) + "] is not " + (std::is_integral_v<T> ? "an integer" : "a number"));
        return;
      }
      if constexpr (std::is_integral_v<T>) out[i] = T(v.get<std::int64_t>());
      else out[i] = T(v.get<double>());
    }
  }
  void Vec(const char* key, eng::Vec2& out, bool required = true) {
    std::array<float, 2> a{};
    // Returns before anything is stored, so an absent optional field keeps its default instead of
    // becoming 0, 0.
    if (!Has(key) && !required) return;
    const std::size_t before = errors_.size();
    Array(key, a, required);
    // Array returns nothing, so an unchanged error count is the sign that it succeeded.
    if (errors_.size() == before) out = {a[0], a[1]};
  }
  template <class E, std::size_t N>
  void Enum(const char* key, E& out, const EnumName<E> (&names)[N], bool required = true) {
    std::string s;
    // An absent optional field leaves out alone. Without this return the empty s would be looked
    // up and reported as an unknown value.
    if (!Has(key) && !required) return;
    const std::size_t before = errors_.size();
    String(key, s, required);
    // A missing or non-string value has been reported already; going on would add a second message
    // for the same cause.
    if (errors_.size() != before) return;
    for (const auto& n : names)
      if (s == n.name) {
        out = n.value;
        return;
      }
    Error(std::string(key) + " \"" + s + "\" is not a known value");
  }

 private:
  const json& obj_;
  std::string at_;
  std::vector<std::string>& errors_;
};

// On failure it adds an error and returns a null value, whose size is 0, so the caller's loop does
// not run and the load fails at Report. On success the array is returned as a copy, because doc
// ends with this function.
json ParseList(std::string_view text, const char* key, std::vector<std::string>& errors) {
  // The last argument turns off exceptions: bad syntax gives a discarded value, tested on the next
  // line.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    errors.push_back("not valid JSON");
    return json();
  }
  if (!doc.is_object() || !doc.contains(key) || !doc[key].is_array()) {
    errors.push_back(std::string("the top level must be an object with the array \"") + key + "\"");
    return json();
  }
  return doc[key];
}

// Errors before from were in the list when the load began and are neither logged again nor
// counted. The result is true when nothing was added.
bool Report(const char* what, std::vector<std::string>& errors, std::size_t from) {
  for (std::size_t i = from; i < errors.size(); ++i) eng::log::error(std::string(what) + ": " + errors[i]);
  return errors.size() == from;
}

// Appends piece by piece: GCC 12 warns falsely (-Wrestrict) on some chains of operator+.
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (auto p : parts) s.append(p);
  return s;
}

// Checks each level's values and that no value falls from one level to the next. Equal is allowed:
// damage of 30, 30, 35 passes, while 30, 28 is reported for level 1. The upper limits for ammo and
// damage are also the full lengths of the workshop's bars.
void CheckLevels(const Weapon& w, const std::string& at, std::vector<std::string>& e) {
  for (int l = 0; l < Weapon::kLevels; ++l) {
    const auto L = std::size_t(l);
    const std::string lv = Cat({"[", std::to_string(l), "]"});
    if (w.AmmoCount[L] < 1 || w.AmmoCount[L] > 60) e.push_back(Cat({at, "AmmoCount", lv, " ", std::to_string(w.AmmoCount[L]), " is outside 1..60"}));
    if (w.Damage[L] < 1 || w.Damage[L] > 100) e.push_back(Cat({at, "Damage", lv, " ", std::to_string(w.Damage[L]), " is outside 1..100"}));
    // The negated form also rejects NaN, for which both comparisons are false.
    if (!(w.CritChance[L] >= 0.0f && w.CritChance[L] <= 1.0f)) e.push_back(Cat({at, "CritChance", lv, " is outside 0..1"}));
    if (l > 0 && (w.AmmoCount[L] < w.AmmoCount[L - 1] || w.Damage[L] < w.Damage[L - 1] || w.CritChance[L] < w.CritChance[L - 1]))
      e.push_back(Cat({at, "level ", std::to_string(l), " is weaker than level ", std::to_string(l - 1)}));
  }
}

}  // namespace

// Collects all problems instead of stopping at the first; an empty result means the table passed.
// The position in the table decides the weapon's type and class, so the order of the entries is
// part of the data.
std::vector<std::string> CheckWeaponDataBase(const WeaponDataBase& db) {
  std::vector<std::string> e;
  if (db.DataBase.size() != std::size_t(WeaponDataBase::kDefinitions))
    e.push_back("there are " + std::to_string(db.DataBase.size()) + " definitions, not 27");
  for (std::size_t i = 0; i < db.DataBase.size(); ++i) {
    const Weapon& w = db.DataBase[i];
    const int index = int(i);
    const std::string at = "definition " + std::to_string(i) + ": ";
    if (!IsReadableAscii(w.WeaponName)) e.push_back(at + "WeaponName must be readable ASCII");
    if (w.Price <= 0) e.push_back(at + "Price must be above 0");
    // Only entries 0 to 19 are weapons. The later ones need just a name and a price, and the
    // checks below do not apply to them.
    if (index >= 20) continue;
    if (w.WeaponTypeE != WeaponTypeOfDefinition(index)) e.push_back(at + "WeaponTypeE does not match the index");
    const WareHouseItemType kind = KindOfDefinition(index);
    const bool pistol = w.PistolTypeE != W::PistolType::None, smg = w.PistolAutomatTypeE != W::PistolAutomatType::None,
               shotgun = w.ShotGun_RifleTypeE != W::ShotGun_RifleType::None, rifle = w.AutomatTypeE != W::AutomatType::None;
    // The one model field that fits the class must be set and the other three left at None. A
    // pistol entry that also names a PistolAutomatTypeE fails.
    const bool modelOk = (kind == WareHouseItemType::PISTOL && pistol && !smg && !shotgun && !rifle) ||
                         (kind == WareHouseItemType::PISTOL_AUTOMAT && !pistol && smg && !shotgun && !rifle) ||
                         (kind == WareHouseItemType::SHOTGUN && !pistol && !smg && shotgun && !rifle) ||
                         (kind == WareHouseItemType::AUTOMAT && !pistol && !smg && !shotgun && rifle);
    if (!modelOk) e.push_back(at + "exactly the model field of its class (" + KindName(kind) + ") must be set");
    if (w.TempInMinute <= 0 || w.TempInMinute > 1000) e.push_back(at + "TempInMinute " + std::to_string(w.TempInMinute) + " is outside 1..1000");
    if (!(w.TimeReload > 0.0f)) e.push_back(at + "TimeReload must be above 0");
    if (!IsReadableAscii(w.WeaponFireSoundName) || !IsReadableAscii(w.WeaponReloadSoundName)) e.push_back(at + "sound names must be readable ASCII");
    if (w.WeaponIcon.empty() || w.WeaponIconLevel.empty() || w.WeaponSprite.empty()) e.push_back(at + "every picture must be named");
    CheckLevels(w, at, e);
  }
  return e;
}

bool LoadWeaponDataBase(std::string_view jsonText, WeaponDataBase& out, std::vector<std::string>& errors) {
  // The caller may pass a list that already holds messages, so success is judged by growth from
  // here and not by emptiness.
  const std::size_t from = errors.size();
  try {
    const json list = ParseList(jsonText, "weapons", errors);
    WeaponDataBase db;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& item = list[i];
      const std::string at = "definition " + std::to_string(i) + ": ";
      if (!item.is_object()) {
        errors.push_back(at + "is not an object");
        // The skipped entry makes db shorter and shifts those after it, which does no harm: the
        // error just added prevents db from being used.
        continue;
      }
      Fields f(item, at, errors);
      Weapon w;
      // -1 matches no position, so an entry without an index is reported by the comparison as
      // well.
      int index = -1;
      f.Int("index", index);
      if (index != int(i)) f.Error("index must be " + std::to_string(i));
      // Makes the weapon fields compulsory for the first 20 entries and optional for the rest, the
      // same border as in CheckWeaponDataBase.
      const bool weapon = i < 20;
      f.Known({"index", "WeaponID", "WeaponName", "Price", "WeaponIcon", "WeaponIconLevel", "WeaponSprite", "WeaponHandTypeE", "WeaponTypeE",
               "PistolTypeE", "PistolAutomatTypeE", "ShotGun_RifleTypeE", "AutomatTypeE", "AmmoCount", "CritChance", "Damage", "WeaponLevel",
               "MaxAmmo", "TempInMinute", "WeaponFireSoundName", "WeaponReloadSoundName", "TimeReload", "FlashPos", "BulletPos"});
      f.Int("WeaponID", w.WeaponID, false);
      f.String("WeaponName", w.WeaponName);
      f.Int("Price", w.Price);
      f.String("WeaponIcon", w.WeaponIcon);
      f.String("WeaponSprite", w.WeaponSprite);
      f.String("WeaponIconLevel", w.WeaponIconLevel, weapon);
      f.Enum("WeaponHandTypeE", w.WeaponHandTypeE, kHand, false);
      f.Enum("WeaponTypeE", w.WeaponTypeE, kWeaponType, weapon);
      f.Enum("PistolTypeE", w.PistolTypeE, kPistol, false);
      f.Enum("PistolAutomatTypeE", w.PistolAutomatTypeE, kSmg, false);
      f.Enum("ShotGun_RifleTypeE", w.ShotGun_RifleTypeE, kShotgun, false);
      f.Enum("AutomatTypeE", w.AutomatTypeE, kRifle, false);
      f.Array("AmmoCount", w.AmmoCount, weapon);
      f.Array("CritChance", w.CritChance, weapon);
      f.Array("Damage", w.Damage, weapon);
      f.Int("WeaponLevel", w.WeaponLevel, false);
      f.Int("MaxAmmo", w.MaxAmmo, false);
      f.Int("TempInMinute", w.TempInMinute, weapon);
      f.String("WeaponFireSoundName", w.WeaponFireSoundName, weapon);
      f.String("WeaponReloadSoundName", w.WeaponReloadSoundName, weapon);
      f.Float("TimeReload", w.TimeReload, weapon);
      f.Vec("FlashPos", w.FlashPos, weapon);
      f.Vec("BulletPos", w.BulletPos, weapon);
      db.DataBase.push_back(std::move(w));
    }
    // The rules are checked only on fully read data. Otherwise each field that failed to read
    // would be reported again for its leftover default.
    if (errors.size() == from) {
      auto more = CheckWeaponDataBase(db);
      errors.insert(errors.end(), more.begin(), more.end());
    }
    if (!Report("weapons.json", errors, from)) return false;
    // The only write to out, made once nothing more can be refused.
    out = std::move(db);
    return true;
  } catch (const std::exception& ex) {
    // An error has just been added, so Report logs it and returns false.
    errors.push_back(std::string("cannot read: ") + ex.what());
    return Report("weapons.json", errors, from);
  }
}

// Checks that each survivor stands at its own index and that its values agree with one another.
// The limits for defence, stamina and hunting are read from AccountData's static members, so the
// outcome follows their values at the time of the call.
std::vector<std::string> CheckHeroes(const std::vector<Hero>& heroes) {
  std::vector<std::string> e;
  if (heroes.size() != std::size_t(Hero::kCount)) e.push_back("there are " + std::to_string(heroes.size()) + " survivors, not 9");
  for (std::size_t i = 0; i < heroes.size(); ++i) {
    const Hero& h = heroes[i];
    const std::string at = "survivor " + std::to_string(i) + ": ";
    if (h.index != int(i)) e.push_back(at + "index must be " + std::to_string(i));
    if (!IsReadableAscii(h.name[0])) e.push_back(at + "name[0] must be readable ASCII");
    if (h.maxHealth < 1 || h.maxHealth > Hero::kMaxHealthCap) e.push_back(at + "maxHealth is outside 1..13");
    // Health is measured against this survivor's own maxHealth, not the common cap; NaN fails as
    // well.
    if (!(h.health >= 0.0f && h.health <= float(h.maxHealth))) e.push_back(at + "health is outside 0..maxHealth");
    if (h.heroLevel < 0 || h.skill < 0) e.push_back(at + "heroLevel and skill must not be negative");
    if (h.defence < 0 || h.defence > AccountData::MaxDefence || h.stamina < 0 || h.stamina > AccountData::MaxStamina || h.hunting < 0 ||
        h.hunting > AccountData::MaxHunting)
      e.push_back(at + "defence, stamina and hunting must be within 0..7");
    // An ID of 0 means no weapon and passes. Any other must be well formed and of the weapon class
    // before its parts are trusted. Definitions 0 to 4 are pistols and those from 5 on main
    // weapons. The owner is stored as index + 1, so a weapon of survivor 2 must carry owner 3.
    auto weaponOk = [&](int id, bool pistol) {
      if (id == 0) return true;
      if (!itemid::IsWellFormed(id) || itemid::KindClass(id) != itemid::kWeaponClass) return false;
      const int d = itemid::DefinitionIndex(id);
      return (pistol ? d <= 4 : d >= 5) && itemid::Level(id) <= itemid::kMaxWeaponLevel && itemid::Owner(id) == h.index + 1;
    };
    if (!weaponOk(h.WeapID1, false)) e.push_back(at + "WeapID1 must be 0 or a main weapon's ID owned by this survivor");
    if (!weaponOk(h.WeapID2, true)) e.push_back(at + "WeapID2 must be 0 or a pistol's ID owned by this survivor");
  }
  return e;
}

bool LoadHeroes(std::string_view jsonText, std::vector<Hero>& out, std::vector<std::string>& errors) {
  const std::size_t from = errors.size();
  try {
    const json list = ParseList(jsonText, "heroes", errors);
    std::vector<Hero> heroes;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& item = list[i];
      const std::string at = "survivor " + std::to_string(i) + ": ";
      if (!item.is_object()) {
        errors.push_back(at + "is not an object");
        continue;
      }
      Fields f(item, at, errors);
      Hero h;
      f.Known({"index", "name", "active", "health", "maxHealth", "heroLevel", "skill", "defence", "stamina", "hunting", "WeapID1", "WeapID2", "female"});
      f.Int("index", h.index);
      auto name = item.find("name");
      // The order matters: type and length are settled before elements 0 and 1 are touched. A bad
      // name is noted and the remaining fields are still read.
      if (name == item.end() || !name->is_array() || name->size() != 2 || !(*name)[0].is_string() || !(*name)[1].is_string())
        f.Error("name must be an array of 2 strings");
      else
        h.name = {(*name)[0].get<std::string>(), (*name)[1].get<std::string>()};
      f.Bool("active", h.active);
      // May be left out, in which case the default of Hero stands.
      f.Bool("female", h.female, false);
      f.Float("health", h.health);
      f.Int("maxHealth", h.maxHealth);
      f.Int("heroLevel", h.heroLevel);
      f.Int("skill", h.skill);
      f.Int("defence", h.defence);
      f.Int("stamina", h.stamina);
      f.Int("hunting", h.hunting);
      f.Int("WeapID1", h.WeapID1);
      f.Int("WeapID2", h.WeapID2);
      heroes.push_back(std::move(h));
    }
    // CheckHeroes relies on values that were really read, so it waits for a pass without errors,
    // just as the weapon loader does.
    if (errors.size() == from) {
      auto more = CheckHeroes(heroes);
      errors.insert(errors.end(), more.begin(), more.end());
    }
    if (!Report("heroes.json", errors, from)) return false;
    // Replaces the caller's list as a whole; entries from an earlier load do not survive.
    out = std::move(heroes);
    return true;
  } catch (const std::exception& ex) {
    errors.push_back(std::string("cannot read: ") + ex.what());
    return Report("heroes.json", errors, from);
  }
}

}  // namespace holdout
