/*
 * Runs a state machine over a shared controller and turns it into poses, events and hook calls. An
 * update moves the current state's play head, gathers the events it passed, continues a running
 * transition or looks for a new one, poses the rig or the clip bindings, and last delivers the
 * gathered events. Parameters sit in values_, indexed like the controller's params, and feed
 * conditions, motion choices and speeds. Progress is kept as normalised time, where 1 is one full
 * length of the motion. Hooks are created on first use, before a state is entered.
 */
#include "engine/anim/animator.hpp"

#include <cmath>

#include "engine/anim/anim_assets.hpp"
#include "engine/anim/anim_system.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/anim/rig_data.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/log.hpp"

namespace eng {

namespace {


std::unordered_map<std::string, StateHookFactory>& hookRegistry() {
  static std::unordered_map<std::string, StateHookFactory> r;
  return r;
}

const char* paramTypeName(ParamType t) {
  switch (t) {
    case ParamType::Bool:
      return "bool";
    case ParamType::Int:
      return "int";
    case ParamType::Float:
      return "float";
    case ParamType::Trigger:
      return "trigger";
  }
  return "?";
}

}  // namespace

void registerStateHook(std::string name, StateHookFactory factory) {
  // Registering a name again replaces its factory; hooks already created from the old one stay as
  // they are.
  hookRegistry()[std::move(name)] = std::move(factory);
}

bool hasStateHook(std::string_view name) { return hookRegistry().count(std::string(name)) > 0; }

Animator::Animator(std::string path) : controllerPath(std::move(path)) {}

Animator::Animator(const Animator& o)
    : Component(o),
      controllerPath(o.controllerPath),
      speed(o.speed),
      enabled(o.enabled),
      keepStateOnDisable(o.keepStateOnDisable),
      useUnscaledTime(o.useUnscaledTime) {
  // The copy shares the immutable controller but starts over: setController() resets it to the
  // default state and initial parameter values, and it creates hooks and bindings of its own.
  if (o.controller_) setController(o.controller_);
}

Animator::~Animator() {
  if (listed_) liveAnimators().remove(this);
}

bool Animator::setController(const std::string& path) {
  // The path is taken even if loading fails, while the controller in use, if there is one, keeps
  // running.
  controllerPath = path;
  auto c = animAssets().controller(path);
  if (c) setController(c);
  return c != nullptr;
}

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
  // enter() and exit() are walking hooks_ at this moment, and clearing it would destroy the hook
  // that is making the call.
  if (inHook_) {
    log::error("animator: a state hook cannot change the controller");
    return;
  }
  controller_ = std::move(c);
  // Bindings and hooks were made for the old controller's clips and states. New hooks wait until
  // the next update() or play().
  bindings_.clear();
  hooks_.clear();
  hooksBound_ = false;
  reset();
}

void Animator::setRig(SkeletonRenderer* r) {
  rig_ = Ref<SkeletonRenderer>(r);
  // Passing null clears the flag, so rig() searches the object again and may warn again if it
  // finds none.
  rigSearched_ = r != nullptr;
}

void Animator::reset() {
  values_.clear();
  cur_ = {};
  next_ = {};
  transition_ = -1;
  transitionTime_ = 0;
  started_ = false;
  pending_.clear();
  if (!controller_) return;
  // One value per parameter in the controller's order, so an index from param() or from a
  // condition can be used on values_ directly.
  for (const AnimatorParam& p : controller_->params) values_.push_back(p.initial);
  cur_.state = controller_->defaultState;
}

void Animator::bindHooks() {
  hooksBound_ = true;
  hooks_.clear();
  // One list per state, even for states without hooks, so enter() and exit() can index by state
  // number without a check.
  hooks_.resize(controller_->states.size());
  for (std::size_t i = 0; i < controller_->states.size(); ++i) {
    for (const HookEntry& entry : controller_->states[i].hooks) {
      auto it = hookRegistry().find(entry.type);
      if (it == hookRegistry().end() || !it->second) {
        if (animAssets().firstTime("hook:" + entry.type))
          log::error("animator \"" + controller_->name + "\": state \"" + controller_->states[i].name +
                     "\": no state hook is registered as \"" + entry.type + "\"");
        continue;
      }
      auto hook = it->second();
      if (!hook) continue;
      hook->configure(entry.fields);
      hooks_[i].push_back(std::move(hook));
    }
  }
}

// ---------------------------------------------------------------- parameters

int Animator::param(std::string_view name, const char* wanted) const {
  if (!controller_) return -1;
  // Game code tends to set the same parameter many times in a row (a crowd's zombie told to
  // wait by each neighbour): the one found last is tried first. Names are unique in a controller.
  const auto& params = controller_->params;
  // lastParam_ is kept when the controller changes, so the index is bounds-checked and the name
  // compared before it is trusted.
  const int i = lastParam_ >= 0 && std::size_t(lastParam_) < params.size() && params[std::size_t(lastParam_)].name == name
                    ? lastParam_
                    : controller_->findParam(name);
  if (i >= 0) lastParam_ = i;
  // A crowd sets parameters thousands of times a step: the messages are built only on a miss.
  auto who = [&] { return "animator \"" + controller_->name + "\""; };
  if (i < 0) {
    if (animAssets().firstTime("param:" + controller_->name + ":" + std::string(name)))
      log::warn(who() + ": no parameter \"" + std::string(name) + "\"");
    return -1;
  }
  const ParamType t = controller_->params[std::size_t(i)].type;
  const std::string_view w = wanted;
  // A trigger may be set and read as a bool, but a bool cannot be used as a trigger.
  const bool fits = w == paramTypeName(t) || (w == "bool" && t == ParamType::Trigger);
  if (!fits) {
    if (animAssets().firstTime("paramtype:" + controller_->name + ":" + std::string(name) + ":" + wanted))
      log::warn(who() + ": parameter \"" + std::string(name) + "\" is a " + paramTypeName(t) + ", not a " + wanted);
    return -1;
  }
  return i;
}

void Animator::setBool(std::string_view name, bool v) {
  // Parameters of every type are stored as floats: bools and triggers as 1 or 0 and read back with
  // a threshold of 0.5, ints rounded to the nearest on reading.
  if (int i = param(name, "bool"); i >= 0) values_[std::size_t(i)] = v ? 1.0f : 0.0f;
}
void Animator::setInt(std::string_view name, int v) {
  if (int i = param(name, "int"); i >= 0) values_[std::size_t(i)] = float(v);
}
void Animator::setFloat(std::string_view name, float v) {
  if (int i = param(name, "float"); i >= 0) values_[std::size_t(i)] = v;
}
void Animator::setTrigger(std::string_view name) {
  if (int i = param(name, "trigger"); i >= 0) values_[std::size_t(i)] = 1;
}
void Animator::resetTrigger(std::string_view name) {
  if (int i = param(name, "trigger"); i >= 0) values_[std::size_t(i)] = 0;
}
bool Animator::getBool(std::string_view name) const {
  int i = param(name, "bool");
  return i >= 0 && values_[std::size_t(i)] >= 0.5f;
}
int Animator::getInt(std::string_view name) const {
  int i = param(name, "int");
  return i >= 0 ? int(std::lround(values_[std::size_t(i)])) : 0;
}
float Animator::getFloat(std::string_view name) const {
  int i = param(name, "float");
  return i >= 0 ? values_[std::size_t(i)] : 0.0f;
}
bool Animator::hasParameter(std::string_view name) const { return controller_ && controller_->findParam(name) >= 0; }

// ---------------------------------------------------------------- state info

AnimatorStateInfo Animator::currentState() const {
  if (!controller_ || cur_.state < 0) return {};
  const AnimatorState& s = controller_->states[std::size_t(cur_.state)];
  return {&s, std::max(cur_.norm, 0.0f), lengthOf(s.motion)};
}

AnimatorStateInfo Animator::nextState() const {
  if (!controller_ || next_.state < 0) return {};
  const AnimatorState& s = controller_->states[std::size_t(next_.state)];
  return {&s, std::max(next_.norm, 0.0f), lengthOf(s.motion)};
}

// Follows nested selections down to a motion that can be played, taking the choice whose position
// is nearest the parameter. A tie keeps the earlier choice: with choices at 0 and 1 and a value of
// 0.5 both distances are 0.5, and the strict comparison leaves the first. Each selection needs at
// least one choice.
const Motion& Animator::chosen(const Motion& m) const {
  const Motion* cur = &m;
  while (cur->kind == Motion::Kind::Select) {
    const float v = values_[std::size_t(cur->param)];
    const Motion* best = &cur->choices.front().motion;
    float bestD = std::fabs(cur->choices.front().at - v);
    for (const MotionChoice& c : cur->choices)
      if (std::fabs(c.at - v) < bestD) bestD = std::fabs(c.at - v), best = &c.motion;
    cur = best;
  }
  return *cur;
}

float Animator::lengthOf(const Motion& motion) const {
  const Motion& m = chosen(motion);
  float len = m.length;
  if (m.kind == Motion::Kind::Clip) len = m.clip->length;
  if (m.kind == Motion::Kind::Rig) {
    // Stands in while there is no ready rig or the rig lacks the animation, so the state's time
    // still moves on, at one length per second.
    len = 1;
    auto* self = const_cast<Animator*>(this);
    if (SkeletonRenderer* r = self->rig(); r && r->ready()) {
      if (const RigAnimation* a = rigAnimation(r->skeleton().data(), m))
        len = a->duration;
      else if (animAssets().firstTime("animrig:" + controller_->name + ":" + m.rigAnimation))
        log::warn("animator \"" + controller_->name + "\": rig \"" + r->skeleton().data().name +
                  "\" has no animation \"" + m.rigAnimation + "\"");
    }
  }
  // advance() divides by this, so it must not be zero.
  return std::max(len, kMinMotionLength);
}

// The three factors multiply: a state speed of 2, a speed parameter of 0.5 and an animator speed
// of 1.5 give 1.5. A state without a speed parameter uses 1 for it.
float Animator::speedOf(int state) const {
  const AnimatorState& s = controller_->states[std::size_t(state)];
  const float p = s.speedParam >= 0 ? values_[std::size_t(s.speedParam)] : 1.0f;
  return s.speed * p * speed;
}

// ---------------------------------------------------------------- playing

SkeletonRenderer* Animator::rig() {
  // A found rig is kept for as long as it lives. A failed search is repeated on the next call,
  // since the rig may be added later, but the warning is not.
  if (rig_) return rig_.get();
  if (!hasOwner()) return nullptr;
  SkeletonRenderer* r = gameObject().get<SkeletonRenderer>();
  if (!r) r = gameObject().getInChildren<SkeletonRenderer>(true);
  if (!r && !rigSearched_ && animAssets().firstTime("norig:" + gameObject().name()))
    log::warn("animator on \"" + gameObject().name() + "\": a state plays a rig animation but there is no rig");
  rigSearched_ = true;
  rig_ = Ref<SkeletonRenderer>(r);
  return r;
}

const RigAnimation* Animator::rigAnimation(const RigData& data, const Motion& m) const {
  // Asked three times an update for the same one or two motions: the place found last time is
  // tried first, and taken only if it still holds that name in this rig.
  for (const RigLookup& l : rigLookups_)
    if (l.data == &data && l.motion == &m && l.index < data.animations.size() &&
        data.animations[l.index].name == m.rigAnimation)
      return &data.animations[l.index];
  const int i = data.findAnimation(m.rigAnimation);
  if (i < 0) return nullptr;
  // Slots are refilled in turn, so a new entry replaces the oldest one.
  RigLookup& slot = rigLookups_[nextRigLookup_];
  nextRigLookup_ = (nextRigLookup_ + 1) % rigLookups_.size();
  slot = {&data, &m, std::size_t(i)};
  return &data.animations[std::size_t(i)];
}

// Keyed by the clip's address and created on first use, so states that play the same clip share
// one binding to this object.
ClipBinding& Animator::binding(const std::shared_ptr<const PropertyClip>& clip) {
  auto& b = bindings_[clip.get()];
  if (!b) b = std::make_unique<ClipBinding>(clip, gameObject());
  return *b;
}

void Animator::advance(Playing& p, float dt) {
  const AnimatorState& s = controller_->states[std::size_t(p.state)];
  // prevNorm and norm bound the window that collectEvents() searches. A fresh start at 0 opens
  // just before 0, so events at time 0 are included; a fresh start further in, as from play(),
  // opens at that point and skips what lies before it.
  p.prevNorm = p.fresh ? (p.norm > 0 ? p.norm : kBeforeStart) : p.norm;
  p.fresh = false;
  // Whole numbers count finished loops, so norm is not wrapped here. With dt 0.1, speed 1.5 and
  // length 0.6 it grows by 0.25. A negative speed runs back to 0 and stops there.
  p.norm = std::max(0.0f, p.norm + dt * speedOf(p.state) / lengthOf(s.motion));
}

// Must follow advance() on the same play head, whose last step it searches. Events are copied to
// pending_ instead of being called, so that no handler runs in the middle of an update.
void Animator::collectEvents(const Playing& p) {
  const AnimatorState& s = controller_->states[std::size_t(p.state)];
  const Motion& m = chosen(s.motion);
  const std::vector<AnimEvent>* events = nullptr;
  float len = 0;
  if (m.kind == Motion::Kind::Clip) {
    events = &m.clip->events;
    len = m.clip->length;
  } else if (m.kind == Motion::Kind::Rig) {
    SkeletonRenderer* r = rig();
    const RigAnimation* a = r && r->ready() ? rigAnimation(r->skeleton().data(), m) : nullptr;
    if (!a) return;
    events = &a->events;
    len = a->duration;
  }
  if (!events) return;
  // eventsPassed() applies the same minimum length as lengthOf(), which keeps event positions and
  // the play head on one scale.
  eventsPassed(*events, len, s.loop, p.prevNorm, p.norm, [&](const AnimEvent& e) { pending_.push_back(e); });
}

// Every condition must hold, and an empty list holds. Triggers are only read here;
// startTransition() clears them, so one is not used up while another condition or the exit time
// still holds the transition back.
bool Animator::conditionsHold(const Transition& t) const {
  for (const Condition& c : t.conditions) {
    const float v = values_[std::size_t(c.param)];
    bool ok = false;
    switch (c.op) {
      case Condition::Op::True:
      case Condition::Op::Trigger:
        ok = v >= 0.5f;
        break;
      case Condition::Op::False:
        ok = v < 0.5f;
        break;
      case Condition::Op::Greater:
        ok = v > c.value;
        break;
      case Condition::Op::Less:
        ok = v < c.value;
        break;
      case Condition::Op::Equals:
        // Both sides are rounded first, so a float parameter at 2.4 equals 2.
        ok = std::lround(v) == std::lround(c.value);
        break;
      case Condition::Op::NotEqual:
        ok = std::lround(v) != std::lround(c.value);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::exitReached(const Transition& t) const {
  if (!t.exitTime) return true;
  // For a loop with an exit at 0.75, a step from 1.7 to 1.8 gives floor(1.05) = 1 against
  // floor(0.95) = 0, so the exit is open; the next step, from 1.8 to 1.9, gives 1 against 1 and it
  // is shut. An exit of 1 or more stays open once reached, because norm keeps counting across
  // loops.
  const float et = *t.exitTime;
  const bool loop = controller_->states[std::size_t(cur_.state)].loop;
  // A looping state offers an exit below 1 once per loop, at the moment it passes that point.
  if (loop && et < 1) return std::floor(cur_.norm - et) > std::floor(cur_.prevNorm - et);
  return cur_.norm >= et;
}

// The first match wins: transitions from any state go before the current state's own, each in list
// order. update() asks only while no transition is running, so one in progress is not interrupted
// from here.
int Animator::pickTransition() const {
  for (int i : controller_->anyState) {
    const Transition& t = controller_->transitions[std::size_t(i)];
    if (t.to == cur_.state && !t.canTransitionToSelf) continue;
    if (conditionsHold(t) && exitReached(t)) return i;
  }
  for (int i : controller_->fromState[std::size_t(cur_.state)]) {
    const Transition& t = controller_->transitions[std::size_t(i)];
    if (conditionsHold(t) && exitReached(t)) return i;
  }
  return -1;
}

void Animator::enter(int state) {
  // A counter and not a flag, because a hook may call play(), which enters and exits states inside
  // this call.
  ++inHook_;
  for (auto& h : hooks_[std::size_t(state)]) h->onStateEnter(*this);
  --inHook_;
}

void Animator::exit(int state) {
  ++inHook_;
  for (auto& h : hooks_[std::size_t(state)]) h->onStateExit(*this);
  --inHook_;
}

void Animator::startTransition(int index) {
  const Transition& t = controller_->transitions[std::size_t(index)];
  // Only the triggers this transition tests are used up; others stay set for later transitions.
  for (const Condition& c : t.conditions)
    if (c.op == Condition::Op::Trigger) values_[std::size_t(c.param)] = 0;
  transition_ = index;
  transitionTime_ = 0;
  next_ = {};
  next_.state = t.to;
  // A step of zero length opens the window from just before 0 up to 0, so the new state's events
  // at time 0 are collected now and not again by the next advance.
  advance(next_, 0);
  collectEvents(next_);
  enter(t.to);
  // The enter hook may have called play(), which cancels the transition; finishing it then would
  // overwrite the state just chosen.
  if (transition_ == index && t.duration <= 0) finishTransition();
}

void Animator::finishTransition() {
  const int old = cur_.state;
  // The target becomes current with the time it has already played, so its motion goes on without
  // a jump. This comes before the exit hook, which therefore sees the new state as current.
  cur_ = next_;
  next_ = {};
  transition_ = -1;
  exit(old);
}

bool Animator::play(std::string_view name, float normalizedTime) {
  if (!controller_) return false;
  const int s = controller_->findState(name);
  if (s < 0) {
    if (animAssets().firstTime("state:" + controller_->name + ":" + std::string(name)))
      log::warn("animator \"" + controller_->name + "\": no state \"" + std::string(name) + "\"");
    return false;
  }
  if (!hooksBound_) bindHooks();
  const int old = cur_.state, oldNext = next_.state;
  cur_ = {};
  cur_.state = s;
  cur_.norm = std::max(0.0f, normalizedTime);
  next_ = {};
  transition_ = -1;
  // Once started, the old state has had its enter hook, and so has the target of a running
  // transition: both get their exit. Before the first update nothing was entered, so nothing is
  // exited, and setting started_ keeps update() from entering the state a second time.
  if (started_) {
    exit(old);
    if (oldNext >= 0) exit(oldNext);
  }
  started_ = true;
  enter(s);
  return true;
}

void Animator::poseMotion(const Playing& p, float alpha, bool& rigBegun) {
  const AnimatorState& s = controller_->states[std::size_t(p.state)];
  const Motion& m = chosen(s.motion);
  if (m.kind == Motion::Kind::Rig) {
    SkeletonRenderer* r = rig();
    // A far rig is left unposed, but its states, events and hooks still advance.
    if (!r || !r->ready() || r->farFromView()) return;
    const RigAnimation* a = rigAnimation(r->skeleton().data(), m);
    if (!a) return;
    // Called once per pose, before the first motion is applied; the second motion of a transition
    // is then blended over the first.
    if (!rigBegun) r->beginExternalPose();
    rigBegun = true;
    r->skeleton().apply(*a, p.norm * std::max(a->duration, kMinMotionLength), s.loop, alpha);
  } else if (m.kind == Motion::Kind::Clip) {
    const float len = m.clip->length;
    // At norm 2.25 with a 0.8 s clip a looping state samples 0.2 s, and one that does not loop
    // holds the end at 0.8 s. The rig call above gets the unwrapped time and the loop flag
    // instead.
    const float t = s.loop ? (p.norm - std::floor(p.norm)) * len : std::min(p.norm, 1.0f) * len;
    binding(m.clip).apply(t, alpha);
  }
}

void Animator::pose(float nextAlpha) {
  bool rigBegun = false;
  // The current motion goes on at full weight first, then the target over it at the transition's
  // weight; the order matters because the second blends with what the first left.
  poseMotion(cur_, 1, rigBegun);
  if (transition_ >= 0) poseMotion(next_, nextAlpha, rigBegun);
}

void Animator::update(float dt) {
  if (!enabled || !controller_ || !hasOwner()) return;
  // Uses the rig already found and does not search for one, so an animator that has not needed a
  // rig yet is updated at full rate.
  if (SkeletonRenderer* r = rig_.get(); r && r->farFromView()) {
    // Spread over the frames: each far animator starts its count at a place of its own, handed
    // out in order so that a run repeats whatever the memory layout.
    if (farCount_ < 0) farCount_ = takeFarPhase(kFarFrames);
    // Skipped frames add up and are then taken as one step, so a far figure keeps pace with game
    // time.
    farTime_ += dt;
    if (++farCount_ < kFarFrames) return;
    dt = farTime_;
  } else {
    dt += farTime_;  // back in view: what was left over is taken now
  }
  farTime_ = 0;
  farCount_ = 0;
  if (!hooksBound_) bindHooks();
  if (!started_) {
    started_ = true;
    enter(cur_.state);
  }
  advance(cur_, dt);
  collectEvents(cur_);
  // A frame either continues a transition or looks for a new one. When one finishes here, the
  // search for the next waits until the following update.
  if (transition_ >= 0) {
    advance(next_, dt);
    collectEvents(next_);
    transitionTime_ += dt;
    if (transitionTime_ >= controller_->transitions[std::size_t(transition_)].duration) finishTransition();
  } else if (int t = pickTransition(); t >= 0) {
    startTransition(t);
  }
  float alpha = 1;
  if (transition_ >= 0) {
    const float d = controller_->transitions[std::size_t(transition_)].duration;
    // Halfway values follow the time since the start: 0.05 s into a 0.2 s transition gives 0.25.
    // One that began in this update is at 0, so its target does not show yet.
    alpha = d > 0 ? std::min(1.0f, transitionTime_ / d) : 1.0f;
  }
  pose(alpha);
  if (pending_.empty()) return;
  // Handlers may call back into this animator or destroy its object. The list is therefore moved
  // to a local, the object is checked before each delivery, and no member is touched once delivery
  // has begun.
  auto events = std::move(pending_);
  pending_.clear();
  Ref<GameObject> self(gameObject());
  for (const AnimEvent& e : events) {
    if (!self) break;
    deliverAnimEvent(*self, e);
  }
}

void Animator::onAttach() {
  // A controller that is already set, by a copy or by a direct call, is kept.
  if (!controller_ && !controllerPath.empty()) setController(controllerPath);
}

void Animator::onActiveChanged(bool active) {
  // listed_ mirrors membership in the live list, so repeated calls neither add the animator twice
  // nor remove it twice.
  if (active && !listed_) liveAnimators().add(this);
  if (!active && listed_) liveAnimators().remove(this);
  listed_ = active;
  // Without keepStateOnDisable, parameters and state return to their initial values. No exit hooks
  // run for this, and the default state is entered again at the first update after reactivation.
  if (!active && !keepStateOnDisable) reset();
}

void Animator::onDetach() {
  if (listed_) liveAnimators().remove(this);
  listed_ = false;
}

}  // namespace eng
