/*
 * Moves scenery with the camera. ParallaxScript works from the camera's total travel since start,
 * while FrontPlane works frame by frame, its own last x serving as the memory of where the camera
 * was. FrontPlane and SkyBackdrop do nothing in a frame without a main camera.
 */
#include "game/level/level_backdrop.hpp"

#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace holdout {

namespace {
eng::GameObject* mainCameraObject() {
  eng::Camera* cam = eng::Camera::main();
  return cam ? &cam->gameObject() : nullptr;
}
}  // namespace

void ParallaxScript::start() {
  if (!CameraObject) CameraObject = mainCameraObject();
  mainPos = transform().position().x;
  if (CameraObject) startCameraPos = CameraObject->transform().position().x;
}

void ParallaxScript::update() {
  if (!CameraObject) return;
  const float cx = CameraObject->transform().position().x;
  if (cx == startCameraPos) return;
  eng::Vec3 p = transform().position();
  // At a value of 0.5, a camera 10 m past its start shifts the layer by 5 m.
  p.x = mainPos + (cx - startCameraPos) * ParallaxValue;
  transform().setPosition(p);
}

void FrontPlane::lateUpdate() {
  eng::GameObject* cam = mainCameraObject();
  if (!cam) return;
  const float a = cam->transform().position().x;
  eng::Vec3 self = transform().position();
  const float b = self.x;
  self.x = a;
  transform().setPosition(self);
  if (a == b) return;
  for (auto& tile : tr) {
    if (!tile) continue;
    eng::Vec3 lp = tile->transform().localPosition();
    // The tiles have already travelled a - b with their parent, so at vel 1.3 a camera step of 1 m
    // leaves them 0.3 m further back.
    lp.x -= (a - b) * vel;
    // Four tiles of 20.48 m span 81.92 m, exactly 2 * kWrap, so a wrapped tile joins the strip's
    // other end.
    if (lp.x < -kWrap) lp.x += 2 * kWrap;
    if (lp.x > kWrap) lp.x -= 2 * kWrap;
    tile->transform().setLocalPosition(lp);
  }
}

void SkyBackdrop::lateUpdate() {
  eng::Camera* cam = eng::Camera::main();
  auto* sprite = gameObject().get<eng::SpriteRenderer>();
  if (!cam || !sprite) return;
  const eng::Vec2 c = cam->position();
  transform().setPosition({c.x, c.y, transform().position().z});
  const eng::Vec2 size = sprite->sprite.worldSize();
  if (size.x <= 0 || size.y <= 0) return;
  // A little more than the view, so a camera that glides never shows an edge.
  const float h = cam->orthographicSize * 2.2f, w = h * cam->aspect();
  transform().setLocalScale({w / size.x, h / size.y, 1});
}

}  // namespace holdout
