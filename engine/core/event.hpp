#pragma once
// Multicast events. Raising works on a snapshot of the listeners, so a listener may add or
// remove listeners (itself included) while the event runs; a listener removed during the
// event is not called afterwards in that same raise.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  ListenerId add(Fn fn) {
    auto e = std::make_shared<Entry>(Entry{++next_, std::move(fn), true});
    entries_.push_back(e);
    return e->id;
  }
  void remove(ListenerId id) {
    for (auto& e : entries_)
      if (e->id == id) e->live = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](auto& e) { return e->id == id; }), entries_.end());
  }
  void clear() {
    for (auto& e : entries_) e->live = false;
    entries_.clear();
  }
  bool hasListeners() const { return !entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  void operator()(Args... args) const { raise(args...); }
  void raise(Args... args) const {
    auto snapshot = entries_;
    for (auto& e : snapshot)
      if (e->live) e->fn(args...);
  }

 private:
  struct Entry {
    ListenerId id;
    Fn fn;
    bool live;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  ListenerId next_ = 0;
};

// An event whose listeners are wired up by a scene builder; the game asks hasListeners().
template <class... Args>
using SceneEvent = Event<Args...>;

}  // namespace eng
