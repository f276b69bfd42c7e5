#pragma once
// Scene objects: GameObject (name, tag, layer, active flag, hierarchy, transform, components),
// Component and Behaviour (the lifecycle hooks the game overrides), and Ref<T>, a weak handle
// that reads as empty once its object is gone.
//
// Invariants:
// - Creation (awake) runs once, at the first time the object is active in the hierarchy.
// - onEnable/onDisable follow "active in hierarchy and enabled"; start runs once before the
//   first update; destroy is deferred to the end of the frame (the object stays findable).
// - Every behaviour of a scene being built gets awake before any of them gets start.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

class GameObject;
class Component;
class Behaviour;
class World;
class Collider2D;
struct Collision2D;
class CloneMap;

// Shared by an object and every handle to it; cleared when the object is really destroyed.
struct Liveness {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<Liveness>()) {}
  // A copy is a new object with a life of its own.
  Object(const Object&) : life_(std::make_shared<Liveness>()) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { life_->alive = false; }
  const std::shared_ptr<Liveness>& liveness() const { return life_; }

 private:
  std::shared_ptr<Liveness> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? static_cast<const Object*>(p)->liveness() : nullptr) {}
  Ref(T& p) : Ref(&p) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? o.liveness() : nullptr) {}

  T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { ptr_ = nullptr; life_.reset(); }
  const std::shared_ptr<Liveness>& liveness() const { return life_; }
  // The raw pointer even if dead; only for identity (remapping copies), never dereference.
  T* rawUnsafe() const { return ptr_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Liveness> life_;
};

template <class T, class U>
Ref<T> refCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const;
  std::size_t childCount() const;
  Transform* child(std::size_t i) const;
  // Direct child by name, or a path "a/b/c" below this transform. Inactive ones included.
  Transform* find(std::string_view path) const;
  void setParent(Transform* p, bool keepWorld = true);
  int siblingIndex() const;
  void setSiblingIndex(int i);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();

  Vec3 localPosition() const { return pos_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return rot_; }
  void setLocalRotation(Quat q);
  Vec3 localEulerAngles() const { return rot_.toEuler(); }
  void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }
  Vec3 localScale() const { return scale_; }
  void setLocalScale(Vec3 s);

  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().toEuler(); }
  void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
  Vec3 lossyScale() const;

  Vec3 right() const { return rotation().rotate({1, 0, 0}); }
  Vec3 up() const { return rotation().rotate({0, 1, 0}); }
  Vec3 forward() const { return rotation().rotate({0, 0, 1}); }
  // Turns about z so that up points along v (the 2D sense of "set up").
  void setUp(Vec3 v);

  void translate(Vec3 d, Space space = Space::Self);
  void rotate(Vec3 eulerDeg, Space space = Space::Self);

  Vec3 transformPoint(Vec3 p) const { return localToWorld().point(p); }
  Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocal().point(p); }
  Vec3 transformDirection(Vec3 d) const { return rotation().rotate(d); }
  Vec3 transformVector(Vec3 v) const { return localToWorld().vector(v); }
  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const { return localToWorld().inverseAffine(); }
  // True when drawing through this transform mirrors (a half turn about Y or a negative scale).
  bool mirrored() const;

  // Bumped on every change of this transform or an ancestor; lets systems cache cheaply.
  std::uint64_t version() const;

 private:
  friend class GameObject;
  friend class World;
  void markDirty();
  GameObject* owner_;
  Vec3 pos_{};
  Quat rot_{};
  Vec3 scale_{1, 1, 1};
  mutable Mat4 world_{};
  mutable bool dirty_ = true;
  mutable std::uint64_t version_ = 1;
};

// Argument of a call by name (animation events, buttons, map properties).
using MessageArg = std::variant<std::monostate, int, float, std::string, bool>;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  bool hasOwner() const { return owner_ != nullptr; }
  virtual const char* typeName() const = 0;
  // A fresh copy of this component (fields copied, lifecycle reset). Declared by ENG_COMPONENT.
  virtual std::unique_ptr<Component> cloneComponent() const = 0;
  // After a copy of a whole object tree: point handles that referred into the original tree
  // at the matching parts of the copy.
  virtual void remapRefs(const CloneMap&) {}

  // Engine-internal hooks for non-behaviour components (colliders, renderers, animators).
  virtual void onAttach() {}
  virtual void onActiveChanged(bool /*activeInHierarchy*/) {}
  virtual void onDetach() {}
  // Before a tree holding this component is destroyed, ahead of every disable and destroy hook
  // in it: the one moment a part may still hand children out of the doomed tree.
  virtual void onTreeDestroying() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool pendingDestroy_ = false;
};

// Declares the copy and the type name every component needs.
#define ENG_COMPONENT(T)                                                                       \
 public:                                                                                       \
  const char* typeName() const override { return #T; }                                        \
  std::unique_ptr<::eng::Component> cloneComponent() const override { return std::make_unique<T>(*this); } \
                                                                                               \
 private:

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& o);
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Lifecycle. awake runs at the first activation of the object, even when this behaviour is
  // disabled; the others only while active and enabled.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() { skipUpdate_ = true; }
  virtual void fixedUpdate() { skipFixed_ = true; }
  virtual void lateUpdate() { skipLate_ = true; }
  virtual void onDisable() {}
  virtual void onDestroy() {}

  virtual void onTriggerEnter(Collider2D& /*other*/) {}
  // The default marks the behaviour as not listening, so the physics stops calling it.
  virtual void onTriggerStay(Collider2D& other);
  bool wantsTriggerStay() const { return !skipStay_; }
  virtual void onTriggerExit(Collider2D& /*other*/) {}
  virtual void onCollisionEnter(const Collision2D& /*c*/) {}
  virtual void onCollisionExit(const Collision2D& /*c*/) {}
  virtual void onBecameVisible() {}
  virtual void onBecameInvisible() {}
  virtual void onAppFocus(bool /*focused*/) {}
  virtual void onLowMemory() {}
  // A tap (press) on one of this object's colliders in the world.
  virtual void onTap() {}

  // Calls by name. Return true when the name was handled; chain to the base class otherwise.
  virtual bool handleMessage(std::string_view /*name*/, const MessageArg& /*arg*/) { return false; }

  // Routines and delayed calls (see routine.hpp).
  std::uint64_t startRoutine(class Task task);
  std::uint64_t startRoutine(std::string name, class Task task);
  void stopRoutine(std::string_view name);
  void stopRoutine(std::uint64_t handle);
  void stopAllRoutines();
  bool isRoutineRunning(std::string_view name) const;
  bool isRoutineRunning(std::uint64_t handle) const;
  void invoke(std::string tag, float delay, std::function<void()> fn);
  void invokeRepeating(std::string tag, float delay, float period, std::function<void()> fn);
  void cancelInvoke(std::string_view tag);
  void cancelInvoke();
  bool isInvoking(std::string_view tag) const;

 private:
  friend class GameObject;
  friend class World;
  friend class Engine;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // onEnable called, onDisable not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool batchQueued_ = false;
  bool skipUpdate_ = false, skipFixed_ = false, skipLate_ = false;
  bool skipStay_ = false;
  std::size_t liveIndex_ = 0;
};

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l);
  // Bumped by every layer change of any object, so that indexes by layer know to look again.
  static std::uint64_t layerChanges() { return layerChanges_; }
  // Bumped when a component joins an object or a behaviour turns out not to listen for trigger
  // stays: what the physics remembers about who listens is stale then.
  static std::uint64_t receiverChanges() { return receiverChanges_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  GameObject& root();
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Direct child by name or a path below this object, inactive ones included.
  GameObject* findChild(std::string_view path) const;
  std::size_t activeChildCount() const;
  void setParent(GameObject* p, bool keepWorld = true);
  bool isChildOf(const GameObject& ancestor) const;
  // Depth-first, this object first.
  void walk(const std::function<void(GameObject&)>& fn, bool includeInactive = true);

  template <class T, class... A>
  T& add(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object and its ancestors.
  template <class T>
  T* getInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->get<T>()) return t;
    return nullptr;
  }
  // This object and its descendants, depth first; inactive ones only when asked.
  template <class T>
  T* getInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = get<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->getInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAllInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls handleMessage on every behaviour of this object; true if any handled it.
  bool sendMessage(std::string_view name, const MessageArg& arg = {});

  bool persistent() const;
  bool pendingDestroy() const { return pendingDestroy_; }
  bool isTemplate() const { return isTemplate_; }

 private:
  friend class World;
  friend class Transform;
  friend class Behaviour;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->collectInChildren<T>(out, includeInactive);
  }
  void attach(std::unique_ptr<Component> c);
  void refreshActive();  // recompute activeInHierarchy for the subtree and run the hooks
  bool parentActive() const;

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  static inline std::uint64_t layerChanges_ = 0;
  static inline std::uint64_t receiverChanges_ = 0;
  friend class Behaviour;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  bool isTemplate_ = false;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_;
};

// Maps parts of an original object tree to the matching parts of its copy.
class CloneMap {
 public:
  const Object* map(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  template <class T>
  void remap(Ref<T>& r) const {
    if (auto* m = map(static_cast<const Object*>(r.rawUnsafe())))
      r = Ref<T>(const_cast<T*>(dynamic_cast<const T*>(m)));
  }
  template <class T>
  void remap(std::vector<Ref<T>>& v) const {
    for (auto& r : v) remap(r);
  }
  void add(const Object* original, Object* copy) { map_[original] = copy; }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

}  // namespace eng
