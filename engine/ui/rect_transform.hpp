#pragma once
// Interface layout: a Canvas on a root object spans the 1280x720 reference area (the window
// shows it letterboxed to 16:9); RectTransforms below it place rectangles by anchors, pivot,
// anchored position and size delta, in reference pixels.
//
// Local rectangles are y up (anchor 0,0 is the parent's lower-left corner), as layout reads
// best; canvas pixels, where everything meets the renderer and the pointers, are the draw
// list's: origin top-left, y down.
//
// Invariants:
// - rect() is local to the object: the pivot is at the origin, so it runs from
//   -pivot * size to (1 - pivot) * size.
// - The object's Transform keeps the pivot's place in the parent's space: setters write its
//   local x and y at once, and a local position written by game code straight into the
//   Transform is taken over into the anchored position at the next layout. Rotation and
//   scale stay the Transform's own (rotate about z with setLocalEulerAngles).
// - An object under a canvas without a RectTransform covers its parent's rectangle.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/render/draw_types.hpp"

namespace eng {

class Canvas final : public Component {
  ENG_COMPONENT(Canvas)
 public:
  static constexpr Vec2 kReferenceSize{1280, 720};
  // Canvases draw in increasing sort order (later on top); equal orders keep creation order.
  int sortOrder = 0;

  // The canvas area in reference pixels: 1280x720 while letterboxed, wider when the window
  // shape is used as it is. Set by the UI from the renderer each frame.
  static Vec2 size();
  static void setSize(Vec2 s);
  // The canvas area in the canvas object's local space (centred on its origin).
  static Rect localRect() { return {-size().x / 2, -size().y / 2, size().x, size().y}; }
  // From the canvas object's local space (y up, centred) to canvas pixels (y down).
  static Mat4 localToPixels();
  std::uint64_t creationSeq() const { return seq_; }
  void onAttach() override;

 private:
  std::uint64_t seq_ = 0;
};

class RectTransform final : public Component {
  ENG_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const;
  Vec2 sizeDelta() const { return sizeDelta_; }
  // Offsets of the lower-left and upper-right corners from their anchors.
  Vec2 offsetMin() const { return anchoredPosition() - Vec2{sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y}; }
  Vec2 offsetMax() const {
    return anchoredPosition() + Vec2{sizeDelta_.x * (1 - pivot_.x), sizeDelta_.y * (1 - pivot_.y)};
  }

  RectTransform& setAnchorMin(Vec2 a);
  RectTransform& setAnchorMax(Vec2 a);
  RectTransform& setAnchors(Vec2 min, Vec2 max);
  RectTransform& setPivot(Vec2 p);
  RectTransform& setAnchoredPosition(Vec2 p);
  RectTransform& setSizeDelta(Vec2 s);
  RectTransform& setOffsetMin(Vec2 o);
  RectTransform& setOffsetMax(Vec2 o);
  // Anchors at both corners of the parent, no offsets: covers the parent exactly.
  RectTransform& stretch();
  // Point anchors at a in the parent, pivot p, at anchored position pos with the given size.
  RectTransform& place(Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size);

  Rect rect() const;
  Vec2 size() const;
  float width() const { return size().x; }
  float height() const { return size().y; }
  // Resizes around the pivot: the lower-left offset moves by -pivot * d and the upper-right
  // by (1 - pivot) * d, where d is the change of size.
  RectTransform& setSize(Vec2 size);
  // The pivot's place in the parent's local space, as the Transform holds it.
  Vec2 localPosition() const;
  RectTransform& setLocalPosition(Vec2 p);

  // Bounds in canvas pixels (origin top-left, y down), rotation and scale included; a zero
  // rect outside any canvas.
  Rect canvasRect() const;

  // Takes over a local position written into the Transform, then writes the one the
  // rectangle asks for. The UI runs it every frame; setters run it at once.
  void sync();
  void onAttach() override;

 private:
  void absorb();
  void write();
  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 anchoredPos_{};
  Vec2 sizeDelta_{100, 100};
  Vec2 written_{};
  bool hasWritten_ = false;
};

// The rectangle an object covers in its own local space: a RectTransform's rect, the canvas
// area for a canvas, else the parent's rectangle seen from the object.
Rect localRectOf(const GameObject& go);
// The canvas an object is drawn on (itself or its nearest ancestor with one), or nullptr.
Canvas* canvasOf(const GameObject& go);
// From an object's local space (y up) to canvas pixels (origin top-left, y down).
Mat4 toCanvasMatrix(const GameObject& go);
// The live canvases of a world (templates left out), in drawing order.
std::vector<Canvas*> canvasesOf(const World& world);

}  // namespace eng
