/*
 * Turns a save record into JSON text and back, building the text by hand on the way out and using
 * nlohmann::json on the way in. The writer appends fixed key names to one string; the reader looks
 * each key up in the parsed document and fills a local record. Reader remembers the first thing
 * that went wrong, and the caller's record is replaced only if nothing did. The keys are spelled
 * out separately on both sides, so a new member has to go into the writer, the reads and the list
 * of known keys together.
 */
#include "game/core/save_json.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

namespace holdout {
namespace {

using nlohmann::json;

// JSON has no number for infinity or NaN, so their bits go out in quotes: positive infinity is
// "bits:7f800000".
std::string FloatText(float f) {
  if (!std::isfinite(f)) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "\"bits:%08x\"", unsigned(std::bit_cast<std::uint32_t>(f)));
    return buf;
  }
  char buf[48];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  std::string s(buf, r.ptr);
  // The value 100 comes out of to_chars as "100" and gets ".0"; "1e+20" already has an exponent
  // and is left alone. Without this, negative zero would be written "-0", which the parser takes
  // as an integer, losing the sign.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// The float nearest to d, false when d rounds to infinity (converting it directly would be
// undefined behaviour).
bool ToFloat(double d, float& out) {
  constexpr double kMax = double(std::numeric_limits<float>::max());
  const double kHalfUlp = std::ldexp(1.0, 103);  // half the gap above the largest float
  if (std::isnan(d)) {
    out = std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  // The largest float is 2^128 - 2^104, so the limit is 2^128 - 2^103. The limit itself is refused
  // too: a tie rounds to the even neighbour, which here is infinity.
  if (std::fabs(d) >= kMax + kHalfUlp) return false;
  // The text written for the largest float, 3.4028235e+38, is slightly above it when read as a
  // double, so values between kMax and the limit are brought back to the largest float instead of
  // being refused.
  out = std::fabs(d) > kMax ? std::copysign(std::numeric_limits<float>::max(), float(d > 0 ? 1 : -1)) : float(d);
  return true;
}

// Checks and converts single members. A caller may ignore the returned bool and go on, since error
// stays set and keeps the first message.
struct Reader {
  std::string error;

  bool Fail(const std::string& e) {
    if (error.empty()) error = e;
    return false;
  }
  static bool IntValue(const json& v, std::int32_t& out) {
    if (!v.is_number_integer()) return false;
    // The parser stores integers without a minus sign as unsigned, and these are compared before
    // any signed conversion: 18446744073709551615 read as int64 would turn into -1 and pass.
    // 2147483647 is accepted, 2147483648 is not.
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (u > std::uint64_t(std::numeric_limits<std::int32_t>::max())) return false;
      out = std::int32_t(u);
      return true;
    }
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) return false;
    out = std::int32_t(i);
    return true;
  }
  bool Int(const json& obj, const char* key, std::int32_t& out, const std::string& at) {
    auto it = obj.find(key);
    if (it == obj.end()) return Fail(at + key + " is missing");
    if (!IntValue(*it, out)) return Fail(at + key + " is not a 32-bit integer");
    return true;
  }
  bool Float(const json& obj, const char* key, float& out, const std::string& at) {
    auto it = obj.find(key);
    if (it == obj.end()) return Fail(at + key + " is missing");
    if (it->is_number()) {
      float f;
      if (!ToFloat(it->get<double>(), f)) return Fail(at + key + " is outside the 32-bit float range");
      out = f;
      return true;
    }
    if (it->is_string()) {
      const std::string s = it->get<std::string>();
      unsigned bits = 0;
      // Five characters of prefix and eight hex digits. from_chars stops at the first character
      // that is no digit, so the end pointer is checked too: "bits:7f80000g" has the right length
      // but is refused.
      if (s.size() == 13 && s.compare(0, 5, "bits:") == 0) {
        auto r = std::from_chars(s.data() + 5, s.data() + s.size(), bits, 16);
        if (r.ec == std::errc() && r.ptr == s.data() + s.size()) {
          out = std::bit_cast<float>(std::uint32_t(bits));
          return true;
        }
      }
    }
    return Fail(at + key + " is not a number (nor \"bits:XXXXXXXX\")");
  }
  bool Bool(const json& obj, const char* key, bool& out, const std::string& at) {
    auto it = obj.find(key);
    if (it == obj.end()) return Fail(at + key + " is missing");
    if (!it->is_boolean()) return Fail(at + key + " is not true or false");
    out = it->get<bool>();
    return true;
  }
  // Looks only for keys that do not belong; an absent key is reported by the read of that member.
  bool OnlyKeys(const json& obj, std::initializer_list<const char*> keys, const std::string& at) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) return Fail(at + it.key() + " is not a member of the record");
    }
    return true;
  }
};

}  // namespace

std::string ProgressToJson(const Progress& p) {
  std::string s = "{\n";
  auto num = [&](const char* key, std::int32_t v) { s += std::string("  \"") + key + "\": " + std::to_string(v) + ",\n"; };
  num("day", p.day);
  num("level", p.level);
  num("money", p.money);
  num("CountUpgradableFence", p.CountUpgradableFence);
  num("CountUpgradableGunShop", p.CountUpgradableGunShop);
  num("CountUpgradableTraining", p.CountUpgradableTraining);
  num("CountUpgradableWorkShop", p.CountUpgradableWorkShop);
  num("CountUpgradableLifeHouse", p.CountUpgradableLifeHouse);
  num("CountUpgradableWareHouse", p.CountUpgradableWareHouse);
  s += "  \"heroSave\": [\n";
  for (std::size_t i = 0; i < p.heroSave.size(); ++i) {
    const HeroSave& h = p.heroSave[i];
    s += "    {\"index\": " + std::to_string(h.index) + ", \"active\": " + (h.active ? "true" : "false") + ", \"health\": " + FloatText(h.health) +
         ", \"maxHealth\": " + std::to_string(h.maxHealth) + ", \"heroLevel\": " + std::to_string(h.heroLevel) +
         ", \"skill\": " + std::to_string(h.skill) + ", \"defence\": " + std::to_string(h.defence) + ", \"stamina\": " + std::to_string(h.stamina) +
         ", \"hunting\": " + std::to_string(h.hunting) + "}" + (i + 1 < p.heroSave.size() ? ",\n" : "\n");
  }
  s += "  ],\n  \"stockIDs\": [";
  for (std::size_t i = 0; i < p.stockIDs.size(); ++i) s += (i ? ", " : "") + std::to_string(p.stockIDs[i]);
  s += "]\n}\n";
  return s;
}

bool ProgressFromJson(std::string_view text, Progress& out, std::string& error) {
  try {
    // The last argument turns parse exceptions off, so bad text gives a discarded value instead.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
      error = "not valid JSON";
      return false;
    }
    Reader r;
    Progress p;
    if (!doc.is_object()) {
      error = "the top level is not a JSON object";
      return false;
    }
    // Runs before the reads, so a misspelt "dya" is reported as unknown rather than as a missing
    // day.
    r.OnlyKeys(doc, {"day", "level", "money", "CountUpgradableFence", "CountUpgradableGunShop", "CountUpgradableTraining", "CountUpgradableWorkShop",
                     "CountUpgradableLifeHouse", "CountUpgradableWareHouse", "heroSave", "stockIDs"},
               "");
    r.Int(doc, "day", p.day, "");
    r.Int(doc, "level", p.level, "");
    r.Int(doc, "money", p.money, "");
    r.Int(doc, "CountUpgradableFence", p.CountUpgradableFence, "");
    r.Int(doc, "CountUpgradableGunShop", p.CountUpgradableGunShop, "");
    r.Int(doc, "CountUpgradableTraining", p.CountUpgradableTraining, "");
    r.Int(doc, "CountUpgradableWorkShop", p.CountUpgradableWorkShop, "");
    r.Int(doc, "CountUpgradableLifeHouse", p.CountUpgradableLifeHouse, "");
    r.Int(doc, "CountUpgradableWareHouse", p.CountUpgradableWareHouse, "");
    auto heroes = doc.find("heroSave");
    if (heroes == doc.end() || !heroes->is_array()) {
      r.Fail("heroSave is missing or not an array");
    } else if (heroes->size() != p.heroSave.size()) {
      r.Fail("heroSave has " + std::to_string(heroes->size()) + " records, not 9");
    } else {
      for (std::size_t i = 0; i < p.heroSave.size(); ++i) {
        const json& h = (*heroes)[i];
        const std::string at = "heroSave[" + std::to_string(i) + "].";
        if (!h.is_object()) {
          r.Fail("heroSave[" + std::to_string(i) + "] is not an object");
          break;
        }
        HeroSave& hs = p.heroSave[i];
        r.OnlyKeys(h, {"index", "active", "health", "maxHealth", "heroLevel", "skill", "defence", "stamina", "hunting"}, at);
        r.Int(h, "index", hs.index, at);
        r.Bool(h, "active", hs.active, at);
        r.Float(h, "health", hs.health, at);
        r.Int(h, "maxHealth", hs.maxHealth, at);
        r.Int(h, "heroLevel", hs.heroLevel, at);
        r.Int(h, "skill", hs.skill, at);
        r.Int(h, "defence", hs.defence, at);
        r.Int(h, "stamina", hs.stamina, at);
        r.Int(h, "hunting", hs.hunting, at);
      }
    }
    auto ids = doc.find("stockIDs");
    if (ids == doc.end() || !ids->is_array()) {
      r.Fail("stockIDs is missing or not an array");
    } else {
      // Any 32-bit value is taken, in the order given; whether it names a real item is not checked
      // here.
      for (std::size_t i = 0; i < ids->size(); ++i) {
        std::int32_t v = 0;
        if (!Reader::IntValue((*ids)[i], v)) {
          r.Fail("stockIDs[" + std::to_string(i) + "] is not a 32-bit integer");
          break;
        }
        p.stockIDs.push_back(v);
      }
    }
    // The reads above did not stop at a failure, so the first one is picked up here, while out is
    // still untouched.
    if (!r.error.empty()) {
      error = r.error;
      return false;
    }
    out = std::move(p);
    return true;
  } catch (const std::exception& e) {
    error = std::string("cannot read the JSON: ") + e.what();
    return false;
  } catch (...) {
    error = "cannot read the JSON";
    return false;
  }
}

}  // namespace holdout
