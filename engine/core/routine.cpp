/*
 * Drives coroutine routines and delayed callbacks for behaviours. resume() makes a routine current
 * and runs it until park() records on it what it waits for; resumeFrame() or resumeStep() later
 * checks that record and continues it. Stopping only marks entries dead, and they are freed at
 * points where their code is not executing. The frame and times given to setClock() are what waits
 * and same-frame checks are measured against.
 */
#include "engine/core/routine.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace eng {

struct Routine {
  std::uint64_t id = 0;
  Behaviour* owner = nullptr;
  std::string name;
  Task task;
  // The handle given to park(), which may differ from the task's own. While it is empty, resume()
  // uses the task's handle.
  std::coroutine_handle<> resumePoint;
  WaitKind kind = WaitKind::None;
  double until = 0;
  std::function<bool()> pred;
  std::uint64_t parkedFrame = 0, parkedStep = 0;
  bool running = false;
  bool dead = false;
};

struct Scheduler::Delayed {
  Behaviour* owner = nullptr;
  std::string tag;
  double due = 0;
  double period = -1;  // < 0: once
  std::uint64_t lastFrame = ~0ull;
  std::function<void()> fn;
  bool dead = false;
};

void Task::promise_type::unhandled_exception() {
  try {
    // Rethrows the active exception to learn its type, so the message is logged before the process
    // ends.
    throw;
  } catch (const std::exception& e) {
    log::error(std::string("Routine failed: ") + e.what());
  } catch (...) {
    log::error("Routine failed with an unknown error");
  }
  std::terminate();
}

namespace {
Scheduler* g_parking = nullptr;  // the scheduler resuming a routine right now
}

namespace detail {
void park(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> pred) {
  Scheduler* s = g_parking;
  Routine* r = s ? s->current_ : nullptr;
  if (!r) {
    log::error("A routine waited outside the scheduler; it will not resume");
    return;
  }
  r->resumePoint = h;
  r->kind = kind;
  r->pred = std::move(pred);
  r->parkedFrame = s->frame_;
  r->parkedStep = s->step_;
  // The deadline is absolute: parking at time 10 with a wait of 2 seconds gives 12.
  if (kind == WaitKind::Scaled) r->until = s->time_ + seconds;
  if (kind == WaitKind::Real) r->until = s->realtime_ + seconds;
}
}  // namespace detail

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
  // Frames may run destructors that ask the scheduler; move them out first.
  auto rs = std::move(routines_);
  routines_.clear();
  rs.clear();
  delayed_.clear();
}

// Runs the task at once up to its first wait, so a short task may be finished before its handle is
// returned. An invalid task gives 0.
std::uint64_t Scheduler::start(Behaviour* owner, std::string name, Task task) {
  if (!task.valid()) return 0;
  auto r = std::make_unique<Routine>();
  r->id = ++nextId_;
  r->owner = owner;
  r->name = std::move(name);
  r->task = std::move(task);
  Routine& ref = *r;
  routines_.push_back(std::move(r));
  std::uint64_t id = ref.id;
  resume(ref);
  return id;
}

void Scheduler::resume(Routine& r) {
  // A routine may start another while it runs, so the previous pair is saved here and put back
  // afterwards.
  Routine* prevRoutine = current_;
  Scheduler* prevSched = g_parking;
  current_ = &r;
  g_parking = this;
  r.running = true;
  r.kind = WaitKind::None;
  std::coroutine_handle<> h = r.resumePoint ? r.resumePoint : std::coroutine_handle<>(r.task.handle());
  r.resumePoint = {};
  h.resume();
  r.running = false;
  current_ = prevRoutine;
  g_parking = prevSched;
  // A kind still at None means park() was not reached, so nothing could ever continue the routine
  // and it counts as ended.
  if (r.task.done() || r.kind == WaitKind::None) r.dead = true;
  if (r.dead) dirty_ = true;
}

void Scheduler::collect() {
  if (!dirty_) return;
  dirty_ = false;
  // Destroying a frame may stop other routines; keep going until nothing dead is left.
  for (;;) {
    // Searches from the beginning each time, because destroying a frame can change the list. A
    // dead routine that is still running is left; resume() sets dirty_ again when it returns.
    auto it = std::find_if(routines_.begin(), routines_.end(), [](auto& r) { return r->dead && !r->running; });
    if (it == routines_.end()) break;
    auto doomed = std::move(*it);
    // Off the list before its frame is destroyed, so destructors that call the scheduler do not
    // find a half-destroyed entry.
    routines_.erase(it);
    doomed.reset();
  }
}

void Scheduler::stop(std::uint64_t handle) {
  for (auto& r : routines_)
    if (r->id == handle && !r->dead) {
      r->dead = true;
      dirty_ = true;
    }
  // A routine may be stopping itself, and destroying a coroutine that is executing is undefined
  // behaviour, so removal then waits for a later collect().
  if (!current_) collect();
}

void Scheduler::stop(Behaviour* owner, std::string_view name) {
  for (auto& r : routines_)
    if (r->owner == owner && r->name == name && !r->dead) {
      r->dead = true;
      dirty_ = true;
    }
  if (!current_) collect();
}

void Scheduler::stopAll(Behaviour* owner) {
  bool any = false;
  for (auto& r : routines_)
    if (r->owner == owner && !r->dead) {
      r->dead = true;
      any = true;
    }
  if (any) {
    dirty_ = true;
    if (!current_) collect();
  }
}

bool Scheduler::running(std::uint64_t handle) const {
  return std::any_of(routines_.begin(), routines_.end(), [&](auto& r) { return r->id == handle && !r->dead; });
}

bool Scheduler::running(const Behaviour* owner, std::string_view name) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](auto& r) { return r->owner == owner && r->name == name && !r->dead; });
}

std::size_t Scheduler::count() const {
  return std::size_t(std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r->dead; }));
}

void Scheduler::resumeFrame(std::uint64_t frame, double time, double realtime) {
  setClock(frame, time, realtime);
  // Routines started during this pass lie beyond n; start() has already run their first stretch.
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
    Routine* r = routines_[i].get();
    // A routine parked in frame 7 is first considered in frame 8, even for a wait of 0 seconds.
    if (r->dead || r->running || r->parkedFrame >= frame) continue;
    bool ready = false;
    switch (r->kind) {
      case WaitKind::Frame: ready = true; break;
      case WaitKind::Scaled: ready = time >= r->until; break;
      case WaitKind::Real: ready = realtime >= r->until; break;
      // An empty predicate counts as ready in both forms, so it cannot block the routine forever.
      case WaitKind::Until: ready = !r->pred || r->pred(); break;
      case WaitKind::While: ready = !r->pred || !r->pred(); break;
      default: break;
    }
    if (ready && !r->dead) resume(*r);
  }
  collect();
}

void Scheduler::resumeStep() {
  // Advanced first: a routine that parks during step 5 is stamped 5 and resumes in step 6.
  ++step_;
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
    Routine* r = routines_[i].get();
    if (r->dead || r->running || r->kind != WaitKind::Step || r->parkedStep >= step_) continue;
    resume(*r);
  }
  collect();
}

void Scheduler::invoke(Behaviour* owner, std::string tag, double due, double period, std::function<void()> fn) {
  auto d = std::make_unique<Delayed>();
  d->owner = owner;
  d->tag = std::move(tag);
  d->due = due;
  d->period = period;
  d->fn = std::move(fn);
  // A call made during the delayed-call phase waits at least until the next frame.
  d->lastFrame = frame_;
  delayed_.push_back(std::move(d));
}

void Scheduler::cancelInvoke(Behaviour* owner, std::string_view tag) {
  // Only marks the entry, since runDelayed() may be in its loop; it erases dead entries at its
  // end.
  for (auto& d : delayed_)
    if (d->owner == owner && d->tag == tag) d->dead = true;
}

void Scheduler::cancelInvokeAll(Behaviour* owner) {
  for (auto& d : delayed_)
    if (d->owner == owner) d->dead = true;
}

bool Scheduler::invoking(const Behaviour* owner, std::string_view tag) const {
  return std::any_of(delayed_.begin(), delayed_.end(),
                     [&](auto& d) { return d->owner == owner && d->tag == tag && !d->dead; });
}

void Scheduler::runDelayed(double time) {
  // A callback may add entries, which can move the array but not the Delayed objects it points to.
  // The new ones lie beyond n.
  const std::size_t n = delayed_.size();
  for (std::size_t i = 0; i < n && i < delayed_.size(); ++i) {
    Delayed* d = delayed_[i].get();
    if (d->dead || time < d->due || d->lastFrame == frame_) continue;
    d->lastFrame = frame_;
    if (d->period < 0) {
      // Marked before the call, so invoking() is already false inside fn() and the same tag can be
      // scheduled anew.
      d->dead = true;
      auto fn = std::move(d->fn);
      fn();
    } else {
      // Counts from the due time, so lateness does not add up: due 10, period 0.5, run at 10.2,
      // next due 10.5. After a long gap, missed calls are made up one per frame.
      d->due += d->period;
      auto fn = d->fn;  // the call may cancel this entry
      fn();
    }
  }
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](auto& d) { return d->dead; }), delayed_.end());
}

}  // namespace eng
