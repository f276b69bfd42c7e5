// Drawing order and batching: world before screen, then sorting layer, order in layer, depth
// (farther first) and submission order; runs of one texture become one geometry call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/engine/render_test_support.hpp"

namespace {

using eng::DrawSpace;

// The sort keys and texture of one draw item. The tables below fill the fields by position, so
// reordering them would silently change what the rows mean.
struct Entry {
  const char* name;
  DrawSpace space;
  int layer, order;
  float depth;
  eng::TextureId texture;
};

// One triangle per entry; the prepared frame's item order names the drawing order.
std::vector<std::string> drawOrder(const std::vector<Entry>& entries, eng::PreparedFrame* keep = nullptr) {
  eng::DrawList list;
  for (auto& e : entries) {
    const eng::Vertex v[3] = {{{0, 0}, {}, {}}, {{1, 0}, {}, {}}, {{0, 1}, {}, {}}};
    const std::uint32_t idx[3] = {0, 1, 2};
    list.add(e.space, e.layer, e.order, e.texture, v, idx, e.depth);
  }
  eng::Resources res(".");
  eng::Textures textures(res);
  eng::PreparedFrame f;
  eng::FrameView view;
  view.hasCamera = true;
  eng::prepareFrame(list, view, textures, f);
  std::vector<std::string> out;
  // The frame's order holds item indices. They can be used on entries directly because each entry
  // adds exactly one item, in the same sequence.
  for (auto i : f.order) out.push_back(entries[i].name);
  // The frame is local, so a caller who wants the batches gets a copy.
  if (keep) *keep = f;
  return out;
}

TEST(RenderSort, OrdersBySpaceLayerOrderDepthThenSubmission) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<std::string> expected;
  };
  // Each row sets the weaker keys against the expected result, so a wrong priority shows up: "ui"
  // has layer -5 against 9 yet comes last, and "high" has order -100 against 100 yet follows
  // "low". The depth row submits the nearer item first for the same reason.
  const std::vector<Case> cases = {
      {"screen items follow every world item",
       {{"ui", DrawSpace::Screen, -5, -5, 0, 0}, {"world", DrawSpace::World, 9, 9, 0, 0}},
       {"world", "ui"}},
      {"sorting layer before order in layer",
       {{"high", DrawSpace::World, 1, -100, 0, 0}, {"low", DrawSpace::World, 0, 100, 0, 0}},
       {"low", "high"}},
      {"order in layer within a layer",
       {{"front", DrawSpace::World, 0, 5, 0, 0}, {"back", DrawSpace::World, 0, -45, 0, 0},
        {"mid", DrawSpace::World, 0, 0, 0, 0}},
       {"back", "mid", "front"}},
      {"farther first at equal layer and order",
       {{"near", DrawSpace::World, 0, 0, -1, 0}, {"far", DrawSpace::World, 0, 0, 3, 0}},
       {"far", "near"}},
      {"submission order breaks the last tie",
       {{"a", DrawSpace::World, 0, 1, 0, 0}, {"b", DrawSpace::World, 0, 1, 0, 0}, {"c", DrawSpace::World, 0, 1, 0, 0}},
       {"a", "b", "c"}},
      {"screen items keep their own layers and submission order",
       {{"panel", DrawSpace::Screen, 0, 0, 0, 0}, {"label", DrawSpace::Screen, 0, 0, 0, 0},
        {"popup", DrawSpace::Screen, 1, 0, 0, 0}},
       {"panel", "label", "popup"}},
  };
  for (const auto& c : cases) EXPECT_EQ(drawOrder(c.entries), c.expected) << c.what;
}

TEST(RenderSort, MergesConsecutiveItemsOfOneTextureIntoOneCall) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<eng::TextureId> batches;
  };
  // In the first row the run continues from world into screen items, so a change of space alone
  // does not split a call. In the third, sorting gives a, c, b with textures 1, 1, 2, which makes
  // two calls although the submitted sequence would make three.
  const std::vector<Case> cases = {
      {"one texture, many items",
       {{"a", DrawSpace::World, 0, 0, 0, 1}, {"b", DrawSpace::World, 0, 1, 0, 1}, {"c", DrawSpace::Screen, 0, 0, 0, 1}},
       {1}},
      {"a texture change in between splits the run",
       {{"a", DrawSpace::World, 0, 0, 0, 1}, {"b", DrawSpace::World, 0, 1, 0, 2}, {"c", DrawSpace::World, 0, 2, 0, 1}},
       {1, 2, 1}},
      {"merging follows drawing order, not submission order",
       {{"a", DrawSpace::World, 0, 0, 0, 1}, {"b", DrawSpace::World, 0, 9, 0, 2}, {"c", DrawSpace::World, 0, 1, 0, 1}},
       {1, 2}},
      {"flat colour is a texture of its own",
       {{"a", DrawSpace::World, 0, 0, 0, 0}, {"b", DrawSpace::World, 0, 1, 0, 0}, {"c", DrawSpace::World, 0, 2, 0, 3}},
       {0, 3}},
  };
  for (const auto& c : cases) {
    eng::PreparedFrame f;
    drawOrder(c.entries, &f);
    std::vector<eng::TextureId> got;
    std::size_t indices = 0;
    for (auto& b : f.batches) {
      got.push_back(b.texture);
      indices += b.indexCount;
      // Indices of a call stay inside the vertices handed to it.
      for (std::uint32_t i = 0; i < b.indexCount; ++i)
        EXPECT_LT(std::uint32_t(f.indices[b.firstIndex + i]), b.vertexCount);
    }
    EXPECT_EQ(got, c.batches) << c.what;
    // Every entry brings three indices, so three entries must total 9 over all calls; merging may
    // neither lose nor repeat a triangle.
    EXPECT_EQ(indices, 3 * c.entries.size()) << c.what;
  }
}

class RenderSortSystem : public render_test::RenderTest {};

TEST_F(RenderSortSystem, RunTimeOrderChangesReorderSprites) {
  makeCamera();
  std::vector<eng::SpriteRenderer*> sprites;
  for (int i = 0; i < 3; ++i) {
    auto& g = world().create("s" + std::to_string(i));
    auto& s = g.add<eng::SpriteRenderer>();
    // All three share one placeholder picture, which is what lets the final check expect a single
    // batch whatever their order.
    s.sprite = rs->atlases().placeholder("test/s");
    // The red value is each sprite's name tag in the prepared vertices: 0.25, 0.5 and 0.75 of 255
    // come out as 64, 128 and 191.
    s.color = {float(i + 1) / 4.f, 0, 0, 1};
    sprites.push_back(&s);
  }
  // Reads one vertex in four, which relies on each sprite being a single quad and on the frame's
  // vertices being laid out in drawing order.
  auto reds = [&] {
    std::vector<int> out;
    const auto& f = rs->renderer().lastFrame();
    for (std::size_t v = 0; v < f.vertices.size(); v += 4) out.push_back(int(f.vertices[v].r));
    return out;
  };
  frames(1);
  EXPECT_EQ(reds(), (std::vector<int>{64, 128, 191}));
  // The player steps onto a collapsing platform: sent behind everything at once.
  sprites[2]->orderInLayer = -45;
  // The layer outranks the order, so the first sprite moves to the very front, the third goes to
  // the back with -45, and the untouched one ends up between them.
  sprites[0]->sortingLayer = 1;
  frames(1);
  EXPECT_EQ(reds(), (std::vector<int>{191, 128, 64}));
  EXPECT_EQ(rs->stats().batches, 1u);
}

}  // namespace
