#pragma once
// Inside the physics system: the Box2D world and the records that tie components to it.
// Only engine/physics sources include this; game code never sees Box2D.
//
// Invariants:
// - Every active collider has one ColliderRec; every fixture's user data points at it.
// - A HostRec owns one b2Body: a Body2D's, or the implicit static body of one bodyless collider.
// - Pair counts are touching fixture pairs; events come from comparing a pair's count with what
//   was last reported, once per step, so a contact that breaks and re-forms within one step
//   (a body switching type, shapes rebuilt) reports nothing.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"

namespace eng::detail {

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Affine2 of(const Mat4& m) { return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]}; }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 linear(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float det() const { return a * d - b * c; }
  bool near(const Affine2& o, float eps = 1e-5f) const;
};
// The collider's matrix seen from a body frame.
Affine2 relativeTo(const b2Transform& frame, const Affine2& m);

// A transform's 2D pose: position, angle in radians, and whether it mirrors (then the matrix
// is a rotation by angle after negating x).
struct Pose2 {
  b2Vec2 p;
  float angle = 0;
  bool mirrored = false;
};
Pose2 poseOf(const Mat4& m);

// A shape ready for Box2D, built from a collider part and its matrix in the body frame.
struct BuiltShape {
  b2Shape::Type type = b2Shape::e_polygon;
  b2CircleShape circle;
  b2PolygonShape polygon;
  b2EdgeShape edge;
  std::vector<b2Vec2> chain;
  bool loop = false;
};
void buildShapes(const std::vector<Collider2D::Part>& parts, const Affine2& m, std::vector<BuiltShape>& out);

// Pair key to index in a flat table with linear probing: pairs begin and end by the hundred
// every step in a crowd, and node-based maps spend that time in the allocator. Key 0 is free.
class PairIndex {
 public:
  const std::uint32_t* find(std::uint64_t key) const;
  std::uint32_t* find(std::uint64_t key) { return const_cast<std::uint32_t*>(std::as_const(*this).find(key)); }
  // The value stored under key, inserting value when absent; second is true when inserted.
  std::pair<std::uint32_t*, bool> insert(std::uint64_t key, std::uint32_t value);
  void erase(std::uint64_t key);

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t value = 0;
  };
  std::size_t home(std::uint64_t key) const { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  void grow();
  std::vector<Slot> slots_ = std::vector<Slot>(64);
  int shift_ = 64 - 6;
  std::size_t size_ = 0;
};

struct ColliderRec;

struct HostRec {
  b2Body* body = nullptr;
  Body2D* component = nullptr;  // null: the implicit static body of one bodyless collider
  GameObject* object = nullptr;
  std::vector<ColliderRec*> colliders;
  std::uint64_t syncedVersion = 0;
  b2Vec2 syncedPos{0, 0};
  float syncedAngle = 0;
  bool stepped = false;  // has been through a step
  bool moved = false;    // a non-dynamic body placed by code after its first step
  bool hasMove = false;
  b2Vec2 moveTarget{0, 0};
  bool restoreVelocity = false;
  b2Vec2 savedVelocity{0, 0};
  std::size_t index = 0;  // in PhysicsImpl::hosts_
  // Non-dynamic shapes in motion, which Box2D would not pair with static ones.
  bool mover() const {
    auto t = body->GetType();
    return t != b2_dynamicBody && (t == b2_kinematicBody || moved);
  }
};

struct ColliderRec {
  Collider2D* comp = nullptr;
  Ref<Collider2D> ref;
  Ref<GameObject> owner;  // the body owner's object when it is not the collider's
  std::uint32_t id = 0;   // creation order: pair keys and tie breaks
  HostRec* host = nullptr;
  std::vector<b2Fixture*> fixtures;
  std::uint64_t syncedVersion = 0;
  Affine2 rel;
  b2Vec2 up{0, 1};  // in the body frame
  int layer = 0;
  int pairCount = 0;
  bool trigger = false;
  bool oneWay = false;
  bool dead = false;
  bool onHostObject = false;  // shares the body's transform, so shares its version too
  std::size_t index = 0;      // in PhysicsImpl::colliders_
  int queryLayer = -1;        // the layer list of the query index it sits in
  std::size_t querySlot = 0;  // its place there
  // Whether anything on the collider's object (own) or its body owner listens for trigger
  // stays, as of receiver change stayEpoch; a pair nobody listens to queues no stays.
  std::uint64_t stayEpoch = ~std::uint64_t(0);
  bool stayOwn = true, stayOwnerListens = true;
};

struct ContactData {
  b2Vec2 normal{0, 0};   // from lo towards hi
  b2Vec2 relVel{0, 0};   // hi's velocity minus lo's
  b2Vec2 points[2] = {{0, 0}, {0, 0}};
  int pointCount = 0;
};

// Kept small: every step walks all of them for stays.
struct PairRec {
  ColliderRec* lo = nullptr;  // lower id; null once removed
  ColliderRec* hi = nullptr;
  int count = 0;
  std::uint32_t enteredStep = 0;
  bool reported = false;
  bool reportedTrigger = false;
  bool dirty = false;
};

enum class EventKind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

struct Event {
  ColliderRec* lo;
  ColliderRec* hi;
  EventKind kind;
  bool dropped = false;
  std::uint32_t data = kNoData;  // index into the step's contact data, for collision enters
  static constexpr std::uint32_t kNoData = ~0u;
};

struct OverlapKey {
  b2Fixture* fa;
  b2Fixture* fb;
  std::int32_t ca, cb;
  auto operator<=>(const OverlapKey&) const = default;
};

class PhysicsImpl final : public b2ContactListener, public b2ContactFilter {
 public:
  explicit PhysicsImpl(Engine& engine);
  ~PhysicsImpl() override;

  void step(float dt);
  void syncFromTransforms();
  // One body and its colliders, from transforms moved by code.
  void syncBody(HostRec& h);

  // Components.
  void colliderStart(Collider2D& c);
  void colliderStop(Collider2D& c);
  void colliderShapeChanged(Collider2D& c);
  void colliderRebuild(Collider2D& c);
  void colliderMaterialChanged(Collider2D& c);
  void colliderForget(Collider2D& c, bool quiet);
  void bodyStart(Body2D& b);
  void bodyStop(Body2D& b);
  void bodyTypeChanged(Body2D& b);
  void applyMass(HostRec& h);

  // Filtering.
  bool shouldCollide(const ColliderRec& a, const ColliderRec& b) const;
  void ignore(Collider2D& a, Collider2D& b, bool on);
  bool ignoring(const Collider2D& a, const Collider2D& b) const;
  bool touching(const ColliderRec& a, const ColliderRec& b) const;

  // Queries.
  struct Hit {
    ColliderRec* rec;
    b2Vec2 point, normal;
    float fraction;
  };
  void cast(Vec2 from, Vec2 to, LayerMask mask, bool firstOnly, std::vector<Hit>& out) const;
  // Reused by the public queries, so that a query allocates nothing once warmed up.
  std::vector<Hit>& castScratch() const { return castOut_; }
  std::vector<ColliderRec*>& foundScratch() const { return foundOut_; }
  void overlapCircle(Vec2 centre, float radius, LayerMask mask, std::vector<ColliderRec*>& out) const;
  void overlapPoint(Vec2 p, LayerMask mask, std::vector<ColliderRec*>& out) const;
  bool tap(Vec2 p);

  Layers layers;
  b2World world;
  bool queriesHitTriggers = true;
  std::size_t colliderCount() const { return colliders_.size(); }
  std::size_t hostCount() const { return hosts_.size(); }
  const std::vector<std::unique_ptr<HostRec>>& hosts() const { return hosts_; }

  // b2ContactListener / b2ContactFilter: record only, never call game code.
  void BeginContact(b2Contact* c) override;
  void EndContact(b2Contact* c) override;
  void PreSolve(b2Contact* c, const b2Manifold* old) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  void setSuppressed(bool on) { suppressed_ = on; }

 private:
  static ColliderRec* rec(const b2Fixture* f) {
    return reinterpret_cast<ColliderRec*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
  }
  bool accepts(const ColliderRec* r, const b2Fixture* f, LayerMask mask) const;
  friend struct RayCollect;

  // Colliders by layer, for queries whose mask names only a few: those are tested one by one
  // instead of walking the whole tree, where a crowd's shapes lie along every line.
  static constexpr std::size_t kDirectQueryLimit = 24;
  void indexCollider(ColliderRec& r, int layer) const;
  void unindexCollider(ColliderRec& r) const;
  // Brings the index in line with layers changed since it last looked; true when the layers
  // of the mask hold few enough colliders to test directly.
  bool fewInMask(LayerMask mask) const;
  template <class Fn>
  void forEachInMask(LayerMask mask, Fn&& fn) const;
  // The fixtures a query in that box must test: the masked few, or what the tree finds there.
  template <class Fn>
  void forEachCandidate(const b2AABB& box, LayerMask mask, Fn&& fn) const;

  HostRec* makeHost(GameObject& obj, Body2D* comp);
  void destroyHost(HostRec* h);
  Body2D* nearestBody(GameObject& g, const Body2D* except) const;
  HostRec* hostFor(ColliderRec& r, const Body2D* except);
  void attach(ColliderRec& r, HostRec& h);
  void detach(ColliderRec& r);
  void rebind(ColliderRec& r, HostRec& h);
  void computeRel(ColliderRec& r);
  void createFixtures(ColliderRec& r);
  void destroyFixtures(ColliderRec& r);
  void refreshShape(ColliderRec& r);
  void refilter(ColliderRec& r);
  bool hasContacts(const ColliderRec& r) const;  // any Box2D contact or overlap-pass pair
  bool syncHost(HostRec& h);  // true when its transform changed since the last sync
  void syncColliders(HostRec& h, bool hostChanged);
  void applyRebinds();
  void applyLayerChanges();
  void applyMoves(float dt);
  void writeBack();
  void overlapPass();
  void buildEvents();

  PairRec* findPair(const ColliderRec* a, const ColliderRec* b);
  PairRec& pair(ColliderRec* a, ColliderRec* b);
  void addCount(ColliderRec* a, ColliderRec* b, int delta);
  void capture(PairRec& p, b2Contact* c);
  void removePair(std::size_t i);

  void enqueueStopExits(ColliderRec& r);
  void flush();
  void deliver();
  void dispatch(const Event& e, ColliderRec& self, ColliderRec& other);

  Engine& engine_;
  std::vector<std::unique_ptr<HostRec>> hosts_;
  std::vector<std::unique_ptr<ColliderRec>> colliders_;
  std::vector<std::unique_ptr<ColliderRec>> graveyard_;  // stopped during delivery
  std::uint32_t nextId_ = 1;
  std::uint32_t stepIndex_ = 0;

  std::vector<PairRec> pairs_;
  std::vector<ContactData> pairData_;  // parallel to pairs_: how each pair first touched
  std::vector<ContactData> eventData_;
  PairIndex pairIndex_;
  std::vector<std::uint32_t> dirty_;
  std::unordered_map<b2Contact*, bool> oneWay_;  // one-way contacts: counted (solid) or passing
  std::vector<OverlapKey> overlaps_;
  std::vector<OverlapKey> overlapScratch_;

  struct PairHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& p) const {
      return std::hash<std::uint64_t>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
    }
  };
  std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, PairHash> ignores_;

  std::vector<Event> queue_;
  std::vector<Event> exitScratch_, enterScratch_;
  std::size_t cursor_ = 0;
  bool delivering_ = false;
  int hold_ = 0;
  bool suppressed_ = false;

  mutable std::vector<ColliderRec*> byLayer_[Layers::kCount];
  mutable std::uint64_t layerChangesSeen_ = ~std::uint64_t(0);
  mutable std::vector<b2Fixture*> fixtureScratch_;
  mutable std::vector<Hit> castOut_;
  mutable std::vector<ColliderRec*> foundOut_;
  mutable std::vector<std::pair<float, ColliderRec*>> distanceScratch_;

  mutable std::vector<Collider2D::Part> parts_;
  mutable std::vector<BuiltShape> built_;
  std::vector<ColliderRec*> rebindScratch_;
};

}  // namespace eng::detail
