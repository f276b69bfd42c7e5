/*
 * Places a group's children in a grid or a column. Both arrangements collect the eligible
 * children, measure the whole block, align that block inside the padding and then put each cell
 * relative to its start. Positions are worked out right and down from the group's top-left corner,
 * and putCell flips y for the y-up rectangle.
 */
#include "engine/ui/layout_group.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/rect_transform.hpp"

namespace eng {
namespace {

// Inactive children are skipped and leave no gap.
std::vector<RectTransform*> cells(const GameObject& go) {
  std::vector<RectTransform*> out;
  for (std::size_t i = 0; i < go.childCount(); ++i) {
    GameObject* c = go.child(i);
    if (c->activeSelf())
      if (auto* rt = c->get<RectTransform>()) out.push_back(rt);
  }
  return out;
}

// Offset of a block of the given size inside the padded area, per the alignment.
Vec2 blockStart(const Rect& r, const Padding& p, TextAnchor a, Vec2 block) {
  float innerW = r.w - p.left - p.right, innerH = r.h - p.top - p.bottom;
  // Reads the anchor as row * 3 + column, so 5 means row 1, column 2: right edge, half way down.
  // The order of TextAnchor's values matters here.
  int column = int(a) % 3, row = int(a) / 3;
  // A block wider than the inner area makes the difference negative: it spills evenly when centred
  // and to the left when right-aligned.
  float x = p.left + (innerW - block.x) * (column * 0.5f);
  float y = p.top + (innerH - block.y) * (row * 0.5f);
  return {x, y};  // from the top-left corner, y downwards
}

// Puts a cell with its top-left corner at (x, y) right and down from the group's top-left.
void putCell(RectTransform& rt, float x, float y, Vec2 size) { rt.place({0, 1}, {0, 1}, {x, -y}, size); }

}  // namespace

int GridLayout::columns() const {
  auto list = hasOwner() ? cells(gameObject()) : std::vector<RectTransform*>{};
  int n = int(list.size());
  if (constraint == GridConstraint::FixedColumnCount) return std::max(1, constraintCount);
  if (constraint == GridConstraint::FixedRowCount) {
    int rows = std::max(1, constraintCount);
    // Rounds up: 7 children in 2 rows need (7 + 1) / 2 = 4 columns.
    return std::max(1, (n + rows - 1) / rows);
  }
  Rect r = hasOwner() ? localRectOf(gameObject()) : Rect{};
  float inner = r.w - padding.left - padding.right;
  // The last column needs no spacing after it, so one spacing is added to the width: 320 wide with
  // cells of 100 and spacing 10 gives 330 / 110 = 3. The small extra keeps rounding from losing a
  // column that fits exactly.
  int fit = int(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
  return std::max(1, fit);
}

void GridLayout::arrange() {
  auto list = cells(gameObject());
  if (list.empty()) return;
  Rect r = localRectOf(gameObject());
  // Capped at the number of children so that the block is aligned by the columns in use, not by
  // empty ones.
  int cols = std::min(columns(), int(list.size()));
  int rows = (int(list.size()) + cols - 1) / cols;
  Vec2 block{cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
  Vec2 start = blockStart(r, padding, childAlignment, block);
  for (std::size_t i = 0; i < list.size(); ++i) {
    int c = int(i) % cols, row = int(i) / cols;
    putCell(*list[i], start.x + c * (cellSize.x + spacing.x), start.y + row * (cellSize.y + spacing.y), cellSize);
  }
}

void VerticalLayout::arrange() {
  auto list = cells(gameObject());
  if (list.empty()) return;
  Rect r = localRectOf(gameObject());
  float innerW = r.w - padding.left - padding.right;
  std::vector<Vec2> sizes;
  float total = 0, widest = 0;
  for (auto* rt : list) {
    // putCell stores this size with both anchors at one point, so the height reads back unchanged
    // on the next pass.
    Vec2 s = rt->size();
    if (controlChildWidth) s.x = innerW;
    sizes.push_back(s);
    total += s.y;
    widest = std::max(widest, s.x);
  }
  total += spacing * float(list.size() - 1);
  Vec2 start = blockStart(r, padding, childAlignment, {widest, total});
  float y = start.y;
  int column = int(childAlignment) % 3;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Narrower children follow the alignment inside the widest one: 100 in a block of 200,
    // centred, starts 50 in.
    float x = controlChildWidth ? padding.left : start.x + (widest - sizes[i].x) * (column * 0.5f);
    putCell(*list[i], x, y, sizes[i]);
    y += sizes[i].y + spacing;
  }
}

}  // namespace eng
