/*
 * Gives the tests known input and a known starting state. The content loaders fill weapons and
 * heroes, CoreFixture hooks them into CoreServices together with a counting save and a scene name,
 * and it undoes this after the test. For the save format, ParseExpected turns a text description
 * into a Progress to compare with, while Nrbf writes the byte stream for one. Nrbf does not check
 * what it is given, so record order, ids and lengths are up to the caller.
 */
#pragma once
// Helpers shared by the game/core tests: fixture files, temp folders, a clean static state of
// the stock, the account and the survivors, and a small MS-NRBF record builder for crafting
// streams the game's writer never makes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/core/account.hpp"
#include "game/core/content_data.hpp"
#include "game/core/core_services.hpp"
#include "game/core/hero.hpp"
#include "game/core/item_stock.hpp"
#include "game/core/save_record.hpp"

namespace holdout::test {

// A file that cannot be opened gives an empty result and no error, here and in ReadText, so a
// wrong path shows up later as empty data.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// Replaces an existing file completely. The stream closes on return, so the bytes can be read back
// straight away.
inline void WriteBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

inline std::filesystem::path SaveFixture(const std::string& name) { return std::filesystem::path(HOLDOUT_FIXTURES_DIR) / "save" / name; }
inline std::filesystem::path SourceFile(const std::string& rel) { return std::filesystem::path(HOLDOUT_SOURCE_DIR) / rel; }

inline const char* kFixtures[] = {"first-run", "mid-game", "empty-stock"};

// The values of NAME.expected.txt (see the fixtures' README).
inline Progress ParseExpected(const std::string& text) {
  Progress p;
  std::istringstream in(text);
  std::string line;
  // Takes the text after "key=" up to the next space or the end of the line. It finds the first
  // match anywhere in the line, and only the capital H keeps "health=" from matching inside
  // "maxHealth=". A missing key fails the test but returns "0", so that the parsing can go on.
  auto field = [](const std::string& l, const std::string& key) -> std::string {
    auto pos = l.find(key + "=");
    if (pos == std::string::npos) {
      ADD_FAILURE() << "no " << key << " in " << l;
      return "0";
    }
    pos += key.size() + 1;
    return l.substr(pos, l.find(' ', pos) - pos);
  };
  auto num = [&](const std::string& l, const std::string& key) { return std::int32_t(std::stol(field(l, key))); };
  while (std::getline(in, line)) {
    if (line.rfind("day=", 0) == 0) {
      p.day = num(line, "day");
      p.level = num(line, "level");
      p.money = num(line, "money");
    } else if (line.rfind("fence=", 0) == 0) {
      p.CountUpgradableFence = num(line, "fence");
      p.CountUpgradableGunShop = num(line, "gunshop");
      p.CountUpgradableTraining = num(line, "training");
      p.CountUpgradableWorkShop = num(line, "workshop");
      p.CountUpgradableLifeHouse = num(line, "lifehouse");
      p.CountUpgradableWareHouse = num(line, "warehouse");
    } else if (line.rfind("hero", 0) == 0) {
      // The number stands between "hero" and the first space, so "hero3 index=3" gives 3. A number
      // beyond the array makes at() throw.
      const int i = std::stoi(line.substr(4, line.find(' ') - 4));
      HeroSave& h = p.heroSave.at(std::size_t(i));
      h.index = num(line, "index");
      h.active = num(line, "active") != 0;
      // Health is written as the hexadecimal bits of the float, so the comparison is exact:
      // 41500000 is 13.0.
      h.health = std::bit_cast<float>(std::uint32_t(std::stoul(field(line, "health"), nullptr, 16)));
      h.maxHealth = num(line, "maxHealth");
      h.heroLevel = num(line, "heroLevel");
      h.skill = num(line, "skill");
      h.defence = num(line, "defence");
      h.stamina = num(line, "stamina");
      h.hunting = num(line, "hunting");
    } else if (line.rfind("stock=", 0) == 0) {
      std::string list = line.substr(6);
      std::stringstream ss(list);
      std::string id;
      // An empty list after "stock=" leaves stockIDs empty, and empty parts between commas are
      // skipped.
      while (std::getline(ss, id, ','))
        if (!id.empty()) p.stockIDs.push_back(std::int32_t(std::stol(id)));
    }
  }
  return p;
}

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/holdout-test-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    if (!made) ADD_FAILURE() << "mkdtemp failed";
    path_ = made ? made : "/tmp";
  }
  ~TempDir() {
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The real definitions from content/data/weapons.json, read once.
inline const WeaponDataBase& ContentWeapons() {
  // Filled on the first call and kept until the program ends, so CoreServices::weapons can hold
  // its address from test to test.
  static const WeaponDataBase db = [] {
    WeaponDataBase d;
    std::vector<std::string> errors;
    if (!LoadWeaponDataBase(ReadText(SourceFile("content/data/weapons.json")), d, errors)) ADD_FAILURE() << "weapons.json does not load";
    return d;
  }();
  return db;
}
// Reads the file again for each call, because tests change their heroes and need a fresh set.
inline std::vector<Hero> ContentHeroes() {
  std::vector<Hero> heroes;
  std::vector<std::string> errors;
  if (!LoadHeroes(ReadText(SourceFile("content/data/heroes.json")), heroes, errors)) ADD_FAILURE() << "heroes.json does not load";
  return heroes;
}

// A clean static world for the stock, the account and the survivors, with save calls counted.
class CoreFixture : public ::testing::Test {
 protected:
  // Clears first and fills afterwards, since a reset at the end would wipe the services just set.
  // The statics are cleared here as well as in TearDown, so that state left by tests without this
  // fixture does no harm.
  void SetUp() override {
    eng::log::setEcho(false);
    CoreServices::Reset();
    WHIDB::Clear();
    AccountData::ResetStatics();
    Hero::selHero = nullptr;
    heroes = ContentHeroes();
    CoreServices::weapons = &ContentWeapons();
    CoreServices::heroes = &heroes;
    CoreServices::saveProgress = [this] { ++saves; };
    // Reads the scene member on each call, so a test can change scene halfway by assigning to it.
    CoreServices::activeSceneName = [this] { return scene; };
  }
  void TearDown() override {
    // The services hold pointers to heroes and to this fixture, so they are dropped before it is
    // destroyed.
    CoreServices::Reset();
    WHIDB::Clear();
    AccountData::ResetStatics();
    Hero::selHero = nullptr;
    eng::log::setEcho(true);
  }
  std::vector<int> TotalIDs() const {
    std::vector<int> ids;
    for (auto& e : WHIDB::total) ids.push_back(e->ID);
    return ids;
  }

  std::vector<Hero> heroes;
  // Counts the requested saves. Nothing is written to disk.
  int saves = 0;
  std::string scene = "Base";
};

// Builds MS-NRBF records byte by byte.
class Nrbf {
 public:
  std::vector<std::uint8_t> b;
  Nrbf& u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Nrbf& i32(std::int32_t v) {
    // Lowest byte first: 300 becomes 2C 01 00 00. The cast to unsigned makes the shift well
    // defined in meaning for negative values, so -1 becomes four FF bytes.
    for (int s = 0; s < 32; s += 8) b.push_back(std::uint8_t(std::uint32_t(v) >> s));
    return *this;
  }
  Nrbf& f32(float f) { return i32(std::bit_cast<std::int32_t>(f)); }
  Nrbf& str(const std::string& s) {
    auto len = std::uint32_t(s.size());
    // The length goes out in groups of seven bits, low group first, with the top bit set while
    // more follow: 200 becomes C8 01. The loop runs at least once, so an empty string still gets
    // its zero byte.
    do {
      std::uint8_t c = len & 0x7f;
      len >>= 7;
      if (len) c |= 0x80;
      b.push_back(c);
    } while (len);
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // The root id must be the id given to the progress record, which is where a reader starts.
  Nrbf& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
  // The id has to match the lib argument of the class records, whose default is 2.
  Nrbf& library(std::int32_t id, const std::string& name = "Game") { return u8(12).i32(id).str(name); }
  Nrbf& ref(std::int32_t id) { return u8(9).i32(id); }
  Nrbf& end() { return u8(11); }
  Nrbf& append(const Nrbf& o) {
    b.insert(b.end(), o.b.begin(), o.b.end());
    return *this;
  }

  // Progress (ClassWithMembersAndTypes) with its nine integers and two references.
  Nrbf& progress(std::int32_t id, const Progress& p, std::int32_t heroesRef, std::int32_t listRef, std::int32_t lib = 2) {
    u8(5).i32(id).str("Progress").i32(11);
    for (const char* m : {"day", "level", "money", "CountUpgradableFence", "CountUpgradableGunShop", "CountUpgradableTraining",
                          "CountUpgradableWorkShop", "CountUpgradableLifeHouse", "CountUpgradableWareHouse", "heroSave", "stockIDs"})
      str(m);
    for (int i = 0; i < 9; ++i) u8(0);
    // Nine primitive members come first, then the hero array as a class type and the list as a
    // system class. The extra type details below must follow in the same order. The final lib
    // belongs to the Progress record itself, not to the list type.
    u8(4).u8(3);
    for (int i = 0; i < 9; ++i) u8(8);
    str("HeroSave[]").i32(lib).str("System.Collections.Generic.List`1[[System.Int32]]").i32(lib);
    for (std::int32_t v : {p.day, p.level, p.money, p.CountUpgradableFence, p.CountUpgradableGunShop, p.CountUpgradableTraining,
                           p.CountUpgradableWorkShop, p.CountUpgradableLifeHouse, p.CountUpgradableWareHouse})
      i32(v);
    // A 0 writes nothing at all, not even a null, so the caller has to append the record for that
    // member.
    if (heroesRef) ref(heroesRef);
    if (listRef) ref(listRef);
    return *this;
  }
  // Writes just the head of the array. The caller appends the elements, and a length that does not
  // match them is possible on purpose.
  Nrbf& heroArrayHeader(std::int32_t id, std::int32_t length, std::int32_t lib = 2) {
    return u8(7).i32(id).u8(0).i32(1).i32(length).u8(4).str("HeroSave").i32(lib);
  }
  // The order must follow the member names in heroWithTypes, because the values carry no names.
  // One hero takes 33 bytes: eight times four, and one for the bool.
  Nrbf& heroValues(const HeroSave& h) {
    return i32(h.index).u8(h.active ? 1 : 0).f32(h.health).i32(h.maxHealth).i32(h.heroLevel).i32(h.skill).i32(h.defence).i32(h.stamina).i32(h.hunting);
  }
  Nrbf& heroWithTypes(std::int32_t id, const HeroSave& h, std::int32_t lib = 2) {
    u8(5).i32(id).str("HeroSave").i32(9);
    for (const char* m : {"index", "active", "health", "maxHealth", "heroLevel", "skill", "defence", "stamina", "hunting"}) str(m);
    for (int i = 0; i < 9; ++i) u8(0);
    // Codes for the value types in member order: 8 is a 32-bit integer, 1 a bool and 11 a float.
    for (std::uint8_t t : {8, 1, 11, 8, 8, 8, 8, 8, 8}) u8(t);
    i32(lib);
    return heroValues(h);
  }
  // Repeats no names or types but points to a record that has them, so the hero with id metaId
  // must come earlier in the stream.
  Nrbf& heroWithId(std::int32_t id, std::int32_t metaId, const HeroSave& h) { return u8(1).i32(id).i32(metaId).heroValues(h); }
  Nrbf& list(std::int32_t id, std::int32_t itemsRef, std::int32_t size, std::int32_t version) {
    u8(4).i32(id).str("System.Collections.Generic.List`1[[System.Int32]]").i32(3).str("_items").str("_size").str("_version");
    u8(7).u8(0).u8(0).u8(8).u8(8).u8(8);
    // Unlike in progress, a 0 here writes an explicit null record. The size is passed separately,
    // so it can differ from the number of items.
    if (itemsRef) ref(itemsRef);
    else u8(10);
    return i32(size).i32(version);
  }
  Nrbf& items(std::int32_t id, const std::vector<std::int32_t>& v) {
    u8(15).i32(id).i32(std::int32_t(v.size())).u8(8);
    for (auto x : v) i32(x);
    return *this;
  }
};

}  // namespace holdout::test
