#pragma once
// Colliders: the shapes an object has in the physics world, and what a collision call carries.
//
// Invariants:
// - A collider takes part while it is enabled and its object is active in the hierarchy.
// - Its shapes live on the nearest Body2D of its object or an ancestor; without one, on a
//   static body of its own that follows the object's transform.
// - Its geometry follows its object's transform as seen from that body: offset, scale,
//   rotation and mirroring (a half turn about Y negates x) are baked in.
// - Stopping (disabled, deactivated, destroyed) sends the exits of its contacts at once;
//   starting sends enters after the next step.
// - Switching the trigger flag sends exits of the old kind and enters of the new kind after the
//   next step.
#include <vector>

#include "engine/core/object.hpp"

namespace eng {

class Body2D;
namespace detail {
struct ColliderRec;
class PhysicsImpl;
}  // namespace detail

// A collision call's view of one contact. Valid only during the call.
struct Collision2D {
  Collider2D* other = nullptr;  // the collider met
  Collider2D* self = nullptr;   // the receiving side's collider (a child's, for a body owner)
  Vec2 normal;                  // from other towards self, when they met; zero on exit
  Vec2 relativeVelocity;        // other's velocity minus self's, when they met; zero on exit
  int pointCount = 0;
  Vec2 points[2];  // world contact points, when they met

  GameObject& gameObject() const;  // the other collider's object
  Body2D* body() const;            // the body the other collider's shapes live on, if any
};

class Collider2D : public Component {
 public:
  Collider2D();
  Collider2D(const Collider2D& o);
  ~Collider2D() override;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on);
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 o);
  // Solid only against what rests on or comes down onto its up side (its transform's up);
  // anything lower passes through.
  bool oneWay() const { return oneWay_; }
  void setOneWay(bool on);
  float friction() const { return friction_; }
  void setFriction(float f);
  float bounciness() const { return bounciness_; }
  void setBounciness(float b);
  // Counts only for bodies that take their mass from their colliders.
  float density() const { return density_; }
  void setDensity(float d);

  // In the physics world now (enabled, active, a physics system installed).
  bool isActive() const { return rec_ != nullptr; }
  // The body its shapes live on, if it has one of its own (not the implicit static one).
  Body2D* attachedBody() const;
  bool overlapPoint(Vec2 world) const;
  // A contact of either kind with other has been reported and not yet ended.
  bool isTouching(const Collider2D& other) const;
  struct Bounds {
    Vec2 min, max;
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
  };
  // World box around its shapes; a point at its position while inactive.
  Bounds bounds() const;

  // One piece of the outline in the object's local space, offset included.
  struct Part {
    enum class Kind { Circle, Polygon, Edges, Chain };
    Kind kind = Kind::Polygon;
    std::vector<Vec2> points;  // a circle's centre; a polygon's outline (any simple polygon)
    float radius = 0;
    bool loop = false;
  };
  virtual void describe(std::vector<Part>& out) const = 0;

  void onActiveChanged(bool activeInHierarchy) override;
  void onDetach() override;

 protected:
  // Subclasses call this when a shape parameter changed.
  void shapeChanged();

 private:
  friend class detail::PhysicsImpl;
  detail::PhysicsImpl* system() const;
  bool enabled_ = true;
  bool trigger_ = false;
  bool oneWay_ = false;
  Vec2 offset_{};
  float friction_ = 0.4f;
  float bounciness_ = 0;
  float density_ = 1;
  std::uint64_t uid_;  // identity for pair ignores; never copied
  detail::ColliderRec* rec_ = nullptr;
};

class BoxCollider2D final : public Collider2D {
  ENG_COMPONENT(BoxCollider2D)
 public:
  BoxCollider2D() = default;
  explicit BoxCollider2D(Vec2 size, Vec2 offset = {});
  Vec2 size() const { return size_; }
  void setSize(Vec2 s);
  void describe(std::vector<Part>& out) const override;

 private:
  Vec2 size_{1, 1};
};

class CircleCollider2D final : public Collider2D {
  ENG_COMPONENT(CircleCollider2D)
 public:
  CircleCollider2D() = default;
  explicit CircleCollider2D(float radius, Vec2 offset = {});
  float radius() const { return radius_; }
  void setRadius(float r);
  void describe(std::vector<Part>& out) const override;

 private:
  float radius_ = 0.5f;
};

// A box with round ends along its long axis; as wide as it is long, it is a circle.
class CapsuleCollider2D final : public Collider2D {
  ENG_COMPONENT(CapsuleCollider2D)
 public:
  enum class Direction { Vertical, Horizontal };
  CapsuleCollider2D() = default;
  explicit CapsuleCollider2D(Vec2 size, Direction d = Direction::Vertical, Vec2 offset = {});
  Vec2 size() const { return size_; }
  void setSize(Vec2 s);
  Direction direction() const { return direction_; }
  void setDirection(Direction d);
  void describe(std::vector<Part>& out) const override;

 private:
  Vec2 size_{0.5f, 1};
  Direction direction_ = Direction::Vertical;
};

// Any simple polygon, convex or not; no shape until it has three points.
class PolygonCollider2D final : public Collider2D {
  ENG_COMPONENT(PolygonCollider2D)
 public:
  PolygonCollider2D() = default;
  explicit PolygonCollider2D(std::vector<Vec2> points, Vec2 offset = {});
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> pts);
  void describe(std::vector<Part>& out) const override;

 private:
  std::vector<Vec2> points_;
};

// A line through the points, solid from both sides.
class EdgeCollider2D final : public Collider2D {
  ENG_COMPONENT(EdgeCollider2D)
 public:
  EdgeCollider2D() = default;
  explicit EdgeCollider2D(std::vector<Vec2> points, Vec2 offset = {});
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> pts);
  void describe(std::vector<Part>& out) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

// Ground with smooth joins: nothing snags where segments meet. An open chain is solid on the
// left of travel (above, for points running left to right); a loop is solid outside.
class ChainCollider2D final : public Collider2D {
  ENG_COMPONENT(ChainCollider2D)
 public:
  ChainCollider2D() = default;
  explicit ChainCollider2D(std::vector<Vec2> points, bool loop = false, Vec2 offset = {});
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> pts);
  bool loop() const { return loop_; }
  void setLoop(bool on);
  void describe(std::vector<Part>& out) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
  bool loop_ = false;
};

}  // namespace eng
