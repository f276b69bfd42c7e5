#pragma once
// The orthographic camera. Its object's position is the centre of the view (z is -10, as the
// game expects to read); orthographicSize is half the view height in world units; the width
// follows the canvas aspect (16:9 while letterboxed).
//
// Three coordinate systems meet here:
//   world   - units (metres), y up;
//   canvas  - the 1280x720 reference pixels UI and screen items use, origin top-left, y down;
//   screen  - window pixels as pointers report them, origin top-left, y down (the canvas
//             letterboxed into the window).
#include "engine/render/draw_types.hpp"

namespace eng {

class Camera final : public Component {
  ENG_COMPONENT(Camera)
 public:
  Camera() = default;
  Camera(const Camera& o)
      : Component(o), orthographicSize(o.orthographicSize), background(o.background), greyscale(o.greyscale) {}
  ~Camera() override;

  static constexpr float kDefaultZ = -10.f;

  // 720 px / 2 / 64 px per metre: one metre is 64 reference pixels.
  float orthographicSize = 5.625f;
  // Fills the canvas before anything is drawn.
  Color background = Color::hex("#1b2233");
  // The death screen's whole-world grey (screen items stay in colour).
  bool greyscale = false;

  // The camera the game means: an active one tagged "MainCamera", else the first active one.
  static Camera* main();

  float aspect() const;
  Vec2 position() const;
  Rect viewRect() const;
  bool sees(const Rect& worldBox) const { return viewRect().overlaps(worldBox); }
  float canvasPixelsPerUnit() const;

  Vec2 worldToCanvas(Vec2 world) const;
  Vec2 canvasToWorld(Vec2 canvas) const;
  Vec2 worldToScreen(Vec2 world) const;
  Vec2 screenToWorld(Vec2 screen) const;
  // 0..1 across the view, y up from the bottom edge.
  Vec2 worldToViewport(Vec2 world) const;
  Vec2 viewportToWorld(Vec2 viewport) const;

  void onAttach() override;
  void onActiveChanged(bool active) override;
  void onDetach() override;

 private:
  friend class RenderSystem;
  bool listed_ = false;
};

}  // namespace eng
