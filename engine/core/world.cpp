/*
 * Owns the object trees and takes behaviours through awake, enable, start, update and destroy. New
 * and copied objects enter through adopt; activate compares a behaviour's flags with its object's
 * state, puts it in the live list and queues its start. The update passes walk that list by index,
 * so leaving it only blanks a slot, and compact closes the gaps after a pass. Destroy requests
 * wait in queues until flushDestroys, which runs the hooks before freeing what was queued. An open
 * batch holds activate back, so a whole tree can be built before its first awake.
 */
#include "engine/core/world.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace eng {

World::World(Engine& engine) : engine_(&engine) {}

// Teardown runs the usual destroy hooks and calls the engine's scheduler for each behaviour, so
// the scheduler must still exist when a world with objects goes.
World::~World() { clearAll(); }

GameObject& World::create(std::string name, GameObject* parent) {
  auto go = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *go;
  adopt(std::move(go), parent);
  return ref;
}

// Bypasses adopt: the object never enters roots_, so lookups and scene clearing, which walk the
// roots, do not see it.
GameObject& World::createTemplate(std::string name) {
  auto go = std::make_unique<GameObject>(*this, std::move(name));
  go->isTemplate_ = true;
  GameObject& ref = *go;
  templates_.push_back(std::move(go));
  return ref;
}

void World::adopt(std::unique_ptr<GameObject> go, GameObject* parent, int index) {
  GameObject* raw = go.get();
  raw->parent_ = parent;
  auto& list = parent ? parent->children_ : roots_;
  // An index outside the list appends: with 3 siblings, -1 and 3 both go to the end, while 0 goes
  // to the front.
  if (index < 0 || std::size_t(index) >= list.size())
    list.push_back(std::move(go));
  else
    list.insert(list.begin() + index, std::move(go));
  raw->transform_.markDirty();
  raw->refreshActive();
}

std::unique_ptr<GameObject> World::release(GameObject* go) {
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) -> std::unique_ptr<GameObject> {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == go; });
    if (it == list.end()) return nullptr;
    auto out = std::move(*it);
    list.erase(it);
    return out;
  };
  std::unique_ptr<GameObject> out;
  if (go->parent_)
    out = take(go->parent_->children_);
  else if (go->isTemplate_)
    out = take(templates_);
  else
    out = take(roots_);
  // The persistent list holds raw pointers to roots, so a root's entry is dropped here. One that
  // is released and adopted again has to be marked again.
  if (!go->parent_) persistent_.erase(std::remove(persistent_.begin(), persistent_.end(), go), persistent_.end());
  go->parent_ = nullptr;
  return out;
}

// Builds a copy that is not yet linked into the world and records each original with its copy in
// map. Components already being destroyed, and those whose cloneComponent returns null, are left
// out.
std::unique_ptr<GameObject> World::cloneTree(const GameObject& src, CloneMap& map) {
  auto go = std::make_unique<GameObject>(*this, src.name_);
  go->tag_ = src.tag_;
  go->layer_ = src.layer_;
  go->activeSelf_ = src.activeSelf_;
  go->transform_.pos_ = src.transform_.pos_;
  go->transform_.rot_ = src.transform_.rot_;
  go->transform_.scale_ = src.transform_.scale_;
  map.add(&src, go.get());
  for (auto& c : src.components_) {
    if (c->pendingDestroy_) continue;
    auto copy = c->cloneComponent();
    if (!copy) continue;
    map.add(c.get(), copy.get());
    copy->owner_ = go.get();
    go->components_.push_back(std::move(copy));
  }
  for (auto& ch : src.children_) {
    auto cc = cloneTree(*ch, map);
    cc->parent_ = go.get();
    go->children_.push_back(std::move(cc));
  }
  return go;
}

GameObject& World::instantiate(const GameObject& original, GameObject* parent, std::optional<Vec3> localPosition) {
  // Holds back awake and onEnable until the function returns, or until an outer batch closes, so
  // the hooks see remapped references and the final position.
  Batch batch(*this);
  CloneMap map;
  Vec3 worldPos = const_cast<GameObject&>(original).transform().position();
  Quat worldRot = const_cast<GameObject&>(original).transform().rotation();
  auto go = cloneTree(original, map);
  GameObject& ref = *go;
  // Runs only once the whole tree is copied: a component may refer to an object or component that
  // comes later in the tree, and map must already know its copy.
  ref.walk([&](GameObject& g) {
    for (auto& c : g.components_) {
      c->remapRefs(map);
      c->onAttach();
    }
  });
  adopt(std::move(go), parent);
  // With a local position the copied local rotation stays as it is; without one, both world
  // position and world rotation are restored under the new parent.
  if (localPosition) {
    ref.transform_.setLocalPosition(*localPosition);
  } else {
    ref.transform_.setPosition(worldPos);
    ref.transform_.setRotation(worldRot);
  }
  return ref;
}

void World::destroy(GameObject* go) {
  if (!go || go->pendingDestroy_) return;
  // The mark is set at once, so a repeated request is ignored, but the object stays in its tree
  // until flushDestroys.
  go->pendingDestroy_ = true;
  destroyQueue_.push_back(Ref<GameObject>(go));
}

void World::destroy(Component* c) {
  if (!c || c->pendingDestroy_) return;
  if (!c->owner_) return;
  // The component is not marked here, so it can be queued twice; flushDestroys skips a reference
  // that has become null.
  componentDestroyQueue_.push_back(Ref<Component>(c));
}

void World::destroyImmediate(GameObject* go) {
  if (go) destroyNow(go);
}

void World::dontDestroyOnLoad(GameObject& go) {
  // The whole tree is kept through its root, because clearScene compares only roots with the
  // persistent list.
  GameObject* r = &go.root();
  if (r->isTemplate_) return;
  if (std::find(persistent_.begin(), persistent_.end(), r) == persistent_.end()) persistent_.push_back(r);
}

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
  for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->walk(fn, true);
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

std::size_t World::objectCount() const {
  std::size_t n = 0;
  forEachObject([&](GameObject&) { ++n; });
  return n;
}

GameObject* World::find(std::string_view name) const {
  std::string_view first = name, rest;
  // For "A/B/C" first is "A" and rest is "B/C". The first part is compared with objects at every
  // depth, and the rest is looked up below each match until one is found. "A/" leaves rest empty
  // and finds A itself.
  if (auto slash = name.find('/'); slash != std::string_view::npos) {
    first = name.substr(0, slash);
    rest = name.substr(slash + 1);
  }
  GameObject* found = nullptr;
  forEachObject([&](GameObject& g) {
    if (found || !g.activeInHierarchy() || g.name_ != first) return;
    if (rest.empty()) {
      found = &g;
    } else if (auto* c = g.findChild(rest); c && c->activeInHierarchy()) {
      found = c;
    }
  });
  return found;
}

// Depth first, stopping at the first match; below an inactive object nothing is active.
GameObject* World::firstWithTag(GameObject& g, std::string_view tag) {
  if (!g.activeInHierarchy()) return nullptr;
  if (g.tag_ == tag) return &g;
  for (std::size_t i = 0; i < g.children_.size(); ++i)
    if (GameObject* found = firstWithTag(*g.children_[i], tag)) return found;
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  for (std::size_t i = 0; i < roots_.size(); ++i)
    if (GameObject* found = firstWithTag(*roots_[i], tag)) return found;
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  forEachObject([&](GameObject& g) {
    if (g.activeInHierarchy() && g.tag_ == tag) out.push_back(&g);
  });
  return out;
}

void World::beginBatch() { ++batchDepth_; }

void World::endBatch() {
  if (batchDepth_ <= 0) return;
  if (--batchDepth_ > 0) return;
  while (!batchPending_.empty()) {
    // Taken into a local list so that a hook can open and close a batch of its own without
    // changing the list being walked.
    auto pending = std::move(batchPending_);
    batchPending_.clear();
    for (auto* g : pending) {
      Ref<GameObject> alive(g);
      for (std::size_t i = 0; alive && i < g->components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get())) {
          // Cleared before activate, so the behaviour can be queued again if its hooks open
          // another batch. An object listed twice does no harm, since activate acts only on a
          // change of state.
          b->batchQueued_ = false;
          activate(*b);
        }
    }
  }
}

// Brings one behaviour in line with its object and can be called repeatedly. Awake needs only an
// active object, so a disabled behaviour still gets it; onEnable also needs enabled_.
void World::activate(Behaviour& b) {
  GameObject& go = b.gameObject();
  if (batchDepth_ > 0) {
    if (!b.batchQueued_) {
      b.batchQueued_ = true;
      if (batchPending_.empty() || batchPending_.back() != &go) batchPending_.push_back(&go);
    }
    return;
  }
  if (b.pendingDestroy_) return;
  if (go.activeInHierarchy_ && !b.awoken_) {
    b.awoken_ = true;
    b.awake();
  }
  // Worked out after awake, which may have disabled the behaviour or deactivated its object.
  bool want = go.activeInHierarchy_ && b.enabled_ && !b.pendingDestroy_;
  if (want && !b.live_) {
    b.live_ = true;
    onLive(b);
    b.onEnable();
    // Checked again because onEnable may have switched the behaviour off. The two start flags keep
    // it from being queued twice or started again after a later enable.
    if (b.live_ && !b.started_ && !b.startQueued_) {
      b.startQueued_ = true;
      startQueue_.push_back(&b);
    }
  } else if (!want && b.live_) {
    b.live_ = false;
    onUnlive(b);
    // Routines end before onDisable runs. Delayed calls are not cancelled here; the destroy paths
    // do that.
    engine_->scheduler().stopAll(&b);
    b.onDisable();
  }
}

void World::onLive(Behaviour& b) {
  b.liveIndex_ = live_.size();
  live_.push_back(&b);
  ++liveCount_;
}

void World::onUnlive(Behaviour& b) {
  // The slot is blanked, not erased, so a pass in progress keeps its indices. The pointer
  // comparison makes a second call or an outdated index do nothing.
  if (b.liveIndex_ < live_.size() && live_[b.liveIndex_] == &b) {
    live_[b.liveIndex_] = nullptr;
    ++holes_;
    --liveCount_;
  }
}

std::size_t World::liveBehaviourCount() const { return liveCount_; }

void World::compact() {
  // Waits until at least half the slots are holes: with 10 slots, 4 holes stay and 5 are closed
  // up. Order is kept, since it is the call order. This moves slots, so it must not run inside a
  // pass over live_.
  if (holes_ == 0 || holes_ * 2 < live_.size()) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < live_.size(); ++r)
    if (live_[r]) {
      live_[r]->liveIndex_ = w;
      live_[w++] = live_[r];
    }
  live_.resize(w);
  holes_ = 0;
}

void World::runStarts() {
  // Repeats until the queue is empty, so a behaviour that becomes live during another's start is
  // started in the same call.
  while (!startQueue_.empty()) {
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto* b : queue) {
      if (!b) continue;
      b->startQueued_ = false;
      bool doomed = false;
      // destroy marks only the object it is given, so the parents are checked too: a child of a
      // doomed parent carries no mark of its own yet.
      for (GameObject* g = &b->gameObject(); g && !doomed; g = g->parent_) doomed = g->pendingDestroy_;
      if (doomed) continue;  // destroyed before its first frame: it never starts
      // One disabled in the meantime is dropped here; started_ is still false, so its next enable
      // queues it again.
      if (b->live_ && !b->started_) {
        b->started_ = true;
        b->start();
      }
    }
  }
}

void World::runUpdates() {
  // The size is fixed up front: a behaviour that goes live during the pass is appended past n and
  // waits for the next one. Slots are read afresh each time, as a callback may blank one or make
  // the vector reallocate.
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = live_[i];
    if (b && b->started_ && !b->skipUpdate_) b->update();
  }
}

void World::runFixedUpdates() {
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = live_[i];
    if (b && b->started_ && !b->skipFixed_) b->fixedUpdate();
  }
}

void World::runLateUpdates() {
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = live_[i];
    if (b && b->started_ && !b->skipLate_) b->lateUpdate();
  }
  compact();
}

void World::forEachLiveBehaviour(const std::function<void(Behaviour&)>& fn) {
  // started_ is not tested here, so fn can also receive a behaviour whose start has not run.
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Behaviour* b = live_[i]) fn(*b);
}

void World::runDestroyHooks(GameObject& root) {
  // The root's own behaviours hear it first: one that lets go of a child it only carries (a
  // ride dropping its rider) does so before the tree to take down is gathered.
  for (std::size_t i = 0; i < root.components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(root.components_[i].get());
    if (!b || !b->live_) continue;
    b->live_ = false;
    onUnlive(*b);
    engine_->scheduler().stopAll(b);
    b->onDisable();
  }
  std::vector<GameObject*> tree;
  root.walk([&](GameObject& g) { tree.push_back(&g); });
  for (auto* g : tree)
    for (std::size_t i = 0; i < g->components_.size(); ++i) g->components_[i]->onTreeDestroying();
  // Disable hooks for the whole tree first, then destroy hooks, as a scene teardown expects.
  tree.clear();
  // Gathered again because an onTreeDestroying hook may have detached or added objects.
  root.walk([&](GameObject& g) { tree.push_back(&g); });
  for (auto* g : tree) {
    g->pendingDestroy_ = true;
    // Read before the flag is lowered, because other components hear of the change only if the
    // object was active. With the flag down, activate will not wake or enable a behaviour here.
    bool wasActive = g->activeInHierarchy_;
    g->activeInHierarchy_ = false;
    for (auto& c : g->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        if (b->live_) {
          b->live_ = false;
          onUnlive(*b);
          engine_->scheduler().stopAll(b);
          b->onDisable();
        }
      } else if (wasActive) {
        c->onActiveChanged(false);
      }
    }
  }
  for (auto* g : tree) {
    for (auto& c : g->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        // Repeated after the disable pass, since an onDisable hook may have started a routine.
        engine_->scheduler().stopAll(b);
        engine_->scheduler().cancelInvokeAll(b);
        std::replace(startQueue_.begin(), startQueue_.end(), b, static_cast<Behaviour*>(nullptr));
        // A behaviour that never awoke gets no onDestroy, so awake and onDestroy stay paired.
        if (b->awoken_) b->onDestroy();
      }
      c->pendingDestroy_ = true;
      c->onDetach();
    }
  }
}

void World::destroyNow(GameObject* go) {
  // The hooks can destroy this same object, in which case nothing is left to release.
  Ref<GameObject> alive(go);
  runDestroyHooks(*go);
  if (!alive) return;
  // Done while the tree is still linked, because isChildOf needs the parents to find queued
  // descendants.
  batchPending_.erase(std::remove_if(batchPending_.begin(), batchPending_.end(),
                                     [&](GameObject* g) { return g == go || g->isChildOf(*go); }),
                      batchPending_.end());
  auto owned = release(go);
  owned.reset();
}

void World::flushDestroys() {
  // Hooks may queue further requests, so rounds go on until both queues are empty. Components go
  // before objects in each round.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c || !c->owner_) continue;
      GameObject* g = c->owner_;
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->live_) {
          b->live_ = false;
          onUnlive(*b);
          engine_->scheduler().stopAll(b);
          b->onDisable();
        }
        engine_->scheduler().stopAll(b);
        engine_->scheduler().cancelInvokeAll(b);
        std::replace(startQueue_.begin(), startQueue_.end(), b, static_cast<Behaviour*>(nullptr));
        if (b->awoken_) b->onDestroy();
      } else if (g->activeInHierarchy_) {
        c->onActiveChanged(false);
      }
      c->pendingDestroy_ = true;
      c->onDetach();
      auto& list = g->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& u) { return u.get() == c; }), list.end());
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : objs)
      if (GameObject* g = r.get()) destroyNow(g);
  }
  compact();
}

void World::clearScene() {
  // Collected first, because destroyNow removes entries from roots_ while it works.
  std::vector<GameObject*> doomed;
  for (auto& r : roots_)
    if (std::find(persistent_.begin(), persistent_.end(), r.get()) == persistent_.end()) doomed.push_back(r.get());
  // What comes loose from a doomed tree on its way out (riders a platform sets down) belongs
  // to the scene too and goes after it.
  std::vector<Ref<GameObject>> scene;
  for (auto* g : doomed) g->walk([&](GameObject& o) { scene.emplace_back(&o); });
  for (auto* g : doomed) {
    Ref<GameObject> alive(g);
    if (alive) destroyNow(g);
  }
  // Takes only objects that are now roots, so one that was moved under a surviving parent stays.
  for (auto& r : scene)
    if (GameObject* g = r.get(); g && !g->parent_ && !g->persistent()) destroyNow(g);
  // Drops requests whose objects are gone and keeps those for surviving objects.
  destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), [](auto& r) { return !r; }),
                      destroyQueue_.end());
}

void World::clearAll() {
  // Persistent roots lose their protection. The loops below test the lists afresh each time, so a
  // root added by a destroy hook goes too.
  persistent_.clear();
  while (!roots_.empty()) destroyNow(roots_.back().get());
  while (!templates_.empty()) destroyNow(templates_.back().get());
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  startQueue_.clear();
  live_.clear();
  liveCount_ = holes_ = 0;
}

}  // namespace eng
