/*
 * Repairs a loaded Progress in place and returns one text line for each change, also sent to the
 * log as a warning. Numbers outside their range move to the nearest bound, while stock IDs are
 * either corrected or dropped. Each hero's health is checked against its own maximum, so that
 * maximum is settled first. A record with nothing to repair yields an empty list.
 */
#include "game/core/save_checks.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/log.hpp"
#include "game/core/account.hpp"
#include "game/core/hero.hpp"
#include "game/core/item_stock.hpp"

namespace holdout {
namespace {

// Gives the shortest text that reads back as the same float, such as 0.1 for 0.1f. to_chars writes
// no terminator, so the string's end comes from r.ptr; 32 bytes hold any float in this form.
std::string F(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

class Checker {
 public:
  std::vector<std::string> lines;

  void Note(std::string line) {
    line = "Save check: " + line;
    eng::log::warn(line);
    lines.push_back(std::move(line));
  }
  void Clamp(std::int32_t& v, std::int32_t lo, std::int32_t hi, const std::string& what) {
    const std::int32_t fixed = std::clamp(v, lo, hi);
    if (fixed != v) {
      Note(what + " " + std::to_string(v) + " -> " + std::to_string(fixed));
      v = fixed;
    }
  }
};

}  // namespace

std::vector<std::string> CheckProgress(Progress& p) {
  Checker c;
  // As an upper bound this is the largest int32, so only negative values change: money -5 becomes
  // 0.
  constexpr std::int32_t kBig = 0x7fffffff;
  c.Clamp(p.day, 0, kBig, "day");
  c.Clamp(p.level, 0, AccountData::kLevelCount, "level");
  c.Clamp(p.money, 0, kBig, "money");
  c.Clamp(p.CountUpgradableFence, 0, kMaxBuildingLevel, "CountUpgradableFence");
  c.Clamp(p.CountUpgradableGunShop, 0, kMaxBuildingLevel, "CountUpgradableGunShop");
  c.Clamp(p.CountUpgradableTraining, 0, kMaxBuildingLevel, "CountUpgradableTraining");
  c.Clamp(p.CountUpgradableWorkShop, 0, kMaxBuildingLevel, "CountUpgradableWorkShop");
  c.Clamp(p.CountUpgradableLifeHouse, 0, kMaxBuildingLevel, "CountUpgradableLifeHouse");
  c.Clamp(p.CountUpgradableWareHouse, 0, kMaxBuildingLevel, "CountUpgradableWareHouse");

  for (std::size_t i = 0; i < p.heroSave.size(); ++i) {
    HeroSave& h = p.heroSave[i];
    const std::string at = "heroSave[" + std::to_string(i) + "].";
    c.Clamp(h.index, 0, 0, at + "index");
    c.Clamp(h.maxHealth, 0, Hero::kMaxHealthCap, at + "maxHealth");
    // NaN has to go before the clamp below: it compares false with both bounds and would pass
    // through unchanged.
    if (std::isnan(h.health)) {
      c.Note(at + "health " + F(h.health) + " -> " + std::to_string(h.maxHealth));
      h.health = float(h.maxHealth);
    }
    const float health = std::clamp(h.health, 0.0f, float(h.maxHealth));
    if (health != h.health) {
      c.Note(at + "health " + F(h.health) + " -> " + F(health));
      h.health = health;
    }
    c.Clamp(h.heroLevel, 0, kBig, at + "heroLevel");
    c.Clamp(h.skill, 0, kBig, at + "skill");
    c.Clamp(h.defence, 0, AccountData::MaxDefence, at + "defence");
    c.Clamp(h.stamina, 0, AccountData::MaxStamina, at + "stamina");
    c.Clamp(h.hunting, 0, AccountData::MaxHunting, at + "hunting");
  }

  std::vector<std::int32_t> kept;
  kept.reserve(p.stockIDs.size());
  // Survivors keep their order and duplicates stay. The index in a note is the position in the
  // loaded list, before any drops.
  for (std::size_t i = 0; i < p.stockIDs.size(); ++i) {
    std::int32_t id = p.stockIDs[i];
    const std::string at = "stockIDs[" + std::to_string(i) + "] ";
    if (!itemid::IsWellFormed(id)) {
      c.Note("dropped malformed item ID " + std::to_string(id));
      continue;
    }
    if (itemid::KindClass(id) == itemid::kWeaponClass) {
      const int level = itemid::Level(id), owner = itemid::Owner(id);
      if (level > itemid::kMaxWeaponLevel) {
        const std::int32_t fixed = itemid::WeaponID(itemid::DefinitionIndex(id), itemid::kMaxWeaponLevel, owner);
        c.Note(at + std::to_string(id) + " -> " + std::to_string(fixed) + " (weapon level " + std::to_string(level) + " -> 5)");
        id = fixed;
      }
      // The level repair above encodes the same owner again, so subtracting it here still leaves
      // owner 0. One ID can thus produce two notes.
      if (owner > itemid::kMaxOwner) {
        const std::int32_t fixed = id - owner;
        c.Note(at + std::to_string(id) + " -> " + std::to_string(fixed) + " (owner " + std::to_string(owner) + " -> warehouse)");
        id = fixed;
      }
    } else if (itemid::Count(id) <= 0) {
      c.Note("dropped empty supply " + std::to_string(id));
      continue;
    }
    kept.push_back(id);
  }
  p.stockIDs = std::move(kept);
  // A member of a local is not moved implicitly on return; without std::move the lines would be
  // copied.
  return std::move(c.lines);
}

}  // namespace holdout
