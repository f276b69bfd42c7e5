/*
 * Tests the reader and writer of the binary Progress save: fixtures must decode exactly and encode
 * back to the same bytes, and reordered, random and damaged streams follow. Hand-made streams come
 * from the Nrbf builder, mostly with root 1, library 2, survivor array 3, list 4, survivors from 5
 * and ID array 14. DecodeProgress yields ok with a record, or an error text. Its StreamInfo
 * carries what the record lacks, the library name, list version and array capacity, and must go
 * back to EncodeProgress for identical bytes.
 */
#include "game/core/nrbf.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/random.hpp"
#include "game/core/core_test_util.hpp"

namespace holdout {
namespace {

using test::Nrbf;

std::vector<std::uint8_t> Fixture(const std::string& name) { return test::ReadBytes(test::SaveFixture(name + ".dat")); }

// A record whose values differ between fields and between survivors, so that mixed-up members or
// slots show up. Health runs from 10.5 down to 2.5 in steps a float holds exactly.
Progress Sample() {
  Progress p;
  p.day = 12;
  p.level = 4;
  p.money = 2750;
  p.CountUpgradableFence = 1;
  p.CountUpgradableGunShop = 2;
  p.CountUpgradableTraining = 3;
  p.CountUpgradableWorkShop = 4;
  p.CountUpgradableLifeHouse = 0;
  p.CountUpgradableWareHouse = 2;
  for (int i = 0; i < 9; ++i) {
    auto& h = p.heroSave[std::size_t(i)];
    h.active = i % 2 == 0;
    h.health = 10.5f - float(i);
    h.maxHealth = 11;
    h.heroLevel = i;
    h.skill = i % 3;
    h.defence = i % 7;
    h.stamina = 7 - i % 7;
    h.hunting = i % 5;
  }
  p.stockIDs = {22300100, 22400030, 10500001, 10000001, 22100001};
  return p;
}

// The sample written with a layout of our own choosing: objects in another order than the
// .NET writer's.
Nrbf Reordered(const Progress& p, bool listBeforeArray) {
  Nrbf s;
  // The root refers to objects 3 and 4 before either has been written, so the reader has to
  // resolve references after reading on.
  s.header(1).library(2).progress(1, p, 3, 4);
  // The array and the list are built apart from the main stream so that either can be appended
  // first.
  Nrbf arr;
  arr.heroArrayHeader(3, 9);
  for (int i = 0; i < 9; ++i) arr.ref(5 + i);
  Nrbf list;
  list.list(4, 14, std::int32_t(p.stockIDs.size()), 7);
  // The ID array first, then the survivors, last first except the one carrying the metadata.
  s.items(14, p.stockIDs);
  // Survivor 4 has object ID 5 + 4 = 9 and carries the member names and types. It must precede the
  // others, whose records only point to 9 for their layout.
  s.heroWithTypes(9, p.heroSave[4]);
  for (int i = 8; i >= 0; --i)
    if (i != 4) s.heroWithId(5 + i, 9, p.heroSave[std::size_t(i)]);
  if (listBeforeArray) s.append(list).append(arr);
  else s.append(arr).append(list);
  s.end();
  return s;
}

TEST(Nrbf, FixturesReadExactly) {
  for (const char* name : test::kFixtures) {
    SCOPED_TRACE(name);
    const auto bytes = Fixture(name);
    ASSERT_FALSE(bytes.empty());
    const auto r = nrbf::DecodeProgress(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    const Progress expected = test::ParseExpected(test::ReadText(test::SaveFixture(std::string(name) + ".expected.txt")));
    EXPECT_EQ(r.progress.day, expected.day);
    EXPECT_EQ(r.progress.level, expected.level);
    EXPECT_EQ(r.progress.money, expected.money);
    EXPECT_EQ(r.progress.CountUpgradableFence, expected.CountUpgradableFence);
    EXPECT_EQ(r.progress.CountUpgradableGunShop, expected.CountUpgradableGunShop);
    EXPECT_EQ(r.progress.CountUpgradableTraining, expected.CountUpgradableTraining);
    EXPECT_EQ(r.progress.CountUpgradableWorkShop, expected.CountUpgradableWorkShop);
    EXPECT_EQ(r.progress.CountUpgradableLifeHouse, expected.CountUpgradableLifeHouse);
    EXPECT_EQ(r.progress.CountUpgradableWareHouse, expected.CountUpgradableWareHouse);
    for (std::size_t i = 0; i < 9; ++i) {
      SCOPED_TRACE(i);
      const auto &got = r.progress.heroSave[i], &want = expected.heroSave[i];
      EXPECT_EQ(got.index, want.index);
      EXPECT_EQ(got.active, want.active);
      // Comparing bits distinguishes 0 from -0 and accepts a NaN that equals itself bit for bit,
      // neither of which a float comparison does.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got.health), std::bit_cast<std::uint32_t>(want.health));
      EXPECT_EQ(got.maxHealth, want.maxHealth);
      EXPECT_EQ(got.heroLevel, want.heroLevel);
      EXPECT_EQ(got.skill, want.skill);
      EXPECT_EQ(got.defence, want.defence);
      EXPECT_EQ(got.stamina, want.stamina);
      EXPECT_EQ(got.hunting, want.hunting);
    }
    EXPECT_EQ(r.progress.stockIDs, expected.stockIDs);
    // The checks by field say what differs; this one confirms that SameRecord, which the other
    // tests rely on, agrees with them.
    EXPECT_TRUE(SameRecord(r.progress, expected));
    EXPECT_EQ(r.info.libraryName, "SaveTool, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  }
}

// With the library name and list counters the file had, the writer gives back the .NET
// writer's bytes exactly: record order, names, ClassWithId reuse and all.
TEST(Nrbf, WriterReproducesDotNetBytes) {
  for (const char* name : test::kFixtures) {
    SCOPED_TRACE(name);
    const auto bytes = Fixture(name);
    const auto r = nrbf::DecodeProgress(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    // r.info has to be passed along. Without it the encoder would use its default library name and
    // list counters, and the bytes would differ.
    EXPECT_EQ(nrbf::EncodeProgress(r.progress, r.info), bytes);
  }
}

TEST(Nrbf, WriterLayout) {
  const Progress p = Sample();
  const auto bytes = nrbf::EncodeProgress(p);
  // Header: record 0, root 1, header -1, version 1.0.
  const std::vector<std::uint8_t> header = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_GT(bytes.size(), header.size());
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
  EXPECT_EQ(bytes[17], 12);  // the library comes next
  EXPECT_EQ(bytes.back(), 11);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find(nrbf::kDefaultLibraryName), std::string::npos);
  EXPECT_NE(text.find(nrbf::kListTypeName), std::string::npos);
  // Each name is preceded by its length: 6, 5 and 8 bytes.
  EXPECT_NE(text.find("\x06_items\x05_size\x08_version"), std::string::npos);
  // Exactly one HeroSave class record with names; eight ClassWithId records refer to object 5.
  std::size_t withId = 0;
  // A ClassWithId record starts with 9 bytes: type 1, a 32-bit object ID and a 32-bit metadata ID.
  // The scan looks for object IDs 6 to 13 pointing to 5, the survivors after the first.
  for (std::size_t i = 0; i + 9 <= bytes.size(); ++i)
    if (bytes[i] == 1 && bytes[i + 5] == 5 && bytes[i + 6] == 0 && bytes[i + 7] == 0 && bytes[i + 8] == 0 && bytes[i + 1] >= 6 && bytes[i + 1] <= 13 &&
        bytes[i + 2] == 0)
      ++withId;
  EXPECT_EQ(withId, 8u);
  std::size_t names = 0;
  // The 8 in front is the length of the name and the 9 behind it the low byte of the member count.
  // That tells the class record from other places where the name occurs.
  for (std::size_t at = text.find("\x08HeroSave\x09"); at != std::string::npos; at = text.find("\x08HeroSave\x09", at + 1)) ++names;
  EXPECT_EQ(names, 1u);
  const auto r = nrbf::DecodeProgress(bytes);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(SameRecord(r.progress, p));
  // No StreamInfo was given, and both counters come out as 5, the number of IDs in the sample.
  EXPECT_EQ(r.info.listVersion, 5);
  EXPECT_EQ(r.info.itemsCapacity, 5);
}

TEST(Nrbf, ItemsLongerThanSizeGiveSizeEntries) {
  Progress p = Sample();
  nrbf::StreamInfo info;
  // Five IDs in an array of eight leave three spare slots, so the reader must go by _size and not
  // by the array's length.
  info.itemsCapacity = 8;
  info.listVersion = 11;
  const auto bytes = nrbf::EncodeProgress(p, info);
  const auto r = nrbf::DecodeProgress(bytes);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.progress.stockIDs, p.stockIDs);
  EXPECT_EQ(r.info.itemsCapacity, 8);
  EXPECT_EQ(r.info.listVersion, 11);
  // A capacity below the size is never written.
  info.itemsCapacity = 2;
  EXPECT_EQ(nrbf::DecodeProgress(nrbf::EncodeProgress(p, info)).info.itemsCapacity, 5);
}

TEST(Nrbf, AcceptsAnyValidObjectOrder) {
  const Progress p = Sample();
  for (bool listFirst : {false, true}) {
    const auto r = nrbf::DecodeProgress(Reordered(p, listFirst).b);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(SameRecord(r.progress, p));
    // Reordered writes version 7, so this shows that the counter is read from the stream and not
    // made up from the five entries.
    EXPECT_EQ(r.info.listVersion, 7);
  }
}

TEST(Nrbf, AcceptsInlineObjectsAndLateLibraries) {
  // The survivor array written in the member's place, the list written inline after a library
  // record of its own, a null run standing for nothing: all valid MS-NRBF.
  const Progress p = Sample();
  Nrbf s;
  s.header(1).library(2).progress(1, p, 0, 0);
  s.heroArrayHeader(3, 9);
  // The survivors follow the array header as its elements, without references. Their order in the
  // stream now decides their slots, so they are written from 0 to 8.
  s.heroWithTypes(5, p.heroSave[0]);
  for (int i = 1; i < 9; ++i) s.heroWithId(5 + i, 5, p.heroSave[std::size_t(i)]);
  s.library(77, "Other").list(4, 14, 5, 5);
  s.items(14, p.stockIDs).end();
  const auto r = nrbf::DecodeProgress(s.b);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(SameRecord(r.progress, p));
}

TEST(Nrbf, RandomRecordsRoundTrip) {
  eng::Random rng(eng::seedFor("nrbf-roundtrip") ^ 0x1234);
  // A fixed seed gives the same records on each run, so the iteration number in a failure is
  // enough to repeat it.
  rng.seed(20240601);
  auto any32 = [&] { return std::int32_t(std::uint32_t(rng.next())); };
  for (int iter = 0; iter < 3000; ++iter) {
    Progress p;
    p.day = any32();
    p.level = any32();
    p.money = any32();
    p.CountUpgradableFence = any32();
    p.CountUpgradableGunShop = any32();
    p.CountUpgradableTraining = any32();
    p.CountUpgradableWorkShop = any32();
    p.CountUpgradableLifeHouse = any32();
    p.CountUpgradableWareHouse = any32();
    for (auto& h : p.heroSave) {
      // Other values than 0 are tried too, although Progress::Refresh leaves index at 0: the
      // format has to carry whatever is in the field.
      h.index = rng.range(0, 4) == 0 ? any32() : 0;
      h.active = rng.range(0, 2) == 1;
      // Any bit pattern: NaNs with payloads, infinities, subnormals, -0.
      h.health = std::bit_cast<float>(std::uint32_t(rng.next()));
      h.maxHealth = any32();
      h.heroLevel = any32();
      h.skill = any32();
      h.defence = any32();
      h.stamina = any32();
      h.hunting = any32();
    }
    const int n = rng.range(0, 8) == 0 ? rng.range(0, 3000) : rng.range(0, 60);
    for (int i = 0; i < n; ++i) p.stockIDs.push_back(any32());
    nrbf::StreamInfo info;
    // The capacity is at least n, because the encoder doesn't write one below the size and the
    // byte comparison further down relies on the requested value.
    if (rng.range(0, 2)) info.itemsCapacity = n + rng.range(0, 40);
    if (rng.range(0, 2)) info.listVersion = rng.range(0, 1 << 30);
    // The length prefix holds seven bits per byte, so names longer than 127 bytes need a second
    // prefix byte.
    if (rng.range(0, 4) == 0) info.libraryName = std::string(std::size_t(rng.range(0, 400)), 'x');
    const auto bytes = nrbf::EncodeProgress(p, info);
    const auto r = nrbf::DecodeProgress(bytes);
    ASSERT_TRUE(r.ok) << "iteration " << iter << ": " << r.error;
    // About one random bit pattern in 256 is a NaN, which is unequal to itself as a float. This
    // therefore holds only as long as SameRecord compares health by its bits.
    ASSERT_TRUE(SameRecord(r.progress, p)) << "iteration " << iter;
    ASSERT_EQ(r.info.libraryName, info.libraryName);
    ASSERT_EQ(nrbf::EncodeProgress(r.progress, r.info), bytes) << "iteration " << iter;
  }
}

// Valid streams for the damage tests: the fixtures, the encoder's own output and one with its
// objects in another order. As all of them read, a failure stems from the change a test makes.
std::vector<std::vector<std::uint8_t>> Corpus() {
  std::vector<std::vector<std::uint8_t>> c;
  for (const char* name : test::kFixtures) c.push_back(Fixture(name));
  c.push_back(nrbf::EncodeProgress(Sample()));
  c.push_back(Reordered(Sample(), true).b);
  return c;
}

TEST(Nrbf, EveryTruncationIsDamaged) {
  for (const auto& bytes : Corpus()) {
    // The full length is left out, as it is valid. Cutting off just the final end record must
    // already count as damage.
    for (std::size_t len = 0; len < bytes.size(); ++len) {
      // A copy of exactly len bytes, so the sanitizer sees any read past the end.
      std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(len));
      const auto r = nrbf::DecodeProgress(cut);
      ASSERT_FALSE(r.ok) << "length " << len;
      ASSERT_FALSE(r.error.empty());
    }
  }
}

// Whatever a changed byte does, the reader ends with a record or a reason; a record it accepts
// writes and reads back the same.
void ExpectSane(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  // ASSERT macros return from this function alone, which is why it returns void and why a caller's
  // loop goes on after a failure.
  const auto r = nrbf::DecodeProgress(bytes);
  if (!r.ok) {
    ASSERT_FALSE(r.error.empty()) << what;
    // rfind with position 0 tests for a prefix. An error must either start with the offset where
    // reading stopped or mention Progress or the root.
    ASSERT_EQ(r.error.rfind("offset ", 0) == 0 || r.error.find("Progress") != std::string::npos || r.error.find("root") != std::string::npos, true)
        << what << ": " << r.error;
    return;
  }
  const auto again = nrbf::DecodeProgress(nrbf::EncodeProgress(r.progress, r.info));
  ASSERT_TRUE(again.ok) << what;
  ASSERT_TRUE(SameRecord(again.progress, r.progress)) << what;
}

TEST(Nrbf, ChangedBytesAtEveryPositionNeverCrash) {
  std::size_t damaged = 0, total = 0;
  for (const auto& bytes : Corpus()) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // The variants set the byte to 0x00 or 0xff, flip its lowest or highest bit, add one with
      // wraparound, or set it to 0x7f.
      for (int variant = 0; variant < 6; ++variant) {
        auto m = bytes;
        const std::uint8_t was = m[i];
        m[i] = variant == 0 ? 0x00 : variant == 1 ? 0xff : variant == 2 ? std::uint8_t(was ^ 0x01) : variant == 3 ? std::uint8_t(was ^ 0x80)
               : variant == 4 ? std::uint8_t(was + 1) : 0x7f;
        // A byte that was already 0x00 isn't changed by variant 0, for example. Such a stream is
        // still valid and must not count towards total.
        if (m[i] == was) continue;
        ++total;
        ExpectSane(m, "byte " + std::to_string(i) + " variant " + std::to_string(variant));
        if (!nrbf::DecodeProgress(m).ok) ++damaged;
      }
    }
  }
  // Most changes hit structure; the rest hit values and still read.
  EXPECT_GT(damaged, total / 3);
}

TEST(Nrbf, InsertedAndRemovedBytesNeverCrash) {
  for (const auto& bytes : Corpus()) {
    // The loop includes the position after the last byte: a byte can be inserted there, but none
    // removed.
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
      auto ins = bytes;
      ins.insert(ins.begin() + std::ptrdiff_t(i), std::uint8_t(0x09));
      // An insertion only has to end in a record or a reason. Removing a byte, in contrast, must
      // be refused at every position.
      ExpectSane(ins, "insert at " + std::to_string(i));
      if (i < bytes.size()) {
        auto del = bytes;
        del.erase(del.begin() + std::ptrdiff_t(i));
        ASSERT_FALSE(nrbf::DecodeProgress(del).ok) << "removed byte " << i;
      }
    }
  }
}

TEST(Nrbf, ForeignBytesAreDamaged) {
  eng::Random rng(99);
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> inputs;
  inputs.push_back({"empty", {}});
  inputs.push_back({"one byte", {0}});
  inputs.push_back({"zeros", std::vector<std::uint8_t>(1300, 0)});
  inputs.push_back({"ones", std::vector<std::uint8_t>(1300, 0xff)});
  const std::string json = "{\"day\": 3}";
  inputs.push_back({"text", std::vector<std::uint8_t>(json.begin(), json.end())});
  inputs.push_back({"png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13}});
  for (int k = 0; k < 200; ++k) {
    std::vector<std::uint8_t> noise(std::size_t(rng.range(1, 3000)));
    for (auto& b : noise) b = std::uint8_t(rng.next());
    // The leading 0 gets half of the noise past the first record type, so the header fields and
    // what follows are tried as well.
    if (k % 2) noise[0] = 0;  // a header record type, then noise
    inputs.push_back({"noise " + std::to_string(k), noise});
  }
  // A valid stream whose root is a string, and one whose root is another class.
  inputs.push_back({"string root", Nrbf().header(1).u8(6).i32(1).str("hello").end().b});
  Progress p = Sample();
  Nrbf other;
  other.header(1).library(2);
  // A well-formed class with one member: kind 0 for a primitive, primitive type 8 for a 32-bit
  // integer, then library 2 and the value 5. Only the class itself is wrong for a save.
  other.u8(5).i32(1).str("Settings").i32(1).str("volume").u8(0).u8(8).i32(2).i32(5).end();
  inputs.push_back({"other class", other.b});
  for (auto& [what, bytes] : inputs) {
    const auto r = nrbf::DecodeProgress(bytes);
    EXPECT_FALSE(r.ok) << what;
    EXPECT_FALSE(r.error.empty()) << what;
  }
}

// errorPart is text that the error must contain. An empty one matches any error, and together with
// "standard" in what it marks a stream that has to read.
struct Broken {
  const char* what;
  Nrbf stream;
  const char* errorPart;
};

TEST(Nrbf, HandMadeDamageIsReported) {
  const Progress p = Sample();
  // The first survivor carries the names and types, and the rest refer to firstId for them. The
  // modulo keeps the index within the nine sample survivors if count is larger.
  auto heroes = [&](Nrbf& s, int count, int firstId = 5) {
    s.heroWithTypes(firstId, p.heroSave[0]);
    for (int i = 1; i < count; ++i) s.heroWithId(firstId + i, firstId, p.heroSave[std::size_t(i % 9)]);
  };
  // The parameters can contradict each other on purpose: size against the number of items, or
  // heroCount against arrayLen.
  auto standard = [&](std::int32_t size, const std::vector<std::int32_t>& items, int heroCount = 9, std::int32_t arrayLen = 9) {
    Nrbf s;
    s.header(1).library(2).progress(1, p, 3, 4).heroArrayHeader(3, arrayLen);
    for (int i = 0; i < arrayLen; ++i) s.ref(5 + i);
    s.list(4, 14, size, 1);
    heroes(s, heroCount);
    s.items(14, items).end();
    return s;
  };
  std::vector<Broken> cases;
  cases.push_back({"the standard stream reads", standard(5, p.stockIDs), ""});
  cases.push_back({"size above the array", standard(6, p.stockIDs), "_size 6"});
  cases.push_back({"negative size", standard(-1, p.stockIDs), "_size -1"});
  cases.push_back({"eight survivors", standard(5, p.stockIDs, 8, 8), "8 elements"});
  // The array refers to objects 5 to 13, but only 5 to 12 are written, so the slot for 13 - 5 = 8
  // can't be filled.
  cases.push_back({"reference to a missing survivor", standard(5, p.stockIDs, 8, 9), "heroSave[8]"});
  {
    Nrbf s = standard(5, p.stockIDs);
    s.u8(0);
    cases.push_back({"bytes after the end", s, "after the end"});
  }
  {
    Nrbf s;
    s.header(1).library(2).progress(1, p, 3, 4).heroArrayHeader(3, 9);
    for (int i = 0; i < 9; ++i) s.ref(5 + i);
    s.list(4, 14, 5, 1);
    heroes(s, 9);
    s.items(14, p.stockIDs).items(14, p.stockIDs).end();
    cases.push_back({"an object ID used twice", s, "used twice"});
  }
  {
    Nrbf s;
    // The array claims 0x7fffffff elements and none follow, so it has to be refused on its length,
    // before room is made for it.
    s.header(1).library(2).progress(1, p, 3, 4).u8(7).i32(3).u8(0).i32(1).i32(0x7fffffff).u8(4).str("HeroSave").i32(2).end();
    cases.push_back({"a huge survivor array", s, "too long"});
  }
  {
    Nrbf s;
    s.header(1).library(2).progress(1, p, 3, 4).u8(15).i32(14).i32(0x40000000).u8(8).end();
    // 0x40000000 integers of 4 bytes are 2^32 bytes, which wraps to 0 in 32 bits. The check
    // against the data left must not be fooled by that product.
    cases.push_back({"a huge ID array", s, "longer than the data left"});
  }
  {
    Nrbf s;
    // Record type 14 stands for a run of nulls, here far longer than the nine slots it would fill.
    s.header(1).library(2).progress(1, p, 3, 4).heroArrayHeader(3, 9).u8(14).i32(0x7fffffff).end();
    cases.push_back({"a null run past the array", s, "null run"});
  }
  {
    Nrbf s;
    s.header(1).library(2).u8(5).i32(1).str("Progress").i32(0x7ffffff0).end();
    cases.push_back({"a huge member count", s, "member count"});
  }
  {
    Nrbf s;
    // The first four bytes give 28 bits and 0x0f the top four, so the length comes to 0xffffffff,
    // more than a signed 32-bit number holds.
    s.header(1).library(2).u8(6).i32(9).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x0f).end();
    cases.push_back({"a string length beyond 32 bits", s, "string length"});
  }
  {
    Nrbf s;
    // Three groups of seven bits make 2097151, a well-formed length, but only the end record
    // follows.
    s.header(1).library(2).u8(6).i32(9).u8(0xff).u8(0xff).u8(0x7f).end();
    cases.push_back({"a string longer than the data", s, "longer than the data"});
  }
  {
    Nrbf s = standard(5, p.stockIDs);
    // The first survivor's "active" byte: header 17 + ... found by searching its values.
    cases.push_back({"standard again", s, ""});
  }
  {
    Nrbf s;
    s.header(1).library(2).progress(1, p, 3, 4).heroArrayHeader(3, 9);
    for (int i = 0; i < 9; ++i) s.ref(5 + i);
    s.list(4, 14, 5, 1);
    s.heroWithId(5, 99, p.heroSave[0]).end();
    cases.push_back({"ClassWithId with unknown metadata", s, "unknown metadata"});
  }
  {
    Nrbf s;
    // No library record comes before the class. With an empty errorPart the stream must fail,
    // whatever the message says.
    s.header(1).progress(1, p, 3, 4, 2).end();
    cases.push_back({"a library never defined", s, ""});
  }
  {
    Nrbf s;
    // The fields are root 1, header -1, major version 2 and minor version 0.
    s.u8(0).i32(1).i32(-1).i32(2).i32(0).end();
    cases.push_back({"format version 2.0", s, "format version"});
  }
  {
    // Deep nesting: a class whose one member is an object, inline, 100 deep.
    Nrbf s;
    s.header(1);
    // Type 2 gives a class with names but no types, so its member is read as a further record.
    // Each class thus sits inside the one before, until the null at the end. A limit on depth
    // keeps such input from using up the stack.
    for (int d = 0; d < 100; ++d) s.u8(2).i32(100 + d).str("N").i32(1).str("next");
    s.u8(10).end();
    cases.push_back({"nesting 100 deep", s, "nested too deeply"});
  }
  {
    Nrbf s;
    s.header(1).library(2).progress(1, p, 3, 4).heroArrayHeader(3, 9);
    for (int i = 0; i < 9; ++i) s.ref(5 + i);
    s.list(4, 14, 5, 1);
    // Written by hand because a bool in the sample can only yield 0 or 1. After nine names come
    // nine zero bytes for primitive members and their types: 8 for a 32-bit integer, 1 for a
    // boolean, 11 for a float.
    s.u8(5).i32(5).str("HeroSave").i32(9);
    for (const char* m : {"index", "active", "health", "maxHealth", "heroLevel", "skill", "defence", "stamina", "hunting"}) s.str(m);
    for (int i = 0; i < 9; ++i) s.u8(0);
    for (std::uint8_t t : {8, 1, 11, 8, 8, 8, 8, 8, 8}) s.u8(t);
    s.i32(2).i32(0).u8(2);  // active = 2
    cases.push_back({"a boolean of 2", s, "boolean value 2"});
  }
  {
    Nrbf s;
    s.header(1).library(2);
    // Progress with "money" typed as a 64-bit integer.
    s.u8(5).i32(1).str("Progress").i32(1).str("money").u8(0).u8(9).i32(2).i32(0).i32(0).end();
    // money is the only member of this class, so the expected error names day, which is absent.
    cases.push_back({"money of the wrong type", s, "Progress.day"});
  }
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = nrbf::DecodeProgress(c.stream.b);
    // Both conditions are needed: "a library never defined" has an empty errorPart too but must
    // fail. A new damage case without an errorPart must therefore not have "standard" in its name.
    if (std::string(c.errorPart).empty() && std::string(c.what).find("standard") != std::string::npos) {
      EXPECT_TRUE(r.ok) << r.error;
      continue;
    }
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
  }
}

TEST(Nrbf, LibraryNamesAreNotChecked) {
  Progress p = Sample();
  nrbf::StreamInfo info;
  info.libraryName = "";
  auto r = nrbf::DecodeProgress(nrbf::EncodeProgress(p, info));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.info.libraryName, "");
}

TEST(Nrbf, OversizedInputIsRefusedWhole) {
  // One byte above the limit. Zeros would be refused for their content anyway, so it is the "too
  // large" text that proves the size check came first.
  std::vector<std::uint8_t> big(nrbf::kMaxStreamBytes + 1, 0);
  const auto r = nrbf::DecodeProgress(big);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("too large"), std::string::npos);
}

}  // namespace
}  // namespace holdout
