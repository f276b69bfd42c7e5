#pragma once
// The animator: a state machine over a controller's layer 0. It holds the parameter values,
// takes transitions as their conditions and exit times allow, plays the state's motion (a rig
// animation on the object's figure, a property clip, or a pick among several), calls state
// hooks on enter and exit, and delivers animation events to the object's behaviours.
//
// Invariants:
// - State info is current after every animate phase and reads the default state before the
//   first one.
// - While a transition runs no other transition is taken; the next state's hooks get enter
//   when it starts, the previous state's get exit when it ends (both in one frame for a
//   transition without duration, enter first).
// - A trigger stays set until a transition whose conditions name it is taken, or it is reset.
// - Unless keepStateOnDisable, deactivating the object resets parameters and play state.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/anim_keys.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/core/object.hpp"

namespace eng {

class Animator;
class ClipBinding;
class SkeletonRenderer;
struct RigAnimation;
struct RigData;

using HookFields = std::unordered_map<std::string, MessageArg>;

// Game code attached to states by name in the controller file. One instance per animator.
class StateHook {
 public:
  virtual ~StateHook() = default;
  // The fields written beside the hook's name in the file ({"type": "X", "AnimName": "IsShoot"}).
  virtual void configure(const HookFields& /*fields*/) {}
  virtual void onStateEnter(Animator& /*animator*/) {}
  virtual void onStateExit(Animator& /*animator*/) {}
};

using StateHookFactory = std::function<std::unique_ptr<StateHook>()>;

// The game registers its hook classes once at start-up; a later registration replaces one.
void registerStateHook(std::string name, StateHookFactory factory);
template <class T>
void registerStateHook(std::string name) {
  registerStateHook(std::move(name), [] { return std::make_unique<T>(); });
}
bool hasStateHook(std::string_view name);

struct AnimatorStateInfo {
  const AnimatorState* state = nullptr;  // valid while the animator keeps its controller
  float normalizedTime = 0;              // whole loops in the integer part
  float length = 0;                      // seconds of the motion at speed 1

  bool valid() const { return state != nullptr; }
  std::string_view name() const { return state ? std::string_view(state->name) : std::string_view(); }
  std::string_view tag() const { return state ? std::string_view(state->tag) : std::string_view(); }
  bool isName(std::string_view n) const { return state && state->name == n; }
  bool isTag(std::string_view t) const { return state && state->tag == t; }
};

class Animator final : public Component {
  ENG_COMPONENT(Animator)
 public:
  Animator() = default;
  explicit Animator(std::string controllerPath);
  Animator(const Animator& o);
  ~Animator() override;

  std::string controllerPath;
  float speed = 1;  // multiplies every state's speed
  bool enabled = true;
  bool keepStateOnDisable = false;
  bool useUnscaledTime = false;

  bool setController(const std::string& path);  // through the asset cache; false when it failed
  void setController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* controller() const { return controller_.get(); }
  // The figure rig motions pose: by default the SkeletonRenderer on this object or below it.
  void setRig(SkeletonRenderer* rig);

  // Parameters. An unknown name or a type mismatch is logged once and changes nothing;
  // reads of unknown names give 0 / false.
  void setBool(std::string_view name, bool v);
  void setInt(std::string_view name, int v);
  void setFloat(std::string_view name, float v);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool getBool(std::string_view name) const;
  int getInt(std::string_view name) const;
  float getFloat(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  AnimatorStateInfo currentState() const;
  AnimatorStateInfo nextState() const;  // invalid unless in a transition
  bool inTransition() const { return next_.state >= 0; }
  // Jumps to a state at once (exit hooks of the old, enter hooks of the new).
  bool play(std::string_view state, float normalizedTime = 0);
  // Back to the default state and the parameters' initial values; no hooks are called.
  void reset();

  // The animation system calls this every frame while the object is active. The animator of
  // a figure far from the view (SkeletonRenderer::poseOnlyNearView) takes its time in steps of
  // a few frames, its states, events and hooks all in the same order, only later by as much.
  void update(float dt);
  static constexpr int kFarFrames = 4;

  void onAttach() override;
  void onActiveChanged(bool active) override;
  void onDetach() override;

 private:
  struct Playing {
    int state = -1;
    float norm = 0, prevNorm = 0;
    bool fresh = true;
  };
  int param(std::string_view name, const char* wanted) const;
  void bindHooks();
  const Motion& chosen(const Motion& m) const;
  float lengthOf(const Motion& m) const;
  float speedOf(int state) const;
  void advance(Playing& p, float dt);
  bool conditionsHold(const Transition& t) const;
  bool exitReached(const Transition& t) const;
  int pickTransition() const;
  void startTransition(int index);
  void finishTransition();
  void enter(int state);
  void exit(int state);
  void pose(float nextAlpha);
  void poseMotion(const Playing& p, float alpha, bool& rigBegun);
  void collectEvents(const Playing& p);
  SkeletonRenderer* rig();
  const RigAnimation* rigAnimation(const RigData& data, const Motion& m) const;
  ClipBinding& binding(const std::shared_ptr<const PropertyClip>& clip);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<float> values_;
  std::vector<std::vector<std::unique_ptr<StateHook>>> hooks_;  // per state
  std::unordered_map<const PropertyClip*, std::unique_ptr<ClipBinding>> bindings_;
  Ref<SkeletonRenderer> rig_;
  bool rigSearched_ = false;
  Playing cur_, next_;
  int transition_ = -1;
  float transitionTime_ = 0;
  bool started_ = false, listed_ = false, hooksBound_ = false;
  int inHook_ = 0;
  std::vector<AnimEvent> pending_;
  float farTime_ = 0;  // time not yet taken while far from the view
  int farCount_ = -1;  // frames since it was last taken; -1 before the first far frame
  struct RigLookup {
    const RigData* data = nullptr;
    const Motion* motion = nullptr;
    std::size_t index = 0;
  };
  mutable std::array<RigLookup, 2> rigLookups_{};
  mutable std::size_t nextRigLookup_ = 0;
  mutable int lastParam_ = -1;
};

}  // namespace eng
