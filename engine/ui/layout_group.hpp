#pragma once
// Cell layouts: a group places its active children (those with a RectTransform) in its own
// rectangle every frame, in sibling order. Children get top-left anchors and pivots.
#include <cstdint>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/text_layout.hpp"

namespace eng {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  // Where the block of cells sits inside the padded rectangle.
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  virtual void arrange() = 0;
};

enum class GridConstraint : std::uint8_t { Flexible, FixedColumnCount, FixedRowCount };

// Rows of equal cells, filled left to right, then top to bottom.
class GridLayout final : public LayoutGroup {
  ENG_COMPONENT(GridLayout)
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 1;
  void arrange() override;
  // Columns the current rectangle and children give.
  int columns() const;
};

// Children stacked from the top, each keeping its height.
class VerticalLayout final : public LayoutGroup {
  ENG_COMPONENT(VerticalLayout)
 public:
  float spacing = 0;
  // Children take the padded width of the group.
  bool controlChildWidth = true;
  void arrange() override;
};

}  // namespace eng
