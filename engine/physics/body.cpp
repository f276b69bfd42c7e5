/*
 * Lets a body's settings be read and changed both inside and outside the Box2D world. Settings
 * live in fields and, while host_ is set, are also pushed to the live body, directly or through
 * the physics system. Velocity, mass and pose are read back from the live body where possible,
 * else from the fields or the transform. Activation, detach and destruction hand the component to
 * the physics system, which is looked up through the owner's world.
 */
#include "engine/physics/body.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.hpp"

namespace eng {

// Velocities are read through the accessors, so copying a live body takes its simulated speed, not
// the last value set. host_ and gone_ keep their defaults, so the copy starts outside the world.
Body2D::Body2D(const Body2D& o)
    : Component(o),
      type_(o.type_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()),
      gravityScale_(o.gravityScale_),
      mass_(o.mass_),
      autoMass_(o.autoMass_),
      linearDamping_(o.linearDamping_),
      angularDamping_(o.angularDamping_),
      freezeRotation_(o.freezeRotation_),
      continuous_(o.continuous_) {}

Body2D::~Body2D() {
  if (host_)
    if (auto* s = system()) {
      gone_ = true;
      s->bodyStop(*this);
    }
}

// Null without an owner or a PhysicsSystem. Methods guarded by host_ use the result unchecked, so
// a host may exist only while both are there.
detail::PhysicsImpl* Body2D::system() const {
  if (!hasOwner()) return nullptr;
  auto* p = gameObject().world().engine().system<PhysicsSystem>();
  return p ? &p->impl() : nullptr;
}

void Body2D::onActiveChanged(bool active) {
  auto* s = system();
  if (!s) return;
  if (active) {
    s->bodyStart(*this);
  } else {
    // Only a destroy switches a component off while its object stays active.
    if (gameObject().activeInHierarchy()) gone_ = true;
    s->bodyStop(*this);
  }
}

void Body2D::onDetach() {
  gone_ = true;
  if (auto* s = system()) s->bodyStop(*this);
}

void Body2D::setType(BodyType t) {
  if (type_ == t) return;
  type_ = t;
  if (host_) system()->bodyTypeChanged(*this);
}

void Body2D::setHeld(bool on) {
  if (held_ == on) return;
  held_ = on;
  if (on) velocity_ = {};
  if (host_) system()->bodyTypeChanged(*this);
}

Vec2 Body2D::velocity() const {
  if (!host_) return velocity_;
  b2Vec2 v = host_->body->GetLinearVelocity();
  return {v.x, v.y};
}

void Body2D::setVelocity(Vec2 v) {
  velocity_ = v;
  if (host_) host_->body->SetLinearVelocity({v.x, v.y});
}

float Body2D::angularVelocity() const {
  return host_ ? host_->body->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Body2D::setAngularVelocity(float deg) {
  angularVelocity_ = deg;
  if (host_) host_->body->SetAngularVelocity(deg * kDeg2Rad);
}

void Body2D::setGravityScale(float s) {
  gravityScale_ = s;
  if (host_) {
    host_->body->SetGravityScale(s);
    // Box2D does not wake a body when its gravity scale changes; a sleeping one would stay put.
    host_->body->SetAwake(true);
  }
}

float Body2D::mass() const {
  // Box2D reports zero mass for static and kinematic bodies, so those answer with the stored
  // value.
  if (host_ && host_->body->GetType() == b2_dynamicBody) return host_->body->GetMass();
  return mass_;
}

void Body2D::setMass(float kg) {
  // Keeps mass above zero: 0 or a negative value becomes 0.0001.
  mass_ = std::max(kg, 1e-4f);
  if (host_) system()->applyMass(*host_);
}

void Body2D::setAutoMass(bool on) {
  autoMass_ = on;
  if (host_) system()->applyMass(*host_);
}

void Body2D::setLinearDamping(float d) {
  linearDamping_ = d;
  if (host_) host_->body->SetLinearDamping(d);
}

void Body2D::setAngularDamping(float d) {
  angularDamping_ = d;
  if (host_) host_->body->SetAngularDamping(d);
}

void Body2D::setFreezeRotation(bool on) {
  freezeRotation_ = on;
  if (host_) {
    host_->body->SetFixedRotation(on);
    // SetFixedRotation makes Box2D recompute mass from the fixtures, so the chosen mass has to be
    // applied again afterwards.
    system()->applyMass(*host_);
  }
}

void Body2D::setContinuous(bool on) {
  continuous_ = on;
  if (host_) host_->body->SetBullet(on);
}

bool Body2D::isAwake() const { return host_ && host_->body->IsAwake(); }

void Body2D::wakeUp() {
  if (host_) host_->body->SetAwake(true);
}

Vec2 Body2D::position() const {
  if (host_) {
    b2Vec2 p = host_->body->GetPosition();
    return {p.x, p.y};
  }
  return hasOwner() ? transform().position().xy() : Vec2{};
}

float Body2D::rotation() const {
  if (host_) return host_->body->GetAngle() * kRad2Deg;
  return hasOwner() ? detail::poseOf(transform().localToWorld()).angle * kRad2Deg : 0.f;
}

void Body2D::setPosition(Vec2 p) {
  if (!hasOwner()) return;
  Transform& t = transform();
  t.setPosition({p.x, p.y, t.position().z});
  // syncBody receives only the host, not p, so the transform must already hold the new position.
  if (host_) system()->syncBody(*host_);
}

void Body2D::setRotation(float deg) {
  if (!hasOwner()) return;
  Transform& t = transform();
  float now = rotation();
  // Turns by the difference about world z, which keeps any tilt about the other axes: from 30 to
  // 90 degrees it adds 60.
  t.setRotation(Quat::axisAngle({0, 0, 1}, deg - now) * t.rotation());
  if (host_) system()->syncBody(*host_);
}

void Body2D::movePosition(Vec2 p) {
  if (!host_) return;
  // Only records the target; a second call before the step replaces the first.
  host_->hasMove = true;
  host_->moveTarget.Set(p.x, p.y);
}

void Body2D::addForce(Vec2 f) {
  if (host_) host_->body->ApplyForceToCenter({f.x, f.y}, true);
}

void Body2D::addImpulse(Vec2 j) {
  if (host_) host_->body->ApplyLinearImpulseToCenter({j.x, j.y}, true);
}

}  // namespace eng
