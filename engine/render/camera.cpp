/*
 * Converts points between world, canvas and window coordinates for an orthographic view, and keeps
 * the camera's entry in the render system's list in step with its activation. The conversions read
 * the canvas size and the object's position afresh on each call, so nothing is cached. Without a
 * render system the canvas counts as 1280x720 and window pixels equal canvas pixels.
 */
#include "engine/render/camera.hpp"

#include "engine/core/engine.hpp"
#include "engine/render/render_system.hpp"

namespace eng {

namespace {

Vec2 canvasOf() {
  RenderSystem* rs = renderSystem();
  return rs ? rs->canvasSize() : Vec2{1280, 720};
}

}  // namespace

Camera::~Camera() {
  // The render system's destructor clears listed_, so a camera that outlives it skips the lookup.
  if (listed_)
    if (RenderSystem* rs = renderSystem()) rs->unlistCamera(*this);
}

Camera* Camera::main() {
  RenderSystem* rs = renderSystem();
  return rs ? rs->mainCamera() : nullptr;
}

float Camera::aspect() const {
  Vec2 c = canvasOf();
  return c.y > 0 ? c.x / c.y : 16.f / 9.f;
}

Vec2 Camera::position() const { return transform().position().xy(); }

Rect Camera::viewRect() const {
  float h = orthographicSize;
  float w = h * aspect();
  return Rect::fromCenter(position(), {2 * w, 2 * h});
}

float Camera::canvasPixelsPerUnit() const {
  // The floor keeps the scale finite for a zero or negative size. The default 5.625 on a 720
  // canvas gives 720 / 11.25 = 64.
  float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  return canvasOf().y / (2 * size);
}

Vec2 Camera::worldToCanvas(Vec2 w) const {
  Vec2 c = canvasOf();
  float k = canvasPixelsPerUnit();
  Vec2 p = position();
  // Canvas y grows downward, hence the minus: at 64 pixels per unit, a point one unit above the
  // centre lands at y = 360 - 64 = 296.
  return {c.x * 0.5f + (w.x - p.x) * k, c.y * 0.5f - (w.y - p.y) * k};
}

Vec2 Camera::canvasToWorld(Vec2 cv) const {
  Vec2 c = canvasOf();
  float k = canvasPixelsPerUnit();
  Vec2 p = position();
  return {p.x + (cv.x - c.x * 0.5f) / k, p.y - (cv.y - c.y * 0.5f) / k};
}

Vec2 Camera::worldToScreen(Vec2 w) const {
  Vec2 cv = worldToCanvas(w);
  RenderSystem* rs = renderSystem();
  return rs ? rs->canvasToWindow(cv) : cv;
}

Vec2 Camera::screenToWorld(Vec2 s) const {
  RenderSystem* rs = renderSystem();
  return canvasToWorld(rs ? rs->windowToCanvas(s) : s);
}

Vec2 Camera::worldToViewport(Vec2 w) const {
  Rect v = viewRect();
  return {(w.x - v.x) / v.w, (w.y - v.y) / v.h};
}

Vec2 Camera::viewportToWorld(Vec2 vp) const {
  Rect v = viewRect();
  return {v.x + vp.x * v.w, v.y + vp.y * v.h};
}

void Camera::onAttach() {
  // The game reads the camera's z; a camera put at 0 by default sits where it expects -10.
  Vec3 p = transform().localPosition();
  if (p.z == 0 && !gameObject().parent()) transform().setLocalPosition({p.x, p.y, kDefaultZ});
}

void Camera::onActiveChanged(bool active) {
  if (RenderSystem* rs = renderSystem()) {
    if (active)
      rs->listCamera(*this);
    else
      rs->unlistCamera(*this);
  }
}

void Camera::onDetach() {
  if (RenderSystem* rs = renderSystem()) rs->unlistCamera(*this);
}

}  // namespace eng
