/*
 * Sets an absolute yaw of 0 or 180 degrees and records it.
 */
#include "game/player/flip.hpp"

namespace holdout {

void Flip::FlipX(eng::Transform& MyTransform, bool IsFlip) {
  MyTransform.setLocalEulerAngles({0, IsFlip ? 180.0f : 0.0f, 0});
  IsFlipX = IsFlip;
}

}  // namespace holdout
