/*
 * Builds the row of hidden hearts and sizes the frame around it; both functions use the same size,
 * gap and padding constants, so the placement and the width formula have to change together.
 */
#include "game/player/health_bar.hpp"

#include <string>

#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/player/hud_layout.hpp"

namespace holdout {

void buildHealthCells(eng::GameObject& parent) {
  const float cellSize = kHealthCellSize, gap = kHealthCellGap;
  auto& w = parent.world();
  const eng::Sprite sprite = hudSprite("heart");
  for (int i = 0; i < kHealthCells; ++i) {
    auto& cell = w.create("Cell" + std::to_string(i + 1), &parent);
    // Cells step by size plus gap: index 2 starts at 2 * 34 = 68.
    cell.add<eng::RectTransform>().place({0, 0.5f}, {0, 0.5f}, {float(i) * (cellSize + gap), 0}, {cellSize, cellSize});
    auto& back = cell.add<eng::Image>();
    back.sprite = sprite;
    back.color = eng::Color::hex("#2b313b");
    back.raycastTarget = false;
    // The first child carries the fill: a cell holding a fraction of a point is partly red.
    auto& fill = w.create("Fill", &cell);
    fill.add<eng::RectTransform>().stretch();
    auto& img = fill.add<eng::Image>();
    img.sprite = sprite;
    img.color = eng::Color::hex("#e0524d");
    img.type = eng::ImageType::Filled;
    img.setFill(eng::FillMethod::Horizontal, eng::FillOrigin::Left);
    img.fillAmount = 1;
    img.raycastTarget = false;
    cell.setActive(false);
  }
}

void fitHealthFrame(eng::GameObject* cells, int shown) {
  auto* frame = cells ? cells->parent() : nullptr;
  auto* rt = frame ? frame->get<eng::RectTransform>() : nullptr;
  // Zero leaves the previous width, since the formula would give a 12-unit stub.
  if (!rt || shown <= 0) return;
  // The last cell has no gap after it: 3 cells give 3 * 34 - 4 + 16 = 114.
  rt->setSizeDelta({float(shown) * (kHealthCellSize + kHealthCellGap) - kHealthCellGap + 2 * kHealthFramePad, rt->sizeDelta().y});
}

}  // namespace holdout
