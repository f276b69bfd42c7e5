#pragma once
// Timed routines as C++20 coroutines, owned by a behaviour.
//
//   eng::Task Blink(Light& l) { for (;;) { l.toggle(); co_await eng::Seconds{0.5f}; } }
//   startRoutine("Blink", Blink(light));
//
// A started routine runs at once up to its first wait. It resumes in the routine phase of a
// later frame (Seconds, RealSeconds, NextFrame, Until, While) or after the next physics step
// (NextStep). Deactivating or destroying the owner ends it and frees its locals.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Behaviour;
struct Routine;

class Task {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto c = h.promise().continuation;
        return c ? c : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Task() = default;
  explicit Task(std::coroutine_handle<promise_type> h) : h_(h) {}
  Task(Task&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Task(const Task&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }
  bool valid() const { return bool(h_); }
  bool done() const { return !h_ || h_.done(); }
  std::coroutine_handle<promise_type> handle() const { return h_; }

  // Awaiting a task inside a routine runs it as a nested routine.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() const noexcept {}

 private:
  std::coroutine_handle<promise_type> h_;
};

enum class WaitKind { None, Frame, Step, Scaled, Real, Until, While };

// Helpers the awaitables use; the routine being run is the scheduler's current one.
namespace detail {
void park(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> pred);
}

struct Seconds {
  float s;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::park(h, WaitKind::Scaled, s, {}); }
  void await_resume() const noexcept {}
};
struct RealSeconds {
  float s;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::park(h, WaitKind::Real, s, {}); }
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::park(h, WaitKind::Frame, 0, {}); }
  void await_resume() const noexcept {}
};
struct NextStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::park(h, WaitKind::Step, 0, {}); }
  void await_resume() const noexcept {}
};
// Resumes in the first later frame where pred() holds (checked once per frame).
struct Until {
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::park(h, WaitKind::Until, 0, pred); }
  void await_resume() const noexcept {}
};
// Resumes in the first later frame where pred() no longer holds.
struct While {
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::park(h, WaitKind::While, 0, pred); }
  void await_resume() const noexcept {}
};

// Runs routines and delayed calls for one engine.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  std::uint64_t start(Behaviour* owner, std::string name, Task task);
  void stop(std::uint64_t handle);
  void stop(Behaviour* owner, std::string_view name);
  void stopAll(Behaviour* owner);
  bool running(std::uint64_t handle) const;
  bool running(const Behaviour* owner, std::string_view name) const;
  std::size_t count() const;

  void invoke(Behaviour* owner, std::string tag, double due, double period, std::function<void()> fn);
  void cancelInvoke(Behaviour* owner, std::string_view tag);
  void cancelInvokeAll(Behaviour* owner);
  bool invoking(const Behaviour* owner, std::string_view tag) const;

  void setClock(std::uint64_t frame, double time, double realtime) {
    frame_ = frame;
    time_ = time;
    realtime_ = realtime;
  }
  // Called by the engine at the routine phase, after each physics step, and at the delayed-call phase.
  void resumeFrame(std::uint64_t frame, double time, double realtime);
  void resumeStep();
  void runDelayed(double time);
  // Drops everything (engine shutdown).
  void clear();

 private:
  friend void detail::park(std::coroutine_handle<>, WaitKind, double, std::function<bool()>);
  void resume(Routine& r);
  void collect();
  struct Delayed;
  std::vector<std::unique_ptr<Routine>> routines_;
  std::vector<std::unique_ptr<Delayed>> delayed_;
  Routine* current_ = nullptr;
  std::uint64_t nextId_ = 0;
  std::uint64_t frame_ = 0, step_ = 0;
  double time_ = 0, realtime_ = 0;
  bool dirty_ = false;
};

}  // namespace eng
