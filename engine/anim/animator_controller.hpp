#pragma once
// An animator controller as loaded from content/animators/*.json: parameters, the states of
// layer 0 with their motions and hooks, and the transitions between them. Shared and
// immutable; each Animator keeps its own parameter values and play state.
//
// Invariants:
// - Every state, parameter and clip a controller names was found when it loaded.
// - Transitions are tried in file order, those from any state before the current state's.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.hpp"

namespace eng {

struct PropertyClip;

enum class ParamType : std::uint8_t { Bool, Int, Float, Trigger };

struct AnimatorParam {
  std::string name;
  ParamType type = ParamType::Bool;
  float initial = 0;  // bools and triggers as 0/1, ints exactly
};

struct MotionChoice;

// What a state plays: a rig animation by name, a property clip, nothing, or one of several
// motions picked by the nearest threshold to a float parameter.
struct Motion {
  enum class Kind : std::uint8_t { None, Rig, Clip, Select };
  Kind kind = Kind::None;
  std::string rigAnimation;
  std::shared_ptr<const PropertyClip> clip;
  float length = 1;                   // None only
  int param = -1;                     // Select only
  std::vector<MotionChoice> choices;  // Select only
};

struct MotionChoice {
  float at = 0;  // the parameter value this motion answers to
  Motion motion;
};

// A hook by the name the game registered it under, with the fields the file gives it.
struct HookEntry {
  std::string type;
  std::unordered_map<std::string, MessageArg> fields;
};

struct AnimatorState {
  std::string name, tag;
  Motion motion;
  float speed = 1;
  int speedParam = -1;  // a float parameter that multiplies the speed
  bool loop = false;
  std::vector<HookEntry> hooks;
};

struct Condition {
  enum class Op : std::uint8_t { True, False, Greater, Less, Equals, NotEqual, Trigger };
  int param = 0;
  Op op = Op::True;
  float value = 0;
};

struct Transition {
  int from = -1;  // -1: any state
  int to = 0;
  std::vector<Condition> conditions;
  std::optional<float> exitTime;     // normalised time of the source state
  float duration = 0;                // seconds
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorController {
  std::string name;  // the file it came from
  std::vector<AnimatorParam> params;
  std::vector<AnimatorState> states;
  std::vector<Transition> transitions;
  std::vector<int> anyState;                // indices into transitions
  std::vector<std::vector<int>> fromState;  // per state, indices into transitions
  int defaultState = 0;

  int findParam(std::string_view n) const;
  int findState(std::string_view n) const;
};

// Parses a controller; nullptr (and one error line naming `name` and the problem) when it is
// bad. Clips given by path load through the asset cache.
std::shared_ptr<const AnimatorController> loadAnimatorController(std::string_view text, std::string_view name);

}  // namespace eng
