#pragma once
// The live scene: every object, templates to copy, lookups, deferred destroy, and the lists of
// behaviours the frame loop calls.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"

namespace eng {

class Engine;

class World {
 public:
  explicit World(Engine& engine);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Engine& engine() const { return *engine_; }

  // A new object at the root or under parent. Active, and created at once unless a build
  // batch is open (then at the end of the batch, together with the rest of the batch).
  GameObject& create(std::string name, GameObject* parent = nullptr);
  // An object that lives outside the scene as a template: never active, never called,
  // survives scene switches until destroyed; copy it with instantiate().
  GameObject& createTemplate(std::string name);
  // Copies a template or a live object (its whole tree, with fresh lifecycles) under parent,
  // at a local position if given, else at the original's world position.
  GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr,
                          std::optional<Vec3> localPosition = {});

  // Deferred to the end of the frame; children go too.
  void destroy(GameObject* go);
  void destroy(Component* c);
  // Immediately (scene teardown, tests). Hooks still run: onDisable, then onDestroy.
  void destroyImmediate(GameObject* go);
  void dontDestroyOnLoad(GameObject& go);

  // Active objects only. A name with '/' is a path from a root.
  GameObject* find(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    forEachObject([&](GameObject& g) {
      if (found || (!includeInactive && !g.activeInHierarchy())) return;
      if (auto* t = g.get<T>()) found = t;
    });
    return found;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    forEachObject([&](GameObject& g) {
      if (!includeInactive && !g.activeInHierarchy()) return;
      for (auto* t : g.getAll<T>()) out.push_back(t);
    });
    return out;
  }
  // Every scene object (not templates), depth first from each root in order.
  void forEachObject(const std::function<void(GameObject&)>& fn) const;
  std::vector<GameObject*> roots() const;
  std::size_t objectCount() const;

  // While a batch is open, new objects are not created yet; closing the outermost batch runs
  // creation and enable calls for all of them in order, before any of them starts.
  void beginBatch();
  void endBatch();
  bool inBatch() const { return batchDepth_ > 0; }

  // Scene switch: non-persistent objects get disable, then destroy.
  void clearScene();
  // Engine shutdown: everything goes.
  void clearAll();

  // Frame-loop entry points.
  void runStarts();
  void runUpdates();
  void runFixedUpdates();
  void runLateUpdates();
  void flushDestroys();
  // Calls fn on every live (active and enabled, started) behaviour.
  void forEachLiveBehaviour(const std::function<void(Behaviour&)>& fn);

  std::size_t liveBehaviourCount() const;

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;
  static GameObject* firstWithTag(GameObject& g, std::string_view tag);
  void adopt(std::unique_ptr<GameObject> go, GameObject* parent, int index = -1);
  std::unique_ptr<GameObject> release(GameObject* go);
  void activate(Behaviour& b);    // runs awake/onEnable as the object's state asks
  void onLive(Behaviour& b);      // entered the live set
  void onUnlive(Behaviour& b);    // left the live set
  void destroyNow(GameObject* go);
  void runDestroyHooks(GameObject& go);
  std::unique_ptr<GameObject> cloneTree(const GameObject& src, CloneMap& map);
  void compact();

  Engine* engine_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> templates_;
  std::vector<GameObject*> persistent_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<GameObject*> batchPending_;
  std::vector<Behaviour*> live_;       // call order = order of becoming live; nullptr = removed
  std::vector<Behaviour*> startQueue_;
  std::size_t liveCount_ = 0;
  std::size_t holes_ = 0;
  int batchDepth_ = 0;
};

// Opens a build batch for the scope (scene builders, copies).
class Batch {
 public:
  explicit Batch(World& w) : w_(w) { w_.beginBatch(); }
  ~Batch() { w_.endBatch(); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  World& w_;
};

}  // namespace eng
