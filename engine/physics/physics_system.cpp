/*
 * Runs one Box2D world for the game's bodies and colliders and turns touching shapes into calls on
 * behaviours. Starting a component creates its record; a step pushes transform changes in,
 * advances the world, writes poses back and compares pair counts with what was last reported.
 * Box2D's callbacks and the overlap pass feed one pair table, so both kinds of touch are reported
 * alike. Delivery comes last, as game code may stop components from inside a call; their records
 * stay in a graveyard until the queue has run. Queries either test a few colliders directly or
 * walk Box2D's tree, then sort what they found.
 */
#include "engine/physics/physics_system.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <typeinfo>

#include "engine/core/log.hpp"
#include "engine/physics/physics_internal.hpp"

namespace eng {

namespace detail {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Our contact filter never reads Box2D's group index, so it marks one-way fixtures: the
// pre-solve, run for every touching contact every step, can then skip the others without
// reaching for their records.
constexpr int16 kOneWayGroup = 1;

bool oneWayFixture(const b2Fixture* f) { return f->GetFilterData().groupIndex == kOneWayGroup; }

// The smaller id goes in the upper half, so both orders give one key: ids 7 and 3 make (3 << 32) |
// 7. Ids start at 1, so a key is never 0, the value PairIndex takes for a free slot.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << 32) | b;
}

// Ignored pairs are kept under the components' uids and not the records' ids, because a collider
// gets a new record id each time it starts, while an ignore must outlast a stop and restart.
std::pair<std::uint64_t, std::uint64_t> uidPair(std::uint64_t a, std::uint64_t b) {
  return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// Active, and not about to stop: false while an ancestor's switch-off is still on its way down.
bool effectiveActive(const GameObject& g) {
  for (const GameObject* o = &g; o; o = o->parent())
    if (!o->activeInHierarchy()) return false;
  return true;
}

// An object counts as going when an ancestor is, so a child of a doomed parent hears no more
// calls.
bool beingDestroyed(const GameObject& g) {
  for (const GameObject* o = &g; o; o = o->parent())
    if (o->pendingDestroy()) return true;
  return false;
}

bool receives(const GameObject& g) { return g.activeInHierarchy() && !beingDestroyed(g); }

b2BodyType toB2(BodyType t) {
  switch (t) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

// A held body stands still as a static shape whatever its own type.
b2BodyType simulatedType(const Body2D& b) { return b.held() ? b2_staticBody : toB2(b.type()); }

float angleGap(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 2 * kPi);
  return std::min(d, 2 * kPi - d);
}

// Whether a component is a behaviour, remembered per dynamic type: a cast on every component
// of every contact call costs more than the rest of the delivery.
class BehaviourTypes {
 public:
  // A small direct-mapped cache sits in front of the map: the type_info address picks one of 64
  // slots, and a different type landing there simply overwrites it and is looked up again. The
  // component must not be null, since typeid reads its dynamic type.
  Behaviour* cast(Component* c) {
    const std::type_info* t = &typeid(*c);
    Slot& s = slots_[(reinterpret_cast<std::uintptr_t>(t) >> 4) % kSlots];
    if (s.type != t) s = {t, lookup(c, t)};
    // Component is a single, non-virtual base, so the static cast lands where dynamic_cast would.
    return s.behaviour ? static_cast<Behaviour*>(c) : nullptr;
  }

 private:
  // The dynamic_cast runs once per type; its answer holds for every later object of the same
  // dynamic type.
  bool lookup(Component* c, const std::type_info* t) {
    auto it = known_.find(t);
    if (it == known_.end()) it = known_.emplace(t, dynamic_cast<Behaviour*>(c) != nullptr).first;
    return it->second;
  }
  static constexpr std::size_t kSlots = 64;
  struct Slot {
    const std::type_info* type = nullptr;
    bool behaviour = false;
  };
  Slot slots_[kSlots];
  std::unordered_map<const std::type_info*, bool> known_;
};

BehaviourTypes& behaviourTypes() {
  static BehaviourTypes t;
  return t;
}

// Asks what behaviours want without looking at whether the object is active; forEachReceiver
// checks that at the time of the call.
bool listensForStays(const GameObject& g) {
  BehaviourTypes& types = behaviourTypes();
  for (const auto& c : g.components())
    if (Behaviour* b = types.cast(c.get()); b && b->wantsTriggerStay()) return true;
  return false;
}

// Whether a stay for this collider reaches anyone, refreshed when receivers changed.
bool staysReach(ColliderRec& r) {
  // A new record holds an epoch of all ones and attach puts it back to that, which forces a fresh
  // look. Otherwise the two cached answers stand until the receiver counter moves, so the stay
  // loop in buildEvents normally costs one comparison per collider.
  if (r.stayEpoch != GameObject::receiverChanges()) {
    const GameObject* owner = r.owner.get();
    r.stayEpoch = GameObject::receiverChanges();
    Collider2D* c = r.ref.get();
    r.stayOwn = c && listensForStays(c->gameObject());
    r.stayOwnerListens = owner && listensForStays(*owner);
  }
  return r.stayOwn || r.stayOwnerListens;
}

// Calls fn on each behaviour of g while g may still receive and alive() holds.
template <class Alive, class Fn>
void forEachReceiver(GameObject& g, Alive&& alive, Fn&& fn) {
  // Taken before the first call, which may destroy g.
  Ref<GameObject> obj;
  BehaviourTypes& types = behaviourTypes();
  for (std::size_t i = 0;; ++i) {
    // The reference is still unset until a behaviour has been found, so an unset one means no call
    // was made yet and g is there. Once set, an empty one means a call destroyed g, which must not
    // be touched again.
    if (obj.liveness() && !obj) return;
    // Fetched again on each round, as a call may add or remove components and move the list's
    // storage.
    const auto& comps = g.components();
    if (i >= comps.size()) return;
    Behaviour* b = types.cast(comps[i].get());
    if (!b) continue;
    if (!obj.liveness()) obj = Ref<GameObject>(&g);
    // Checked before each call and not once: when an earlier behaviour switches the object off or
    // ends the other party, the remaining behaviours hear nothing.
    if (!receives(g) || !alive()) return;
    fn(*b);
  }
}

}  // namespace

// ------------------------------------------------------------------ lifetime

PhysicsImpl::PhysicsImpl(Engine& engine) : world(b2Vec2(0, -9.81f)), engine_(engine) {
  world.SetContactListener(this);
  world.SetContactFilter(this);
  // Components that entered the world before the system existed join now.
  engine_.world().forEachObject([&](GameObject& g) {
    if (!g.activeInHierarchy()) return;
    for (std::size_t i = 0; i < g.components().size(); ++i) {
      Component* c = g.components()[i].get();
      // The order in which bodies and colliders are met does not matter: a collider starts the
      // body it needs through hostFor, and a body starting later adopts the colliders already
      // below it.
      if (auto* b = dynamic_cast<Body2D*>(c)) bodyStart(*b);
      if (auto* col = dynamic_cast<Collider2D*>(c)) colliderStart(*col);
    }
  });
}

PhysicsImpl::~PhysicsImpl() {
  // Unhooked first, so nothing the world does while it is torn down calls back into this object.
  world.SetContactListener(nullptr);
  world.SetContactFilter(nullptr);
  // Components can outlive the system, so their pointers to the records are cleared before the
  // records go.
  for (auto& r : colliders_) r->comp->rec_ = nullptr;
  for (auto& h : hosts_)
    if (h->component) {
      Body2D& b = *h->component;
      // The live velocity goes back into the component, from which makeHost would read it again.
      // The component keeps degrees per second, Box2D radians.
      b.velocity_ = {h->body->GetLinearVelocity().x, h->body->GetLinearVelocity().y};
      b.angularVelocity_ = h->body->GetAngularVelocity() * kRad2Deg;
      b.host_ = nullptr;
    }
}

// Creates the b2Body at the object's world pose; without a component it is a static body. The
// body's user data points at the HostRec, which stays put because hosts_ holds unique_ptrs, even
// when the list is reordered.
HostRec* PhysicsImpl::makeHost(GameObject& obj, Body2D* comp) {
  auto h = std::make_unique<HostRec>();
  h->component = comp;
  h->object = &obj;
  Transform& t = obj.transform();
  Pose2 pose = poseOf(t.localToWorld());
  b2BodyDef def;
  def.type = comp ? simulatedType(*comp) : b2_staticBody;
  def.position = pose.p;
  def.angle = pose.angle;
  if (comp) {
    def.linearVelocity.Set(comp->velocity_.x, comp->velocity_.y);
    def.angularVelocity = comp->angularVelocity_ * kDeg2Rad;
    def.gravityScale = comp->gravityScale_;
    def.fixedRotation = comp->freezeRotation_;
    def.bullet = comp->continuous_;
    def.linearDamping = comp->linearDamping_;
    def.angularDamping = comp->angularDamping_;
  }
  def.userData.pointer = reinterpret_cast<uintptr_t>(h.get());
  h->body = world.CreateBody(&def);
  // Recording the version and pose the body was made from keeps the next syncHost from taking them
  // for a move by code.
  h->syncedVersion = t.version();
  h->syncedPos = pose.p;
  h->syncedAngle = pose.angle;
  h->index = hosts_.size();
  HostRec* raw = h.get();
  hosts_.push_back(std::move(h));
  return raw;
}

void PhysicsImpl::destroyHost(HostRec* h) {
  world.DestroyBody(h->body);
  if (h->component) h->component->host_ = nullptr;
  std::size_t i = h->index;
  // The last host fills the gap and gets its index corrected, so removal costs the same however
  // many there are. The order of hosts_ therefore means nothing, and no loop over it may destroy
  // hosts on the way.
  if (i + 1 != hosts_.size()) {
    hosts_[i] = std::move(hosts_.back());
    hosts_[i]->index = i;
  }
  hosts_.pop_back();
}

// Starts at g itself and climbs, so a body on the collider's own object wins over one on a parent.
// The exception lets bodyStop ask who comes next while the stopping body is still a component of
// its object.
Body2D* PhysicsImpl::nearestBody(GameObject& g, const Body2D* except) const {
  for (GameObject* o = &g; o; o = o->parent())
    for (auto& c : o->components())
      if (auto* b = dynamic_cast<Body2D*>(c.get()); b && b != except && !b->gone_) return b;
  return nullptr;
}

HostRec* PhysicsImpl::hostFor(ColliderRec& r, const Body2D* except) {
  GameObject& g = r.comp->gameObject();
  if (Body2D* b = nearestBody(g, except)) {
    // A body that has not started yet is started here. bodyStart may refuse, for instance on an
    // inactive object; host_ then stays null and the collider gets a static body of its own.
    if (!b->host_) bodyStart(*b);
    if (b->host_) return b->host_;
  }
  // A bodyless collider that already has its implicit static body keeps it, and no second one is
  // made.
  if (r.host && !r.host->component && r.host->object == &g) return r.host;
  return makeHost(g, nullptr);
}

// ------------------------------------------------------------------ colliders

void PhysicsImpl::colliderStart(Collider2D& c) {
  // Calling this twice is harmless, since a record means it has started. A disabled collider, or
  // one under an ancestor that is being switched off, gets no record.
  if (c.rec_ || !c.enabled_ || !c.hasOwner() || !effectiveActive(c.gameObject())) return;
  auto r = std::make_unique<ColliderRec>();
  r->comp = &c;
  r->ref = Ref<Collider2D>(&c);
  // Ids rise and are not handed out again on a restart, so they give pairs and query results an
  // order that does not depend on memory addresses.
  r->id = nextId_++;
  r->layer = c.gameObject().layer();
  r->trigger = c.trigger_;
  r->oneWay = c.oneWay_;
  r->index = colliders_.size();
  ColliderRec* raw = r.get();
  colliders_.push_back(std::move(r));
  // Found before c.rec_ is set: starting a body adopts the colliders already in the world,
  // and this one is not yet.
  HostRec* h = hostFor(*raw, nullptr);
  c.rec_ = raw;
  attach(*raw, *h);
  indexCollider(*raw, raw->layer);
}

void PhysicsImpl::attach(ColliderRec& r, HostRec& h) {
  r.host = &h;
  h.colliders.push_back(&r);
  GameObject& g = r.comp->gameObject();
  // Set just when the body sits on another object, typically a parent; dispatch then calls both
  // objects. Left empty, it keeps one object from being called twice for one event.
  r.owner = (h.component && h.object != &g) ? Ref<GameObject>(h.object) : Ref<GameObject>();
  r.stayEpoch = ~std::uint64_t(0);  // who listens is asked again of the new owner
  r.onHostObject = h.object == &g;
  // Order matters: shapes are built from rel in the body's frame, so it must be known before the
  // fixtures, and the mass follows the fixtures.
  computeRel(r);
  r.syncedVersion = g.transform().version();
  createFixtures(r);
  applyMass(h);
}

void PhysicsImpl::detach(ColliderRec& r) {
  HostRec* h = r.host;
  if (!h) return;
  // Box2D reports the end of each touching contact while the fixtures go, and EndContact reads the
  // record through them, so this comes while the record is still whole.
  destroyFixtures(r);
  auto& list = h->colliders;
  list.erase(std::remove(list.begin(), list.end(), &r), list.end());
  r.host = nullptr;
  // An implicit static body lives as long as its one collider. A component's body stays, even with
  // no shapes left, and has its mass worked out anew.
  if (!h->component && list.empty())
    destroyHost(h);
  else
    applyMass(*h);
}

void PhysicsImpl::rebind(ColliderRec& r, HostRec& h) {
  // Needed for more than speed: detaching the one collider of an implicit host destroys that host,
  // and attach would then be given a dead one.
  if (r.host == &h) return;
  detach(r);
  attach(r, h);
}

void PhysicsImpl::computeRel(ColliderRec& r) {
  r.rel = relativeTo(r.host->body->GetTransform(), Affine2::of(r.comp->transform().localToWorld()));
  // The collider's own up direction in the body's frame, which PreSolve turns into world space for
  // one-way platforms. A collider turned a quarter counter-clockwise against its body has the
  // linear part (0, 1, -1, 0), so its up becomes (-1, 0).
  Vec2 up = r.rel.linear({0, 1}).normalized();
  r.up.Set(up.x, up.y);
}

// Makes one fixture per built shape, in the order of built_. refreshShape relies on that order
// when it matches fixture i with shape i.
void PhysicsImpl::createFixtures(ColliderRec& r) {
  Collider2D& c = *r.comp;
  parts_.clear();
  c.describe(parts_);
  buildShapes(parts_, r.rel, built_);
  b2Body* body = r.host->body;
  for (auto& s : built_) {
    b2FixtureDef fd;
    fd.friction = c.friction_;
    fd.restitution = c.bounciness_;
    // Zero density keeps a trigger from adding to the body's mass, which Box2D works out from its
    // fixtures.
    fd.density = r.trigger ? 0.f : c.density_;
    fd.isSensor = r.trigger;
    fd.filter.groupIndex = r.oneWay ? kOneWayGroup : 0;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&r);
    // Declared outside the switch because fd.shape points at it until CreateFixture has made its
    // own copy.
    b2ChainShape chain;
    switch (s.type) {
      case b2Shape::e_circle:
        fd.shape = &s.circle;
        break;
      case b2Shape::e_edge:
        fd.shape = &s.edge;
        break;
      case b2Shape::e_chain: {
        if (s.loop) {
          chain.CreateLoop(s.chain.data(), int32(s.chain.size()));
        } else {
          const auto& v = s.chain;
          // An open chain needs a neighbour beyond each end for smooth collision there. The end
          // segments are carried straight on: with points (0, 0) and (2, 0) first, prev is (-2,
          // 0). This takes at least two points.
          b2Vec2 prev = v[0] + (v[0] - v[1]), next = v.back() + (v.back() - v[v.size() - 2]);
          chain.CreateChain(v.data(), int32(v.size()), prev, next);
        }
        fd.shape = &chain;
        break;
      }
      default:
        fd.shape = &s.polygon;
        break;
    }
    r.fixtures.push_back(body->CreateFixture(&fd));
  }
  if (body->GetType() != b2_staticBody) body->SetAwake(true);
}

void PhysicsImpl::destroyFixtures(ColliderRec& r) {
  if (r.fixtures.empty()) return;
  // The overlap pass's pairs with these fixtures end here, as Box2D's own do below.
  auto involves = [&](const OverlapKey& k) {
    return std::find(r.fixtures.begin(), r.fixtures.end(), k.fa) != r.fixtures.end() ||
           std::find(r.fixtures.begin(), r.fixtures.end(), k.fb) != r.fixtures.end();
  };
  // Counts are taken down while both fixtures still exist, as the records are reached through
  // their user data.
  for (auto& k : overlaps_)
    if (involves(k)) addCount(rec(k.fa), rec(k.fb), -1);
  // The keys hold raw fixture pointers, so they must leave the list before the fixtures are freed;
  // overlapPass reads them in the next step, and a new fixture could even get the same address.
  overlaps_.erase(std::remove_if(overlaps_.begin(), overlaps_.end(), involves), overlaps_.end());
  for (b2Fixture* f : r.fixtures) r.host->body->DestroyFixture(f);
  r.fixtures.clear();
}

// Rebuilds the shapes from the component and the current rel. Fixtures are kept where type and
// child count agree, which saves ending and restarting their contacts; otherwise they are all
// replaced.
void PhysicsImpl::refreshShape(ColliderRec& r) {
  Collider2D& c = *r.comp;
  parts_.clear();
  c.describe(parts_);
  buildShapes(parts_, r.rel, built_);
  bool same = built_.size() == r.fixtures.size();
  for (std::size_t i = 0; same && i < built_.size(); ++i) {
    const b2Shape* s = r.fixtures[i]->GetShape();
    // Box2D gives a chain fixture one broad-phase proxy per child and contacts remember child
    // indices, so the count must stay equal. An open chain of 5 points has 4 children, a loop of 5
    // has 5.
    if (s->GetType() != built_[i].type) same = false;
    else if (s->GetType() == b2Shape::e_chain &&
             s->GetChildCount() != int32(built_[i].chain.size()) - (built_[i].loop ? 0 : 1))
      same = false;
  }
  if (!same) {
    destroyFixtures(r);
    createFixtures(r);
    applyMass(*r.host);
    return;
  }
  // Same kinds and counts: change the shapes where they are, so contacts carry on.
  for (std::size_t i = 0; i < built_.size(); ++i) {
    b2Shape* s = r.fixtures[i]->GetShape();
    auto& b = built_[i];
    switch (b.type) {
      case b2Shape::e_circle:
        *static_cast<b2CircleShape*>(s) = b.circle;
        break;
      case b2Shape::e_edge:
        *static_cast<b2EdgeShape*>(s) = b.edge;
        break;
      case b2Shape::e_chain: {
        auto* ch = static_cast<b2ChainShape*>(s);
        // CreateLoop and CreateChain expect an empty shape, so the old vertices are released
        // first.
        ch->Clear();
        if (b.loop) {
          ch->CreateLoop(b.chain.data(), int32(b.chain.size()));
        } else {
          const auto& v = b.chain;
          ch->CreateChain(v.data(), int32(v.size()), v[0] + (v[0] - v[1]), v.back() + (v.back() - v[v.size() - 2]));
        }
        break;
      }
      default:
        *static_cast<b2PolygonShape*>(s) = b.polygon;
        break;
    }
  }
  b2Body* body = r.host->body;
  applyMass(*r.host);
  // Re-placing the body moves the broad-phase boxes to the new shapes.
  body->SetTransform(body->GetPosition(), body->GetAngle());
  if (body->GetType() != b2_staticBody) body->SetAwake(true);
}

// Flags the fixtures' contacts for another look through ShouldCollide and has the broad phase
// search for new pairs. Both happen in the next step, so the events come then too.
void PhysicsImpl::refilter(ColliderRec& r) {
  for (b2Fixture* f : r.fixtures) f->Refilter();
}

void PhysicsImpl::colliderStop(Collider2D& c) {
  ColliderRec* r = c.rec_;
  if (!r) return;
  // Cleared first, so that anything run from here on sees the collider as stopped and a second
  // stop returns at once.
  c.rec_ = nullptr;
  // While the count is above zero, flush does nothing. It is a counter because bodyStop calls this
  // with a hold of its own, and game code must not run until that outer work is done.
  ++hold_;
  detach(*r);
  r->dead = true;
  enqueueStopExits(*r);
  unindexCollider(*r);
  std::size_t i = r->index;
  // The record moves to the graveyard and is not deleted, because queued events still point at it;
  // flush frees it once the queue is through.
  std::unique_ptr<ColliderRec> owned = std::move(colliders_[i]);
  if (i + 1 != colliders_.size()) {
    colliders_[i] = std::move(colliders_.back());
    colliders_[i]->index = i;
  }
  colliders_.pop_back();
  graveyard_.push_back(std::move(owned));
  --hold_;
  // Outside a delivery or a hold, the exits reach game code here, before the stop returns, and do
  // not wait for the next step.
  flush();
}

void PhysicsImpl::enqueueStopExits(ColliderRec& r) {
  if (r.pairCount == 0) return;
  // Calls not yet made for this collider are dropped, and so is the exit of a pair whose enter
  // was never heard.
  std::vector<std::uint64_t> unheard;
  // The search starts after cursor_, since the event there is being delivered and counts as heard.
  // If a trigger's enter makes game code stop the collider, the pair still gets its exit; an enter
  // further down the queue is dropped and leaves no exit.
  if (delivering_)
    for (std::size_t k = cursor_ + 1; k < queue_.size(); ++k) {
      Event& e = queue_[k];
      if (e.dropped || (e.lo != &r && e.hi != &r)) continue;
      if (e.kind == EventKind::TriggerExit || e.kind == EventKind::CollisionExit) continue;
      if (e.kind == EventKind::TriggerEnter || e.kind == EventKind::CollisionEnter)
        unheard.push_back(pairKey(e.lo->id, e.hi->id));
      e.dropped = true;
    }
  for (std::size_t i = 0; i < pairs_.size() && r.pairCount > 0; ++i) {
    PairRec& p = pairs_[i];
    if (p.lo != &r && p.hi != &r) continue;
    // The exit goes into the queue right away, as the pair is wiped below and the next buildEvents
    // would have nothing to compare. During a quiet stop or a scene unload none is queued.
    if (p.reported && !suppressed_ &&
        std::find(unheard.begin(), unheard.end(), pairKey(p.lo->id, p.hi->id)) == unheard.end()) {
      queue_.push_back({p.lo, p.hi, p.reportedTrigger ? EventKind::TriggerExit : EventKind::CollisionExit});
    }
    pairIndex_.erase(pairKey(p.lo->id, p.hi->id));
    p.lo->pairCount--;
    p.hi->pairCount--;
    // The slot is emptied but left in place: dirty_ and pairIndex_ hold positions in pairs_, and
    // moving entries now would make them point at the wrong pairs. buildEvents removes the empty
    // slots later.
    p.lo = p.hi = nullptr;
    p.count = 0;
    p.reported = false;
  }
}

// A collider that has not started needs nothing here, because createFixtures reads its shape when
// it does.
void PhysicsImpl::colliderShapeChanged(Collider2D& c) {
  if (c.rec_) refreshShape(*c.rec_);
}

void PhysicsImpl::colliderRebuild(Collider2D& c) {
  ColliderRec* r = c.rec_;
  if (!r) return;
  if (!hasContacts(*r)) {
    // Nothing began with the old flags (a collider set up right after it was added): switch
    // them where they are and keep the broad phase as it was built.
    r->trigger = c.trigger_;
    r->oneWay = c.oneWay_;
    for (b2Fixture* f : r->fixtures) {
      f->SetSensor(r->trigger);
      f->SetDensity(r->trigger ? 0.f : c.density_);
      b2Filter filter = f->GetFilterData();
      filter.groupIndex = r->oneWay ? kOneWayGroup : 0;
      f->SetFilterData(filter);
    }
    applyMass(*r->host);
    return;
  }
  // The old fixtures go with the old flags, so their contacts end the way they began.
  destroyFixtures(*r);
  r->trigger = c.trigger_;
  r->oneWay = c.oneWay_;
  // Also marks pairs whose count did not change, so that buildEvents compares the trigger flag
  // again. A touching solid pair that turns into a trigger gives a collision exit and then a
  // trigger enter in the next step.
  for (PairRec& p : pairs_)
    if ((p.lo == r || p.hi == r) && !p.dirty) {
      p.dirty = true;
      dirty_.push_back(std::uint32_t(&p - pairs_.data()));
    }
  createFixtures(*r);
  applyMass(*r->host);
}

// Looks beyond pairCount because Box2D contacts can exist without being counted: boxes that meet
// while the shapes do not, or a one-way platform being passed through. The record must be attached
// to a host.
bool PhysicsImpl::hasContacts(const ColliderRec& r) const {
  if (r.pairCount > 0) return true;
  for (b2ContactEdge* e = r.host->body->GetContactList(); e; e = e->next)
    if (rec(e->contact->GetFixtureA()) == &r || rec(e->contact->GetFixtureB()) == &r) return true;
  for (auto& k : overlaps_)
    if (rec(k.fa) == &r || rec(k.fb) == &r) return true;
  return false;
}

void PhysicsImpl::colliderMaterialChanged(Collider2D& c) {
  ColliderRec* r = c.rec_;
  if (!r) return;
  for (b2Fixture* f : r->fixtures) {
    f->SetFriction(c.friction_);
    f->SetRestitution(c.bounciness_);
    if (!r->trigger) f->SetDensity(c.density_);
  }
  // A contact keeps the friction and restitution it mixed when it was created, so existing ones
  // have to be told to mix them again from the changed fixtures.
  for (b2ContactEdge* e = r->host->body->GetContactList(); e; e = e->next) {
    b2Fixture* fa = e->contact->GetFixtureA();
    b2Fixture* fb = e->contact->GetFixtureB();
    if (rec(fa) == r || rec(fb) == r) {
      e->contact->ResetFriction();
      e->contact->ResetRestitution();
    }
  }
  applyMass(*r->host);
}

void PhysicsImpl::colliderForget(Collider2D& c, bool quiet) {
  // Saved and put back, not just cleared, because suppression may already be on for a scene
  // unload.
  bool was = suppressed_;
  if (quiet) suppressed_ = true;
  colliderStop(c);
  suppressed_ = was;
  if (ignores_.empty()) return;
  // Ignores are stored under uids and survive a stop, so those naming this collider are removed
  // here, when it goes for good.
  for (auto it = ignores_.begin(); it != ignores_.end();)
    if (it->first == c.uid_ || it->second == c.uid_)
      it = ignores_.erase(it);
    else
      ++it;
}

// ------------------------------------------------------------------ bodies

void PhysicsImpl::bodyStart(Body2D& b) {
  // Returns quietly for a body that already has a host, is gone or is not effectively active;
  // hostFor counts on host_ staying null in those cases.
  if (b.host_ || b.gone_ || !b.hasOwner() || !effectiveActive(b.gameObject())) return;
  HostRec* h = makeHost(b.gameObject(), &b);
  b.host_ = h;
  // Colliders already in the world below this object now move with it.
  std::vector<ColliderRec*> adopt;
  // Colliders are gathered first and moved after the walk. One below a deeper body stays with that
  // body, since nearestBody must name b, and a record without a host is skipped because its caller
  // is about to attach it.
  b.gameObject().walk(
      [&](GameObject& g) {
        for (auto& comp : g.components())
          if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->rec_ && c->rec_->host && c->rec_->host != h)
            if (nearestBody(g, nullptr) == &b) adopt.push_back(c->rec_);
      },
      false);
  for (ColliderRec* r : adopt) rebind(*r, *h);
  applyMass(*h);
}

void PhysicsImpl::bodyStop(Body2D& b) {
  HostRec* h = b.host_;
  if (!h) return;
  b2Body* body = h->body;
  // Kept in the component, so makeHost gives a restarted body the speed it stopped with.
  b.velocity_ = {body->GetLinearVelocity().x, body->GetLinearVelocity().y};
  b.angularVelocity_ = body->GetAngularVelocity() * kRad2Deg;
  ++hold_;
  // A copy, as both stopping and rebinding a collider take it out of the host's own list.
  auto list = h->colliders;
  for (ColliderRec* r : list) {
    Collider2D& c = *r->comp;
    if (!effectiveActive(c.gameObject())) {
      colliderStop(c);
    } else {
      // A collider that stays active passes to the next body further up, or gets its own static
      // one. b is named as the exception because it is still a component of its object.
      HostRec* nh = hostFor(*r, &b);
      rebind(*r, *nh);
    }
  }
  // By now each collider has left, so no fixture or record refers to this body any more.
  destroyHost(h);
  --hold_;
  flush();
}

void PhysicsImpl::bodyTypeChanged(Body2D& b) {
  HostRec* h = b.host_;
  if (!h) return;
  b2BodyType t = simulatedType(b);
  if (h->body->GetType() == t) return;
  // SetType drops the body's contacts, which takes their pair counts down. Contacts found again in
  // the next step bring them back up before buildEvents compares, so a lasting touch gives neither
  // exit nor enter.
  h->body->SetType(t);
  // Re-placing where it is makes the next step look for contacts before it collides, so a
  // pair that Box2D now owns carries straight on from the overlap pass that owned it.
  h->body->SetTransform(h->body->GetPosition(), h->body->GetAngle());
  if (t != b2_staticBody) h->body->SetAwake(true);
  applyMass(*h);
}

void PhysicsImpl::applyMass(HostRec& h) {
  if (!h.component || h.body->GetType() != b2_dynamicBody) return;
  Body2D& b = *h.component;
  // Recomputes mass, centre and inertia from the fixtures' densities. Any change of shape, density
  // or type does the same or leaves the mass stale, which is why applyMass follows each of them
  // and sets a fixed mass again.
  h.body->ResetMassData();
  if (b.autoMass_) return;
  b2MassData md;
  h.body->GetMassData(&md);
  float m = std::max(b.mass_, 1e-4f);
  // Inertia grows by the same factor as the mass: shapes giving mass 2 and inertia 0.5 with a set
  // mass of 6 get 0.5 * 3 = 1.5. The test avoids dividing by zero when the shapes weigh nothing.
  md.I = md.mass > 0 ? md.I * (m / md.mass) : 0.f;
  md.mass = m;
  h.body->SetMassData(&md);
}

// ------------------------------------------------------------------ filtering

bool PhysicsImpl::shouldCollide(const ColliderRec& a, const ColliderRec& b) const {
  if (a.host == b.host) return false;
  if (!layers.collides(a.layer, b.layer)) return false;
  if (!ignores_.empty() && ignores_.count(uidPair(a.comp->uid_, b.comp->uid_))) return false;
  return true;
}

bool PhysicsImpl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  const ColliderRec* a = rec(fa);
  const ColliderRec* b = rec(fb);
  return a && b && shouldCollide(*a, *b);
}

void PhysicsImpl::ignore(Collider2D& a, Collider2D& b, bool on) {
  auto key = uidPair(a.uid_, b.uid_);
  // Returning when nothing changes spares both colliders a refilter. The pair can be set before
  // either has started, as it needs just their uids.
  if (on == (ignores_.count(key) > 0)) return;
  if (on)
    ignores_.insert(key);
  else
    ignores_.erase(key);
  if (a.rec_) refilter(*a.rec_);
  if (b.rec_) refilter(*b.rec_);
}

bool PhysicsImpl::ignoring(const Collider2D& a, const Collider2D& b) const {
  return ignores_.count(uidPair(a.uid_, b.uid_)) > 0;
}

// Answers from what events have reported, not from Box2D's contacts, so it agrees with the enters
// and exits game code hears. A touch that began since the last buildEvents does not show yet.
bool PhysicsImpl::touching(const ColliderRec& a, const ColliderRec& b) const {
  const std::uint32_t* i = pairIndex_.find(pairKey(a.id, b.id));
  return i && pairs_[*i].reported;
}

void PhysicsImpl::applyLayerChanges() {
  // Taking the changes also empties them, so each is applied once. A switched pair (3, 5)
  // refilters the colliders on layer 3 or 5 and leaves the others alone.
  Layers::Changes ch = layers.takeChanges();
  if (!ch.all && ch.pairs.empty()) return;
  for (auto& r : colliders_) {
    bool hit = ch.all;
    for (auto& [a, b] : ch.pairs)
      if (r->layer == a || r->layer == b) hit = true;
    if (hit) refilter(*r);
  }
}

// ------------------------------------------------------------------ contacts

const std::uint32_t* PairIndex::find(std::uint64_t key) const {
  // The table's size is a power of two, so the mask wraps the index. The search is sure to end
  // because insert keeps at least half of the slots free; the key must not be 0, which would match
  // a free slot.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = home(key);; i = (i + 1) & mask) {
    if (slots_[i].key == key) return &slots_[i].value;
    if (slots_[i].key == 0) return nullptr;
  }
}

std::pair<std::uint32_t*, bool> PairIndex::insert(std::uint64_t key, std::uint32_t value) {
  // Grows before the table is more than half full: with 64 slots, the 33rd key gives 66 > 64 and
  // doubles it. Pointers returned earlier do not survive this.
  if ((size_ + 1) * 2 > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = home(key);; i = (i + 1) & mask) {
    if (slots_[i].key == key) return {&slots_[i].value, false};
    if (slots_[i].key == 0) {
      slots_[i] = {key, value};
      ++size_;
      return {&slots_[i].value, true};
    }
  }
}

void PairIndex::erase(std::uint64_t key) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = home(key);
  while (slots_[i].key != key) {
    if (slots_[i].key == 0) return;
    i = (i + 1) & mask;
  }
  // Shift later members of the run back, so lookups never need tombstones.
  for (std::size_t j = (i + 1) & mask; slots_[j].key != 0; j = (j + 1) & mask) {
    std::size_t h = home(slots_[j].key);
    // An entry at j may fill the hole at i unless its home lies after i and up to j, going round.
    // With i = 5 and j = 7, home 6 stays, since a search from 6 would never pass 5, while home 4
    // moves. The second form covers a run that wraps past the end of the table.
    bool movable = i <= j ? (h <= i || h > j) : (h <= i && h > j);
    if (movable) {
      slots_[i] = slots_[j];
      i = j;
    }
  }
  slots_[i] = {};
  --size_;
}

void PairIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.size() * 2, {});
  // Twice the slots need one more of the hash's top bits, so the shift drops by one: 64 slots use
  // 58, 128 use 57. Each key then has a new home and must be inserted afresh.
  --shift_;
  size_ = 0;
  for (auto& s : old)
    if (s.key) insert(s.key, s.value);
}

PairRec* PhysicsImpl::findPair(const ColliderRec* a, const ColliderRec* b) {
  std::uint32_t* i = pairIndex_.find(pairKey(a->id, b->id));
  return i ? &pairs_[*i] : nullptr;
}

// Finds or creates the record for two colliders, with the lower id as lo so that stored directions
// have one meaning. The reference is into a vector and lasts until another pair is added or
// removed.
PairRec& PhysicsImpl::pair(ColliderRec* a, ColliderRec* b) {
  if (a->id > b->id) std::swap(a, b);
  auto [slot, fresh] = pairIndex_.insert(pairKey(a->id, b->id), std::uint32_t(pairs_.size()));
  if (fresh) {
    PairRec p;
    p.lo = a;
    p.hi = b;
    pairs_.push_back(p);
    pairData_.emplace_back();
    a->pairCount++;
    b->pairCount++;
  }
  return pairs_[*slot];
}

void PhysicsImpl::addCount(ColliderRec* a, ColliderRec* b, int delta) {
  if (!a || !b) return;
  // A rise may create the pair; a fall just looks for it, so the end of a contact whose pair is
  // already wiped does not bring it back.
  PairRec* p = delta > 0 ? &pair(a, b) : findPair(a, b);
  if (!p) return;
  p->count += delta;
  // The flag puts a pair into dirty_ once, however often its count changes in a step.
  if (!p->dirty) {
    p->dirty = true;
    dirty_.push_back(std::uint32_t(p - pairs_.data()));
  }
}

// Stores how the pair first touched, with directions turned to run from lo to hi; Box2D's normal
// runs from fixture A to B, so it is negated when A is hi. The pair must be an element of pairs_,
// as its position there finds the matching data.
void PhysicsImpl::capture(PairRec& p, b2Contact* c) {
  b2WorldManifold wm;
  c->GetWorldManifold(&wm);
  int n = c->GetManifold()->pointCount;
  bool aIsLo = rec(c->GetFixtureA()) == p.lo;
  ContactData& d = pairData_[std::size_t(&p - pairs_.data())];
  d.normal = aIsLo ? wm.normal : -wm.normal;
  d.pointCount = n;
  b2Body* lo = aIsLo ? c->GetFixtureA()->GetBody() : c->GetFixtureB()->GetBody();
  b2Body* hi = aIsLo ? c->GetFixtureB()->GetBody() : c->GetFixtureA()->GetBody();
  // Relative speed is measured at the first contact point, so spin counts as well; with no point,
  // lo's position stands in.
  b2Vec2 at = n > 0 ? wm.points[0] : lo->GetPosition();
  for (int i = 0; i < n && i < 2; ++i) d.points[i] = wm.points[i];
  d.relVel = hi->GetLinearVelocityFromWorldPoint(at) - lo->GetLinearVelocityFromWorldPoint(at);
}

void PhysicsImpl::BeginContact(b2Contact* c) {
  b2Fixture* fa = c->GetFixtureA();
  b2Fixture* fb = c->GetFixtureB();
  ColliderRec* a = rec(fa);
  ColliderRec* b = rec(fb);
  if (!a || !b) return;
  bool sensor = fa->IsSensor() || fb->IsSensor();
  if (!sensor && (oneWayFixture(fa) || oneWayFixture(fb))) {
    oneWay_[c] = false;  // counted once the pre-solve finds it solid
    return;
  }
  PairRec& p = pair(a, b);
  // Captured before the count rises, so the first fixture pair to touch sets the data and further
  // ones leave it alone. Sensor contacts have no manifold to read.
  if (p.count == 0 && !sensor) capture(p, c);
  addCount(a, b, +1);
}

void PhysicsImpl::EndContact(b2Contact* c) {
  ColliderRec* a = rec(c->GetFixtureA());
  ColliderRec* b = rec(c->GetFixtureB());
  // The map is searched just for one-way fixtures. A one-way trigger was never entered there, so
  // it falls through to the plain decrement. The entry has to go, as Box2D may reuse the contact's
  // address.
  if (auto it = oneWayFixture(c->GetFixtureA()) || oneWayFixture(c->GetFixtureB()) ? oneWay_.find(c) : oneWay_.end();
      it != oneWay_.end()) {
    bool counted = it->second;
    oneWay_.erase(it);
    if (counted) addCount(a, b, -1);
    return;
  }
  addCount(a, b, -1);
}

void PhysicsImpl::PreSolve(b2Contact* c, const b2Manifold*) {
  b2Fixture* fa = c->GetFixtureA();
  b2Fixture* fb = c->GetFixtureB();
  if (!oneWayFixture(fa) && !oneWayFixture(fb)) return;
  ColliderRec* a = rec(fa);
  ColliderRec* b = rec(fb);
  if (!a || !b) return;
  auto it = oneWay_.find(c);
  if (it == oneWay_.end()) it = oneWay_.emplace(c, false).first;
  // Solid while the other shape's lowest point is not below the platform's top (both along
  // the platform's up); decided every step, so a body half way through keeps passing.
  bool platformIsA = oneWayFixture(fa);
  b2Fixture* pf = platformIsA ? fa : fb;
  b2Fixture* of = platformIsA ? fb : fa;
  int32 pc = platformIsA ? c->GetChildIndexA() : c->GetChildIndexB();
  int32 oc = platformIsA ? c->GetChildIndexB() : c->GetChildIndexA();
  const b2Transform& pxf = pf->GetBody()->GetTransform();
  const b2Transform& oxf = of->GetBody()->GetTransform();
  // Taken from the platform's current rotation, so a tilted platform lets bodies through along its
  // own up, not the world's.
  b2Vec2 up = b2Mul(pxf.q, (platformIsA ? a : b)->up);
  auto extent = [&](const b2Shape* s, int32 child, const b2Transform& xf, float sign) {
    // sign +1: highest point along up; -1: lowest. Skins left out: shapes rest with theirs
    // overlapping a little, and a swept landing stops with them overlapping too.
    b2DistanceProxy proxy;
    proxy.Set(s, child);
    float best = -b2_maxFloat;
    for (int32 i = 0; i < proxy.m_count; ++i) best = std::max(best, sign * b2Dot(b2Mul(xf, proxy.m_vertices[i]), up));
    float skin = s->GetType() == b2Shape::e_circle ? proxy.m_radius : 0.f;
    // The sign turns a maximum into a minimum. For a circle centred 3 along up with radius 0.5 and
    // sign -1, best is -3, and -(-3 + 0.5) gives the lowest point, 2.5.
    return sign * (best + skin);
  };
  float top = extent(pf->GetShape(), pc, pxf, +1);
  float bottom = extent(of->GetShape(), oc, oxf, -1);
  // The margin takes up the small overlap of resting shapes. With Box2D's usual slop of 0.005 it
  // is 0.015: above a top at 2, a bottom at 1.99 is carried and one at 1.98 passes.
  bool solid = bottom >= top - 3.0f * b2_linearSlop;
  if (solid && !it->second) {
    // Still rising past the top is not landing; once landed, solver jitter must not undo it.
    b2Vec2 at = b2Mul(oxf, of->GetBody()->GetLocalCenter());
    b2Vec2 rel = of->GetBody()->GetLinearVelocityFromWorldPoint(at) - pf->GetBody()->GetLinearVelocityFromWorldPoint(at);
    if (b2Dot(rel, up) > 0.05f) solid = false;
  }
  // The pair count changes just when the contact turns solid or stops being so. Passing up through
  // a platform therefore reports nothing, and landing on it reports a collision enter.
  if (solid != it->second) {
    it->second = solid;
    if (solid) {
      PairRec& p = pair(a, b);
      if (p.count == 0) capture(p, c);
    }
    addCount(a, b, solid ? +1 : -1);
  }
  // Box2D enables a contact again each time it updates it, so this has to be repeated for as long
  // as the body is passing.
  if (!solid) c->SetEnabled(false);
}

// ------------------------------------------------------------------ stepping

bool PhysicsImpl::syncHost(HostRec& h) {
  Transform& t = h.object->transform();
  std::uint64_t v = t.version();
  if (v == h.syncedVersion) return false;
  h.syncedVersion = v;
  Pose2 pose = poseOf(t.localToWorld());
  b2Body* body = h.body;
  // The version also rises for changes that leave the 2D pose alone, such as depth or scale.
  // Re-placing the body is then skipped, which keeps it from being woken for nothing.
  bool moved = (pose.p - body->GetPosition()).LengthSquared() > 1e-12f || angleGap(pose.angle, body->GetAngle()) > 1e-6f;
  if (moved) {
    body->SetTransform(pose.p, pose.angle);
    // Box2D only looks for contacts of awake bodies, so a mover placed by code (a bullet's
    // kinematic sensor) must wake or it passes through sleeping targets.
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    // Makes HostRec::mover true, so the overlap pass starts to look after this body. Placement
    // before the first step is just setup and does not count.
    if (body->GetType() != b2_dynamicBody && h.stepped) h.moved = true;
  }
  h.syncedPos = pose.p;
  h.syncedAngle = pose.angle;
  // True even if the pose stayed the same, because a new scale still has to reach the shapes
  // through syncColliders.
  return true;
}

void PhysicsImpl::syncColliders(HostRec& h, bool hostChanged) {
  for (ColliderRec* r : h.colliders) {
    GameObject& g = r->comp->gameObject();
    bool changed = hostChanged;
    if (!r->onHostObject) {
      std::uint64_t cv = g.transform().version();
      changed = cv != r->syncedVersion;
      r->syncedVersion = cv;
    }
    if (changed) {
      // A changed transform can also mean a new parent, so the owning body is looked up again.
      Body2D* nb = nearestBody(g, nullptr);
      bool sameHost = nb ? nb->host_ == &h : (!h.component && h.object == &g);
      if (!sameHost) {
        // Put off until the walk is over, as rebinding edits this list and may remove a host from
        // hosts_.
        rebindScratch_.push_back(r);
      } else {
        Affine2 old = r->rel;
        computeRel(*r);
        // A child carried along by its body has a changed world matrix but the same one relative
        // to the body, so its shapes are left alone. Scaling or shifting it against the body does
        // rebuild them.
        if (!old.near(r->rel)) refreshShape(*r);
      }
    }
    if (g.layer() != r->layer) {
      r->layer = g.layer();
      refilter(*r);
    }
  }
}

void PhysicsImpl::applyRebinds() {
  if (rebindScratch_.empty()) return;
  auto list = std::move(rebindScratch_);
  rebindScratch_.clear();
  for (ColliderRec* r : list) {
    // Detached first, so a reparented bodyless collider does not keep the body it leaves.
    detach(*r);
    // hostFor may start a body, which adopts colliders below it. This one has no host at that
    // moment, so it is passed over there and attached once, here.
    attach(*r, *hostFor(*r, nullptr));
  }
}

void PhysicsImpl::syncBody(HostRec& h) {
  syncColliders(h, syncHost(h));
  applyRebinds();
}

void PhysicsImpl::syncFromTransforms() {
  rebindScratch_.clear();
  for (std::size_t i = 0; i < hosts_.size(); ++i) {
    HostRec& h = *hosts_[i];
    syncColliders(h, syncHost(h));
  }
  applyRebinds();
}

void PhysicsImpl::applyMoves(float dt) {
  const b2Vec2 g = world.GetGravity();
  for (auto& hp : hosts_) {
    HostRec& h = *hp;
    if (!h.hasMove) continue;
    // A move order holds for one step. It runs after the transform sync, so the gap is measured
    // from where code last put the body.
    h.hasMove = false;
    b2Body* body = h.body;
    if (body->GetType() == b2_staticBody) {
      body->SetTransform(h.moveTarget, body->GetAngle());
      if (h.stepped) h.moved = true;
      continue;
    }
    b2Vec2 gap = h.moveTarget - body->GetPosition();
    if (gap.LengthSquared() > 0.9f * b2_maxTranslation * b2_maxTranslation) {
      // Further than the solver lets a body travel in one step: placed there, then held.
      body->SetTransform(h.moveTarget, body->GetAngle());
      gap.SetZero();
    }
    // The speed that closes the gap in exactly one step: 0.1 units with a dt of 0.02 needs 5 units
    // per second. dt must not be 0 here.
    b2Vec2 need = (1.0f / dt) * gap;
    if (body->GetType() == b2_dynamicBody) {
      // Undo what the step's gravity and damping would add, so the body lands on the target.
      need *= 1.0f + dt * body->GetLinearDamping();
      // Box2D adds dt * scale * g and then divides by 1 + dt * damping. Both are reversed in turn:
      // with g = -9.81, dt = 0.02 and no damping, 0.196 is added upwards.
      need -= (dt * body->GetGravityScale()) * g;
    }
    if (!h.restoreVelocity) {
      // The body's own velocity is set aside and put back by writeBack, so a move does not leave
      // the body flying on at the speed it needed.
      h.savedVelocity = body->GetLinearVelocity();
      h.restoreVelocity = true;
    }
    body->SetLinearVelocity(need);
    body->SetAwake(true);
  }
}

void PhysicsImpl::writeBack() {
  for (auto& hp : hosts_) {
    HostRec& h = *hp;
    // Set for implicit static hosts too, before they are skipped: a bodyless collider that code
    // moves later must also become a mover.
    if (!h.stepped) h.stepped = true;
    if (!h.component) continue;
    b2Body* body = h.body;
    if (h.restoreVelocity) {
      h.restoreVelocity = false;
      body->SetLinearVelocity(h.savedVelocity);
    }
    if (body->GetType() == b2_staticBody) continue;
    b2Vec2 p = body->GetPosition();
    float a = body->GetAngle();
    // An exact comparison is enough, as a resting body's numbers do not change at all; its
    // transform is not touched and its version does not rise.
    if (p == h.syncedPos && a == h.syncedAngle) continue;
    Transform& t = h.object->transform();
    if (h.object->parent()) {
      t.setPosition({p.x, p.y, t.position().z});
    } else {
      // A root's local position is its world one; this skips rebuilding its matrix.
      t.setLocalPosition({p.x, p.y, t.localPosition().z});
    }
    // Just the turn since the last sync is applied, about the world's z axis, so any tilt or
    // mirroring the object has is kept. From 0.5 to 0.6 radians it turns by about 5.7 degrees.
    if (a != h.syncedAngle) t.setRotation(Quat::axisAngle({0, 0, 1}, (a - h.syncedAngle) * kRad2Deg) * t.rotation());
    h.syncedPos = p;
    h.syncedAngle = a;
    // Read after the writes above, so the next syncHost does not take the simulation's own motion
    // for a move by code. The children below are recorded for the same reason.
    h.syncedVersion = t.version();
    for (ColliderRec* r : h.colliders)
      if (!r->onHostObject) r->syncedVersion = r->comp->gameObject().transform().version();
  }
}

namespace {
struct CollectFixtures final : b2QueryCallback {
  std::vector<b2Fixture*>* out;
  bool ReportFixture(b2Fixture* f) override {
    out->push_back(f);
    return true;
  }
};
}  // namespace

// Finds trigger overlaps between non-dynamic shapes, for which Box2D makes no contacts, by
// querying round each mover. It compares this step's sorted list with the last one and changes
// pair counts by the difference.
void PhysicsImpl::overlapPass() {
  overlapScratch_.clear();
  std::vector<b2Fixture*> found;
  CollectFixtures cb;
  cb.out = &found;
  for (auto& hp : hosts_) {
    HostRec& h = *hp;
    if (!h.mover()) continue;
    const b2Transform& xf = h.body->GetTransform();
    for (ColliderRec* r : h.colliders)
      for (b2Fixture* f : r->fixtures) {
        const b2Shape* s = f->GetShape();
        for (int32 i = 0; i < s->GetChildCount(); ++i) {
          b2AABB box;
          s->ComputeAABB(&box, xf, i);
          found.clear();
          world.QueryAABB(&cb, box);
          // The tree reports a fixture once per child box, so a chain can turn up several times.
          std::sort(found.begin(), found.end());
          found.erase(std::unique(found.begin(), found.end()), found.end());
          for (b2Fixture* g : found) {
            if (g->GetBody() == h.body) continue;
            if (g->GetBody()->GetType() == b2_dynamicBody) {
              // Box2D meets these itself, but only while one side is awake: a shot placed by
              // code has a static body, so the sleeping target is woken for the next step.
              if (!g->GetBody()->IsAwake()) g->GetBody()->SetAwake(true);
              continue;
            }
            // Two solid shapes that are both non-dynamic cannot push each other, and no event is
            // made for them.
            if (!f->IsSensor() && !g->IsSensor()) continue;
            ColliderRec* o = rec(g);
            if (!o || !shouldCollide(*r, *o)) continue;
            const b2Shape* gs = g->GetShape();
            const b2Transform& gxf = g->GetBody()->GetTransform();
            for (int32 j = 0; j < gs->GetChildCount(); ++j) {
              if (!b2TestOverlap(box, g->GetAABB(j))) continue;
              if (!b2TestOverlap(s, i, gs, j, xf, gxf)) continue;
              // Two movers find each other from both sides. Ordering by fixture address, with the
              // child indices following their fixtures, makes both finds the same key, and the
              // unique below keeps one.
              OverlapKey k = f < g ? OverlapKey{f, g, i, j} : OverlapKey{g, f, j, i};
              overlapScratch_.push_back(k);
            }
          }
        }
      }
  }
  std::sort(overlapScratch_.begin(), overlapScratch_.end());
  overlapScratch_.erase(std::unique(overlapScratch_.begin(), overlapScratch_.end()), overlapScratch_.end());
  if (overlapScratch_.empty() && overlaps_.empty()) return;
  // Both lists are sorted: walk them together for what began and what ended.
  std::size_t i = 0, j = 0;
  while (i < overlapScratch_.size() || j < overlaps_.size()) {
    if (j == overlaps_.size() || (i < overlapScratch_.size() && overlapScratch_[i] < overlaps_[j])) {
      addCount(rec(overlapScratch_[i].fa), rec(overlapScratch_[i].fb), +1);
      ++i;
    } else if (i == overlapScratch_.size() || overlaps_[j] < overlapScratch_[i]) {
      addCount(rec(overlaps_[j].fa), rec(overlaps_[j].fb), -1);
      ++j;
    } else {
      // Present in both lists, so the overlap goes on and its count stays. With A and B last step
      // and B and C now, C counts up, A down and B is left alone.
      ++i;
      ++j;
    }
  }
  std::swap(overlaps_, overlapScratch_);
}

void PhysicsImpl::removePair(std::size_t i) {
  PairRec& p = pairs_[i];
  // A slot emptied by enqueueStopExits has already given up its index entry and its counts.
  if (p.lo) {
    pairIndex_.erase(pairKey(p.lo->id, p.hi->id));
    p.lo->pairCount--;
    p.hi->pairCount--;
  }
  if (i + 1 != pairs_.size()) {
    // The last pair moves into the gap, its contact data moves along to keep the two lists
    // parallel, and its index entry is pointed at the new place.
    pairs_[i] = pairs_.back();
    pairData_[i] = pairData_.back();
    if (pairs_[i].lo) *pairIndex_.find(pairKey(pairs_[i].lo->id, pairs_[i].hi->id)) = std::uint32_t(i);
  }
  pairs_.pop_back();
  pairData_.pop_back();
}

void PhysicsImpl::buildEvents() {
  exitScratch_.clear();
  enterScratch_.clear();
  for (std::uint32_t idx : dirty_) {
    if (idx >= pairs_.size()) continue;
    PairRec& p = pairs_[idx];
    if (!p.dirty) continue;
    p.dirty = false;
    if (!p.lo) continue;
    bool now = p.count > 0;
    bool trig = p.lo->trigger || p.hi->trigger;
    // A changed trigger flag ends the old kind of touch even while the shapes still meet; the
    // block below then reports the new kind in the same step. A count that fell to 0 and rose
    // again matches what was reported and gives nothing.
    if (p.reported && (!now || trig != p.reportedTrigger)) {
      exitScratch_.push_back({p.lo, p.hi, p.reportedTrigger ? EventKind::TriggerExit : EventKind::CollisionExit});
      p.reported = false;
    }
    if (now && !p.reported) {
      Event e{p.lo, p.hi, trig ? EventKind::TriggerEnter : EventKind::CollisionEnter};
      if (!trig) {
        e.data = std::uint32_t(eventData_.size());
        // Copied out of the pair table, since pairs are moved and removed further down while the
        // event waits for delivery.
        eventData_.push_back(pairData_[idx]);
      }
      enterScratch_.push_back(e);
      p.reported = true;
      p.reportedTrigger = trig;
      p.enteredStep = stepIndex_;
    }
  }
  dirty_.clear();
  // Sorting by ids makes the order of calls independent of the order in which Box2D found the
  // contacts. Exits are queued before enters, so game code hears endings first.
  auto byPair = [](const Event& x, const Event& y) {
    return x.lo->id != y.lo->id ? x.lo->id < y.lo->id : x.hi->id < y.hi->id;
  };
  std::sort(exitScratch_.begin(), exitScratch_.end(), byPair);
  std::sort(enterScratch_.begin(), enterScratch_.end(), byPair);
  queue_.insert(queue_.end(), exitScratch_.begin(), exitScratch_.end());
  queue_.insert(queue_.end(), enterScratch_.begin(), enterScratch_.end());
  // Backwards, because removePair fills slot i with the last pair, which has then been dealt with
  // already; going forwards would skip it.
  for (std::size_t i = pairs_.size(); i-- > 0;) {
    PairRec& p = pairs_[i];
    if (!p.lo || (p.count <= 0 && !p.reported)) {
      removePair(i);
      continue;
    }
    // The step number keeps a pair from getting a stay in the same step as its enter.
    if (p.reported && p.reportedTrigger && p.enteredStep != stepIndex_ && (staysReach(*p.lo) || staysReach(*p.hi)))
      queue_.push_back({p.lo, p.hi, EventKind::TriggerStay});
  }
}

// The order is fixed by what each part needs: filters and transforms must be in place before the
// world moves, the overlap pass needs the new poses, and events need the counts of both. Game code
// runs in flush, when the world is no longer stepping and transforms are up to date.
void PhysicsImpl::step(float dt) {
  ++stepIndex_;
  applyLayerChanges();
  syncFromTransforms();
  applyMoves(dt);
  world.Step(dt, kVelocityIterations, kPositionIterations);
  writeBack();
  overlapPass();
  buildEvents();
  flush();
}

// ------------------------------------------------------------------ delivery

void PhysicsImpl::flush() {
  // A call from inside a delivery returns here, and the running loop picks up whatever was added
  // to the queue.
  if (delivering_ || hold_ > 0) return;
  if (!queue_.empty()) deliver();
  // Records are freed after the queue has emptied, since events refer to them by plain pointers.
  graveyard_.clear();
}

void PhysicsImpl::deliver() {
  delivering_ = true;
  // The size is read on each round, as calls made here can stop colliders and append exits, which
  // are delivered in this same loop.
  for (cursor_ = 0; cursor_ < queue_.size(); ++cursor_) {
    // A copy, because the queue may grow and move its storage during the calls.
    Event e = queue_[cursor_];
    if (e.dropped || suppressed_) continue;
    dispatch(e, *e.lo, *e.hi);
    if (!queue_[cursor_].dropped) dispatch(e, *e.hi, *e.lo);
  }
  queue_.clear();
  eventData_.clear();
  cursor_ = 0;
  delivering_ = false;
}

void PhysicsImpl::dispatch(const Event& e, ColliderRec& self, ColliderRec& other) {
  // The record is kept by the graveyard, but the component may be destroyed before its turn comes.
  // Both must still exist, as one is told and the other is the argument.
  Collider2D* sc = self.ref.get();
  Collider2D* oc = other.ref.get();
  if (!sc || !oc) return;
  auto alive = [&] { return self.ref.get() && other.ref.get(); };
  GameObject& own = sc->gameObject();
  GameObject* ow = self.owner.get();
  if (e.kind == EventKind::TriggerStay) {
    // The bulk of all calls; kept free of everything the other kinds need.
    auto stay = [&](Behaviour& b) {
      if (b.wantsTriggerStay()) b.onTriggerStay(*oc);
    };
    // Asked again because receivers can change between queueing and delivery; the two flags read
    // next must be current.
    staysReach(self);
    if (self.stayOwn) forEachReceiver(own, alive, stay);
    if (self.stayOwnerListens && ow && ow != &own && alive()) forEachReceiver(*ow, alive, stay);
    return;
  }
  Collision2D col;
  const bool isCollision = e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionExit;
  if (isCollision) {
    col.other = oc;
    col.self = sc;
    if (e.data != Event::kNoData) {
      // Stored from lo towards hi, and as hi's velocity less lo's; a call looks from other
      // towards self, and takes other's velocity less its own.
      const ContactData& d = eventData_[e.data];
      // With lo a floor at rest and hi falling at (0, -5), the stored normal is (0, 1) and relVel
      // (0, -5). For hi as self s is 1, so it sees normal (0, 1) and relative velocity (0, 5); the
      // floor sees both negated.
      float s = &self == e.hi ? 1.f : -1.f;
      col.normal = {s * d.normal.x, s * d.normal.y};
      col.relativeVelocity = {-s * d.relVel.x, -s * d.relVel.y};
      col.pointCount = d.pointCount;
      for (int i = 0; i < d.pointCount && i < 2; ++i) col.points[i] = {d.points[i].x, d.points[i].y};
    }
  }
  auto call = [&](Behaviour& b) {
    switch (e.kind) {
      case EventKind::TriggerEnter:
        b.onTriggerEnter(*oc);
        break;
      case EventKind::TriggerStay:
        b.onTriggerStay(*oc);
        break;
      case EventKind::TriggerExit:
        b.onTriggerExit(*oc);
        break;
      case EventKind::CollisionEnter:
        b.onCollisionEnter(col);
        break;
      case EventKind::CollisionExit:
        b.onCollisionExit(col);
        break;
    }
  };
  // The collider's own object is called first, then the body's if that is another one. The first
  // round may have destroyed either collider, hence the check between.
  forEachReceiver(own, alive, call);
  if (ow && ow != &own && alive()) forEachReceiver(*ow, alive, call);
}

// ------------------------------------------------------------------ queries

bool PhysicsImpl::accepts(const ColliderRec* r, const b2Fixture* f, LayerMask mask) const {
  if (!r || r->dead) return false;
  if (!queriesHitTriggers && f->IsSensor()) return false;
  // Reads the object's live layer, not the record's copy, so a query right after a layer change
  // already goes by the new one.
  return (mask >> (r->comp->gameObject().layer() & 31)) & 1u;
}

// The record remembers its list and place, so unindexCollider can take it out without searching.
// Const with mutable lists, because const queries bring the index up to date.
void PhysicsImpl::indexCollider(ColliderRec& r, int layer) const {
  auto& list = byLayer_[layer & 31];
  r.queryLayer = layer & 31;
  r.querySlot = list.size();
  list.push_back(&r);
}

void PhysicsImpl::unindexCollider(ColliderRec& r) const {
  if (r.queryLayer < 0) return;
  auto& list = byLayer_[r.queryLayer];
  ColliderRec* last = list.back();
  // The last entry takes the freed place. If r is itself the last, it is written over itself and
  // then popped.
  list[r.querySlot] = last;
  last->querySlot = r.querySlot;
  list.pop_back();
  r.queryLayer = -1;
}

bool PhysicsImpl::fewInMask(LayerMask mask) const {
  // The lists are checked against the live layers just when some object's layer has changed since
  // the last query, so most queries skip the walk.
  if (layerChangesSeen_ != GameObject::layerChanges()) {
    layerChangesSeen_ = GameObject::layerChanges();
    for (auto& r : colliders_) {
      const int live = r->comp->gameObject().layer() & 31;
      if (live == r->queryLayer) continue;
      unindexCollider(*r);
      indexCollider(*r, live);
    }
  }
  std::size_t n = 0;
  // m & (m - 1) clears the lowest set bit, so the loop visits just the layers in the mask: for
  // binary 1010, layers 1 and 3. It gives up as soon as the limit is passed.
  for (LayerMask m = mask; m; m &= m - 1) {
    n += byLayer_[std::countr_zero(m)].size();
    if (n > kDirectQueryLimit) return false;
  }
  return true;
}

// Goes layer by layer, so the order has no meaning to callers, and each of them sorts. fn must not
// start or stop colliders, which would change the lists being walked.
template <class Fn>
void PhysicsImpl::forEachInMask(LayerMask mask, Fn&& fn) const {
  for (LayerMask m = mask; m; m &= m - 1)
    for (ColliderRec* r : byLayer_[std::countr_zero(m)])
      for (b2Fixture* f : r->fixtures)
        if (accepts(r, f, mask)) fn(r, f);
}

template <class Fn>
void PhysicsImpl::forEachCandidate(const b2AABB& box, LayerMask mask, Fn&& fn) const {
  // On this path the box is not applied at all: fn gets each accepted fixture on the masked
  // layers, wherever it is, and has to test the position itself.
  if (fewInMask(mask)) {
    forEachInMask(mask, fn);
    return;
  }
  auto& found = fixtureScratch_;
  found.clear();
  CollectFixtures cb;
  cb.out = &found;
  world.QueryAABB(&cb, box);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (b2Fixture* f : found)
    if (ColliderRec* r = rec(f); accepts(r, f, mask)) fn(r, f);
}

struct RayCollect final : b2RayCastCallback {
  const PhysicsImpl* impl = nullptr;
  LayerMask mask = 0;
  std::vector<PhysicsImpl::Hit>* out = nullptr;
  bool firstOnly = false;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
    auto* r = reinterpret_cast<ColliderRec*>(f->GetUserData().pointer);
    // Box2D steers the ray by the returned value: -1 passes over this fixture, frac cuts the ray
    // off at this hit so just nearer ones follow, and 1 goes on at full length.
    if (!impl->accepts(r, f, mask)) return -1;
    out->push_back({r, p, n, frac});
    return firstOnly ? frac : 1.0f;
  }
};

namespace {
// Each collider once (its nearest), nearest first, ties by creation.
void sortHits(std::vector<PhysicsImpl::Hit>& hits) {
  if (hits.size() < 2) return;
  // The first sort puts a collider's hits together with the nearest in front, which is the one
  // unique keeps. Hits A 0.6, B 0.4 and A 0.2 end up as A 0.2, B 0.4.
  std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) {
    return a.rec->id != b.rec->id ? a.rec->id < b.rec->id : a.fraction < b.fraction;
  });
  hits.erase(std::unique(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.rec == b.rec; }), hits.end());
  std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.rec->id < b.rec->id;
  });
}

// Edges are included, so boxes that just touch meet.
bool boxesMeet(const b2AABB& a, const b2AABB& b) {
  return a.lowerBound.x <= b.upperBound.x && b.lowerBound.x <= a.upperBound.x && a.lowerBound.y <= b.upperBound.y &&
         b.lowerBound.y <= a.upperBound.y;
}
}  // namespace

void PhysicsImpl::cast(Vec2 from, Vec2 to, LayerMask mask, bool firstOnly, std::vector<Hit>& out) const {
  out.clear();
  b2Vec2 a(from.x, from.y), b(to.x, to.y);
  b2Vec2 d = b - a;
  float len = d.Length();
  // A hit that holds the start has no surface normal to give, so the ray's reverse direction
  // stands in; a cast of no length has none and gets zero.
  b2Vec2 back = len > 0 ? (-1.0f / len) * d : b2Vec2(0, 0);
  b2AABB start;
  start.lowerBound = a - b2Vec2(b2_linearSlop, b2_linearSlop);
  start.upperBound = a + b2Vec2(b2_linearSlop, b2_linearSlop);
  // Box2D skips shapes that hold the start; they count here, at fraction 0.
  forEachCandidate(start, mask, [&](ColliderRec* r, b2Fixture* f) {
    if (f->TestPoint(a)) out.push_back({r, a, back, 0.f});
  });
  // A cast of no length is a test of its start point. With firstOnly, a shape holding the start
  // ends the search, as nothing can be nearer than fraction 0.
  if (len > 0 && !(firstOnly && !out.empty())) {
    if (fewInMask(mask)) {
      b2AABB line;
      // Widened by the slop so that a level or upright line still has a box with some thickness.
      line.lowerBound = b2Min(a, b) - b2Vec2(b2_linearSlop, b2_linearSlop);
      line.upperBound = b2Max(a, b) + b2Vec2(b2_linearSlop, b2_linearSlop);
      b2RayCastInput in{a, b, 1.0f};
      forEachInMask(mask, [&](ColliderRec* r, b2Fixture* f) {
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
          if (!boxesMeet(f->GetAABB(i), line)) continue;
          b2RayCastOutput o;
          if (f->RayCast(&o, in, i)) out.push_back({r, a + o.fraction * d, o.normal, o.fraction});
        }
      });
    } else {
      RayCollect rc;
      rc.impl = this;
      rc.mask = mask;
      rc.out = &out;
      rc.firstOnly = firstOnly;
      world.RayCast(&rc, a, b);
    }
  }
  // Needed on both paths: neither finds hits in order, and a collider of several shapes can be hit
  // more than once.
  sortHits(out);
  if (firstOnly && out.size() > 1) out.resize(1);
}

void PhysicsImpl::overlapCircle(Vec2 centre, float radius, LayerMask mask, std::vector<ColliderRec*>& out) const {
  out.clear();
  b2CircleShape circle;
  circle.m_p.Set(centre.x, centre.y);
  circle.m_radius = std::max(radius, 0.f);
  b2Transform identity;
  identity.SetIdentity();
  b2AABB box;
  box.lowerBound.Set(centre.x - radius, centre.y - radius);
  box.upperBound.Set(centre.x + radius, centre.y + radius);
  auto& hits = distanceScratch_;
  hits.clear();
  // Distances are measured from the centre, not from the circle's edge, where everything
  // overlapping would come out as 0. Colliders holding the centre get 0 and tie, so the earlier
  // created comes first.
  b2CircleShape point;
  point.m_p.Set(centre.x, centre.y);
  point.m_radius = 0;
  auto test = [&](ColliderRec* r, b2Fixture* f) {
    const b2Shape* s = f->GetShape();
    const b2Transform& xf = f->GetBody()->GetTransform();
    for (int32 i = 0; i < s->GetChildCount(); ++i) {
      if (!boxesMeet(f->GetAABB(i), box) || !b2TestOverlap(&circle, 0, s, i, identity, xf)) continue;
      b2DistanceInput in;
      in.proxyA.Set(&point, 0);
      in.proxyB.Set(s, i);
      in.transformA = identity;
      in.transformB = xf;
      // Counts the shape's own radius: a circle collider of radius 0.5 with its centre 2 away is
      // at distance 1.5.
      in.useRadii = true;
      b2SimplexCache cache;
      // An empty cache makes b2Distance start afresh; it is read as input, so it must be set.
      cache.count = 0;
      b2DistanceOutput dout;
      b2Distance(&dout, &cache, &in);
      hits.emplace_back(dout.distance, r);
    }
  };
  forEachCandidate(box, mask, test);
  std::sort(hits.begin(), hits.end(), [](auto& x, auto& y) {
    return x.second->id != y.second->id ? x.second->id < y.second->id : x.first < y.first;
  });
  hits.erase(std::unique(hits.begin(), hits.end(), [](auto& x, auto& y) { return x.second == y.second; }), hits.end());
  std::sort(hits.begin(), hits.end(), [](auto& x, auto& y) {
    return x.first != y.first ? x.first < y.first : x.second->id < y.second->id;
  });
  for (auto& h : hits) out.push_back(h.second);
}

void PhysicsImpl::overlapPoint(Vec2 p, LayerMask mask, std::vector<ColliderRec*>& out) const {
  out.clear();
  b2Vec2 q(p.x, p.y);
  b2AABB box;
  box.lowerBound = q - b2Vec2(b2_linearSlop, b2_linearSlop);
  box.upperBound = q + b2Vec2(b2_linearSlop, b2_linearSlop);
  auto test = [&](ColliderRec* r, b2Fixture* f) {
    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
      if (boxesMeet(f->GetAABB(i), box) && f->TestPoint(q)) {
        out.push_back(r);
        // One matching child is enough for this fixture. A collider with several fixtures can
        // still be found repeatedly, which the unique below takes care of.
        return;
      }
  };
  forEachCandidate(box, mask, test);
  // A point has no nearest, so results come in order of creation.
  std::sort(out.begin(), out.end(), [](auto* x, auto* y) { return x->id < y->id; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool PhysicsImpl::tap(Vec2 p) {
  std::vector<ColliderRec*> found;
  overlapPoint(p, Layers::kDefaultQueryMask, found);
  ColliderRec* top = nullptr;
  float topZ = 0;
  for (ColliderRec* r : found) {
    float z = r->comp->transform().position().z;
    // The lowest z wins, and at equal z the collider created last: with z 0, 0 and 1 for ids 4, 9
    // and 12, the tap goes to 9.
    if (!top || z < topZ || (z == topZ && r->id > top->id)) {
      top = r;
      topZ = z;
    }
  }
  if (!top) return false;
  // A tap may destroy the collider, and this reference then stops the remaining calls.
  Ref<Collider2D> hit = top->ref;
  forEachReceiver(top->comp->gameObject(), [&] { return bool(hit); }, [](Behaviour& b) { b.onTap(); });
  // True means something was hit, whether or not a behaviour on it does anything with the tap.
  return true;
}

}  // namespace detail

// ------------------------------------------------------------------ PhysicsSystem

PhysicsSystem::PhysicsSystem(Engine& engine) : impl_(std::make_unique<detail::PhysicsImpl>(engine)) {}
// Defined here because the unique_ptr needs the full PhysicsImpl to delete it, and the public
// header does not have it.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::physicsStep(float dt) { impl_->step(dt); }
// From here until sceneLoaded, stopping colliders queues no exits and deliver discards what is
// queued, so a scene being taken down makes no contact calls.
void PhysicsSystem::sceneUnloading() { impl_->setSuppressed(true); }
void PhysicsSystem::sceneLoaded() { impl_->setSuppressed(false); }

Layers& PhysicsSystem::layers() { return impl_->layers; }
Vec2 PhysicsSystem::gravity() const {
  b2Vec2 g = impl_->world.GetGravity();
  return {g.x, g.y};
}
void PhysicsSystem::setGravity(Vec2 g) { impl_->world.SetGravity({g.x, g.y}); }

void PhysicsSystem::ignoreCollision(Collider2D& a, Collider2D& b, bool on) { impl_->ignore(a, b, on); }
bool PhysicsSystem::isIgnoring(const Collider2D& a, const Collider2D& b) const { return impl_->ignoring(a, b); }

namespace {
// The length must be that of the cast that gave the fraction: 0.25 of a cast of 8 is a distance of
// 2.
RaycastHit2D toHit(const detail::PhysicsImpl::Hit& h, float length) {
  RaycastHit2D o;
  o.collider = h.rec->comp;
  o.point = {h.point.x, h.point.y};
  o.normal = {h.normal.x, h.normal.y};
  o.fraction = h.fraction;
  o.distance = h.fraction * length;
  return o;
}

// An unbounded ray still needs an end for the broad phase.
constexpr float kFarCast = 1.0e4f;

// Infinite or NaN distances become kFarCast, negative ones 0. The length goes back to the caller,
// who needs it to turn fractions into distances.
Vec2 castEnd(Vec2 origin, Vec2 direction, float distance, float& length) {
  length = std::isfinite(distance) ? std::max(distance, 0.f) : kFarCast;
  return origin + direction.normalized() * length;
}
}  // namespace

RaycastHit2D PhysicsSystem::raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) const {
  float len;
  Vec2 end = castEnd(origin, direction, distance, len);
  // The scratch list is shared between ray queries, so its contents last until the next one;
  // results are copied out before returning.
  auto& hits = impl_->castScratch();
  impl_->cast(origin, end, mask, true, hits);
  return hits.empty() ? RaycastHit2D{} : toHit(hits[0], len);
}

std::vector<RaycastHit2D> PhysicsSystem::raycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask) const {
  float len;
  Vec2 end = castEnd(origin, direction, distance, len);
  auto& hits = impl_->castScratch();
  impl_->cast(origin, end, mask, false, hits);
  std::vector<RaycastHit2D> out;
  for (auto& h : hits) out.push_back(toHit(h, len));
  return out;
}

int PhysicsSystem::raycast(Vec2 origin, Vec2 direction, float distance, std::span<RaycastHit2D> out, LayerMask mask) const {
  float len;
  Vec2 end = castEnd(origin, direction, distance, len);
  auto& hits = impl_->castScratch();
  impl_->cast(origin, end, mask, false, hits);
  // The nearest hits fill the caller's span and the rest are left out. The result is the number
  // written, not the number found.
  std::size_t n = std::min(hits.size(), out.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = toHit(hits[i], len);
  return int(n);
}

RaycastHit2D PhysicsSystem::linecast(Vec2 from, Vec2 to, LayerMask mask) const {
  auto& hits = impl_->castScratch();
  impl_->cast(from, to, mask, true, hits);
  return hits.empty() ? RaycastHit2D{} : toHit(hits[0], Vec2::distance(from, to));
}

std::vector<RaycastHit2D> PhysicsSystem::linecastAll(Vec2 from, Vec2 to, LayerMask mask) const {
  auto& hits = impl_->castScratch();
  impl_->cast(from, to, mask, false, hits);
  std::vector<RaycastHit2D> out;
  float len = Vec2::distance(from, to);
  for (auto& h : hits) out.push_back(toHit(h, len));
  return out;
}

int PhysicsSystem::linecast(Vec2 from, Vec2 to, std::span<RaycastHit2D> out, LayerMask mask) const {
  auto& hits = impl_->castScratch();
  // With room for one hit at most, the cast may stop at the nearest and need not collect the
  // others.
  impl_->cast(from, to, mask, out.size() <= 1, hits);
  float len = Vec2::distance(from, to);
  std::size_t n = std::min(hits.size(), out.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = toHit(hits[i], len);
  return int(n);
}

Collider2D* PhysicsSystem::overlapCircle(Vec2 centre, float radius, LayerMask mask) const {
  auto& found = impl_->foundScratch();
  impl_->overlapCircle(centre, radius, mask, found);
  return found.empty() ? nullptr : found[0]->comp;
}

int PhysicsSystem::overlapCircle(Vec2 centre, float radius, std::span<Collider2D*> out, LayerMask mask) const {
  auto& found = impl_->foundScratch();
  impl_->overlapCircle(centre, radius, mask, found);
  std::size_t n = std::min(found.size(), out.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = found[i]->comp;
  return int(n);
}

std::vector<Collider2D*> PhysicsSystem::overlapCircleAll(Vec2 centre, float radius, LayerMask mask) const {
  auto& found = impl_->foundScratch();
  impl_->overlapCircle(centre, radius, mask, found);
  std::vector<Collider2D*> out;
  for (auto* r : found) out.push_back(r->comp);
  return out;
}

Collider2D* PhysicsSystem::overlapPoint(Vec2 p, LayerMask mask) const {
  auto& found = impl_->foundScratch();
  impl_->overlapPoint(p, mask, found);
  return found.empty() ? nullptr : found[0]->comp;
}

std::vector<Collider2D*> PhysicsSystem::overlapPointAll(Vec2 p, LayerMask mask) const {
  auto& found = impl_->foundScratch();
  impl_->overlapPoint(p, mask, found);
  std::vector<Collider2D*> out;
  for (auto* r : found) out.push_back(r->comp);
  return out;
}

bool PhysicsSystem::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsSystem::setQueriesHitTriggers(bool on) { impl_->queriesHitTriggers = on; }

bool PhysicsSystem::tapAt(Vec2 world) { return impl_->tap(world); }
void PhysicsSystem::syncTransforms() { impl_->syncFromTransforms(); }
// Counts hosts, so the implicit static bodies of bodyless colliders are included as well as the
// Body2D components.
std::size_t PhysicsSystem::bodyCount() const { return impl_->hostCount(); }
std::size_t PhysicsSystem::colliderCount() const { return impl_->colliderCount(); }

// Implicit static bodies are passed over. fn must not start or stop bodies or colliders, because
// that can change the list being walked.
void PhysicsSystem::forEachBody(const std::function<void(Body2D&)>& fn) const {
  for (const auto& h : impl_->hosts())
    if (h->component) fn(*h->component);
}

// The first call adds the system to the current engine. Its constructor takes in the components
// already in the world, so it does not matter how late that happens.
PhysicsSystem& physics() {
  Engine& e = Engine::current();
  if (auto* p = e.system<PhysicsSystem>()) return *p;
  return e.addSystem<PhysicsSystem>(e);
}

Layers& layers() { return physics().layers(); }

}  // namespace eng
