/*
 * Implements the scene tree: pose math, parenting, activation, component attachment and the
 * scheduler calls a behaviour makes. Local pose values are what is stored; a setter marks the
 * whole subtree dirty, and world matrices are rebuilt on the next read. Activation flows downward:
 * refreshActive() derives an object's state from its parent, then passes behaviours to the World
 * and tells other components directly. Child lists and the World's roots own the objects, so
 * reparenting goes through the World's release and adopt. Routines and delayed calls live in the
 * Engine's scheduler, keyed by the behaviour's address.
 */
#include "engine/core/object.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/world.hpp"

namespace eng {

namespace {
// Shared by all transforms, so no two changes get the same number. It starts level with version_,
// which makes the first change number 2.
std::uint64_t g_transformVersion = 1;
}

// ---------------------------------------------------------------- Transform

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }
std::size_t Transform::childCount() const { return owner_->children_.size(); }
Transform* Transform::child(std::size_t i) const {
  auto* c = owner_->child(i);
  return c ? &c->transform_ : nullptr;
}
Transform* Transform::find(std::string_view path) const {
  auto* g = owner_->findChild(path);
  return g ? &g->transform_ : nullptr;
}
void Transform::setParent(Transform* p, bool keepWorld) { owner_->setParent(p ? &p->gameObject() : nullptr, keepWorld); }

int Transform::siblingIndex() const {
  // Roots have no parent list, so their position is counted in the World's root list.
  const auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->world_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == owner_) return int(i);
  return 0;
}

void Transform::setSiblingIndex(int i) {
  auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->world_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == owner_; });
  if (it == list.end()) return;
  // Taking the pointer out first means erase() removes an empty slot instead of destroying the
  // object.
  auto self = std::move(*it);
  list.erase(it);
  // The limit is the size after removal, so i is the final index: moving A to 2 in A B C D leaves
  // B C D, then gives B C A D.
  std::size_t at = std::size_t(std::clamp(i, 0, int(list.size())));
  list.insert(list.begin() + std::ptrdiff_t(at), std::move(self));
}

// Relies on the clamp in setSiblingIndex() to turn a huge index into the end of the list.
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

// Recurses even into children that are already dirty, because they still need a new version
// number.
void Transform::markDirty() {
  dirty_ = true;
  version_ = ++g_transformVersion;
  for (auto& c : owner_->children_) c->transform_.markDirty();
}

void Transform::setLocalPosition(Vec3 p) {
  pos_ = p;
  markDirty();
}
void Transform::setLocalRotation(Quat q) {
  rot_ = q.normalized();
  markDirty();
}
void Transform::setLocalScale(Vec3 s) {
  scale_ = s;
  markDirty();
}

const Mat4& Transform::localToWorld() const {
  if (dirty_) {
    // Asking the parent for its matrix rebuilds stale ancestors first, so one read cleans the
    // whole chain above this transform.
    Mat4 local = Mat4::trs(pos_, rot_, scale_);
    world_ = owner_->parent_ ? owner_->parent_->transform_.localToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

std::uint64_t Transform::version() const { return version_; }

Vec3 Transform::position() const { return localToWorld().translation(); }

void Transform::setPosition(Vec3 p) {
  if (auto* par = parent())
    setLocalPosition(par->worldToLocal().point(p));
  else
    setLocalPosition(p);
}

Quat Transform::rotation() const {
  Quat q = rot_;
  // Ancestors multiply from the left, nearest first. Scales play no part, so a mirrored parent
  // does not affect the result.
  for (auto* g = owner_->parent_; g; g = g->parent_) q = g->transform_.rot_ * q;
  return q;
}

void Transform::setRotation(Quat q) {
  if (auto* par = parent())
    setLocalRotation(par->rotation().inverse() * q);
  else
    setLocalRotation(q);
}

Vec3 Transform::lossyScale() const {
  Vec3 s = scale_;
  // Multiplies axis by axis and ignores rotations between levels: (2, 1, 1) under (3, 1, 1) gives
  // (6, 1, 1).
  for (auto* g = owner_->parent_; g; g = g->parent_) s = Vec3::scale(s, g->transform_.scale_);
  return s;
}

void Transform::setUp(Vec3 v) {
  if (v.x == 0 && v.y == 0) return;
  // Up is +y at 0 degrees, so v = (1, 0) gives atan2(-1, 0), a turn of -90 degrees.
  float deg = std::atan2(-v.x, v.y) * kRad2Deg;
  setRotation(Quat::euler(0, 0, deg));
}

void Transform::translate(Vec3 d, Space space) {
  // Only the rotation is applied, so the scale of this object or its parents does not stretch the
  // distance.
  if (space == Space::Self) d = rotation().rotate(d);
  setPosition(position() + d);
}

void Transform::rotate(Vec3 e, Space space) {
  Quat q = Quat::euler(e);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    setLocalRotation(rot_ * q);
  else
    setRotation(q * rotation());
}

bool Transform::mirrored() const {
  const Mat4& m = localToWorld();
  // The sign of the 2D determinant of the drawn x/y axes.
  return m.m[0] * m.m[5] - m.m[1] * m.m[4] < 0;
}

// ---------------------------------------------------------------- Component / Behaviour

Transform& Component::transform() const { return owner_->transform(); }

// Only enabled_ is carried over. The other flags take their defaults, so the copy goes through its
// own awake and start.
Behaviour::Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}

Behaviour::~Behaviour() {
  // Scheduler entries hold a raw pointer to this behaviour, so they must end with it. The check
  // covers destruction when no Engine exists.
  if (Engine::exists()) {
    auto& s = Engine::current().scheduler();
    s.stopAll(this);
    s.cancelInvokeAll(this);
  }
}

void Behaviour::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Without an owner only the flag is stored; attach() passes the behaviour to the World later.
  if (hasOwner()) gameObject().world().activate(*this);
}

bool Behaviour::isActiveAndEnabled() const { return hasOwner() && live_; }

std::uint64_t Behaviour::startRoutine(Task task) { return startRoutine(std::string(), std::move(task)); }

// Returns 0 when nothing started. Otherwise the task runs inside this call up to its first wait.
std::uint64_t Behaviour::startRoutine(std::string name, Task task) {
  if (!hasOwner() || !gameObject().activeInHierarchy()) {
    log::warn("Routine \"" + name + "\" could not start: object \"" + (hasOwner() ? gameObject().name() : std::string("?")) +
              "\" is inactive");
    return 0;
  }
  return Engine::current().scheduler().start(this, std::move(name), std::move(task));
}

void Behaviour::stopRoutine(std::string_view name) { Engine::current().scheduler().stop(this, name); }
void Behaviour::stopRoutine(std::uint64_t handle) { Engine::current().scheduler().stop(handle); }
void Behaviour::stopAllRoutines() { Engine::current().scheduler().stopAll(this); }
bool Behaviour::isRoutineRunning(std::string_view name) const { return Engine::current().scheduler().running(this, name); }
bool Behaviour::isRoutineRunning(std::uint64_t handle) const { return Engine::current().scheduler().running(handle); }

void Behaviour::invoke(std::string tag, float delay, std::function<void()> fn) {
  auto& e = Engine::current();
  e.scheduler().invoke(this, std::move(tag), e.time().time() + double(std::max(0.f, delay)), -1, std::move(fn));
}

void Behaviour::invokeRepeating(std::string tag, float delay, float period, std::function<void()> fn) {
  auto& e = Engine::current();
  // The period is clamped because the scheduler reads a negative one as a single call; 0 means
  // once per frame.
  e.scheduler().invoke(this, std::move(tag), e.time().time() + double(std::max(0.f, delay)), std::max(0.f, period),
                       std::move(fn));
}

void Behaviour::cancelInvoke(std::string_view tag) { Engine::current().scheduler().cancelInvoke(this, tag); }
void Behaviour::cancelInvoke() { Engine::current().scheduler().cancelInvokeAll(this); }
bool Behaviour::isInvoking(std::string_view tag) const { return Engine::current().scheduler().invoking(this, tag); }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Children first, then components, so nothing outlives what it hangs from.
  children_.clear();
  components_.clear();
}

void GameObject::setLayer(int l) {
  // Valid layers are 0 to 31; anything else, such as 32, falls back to 0.
  const int next = (l < 0 || l > 31) ? 0 : l;
  if (next != layer_) ++layerChanges_;
  layer_ = next;
}

GameObject& GameObject::root() {
  GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return *g;
}

// Descends one path part per level, taking the first child of that name without going back to try
// a later namesake. An empty path gives null, and "a/" finds the same child as "a".
GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

std::size_t GameObject::activeChildCount() const {
  // Counts the children's own flags, so the result does not drop to 0 when this object is
  // inactive.
  return std::size_t(std::count_if(children_.begin(), children_.end(), [](auto& c) { return c->activeSelf_; }));
}

bool GameObject::isChildOf(const GameObject& a) const {
  for (auto* g = parent_; g; g = g->parent_)
    if (g == &a) return true;
  return false;
}

void GameObject::walk(const std::function<void(GameObject&)>& fn, bool includeInactive) {
  if (!includeInactive && !activeInHierarchy_) return;
  fn(*this);
  // Index loop: fn may add children.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->walk(fn, includeInactive);
}

void GameObject::setParent(GameObject* p, bool keepWorld) {
  if (p == parent_) return;
  // Either case would close a loop in the tree, and upward walks such as root() would not end.
  if (p == this || (p && p->isChildOf(*this))) {
    log::error("Cannot parent \"" + name_ + "\" under its own descendant");
    return;
  }
  // The world pose must be read while the old parent is still linked.
  Vec3 wp = transform_.position();
  Quat wr = transform_.rotation();
  Vec3 ws = transform_.lossyScale();
  auto self = world_->release(this);
  world_->adopt(std::move(self), p);
  if (keepWorld) {
    transform_.setPosition(wp);
    transform_.setRotation(wr);
    Vec3 ps = p ? p->transform_.lossyScale() : Vec3{1, 1, 1};
    // Local scale is world scale over the parent's: 2 under 4 gives 0.5. Where the parent's axis
    // is 0, the world value is kept to avoid dividing by zero.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    transform_.setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  } else {
    // The local values stay, but matrices cached under the old parent are stale for the whole
    // subtree.
    transform_.markDirty();
  }
}

void GameObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  refreshActive();
}

// A template root counts as having an inactive parent, which keeps everything below it inactive
// too.
bool GameObject::parentActive() const { return parent_ ? parent_->activeInHierarchy_ : !isTemplate_; }

void GameObject::refreshActive() {
  bool now = activeSelf_ && parentActive();
  if (now != activeInHierarchy_) {
    // Stored before the children are visited, since they read it through parentActive().
    activeInHierarchy_ = now;
    // Index loops: hooks may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->pendingDestroy_) continue;
      if (auto* b = dynamic_cast<Behaviour*>(c))
        world_->activate(*b);
      else
        c->onActiveChanged(now);
      if (activeInHierarchy_ != now) return;  // a hook changed it again; that call finished the job
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive();
}

// An override that chains here would mark itself as not listening.
void Behaviour::onTriggerStay(Collider2D& /*other*/) {
  skipStay_ = true;
  ++GameObject::receiverChanges_;
}

void GameObject::attach(std::unique_ptr<Component> c) {
  ++receiverChanges_;
  Component* raw = c.get();
  // The owner and the list entry are set before onAttach(), so the hook can reach its object and
  // siblings.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  raw->onAttach();
  if (auto* b = dynamic_cast<Behaviour*>(raw))
    world_->activate(*b);
  else if (activeInHierarchy_)
    raw->onActiveChanged(true);
}

// Does not stop at the first handler, and reaches disabled behaviours too. The index loop lets a
// handler add components.
bool GameObject::sendMessage(std::string_view name, const MessageArg& arg) {
  bool handled = false;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(components_[i].get()))
      if (!b->pendingDestroy_ && b->handleMessage(name, arg)) handled = true;
  return handled;
}

// Only the root is looked up, so a child is persistent exactly when its root is.
bool GameObject::persistent() const {
  const GameObject* r = this;
  while (r->parent_) r = r->parent_;
  auto& p = world_->persistent_;
  return std::find(p.begin(), p.end(), r) != p.end();
}

}  // namespace eng
