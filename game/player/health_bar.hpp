#pragma once
// The row of health cells: one cell per health point of the largest survivor maximum, each a
// dim empty heart with a filled heart inside it as its first child, whose horizontal fill
// shows how much of that point is left.
namespace eng {
class GameObject;
}

namespace holdout {

inline constexpr int kHealthCells = 13;
inline constexpr float kHealthCellSize = 30;
inline constexpr float kHealthCellGap = 4;
// Room between the frame's edge and the first and last cell.
inline constexpr float kHealthFramePad = 8;

// Fills parent with kHealthCells cells laid out left to right, all hidden until the level
// starts and shows as many as the survivor's maximum.
void buildHealthCells(eng::GameObject& parent);
// Sizes the frame around the cells (parent's parent) to the cells shown, so a survivor with a
// small maximum does not carry an empty tail of frame.
void fitHealthFrame(eng::GameObject* cells, int shown);

}  // namespace holdout
