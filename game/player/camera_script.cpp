#include "game/player/camera_script.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

void CameraScript::SetOffset(float x_, float y_) {
  CameraXOffset = x_;
  CameraYOffset = y_;
}

void CameraScript::ChangeTarget(eng::GameObject* newTarget, float backToDefaultTimer) {
  if (currentTarget == newTarget) return;
  currentTarget = newTarget;
  // Every special view schedules its own return, so the earliest one ends the view.
  invoke("RollBackToDefaultTarget", backToDefaultTimer, [this] { RollBackToDefaultTarget(); });
}

void CameraScript::RollBackToDefaultTarget() { currentTarget = defaultTarget; }

float CameraScript::halfWidth() const {
  const eng::Camera* cam = eng::Camera::main();
  if (!cam) cam = gameObject().get<eng::Camera>();
  if (!cam) return 5.625f * 16.f / 9.f;
  return cam->orthographicSize * cam->aspect();
}

void CameraScript::start() {
  if (!defaultTarget && PlayerControl::s) defaultTarget = &PlayerControl::s->gameObject();
  if (!defaultTarget) defaultTarget = gameObject().world().findWithTag("Player");
  currentTarget = defaultTarget;
  lookAhead = lookAheadGoal();
  const float hw = halfWidth();
  if (!min.empty()) {
    minX = min.front().x + hw;
    maxX = min.back().x - hw;
  }
  // Placed at once, so that whatever records the camera before the first frame ends (the
  // parallax layers) sees the view the player will see.
  aim();
  transform().setPosition(nextFrameCamPos);
}

void CameraScript::aim() {
  // A special target that went away hands the view back; with no target at all the camera
  // stays where it is.
  if (!currentTarget) currentTarget = defaultTarget;
  if (!currentTarget) return;
  const eng::Vec3 t = currentTarget->transform().position();
  x = t.x + CameraXOffset + (followsDefault() ? lookAhead : 0.f);
  y = t.y + CameraYOffset;
  if (min.size() >= 2) {
    if (minX > maxX) {
      // A floor line narrower than the view: nothing to scroll, keep the middle of it.
      x = (min.front().x + min.back().x) * 0.5f;
    } else if (x < minX) {
      x = minX + 0.001f;
    } else if (x > maxX) {
      x = maxX - 0.001f;
    }
    const int last = int(min.size()) - 2;
    part = std::clamp(part, 0, last);
    while (part > 0 && x < min[std::size_t(part)].x) --part;
    while (part < last && min[std::size_t(part) + 1].x < x) ++part;
    const eng::Vec2 a = min[std::size_t(part)], b = min[std::size_t(part) + 1];
    minY = b.x != a.x ? a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x) : std::max(a.y, b.y);
    if (y < minY) y = minY;
  }
  nextFrameCamPos = {x, y, kZ};
}

float CameraScript::lookAheadGoal() const {
  const eng::GameObject* t = currentTarget.get();
  const PlayerControl* pc = t ? t->get<PlayerControl>() : nullptr;
  if (!pc || !followsDefault()) return 0.f;
  const float lead = halfWidth() * kLookAheadShare;
  return pc->MyFlip.IsFlipX ? -lead : lead;
}

void CameraScript::lateUpdate() {
  const float dt = eng::time().delta();
  if (dt > 0) lookAhead += (lookAheadGoal() - lookAhead) * (1.f - std::exp(-dt / kLookAheadTime));
  aim();
  if (followsDefault()) transform().setPosition(nextFrameCamPos);
}

void CameraScript::fixedUpdate() {
  if (followsDefault()) return;
  const float dt = eng::time().fixedDelta();
  transform().setPosition(eng::smoothDamp(transform().position(), nextFrameCamPos, camVel, kSmoothTime, dt));
}

}  // namespace holdout
