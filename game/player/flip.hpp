#pragma once
// Facing for every character: a half turn about the vertical axis mirrors everything drawn
// below the transform, so survivors and zombies face left without negative scales (which would
// also mirror the physics shapes).
#include "engine/core/object.hpp"

namespace holdout {

class Flip {
 public:
  bool IsFlipX = false;
  bool IsFlipY = false;  // kept for data compatibility; nothing writes it

  void FlipX(eng::Transform& MyTransform, bool IsFlip);
  void FlipX(eng::Transform* MyTransform, bool IsFlip) {
    if (MyTransform) FlipX(*MyTransform, IsFlip);
  }
};

}  // namespace holdout
