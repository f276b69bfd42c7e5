#pragma once
// A rig drawn by the interface: the figure of the SkeletonRenderer on the same object (posed
// by its animator and track as in the world) becomes this graphic's triangles, so it sits in
// a panel's drawing order between the panel's images and whatever is drawn over it.
//
// Invariants:
// - The skeleton's origin is the object's own origin; one skeleton unit is pixelsPerUnit
//   canvas pixels, y up, before the object's transform.
// - The renderer itself should be disabled (enabled = false), or the world draws it as well;
//   disabled it is still animated.
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/ui/graphic.hpp"

namespace eng {

class RigImage final : public Graphic {
  ENG_COMPONENT(RigImage)
 public:
  RigImage() { raycastTarget = false; }

  float pixelsPerUnit = 64;
  Ref<SkeletonRenderer> rig;  // empty: the one on this object

  void populate(UiMesh& out, const Rect& rect, const UiContext& ctx) const override;
  void remapRefs(const CloneMap& map) override;

 private:
  mutable DrawList scratch_;
};

}  // namespace eng
