#pragma once
// The physics world: stepping, contact calls, layers, pair ignores, queries and world taps.
//
// Invariants:
// - Contact calls are queued during the world step and delivered after it, never from inside
//   the solver. Per step: exits, then enters (each in creation order of the colliders), then
//   stays. A stay follows on every later step while a trigger pair overlaps, asleep or not.
// - For one contact the side of the collider that entered the world first is called first.
// - A pair that stays touching through a body type switch or a shape rebuild reports nothing;
//   calls are dropped during a scene switch.
// - Calls reach every behaviour on the collider's object and, when different, on the object
//   owning its body; an object must be active and not being destroyed, a behaviour need not
//   be enabled. A receiver destroyed or deactivated by an earlier call gets no later one.
// - Moving shapes without a dynamic body still meet static shapes in trigger pairs: those of
//   kinematic bodies always, bodyless ones once code has moved them after their first step.
// - Queries hit triggers, skip disabled colliders, report each collider once, nearest first,
//   ties in creation order; a collider containing a cast's start is hit at fraction 0.
// - Queries see the world as of the last step; syncTransforms() brings in code moves first.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/layers.hpp"

namespace eng {

class Collider2D;
class Body2D;
namespace detail {
class PhysicsImpl;
}

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point;
  Vec2 normal;         // the surface normal; against the cast for a start inside
  float fraction = 0;  // along the cast, 0 at its start and 1 at its end
  float distance = 0;  // metres from the start
  explicit operator bool() const { return collider != nullptr; }
};

class PhysicsSystem final : public System {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  const char* name() const override { return "physics"; }
  void physicsStep(float dt) override;
  void sceneUnloading() override;
  void sceneLoaded() override;

  Layers& layers();
  Vec2 gravity() const;
  void setGravity(Vec2 g);

  // Collisions between two colliders stop (exits follow) until switched back; kept while both
  // colliders exist, across disable and enable.
  void ignoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
  bool isIgnoring(const Collider2D& a, const Collider2D& b) const;

  static constexpr float kUnbounded = std::numeric_limits<float>::infinity();
  static constexpr LayerMask kQueryMask = Layers::kDefaultQueryMask;

  RaycastHit2D raycast(Vec2 origin, Vec2 direction, float distance = kUnbounded, LayerMask mask = kQueryMask) const;
  std::vector<RaycastHit2D> raycastAll(Vec2 origin, Vec2 direction, float distance = kUnbounded,
                                       LayerMask mask = kQueryMask) const;
  // Fills out with the nearest hits; returns how many.
  int raycast(Vec2 origin, Vec2 direction, float distance, std::span<RaycastHit2D> out,
              LayerMask mask = kQueryMask) const;
  RaycastHit2D linecast(Vec2 from, Vec2 to, LayerMask mask = kQueryMask) const;
  std::vector<RaycastHit2D> linecastAll(Vec2 from, Vec2 to, LayerMask mask = kQueryMask) const;
  int linecast(Vec2 from, Vec2 to, std::span<RaycastHit2D> out, LayerMask mask = kQueryMask) const;

  // Overlaps come nearest first by the distance from the centre to each collider's shapes.
  Collider2D* overlapCircle(Vec2 centre, float radius, LayerMask mask = kQueryMask) const;
  int overlapCircle(Vec2 centre, float radius, std::span<Collider2D*> out, LayerMask mask = kQueryMask) const;
  std::vector<Collider2D*> overlapCircleAll(Vec2 centre, float radius, LayerMask mask = kQueryMask) const;
  Collider2D* overlapPoint(Vec2 p, LayerMask mask = kQueryMask) const;
  std::vector<Collider2D*> overlapPointAll(Vec2 p, LayerMask mask = kQueryMask) const;

  // Queries hit triggers unless this is switched off.
  bool queriesHitTriggers() const;
  void setQueriesHitTriggers(bool on);

  // A press at a world point that no UI took: onTap() on the behaviours of the topmost
  // collider's object there (lowest z, then the newest). False when nothing was there.
  bool tapAt(Vec2 world);

  // Places bodies and shapes from transforms moved since the last step.
  void syncTransforms();

  std::size_t bodyCount() const;      // Box2D bodies, implicit static ones included
  // Every body component in the world, in the order they entered it. fn may change a body's
  // settings but not add or remove bodies.
  void forEachBody(const std::function<void(Body2D&)>& fn) const;
  std::size_t colliderCount() const;  // colliders in the world

  // For the physics components' own sources.
  detail::PhysicsImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<detail::PhysicsImpl> impl_;
};

// The current engine's physics system, installed on first use when missing.
PhysicsSystem& physics();
Layers& layers();

}  // namespace eng
