#pragma once
// Physics tests: an engine with the physics system, one step per frame, and a behaviour that
// writes every contact call it receives as a line "receiver kind other @frame".
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/install.hpp"
#include "engine/physics/physics.hpp"
#include "support/engine_fixture.hpp"

namespace physics_test {

struct CallLog {
  std::vector<std::string> lines;
  // Lines without their frame stamp, in order.
  std::vector<std::string> plain() const {
    std::vector<std::string> out;
    for (auto& l : lines) out.push_back(l.substr(0, l.find(" @")));
    return out;
  }
  std::size_t count(const std::string& plainLine) const {
    auto v = plain();
    return std::size_t(std::count(v.begin(), v.end(), plainLine));
  }
  void clear() { lines.clear(); }
};

class Recorder final : public eng::Behaviour {
  ENG_COMPONENT(Recorder)
 public:
  explicit Recorder(CallLog* log = nullptr) : log_(log) {}
  // Runs after the line is written; lets a test act inside a call.
  std::function<void(const std::string& kind, eng::Collider2D& other)> then;
  eng::Collision2D lastCollision;

  void onTriggerEnter(eng::Collider2D& o) override { put("enter", o); }
  void onTriggerStay(eng::Collider2D& o) override { put("stay", o); }
  void onTriggerExit(eng::Collider2D& o) override { put("exit", o); }
  void onCollisionEnter(const eng::Collision2D& c) override {
    lastCollision = c;
    put("hit", *c.other);
  }
  void onCollisionExit(const eng::Collision2D& c) override { put("unhit", *c.other); }
  void onTap() override {
    if (log_) log_->lines.push_back(gameObject().name() + " tap @" + std::to_string(eng::time().frame()));
  }

 private:
  void put(const std::string& kind, eng::Collider2D& other) {
    if (log_)
      log_->lines.push_back(gameObject().name() + " " + kind + " " + other.gameObject().name() + " @" +
                            std::to_string(eng::time().frame()));
    if (then) then(kind, other);
  }
  CallLog* log_;
};

class PhysicsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::installPhysics(engine(), {});
  }
  eng::PhysicsSystem& phys() { return *engine().system<eng::PhysicsSystem>(); }
  // n physics steps, one per frame.
  void steps(int n) { frames(n, engine().time().fixedDelta()); }

  eng::GameObject& object(const std::string& name, eng::Vec2 at, eng::GameObject* parent = nullptr) {
    auto& g = world().create(name, parent);
    g.transform().setPosition({at.x, at.y, 0});
    return g;
  }
  // A bodyless box (static geometry or a trigger area).
  eng::GameObject& staticBox(const std::string& name, eng::Vec2 at, eng::Vec2 size, bool trigger = false) {
    auto& g = object(name, at);
    g.add<eng::BoxCollider2D>(size).setTrigger(trigger);
    return g;
  }
  // A dynamic body with a box and a fixed rotation; no gravity unless asked.
  eng::GameObject& dynamicBox(const std::string& name, eng::Vec2 at, eng::Vec2 size, bool gravity = false,
                              bool trigger = false) {
    auto& g = object(name, at);
    auto& b = g.add<eng::Body2D>();
    b.setGravityScale(gravity ? 1.f : 0.f);
    b.setFreezeRotation(true);
    g.add<eng::BoxCollider2D>(size).setTrigger(trigger);
    return g;
  }
  Recorder& record(eng::GameObject& g) { return g.add<Recorder>(&log); }

  CallLog log;
};

}  // namespace physics_test
