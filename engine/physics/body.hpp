#pragma once
// A physics body: the object moves by simulation, and the colliders of the object and its
// children move with it as one.
//
// Invariants:
// - In the world while its object is active in the hierarchy and a physics system runs;
//   settings made before that are kept and applied when it enters.
// - Before each step a transform moved by code places the body; after it a dynamic or
//   kinematic body writes its pose back (z is kept; rotation only when the angle changed).
// - Angles are degrees and angular velocity degrees per second.
// - Mass is set, not derived from collider sizes (1 unless set), unless autoMass is on.
#include "engine/core/object.hpp"

namespace eng {

namespace detail {
struct HostRec;
class PhysicsImpl;
}  // namespace detail

enum class BodyType { Dynamic, Kinematic, Static };

class Body2D final : public Component {
  ENG_COMPONENT(Body2D)
 public:
  Body2D() = default;
  explicit Body2D(BodyType t) : type_(t) {}
  Body2D(const Body2D& o);
  ~Body2D() override;

  BodyType type() const { return type_; }
  void setType(BodyType t);

  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void setAngularVelocity(float degPerSecond);
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float s);
  float mass() const;
  void setMass(float kg);
  bool autoMass() const { return autoMass_; }
  void setAutoMass(bool on);
  float linearDamping() const { return linearDamping_; }
  void setLinearDamping(float d);
  float angularDamping() const { return angularDamping_; }
  void setAngularDamping(float d);
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool on);
  // Swept against static and kinematic shapes each step so a fast mover cannot tunnel.
  bool continuous() const { return continuous_; }
  void setContinuous(bool on);
  bool isAwake() const;
  void wakeUp();
  // Held where it stands: simulated as a static shape (no gravity, no pushes, its velocity
  // gone) while its own type is kept, so setType() meanwhile takes effect on release. Its
  // shapes still meet triggers. Not copied into copies of the object.
  bool held() const { return held_; }
  void setHeld(bool on);

  // The body's pose in the world.
  Vec2 position() const;
  float rotation() const;  // degrees about z
  // Places body and transform at once.
  void setPosition(Vec2 p);
  void setRotation(float degrees);
  // Reached during the next step: contacts push and stop it on the way; velocity is unchanged.
  void movePosition(Vec2 p);
  // Acts during the next step only.
  void addForce(Vec2 f);
  // Changes velocity by j / mass at once.
  void addImpulse(Vec2 j);

  bool isActive() const { return host_ != nullptr; }

  void onActiveChanged(bool activeInHierarchy) override;
  void onDetach() override;

 private:
  friend class detail::PhysicsImpl;
  detail::PhysicsImpl* system() const;
  BodyType type_ = BodyType::Dynamic;
  Vec2 velocity_{};
  float angularVelocity_ = 0;  // degrees per second, kept while outside the world
  float gravityScale_ = 1;
  float mass_ = 1;
  bool autoMass_ = false;
  float linearDamping_ = 0;
  float angularDamping_ = 0.05f;
  bool freezeRotation_ = false;
  bool continuous_ = false;
  bool held_ = false;
  bool gone_ = false;  // being destroyed: never enters again
  detail::HostRec* host_ = nullptr;
};

}  // namespace eng
