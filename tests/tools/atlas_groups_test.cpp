// Which sprites share an atlas page: a streamed level keeps a page while anything loaded draws
// from it, so the backdrop, each stretch of street and the art only code draws get pages of
// their own, and a page is no bigger than what it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tools/atlas_pack/atlas_pack_lib.hpp"

namespace {

using namespace bake::atlas;

User scene(const char* folder) { return {folder, -1}; }
User piece(const char* folder, int i) { return {folder, i}; }

// The set holding sprite i.
std::size_t setOf(const std::vector<std::vector<std::size_t>>& sets, std::size_t i) {
  for (std::size_t s = 0; s < sets.size(); ++s)
    if (std::find(sets[s].begin(), sets[s].end(), i) != sets[s].end()) return s;
  ADD_FAILURE() << "sprite " << i << " is in no set";
  return sets.size();
}

TEST(AtlasGroups, NamesOfUsersReadAsTheSceneOrOneOfItsPieces) {
  struct Case {
    const char* name;
    User expected;
  } cases[] = {
      {"Level010", {"Level010", -1}},
      {"Level010/p0", {"Level010", 0}},
      {"Level010/p12", {"Level010", 12}},
      {"Streets/Level010/p3", {"Streets/Level010", 3}},
      // Not a piece's name: the whole thing is a scene that is always drawn.
      {"Level010/p", {"Level010/p", -1}},
      {"Level010/px", {"Level010/px", -1}},
      {"Level010/p-1", {"Level010/p-1", -1}},
      {"Level010/q3", {"Level010/q3", -1}},
  };
  for (const Case& c : cases) {
    const User u = parseUser(c.name);
    EXPECT_EQ(u.folder, c.expected.folder) << c.name;
    EXPECT_EQ(u.piece, c.expected.piece) << c.name;
  }
}

TEST(AtlasGroups, AMapNamesTheSpritesOfItsGroupWhereverTheyStand) {
  const nlohmann::json map = nlohmann::json::parse(R"({
    "layers": [{"objects": [
      {"properties": [{"name": "sprites", "type": "string", "value": "level01/far_0, level01/far_1"}]},
      {"properties": [{"name": "sprite", "type": "string", "value": "level01/sky"}]},
      {"properties": [{"name": "sprite", "type": "string", "value": "props/radio_post"}]},
      {"properties": [{"name": "sprite", "type": "string", "value": "level010/not_ours"}]},
      {"properties": [{"name": "sprite", "type": "string", "value": "level01/"}]},
      {"properties": [{"name": "nested", "type": "string", "value": "level01/rig/head"}]},
      {"name": "level01/sky", "x": 3, "visible": true}
    ]}]})");
  EXPECT_EQ(spritesNamed(map, "level01"), (std::set<std::string>{"far_0", "far_1", "sky", "rig/head"}));
  EXPECT_EQ(spritesNamed(map, "props"), (std::set<std::string>{"radio_post"}));
  EXPECT_TRUE(spritesNamed(map, "weapons").empty());
}

// A level of eight pieces, five loaded at a time: 0..4 at the start, 3..7 at the end.
struct Street {
  std::vector<Size> sizes;
  std::vector<std::set<User>> users;
  std::size_t add(Size s, std::set<User> u) {
    sizes.push_back(s);
    users.push_back(std::move(u));
    return sizes.size() - 1;
  }
};

TEST(AtlasGroups, TheBackdropThePiecesAndCodeDrawnArtNeverShareAPage) {
  Street st;
  const auto sky = st.add({1311, 512}, {scene("L0")});
  const auto hills = st.add({1311, 448}, {scene("L0")});
  // Drawn by the scene and by a piece: the scene keeps it all level long anyway.
  const auto car = st.add({272, 100}, {scene("L0"), piece("L0", 1)});
  const auto shopStart = st.add({640, 512}, {piece("L0", 0)});
  const auto shopEnd = st.add({640, 512}, {piece("L0", 7)});
  const auto edge = st.add({128, 40}, {});
  const auto box = st.add({72, 48}, {});
  const auto sets = groupByUse(st.sizes, st.users, {});

  EXPECT_EQ(setOf(sets, sky), setOf(sets, hills));
  EXPECT_EQ(setOf(sets, sky), setOf(sets, car));
  EXPECT_EQ(setOf(sets, edge), setOf(sets, box));
  // A 1.3 MB facade at each end of the street: neither start nor end window draws both.
  EXPECT_NE(setOf(sets, shopStart), setOf(sets, shopEnd));
  const std::set<std::size_t> distinct{setOf(sets, sky), setOf(sets, shopStart), setOf(sets, shopEnd), setOf(sets, edge)};
  EXPECT_EQ(distinct.size(), 4u);
  std::size_t total = 0;
  for (const auto& s : sets) {
    EXPECT_FALSE(s.empty());
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    total += s.size();
  }
  EXPECT_EQ(total, st.sizes.size());
}

TEST(AtlasGroups, ArtDrawnTogetherSharesAPageAndTinyArtIsNotWorthAPageOfItsOwn) {
  Street st;
  const auto shop = st.add({640, 512}, {piece("L0", 2), piece("L0", 5)});
  const auto sign = st.add({110, 140}, {piece("L0", 2), piece("L0", 5)});
  const auto flats = st.add({576, 640}, {piece("L0", 6)});
  // A handful of pixels at each end of the street: a page apiece would cost more than it saves.
  const auto stonesStart = st.add({8, 8}, {piece("L0", 0)});
  const auto stonesEnd = st.add({8, 8}, {piece("L0", 7)});
  // The same street cut again for a second level, far apart there.
  const auto ruinA = st.add({512, 448}, {piece("L1", 0)});
  const auto ruinB = st.add({512, 448}, {piece("L1", 9)});
  const auto sets = groupByUse(st.sizes, st.users, {});

  EXPECT_EQ(setOf(sets, shop), setOf(sets, sign));
  EXPECT_NE(setOf(sets, shop), setOf(sets, flats)) << "piece 6's facade would be held at the start";
  EXPECT_GT(sets[setOf(sets, stonesStart)].size(), 1u);
  EXPECT_GT(sets[setOf(sets, stonesEnd)].size(), 1u);
  EXPECT_NE(setOf(sets, ruinA), setOf(sets, ruinB));
}

TEST(AtlasGroups, EachSetGetsPagesOfItsOwn) {
  const std::vector<Size> sizes{{100, 100}, {30, 20}, {200, 50}, {10, 10}, {64, 64}};
  const std::vector<std::vector<std::size_t>> sets{{0, 3}, {2}, {1, 4}};
  const PackResult r = packGroups(sizes, sets, {});
  ASSERT_EQ(r.pages.size(), 3u);
  EXPECT_EQ(r.placements[0].page, r.placements[3].page);
  EXPECT_EQ(r.placements[1].page, r.placements[4].page);
  const std::set<int> pages{r.placements[0].page, r.placements[2].page, r.placements[1].page};
  EXPECT_EQ(pages.size(), 3u);
  EXPECT_EQ(r.placements[0].page, 0) << "pages in the order of the sets";
  EXPECT_EQ(r.placements[2].page, 1);

  EXPECT_THROW(packGroups(sizes, {{0, 1, 2}, {2, 3, 4}}, {}), std::invalid_argument) << "a sprite in two sets";
  EXPECT_THROW(packGroups(sizes, {{0, 1, 2}}, {}), std::invalid_argument) << "sprites in no set";
  try {
    packGroups({{10, 10}, {5000, 5}}, {{0}, {1}}, {});
    FAIL() << "expected a PackError";
  } catch (const PackError& e) {
    EXPECT_EQ(e.index, 1u) << "the sprite is named by its place in the whole list";
  }
}

// Level01's backdrop: three pairs of parallax strips, four foreground strips, the sun and the sky.
std::vector<Size> backdrop() {
  return {{1311, 512}, {1311, 512}, {1311, 448}, {1311, 448}, {1311, 384}, {1311, 384},
          {1311, 128}, {1311, 128}, {1311, 128}, {1311, 128}, {384, 384}, {16, 256}};
}

long long pixels(const PackResult& r) {
  long long n = 0;
  for (const Size& p : r.pages) n += 1LL * p.w * p.h;
  return n;
}

// Just past 4096 x 1024, one page would be 4096 x 2048, twice what it holds.
TEST(AtlasGroups, ABigSetJustPastAPowerOfTwoGoesOnSmallerPagesThatHoldItForLess) {
  const PackResult whole = pack(backdrop(), {});
  ASSERT_EQ(whole.pages.size(), 1u);
  EXPECT_EQ(pixels(whole), 4096LL * 2048);

  PackOptions split;
  split.splitAbove = 4096LL * 1024;
  const PackResult parts = pack(backdrop(), split);
  EXPECT_GE(parts.pages.size(), 2u);
  EXPECT_LE(pixels(parts), 4096LL * 1024 + 2048LL * 1024);
  // Small sets are left alone: one page whenever the page is below the limit.
  const PackResult small = pack({{100, 100}, {300, 200}}, split);
  ASSERT_EQ(small.pages.size(), 1u);
  EXPECT_EQ(pixels(small), 512LL * 256);
}

}  // namespace
