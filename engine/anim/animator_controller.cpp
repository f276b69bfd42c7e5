/*
 * Turns the JSON text of a controller into an immutable AnimatorController, or reports the problem
 * and gives nullptr. ControllerLoader reads parameters first, then states, then transitions,
 * because each later part looks up names from the earlier ones and keeps them as indices. The read
 * functions all fill the one controller c_ and return false at the first problem, so a half-read
 * controller is not handed out. A loader serves a single document, since load moves c_ out. The
 * name lookups at the end serve the loader and holders of a finished controller alike.
 */
#include "engine/anim/animator_controller.hpp"

#include <cmath>

#include "engine/anim/anim_assets.hpp"
#include "engine/anim/anim_json.hpp"
#include "engine/anim/property_clip.hpp"

namespace eng {

using animjson::Json;
using animjson::quote;
using animjson::Reader;

namespace {

// A state's own motion has depth 0 and each choice of a select is one deeper, so depths 0 to 8
// load and a motion at depth 9 is refused. This bounds the recursion in readMotion.
constexpr int kMaxSelectDepth = 8;

class ControllerLoader {
 public:
  explicit ControllerLoader(std::string_view name) : r_("animator", name) {}

  std::shared_ptr<const AnimatorController> load(std::string_view text) {
    Json doc;
    if (r_.parse(text, doc) && read(doc)) return std::make_shared<const AnimatorController>(std::move(c_));
    r_.report();
    return nullptr;
  }

 private:
  bool read(const Json& doc) {
    c_.name = r_.name();
    return readParams(doc) && readStates(doc) && readTransitions(doc);
  }

  bool readParams(const Json& doc) {
    const Json& params = r_.array(doc, "parameters", "file");
    if (!r_.ok()) return false;
    for (std::size_t i = 0; i < params.size(); ++i) {
      const Json& p = params[i];
      std::string w = "parameter " + std::to_string(i);
      if (!p.is_object()) return r_.fail(w, "must be an object");
      AnimatorParam ap;
      ap.name = r_.name(p, "name", w);
      std::string type = r_.name(p, "type", w);
      if (!r_.ok()) return false;
      w = "parameter " + quote(ap.name);
      // The lookup runs before this parameter is stored, so a hit means an earlier entry has the
      // name. Its place in params becomes the index that conditions, selects and speedParam hold.
      if (c_.findParam(ap.name) >= 0) return r_.fail(w, "the name is used twice");
      if (type == "bool") {
        ap.type = ParamType::Bool;
        ap.initial = r_.boolean(p, "default", false, w) ? 1.0f : 0.0f;
      } else if (type == "trigger") {
        ap.type = ParamType::Trigger;
        ap.initial = r_.boolean(p, "default", false, w) ? 1.0f : 0.0f;
      } else if (type == "int") {
        ap.type = ParamType::Int;
        ap.initial = float(r_.integer(p, "default", 0, w));
        // The value is kept in a float, which holds every whole number exactly only up to 16777216
        // (2 to the 24th); a default of 20000000 is refused.
        if (std::fabs(ap.initial) > 16777216.0f) return r_.fail(w, "\"default\" is out of range");
      } else if (type == "float") {
        ap.type = ParamType::Float;
        ap.initial = r_.number(p, "default", 0, w);
      } else {
        return r_.fail(w, "\"type\" must be bool, int, float or trigger");
      }
      if (!r_.ok()) return false;
      c_.params.push_back(std::move(ap));
    }
    return true;
  }

  // Fills out from one JSON motion and calls itself for the choices of a select. w is the place
  // named in error messages and grows with each level. Parameters must be read already, as a
  // select keeps its parameter as an index.
  bool readMotion(const Json& m, Motion& out, const std::string& w, int depth) {
    if (depth > kMaxSelectDepth) return r_.fail(w, "motions nest too deeply");
    if (!m.is_object()) return r_.fail(w, "a motion must be an object");
    // The three keys exclude each other. With none of them the motion is valid and becomes
    // Kind::None at the end.
    const int kinds = int(m.contains("rig")) + int(m.contains("clip")) + int(m.contains("select"));
    if (kinds > 1) return r_.fail(w, "a motion is one of \"rig\", \"clip\" or \"select\"");
    if (m.contains("rig")) {
      out.kind = Motion::Kind::Rig;
      out.rigAnimation = r_.name(m, "rig", w);
      return r_.ok();
    }
    if (m.contains("clip")) {
      out.kind = Motion::Kind::Clip;
      const Json& c = m["clip"];
      if (c.is_string()) {
        const std::string& path = c.get_ref<const std::string&>();
        out.clip = animAssets().clip(path);
        if (!out.clip) return r_.fail(w, "clip " + quote(path) + " could not be loaded");
      } else if (c.is_object()) {
        // The inline clip is named after the controller and the place it stands in, so a later
        // message about the clip leads back to this state or choice.
        out.clip = propertyClipFromJson(c, r_.name() + "#" + w);
        if (!out.clip) return r_.fail(w, "its inline clip is bad");
      } else {
        return r_.fail(w, "\"clip\" must be a path or a clip object");
      }
      return true;
    }
    if (m.contains("select")) {
      out.kind = Motion::Kind::Select;
      std::string param = r_.name(m, "select", w);
      if (!r_.ok()) return false;
      out.param = c_.findParam(param);
      if (out.param < 0) return r_.fail(w, "parameter " + quote(param) + " not found");
      if (c_.params[std::size_t(out.param)].type != ParamType::Float &&
          c_.params[std::size_t(out.param)].type != ParamType::Int)
        return r_.fail(w, "parameter " + quote(param) + " must be a float or an int");
      const Json& list = r_.array(m, "motions", w);
      if (!r_.ok()) return false;
      if (list.empty()) return r_.fail(w, "\"motions\" must list at least one motion");
      // Choices stay in file order and are not sorted by "at". A choice is itself a motion object
      // with "at" beside its own keys, which is why the same JSON value is passed on to
      // readMotion.
      for (std::size_t i = 0; i < list.size(); ++i) {
        std::string wc = w + " choice " + std::to_string(i);
        if (!list[i].is_object()) return r_.fail(wc, "must be an object");
        float at = r_.number(list[i], "at", 0, wc);
        if (!r_.ok()) return false;
        // Only the state's own motion gets a "length" from the file, so a choice without rig, clip
        // or select keeps the default length of 1.
        Motion child;
        if (!readMotion(list[i], child, wc, depth + 1)) return false;
        out.choices.push_back({at, std::move(child)});
      }
      return true;
    }
    out.kind = Motion::Kind::None;
    return true;
  }

  bool readHooks(const Json& s, AnimatorState& st, const std::string& w) {
    const Json& hooks = r_.array(s, "hooks", w);
    if (!r_.ok()) return false;
    // A hook is either a bare name or an object whose other keys become its fields. Whether the
    // game registered a hook of that name is not checked here.
    for (std::size_t i = 0; i < hooks.size(); ++i) {
      const Json& h = hooks[i];
      std::string wh = w + ": hook " + std::to_string(i);
      HookEntry entry;
      if (h.is_string()) {
        entry.type = h.get<std::string>();
      } else if (h.is_object()) {
        entry.type = r_.string(h, "type", wh);
        for (auto it = h.begin(); it != h.end(); ++it) {
          if (it.key() == "type") continue;
          // The order of these tests decides the stored type. is_number also holds for integers,
          // so the integer test must come first: 3 is stored as an int and 3.0 as a float.
          if (it->is_boolean())
            entry.fields[it.key()] = it->get<bool>();
          else if (it->is_number_integer())
            entry.fields[it.key()] = int(it->get<long long>());
          else if (it->is_number())
            entry.fields[it.key()] = it->get<float>();
          else if (it->is_string())
            entry.fields[it.key()] = it->get<std::string>();
          else
            return r_.fail(wh, "field " + quote(it.key()) + " must be a bool, number or string");
        }
      } else {
        return r_.fail(wh, "must be a hook name or an object with \"type\"");
      }
      if (!r_.ok()) return false;
      if (entry.type.empty()) return r_.fail(wh, "needs a \"type\"");
      st.hooks.push_back(std::move(entry));
    }
    return true;
  }

  bool readStates(const Json& doc) {
    const Json& states = r_.array(doc, "states", "file");
    if (!r_.ok()) return false;
    if (states.empty()) return r_.fail("file", "a controller needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) {
      const Json& s = states[i];
      std::string w = "state " + std::to_string(i);
      if (!s.is_object()) return r_.fail(w, "must be an object");
      AnimatorState st;
      st.name = r_.name(s, "name", w);
      if (!r_.ok()) return false;
      w = "state " + quote(st.name);
      // A transition from "any" is taken as one from every state, so a state of that name could
      // not be told apart from it.
      if (st.name == "any") return r_.fail(w, "\"any\" names the any-state in transitions");
      if (c_.findState(st.name) >= 0) return r_.fail(w, "the name is used twice");
      st.tag = r_.string(s, "tag", w);
      // A negative speed is accepted, as is 0.
      st.speed = r_.ranged(s, "speed", 1, -1000, 1000, w);
      std::string sp = r_.string(s, "speedParam", w);
      if (!r_.ok()) return false;
      // Without "speedParam" the index stays -1, which means no parameter multiplies the speed.
      if (!sp.empty()) {
        st.speedParam = c_.findParam(sp);
        if (st.speedParam < 0) return r_.fail(w, "speed parameter " + quote(sp) + " not found");
        if (c_.params[std::size_t(st.speedParam)].type != ParamType::Float)
          return r_.fail(w, "speed parameter " + quote(sp) + " must be a float");
      }
      if (s.contains("motion") && !readMotion(s["motion"], st.motion, w, 0)) return false;
      // This must follow readMotion, which fills the same st.motion. The length is read whatever
      // the kind, and is 1 second when the file gives none.
      st.motion.length = r_.ranged(s, "length", 1, 0, 100000, w);
      // A state that plays a clip directly takes over the clip's own loop flag unless the file
      // says otherwise. Rig, select and empty motions do not loop by default. The kind test also
      // guards the clip pointer, which is null for the other kinds.
      const bool clipLoops = st.motion.kind == Motion::Kind::Clip && st.motion.clip->loop;
      st.loop = r_.boolean(s, "loop", clipLoops, w);
      if (!r_.ok() || !readHooks(s, st, w)) return false;
      c_.states.push_back(std::move(st));
    }
    // Gives each state its list, empty if nothing leaves it; readTransitions indexes into
    // fromState and relies on this size.
    c_.fromState.resize(c_.states.size());
    std::string def = r_.string(doc, "default", "file");
    if (!r_.ok()) return false;
    // With no "default" given, defaultState stays 0, the first state in the file.
    if (!def.empty()) {
      c_.defaultState = c_.findState(def);
      if (c_.defaultState < 0) return r_.fail("file", "default state " + quote(def) + " not found");
    }
    return true;
  }

  // The parameter's type decides which "op" words are accepted and whether a "value" is needed.
  // For a trigger or a bool "op" may be left out, meaning set and true; a number needs both.
  bool readCondition(const Json& j, Condition& c, const std::string& w) {
    if (!j.is_object()) return r_.fail(w, "must be an object");
    std::string param = r_.name(j, "param", w);
    std::string op = r_.string(j, "op", w);
    if (!r_.ok()) return false;
    c.param = c_.findParam(param);
    if (c.param < 0) return r_.fail(w, "parameter " + quote(param) + " not found");
    const ParamType t = c_.params[std::size_t(c.param)].type;
    // Checks for the key itself first, because reading with a default would turn a forgotten
    // "value" into a comparison with 0.
    auto needValue = [&] {
      if (!j.contains("value")) return r_.fail(w, "\"value\" is missing");
      c.value = r_.number(j, "value", 0, w);
      return r_.ok();
    };
    switch (t) {
      case ParamType::Trigger:
        if (!op.empty() && op != "set") return r_.fail(w, "a trigger condition takes no \"op\" but \"set\"");
        c.op = Condition::Op::Trigger;
        return true;
      case ParamType::Bool:
        if (op.empty() || op == "true")
          c.op = Condition::Op::True;
        else if (op == "false")
          c.op = Condition::Op::False;
        else
          return r_.fail(w, "a bool condition's \"op\" is \"true\" or \"false\"");
        return true;
      case ParamType::Int:
      case ParamType::Float:
        if (op == ">")
          c.op = Condition::Op::Greater;
        else if (op == "<")
          c.op = Condition::Op::Less;
        else if (t == ParamType::Int && op == "==")
          c.op = Condition::Op::Equals;
        else if (t == ParamType::Int && op == "!=")
          c.op = Condition::Op::NotEqual;
        else
          return r_.fail(w, t == ParamType::Int ? "an int condition's \"op\" is \">\", \"<\", \"==\" or \"!=\""
                                                : "a float condition's \"op\" is \">\" or \"<\"");
        return needValue();
    }
    return true;
  }

  bool readTransitions(const Json& doc) {
    const Json& list = r_.array(doc, "transitions", "file");
    if (!r_.ok()) return false;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Json& t = list[i];
      std::string w = "transition " + std::to_string(i);
      if (!t.is_object()) return r_.fail(w, "must be an object");
      Transition tr;
      std::string from = r_.name(t, "from", w), to = r_.name(t, "to", w);
      if (!r_.ok()) return false;
      w += " (" + from + " -> " + to + ")";
      // For "any" tr.from keeps its -1, which later sorts the transition into anyState. As no
      // state may be called "any", using it as the target fails as not found.
      if (from != "any") {
        tr.from = c_.findState(from);
        if (tr.from < 0) return r_.fail(w, "state " + quote(from) + " not found");
      }
      tr.to = c_.findState(to);
      if (tr.to < 0) return r_.fail(w, "state " + quote(to) + " not found");
      // Read only when the key is there, so that an exit time of 0 stays distinct from having
      // none.
      if (t.contains("exitTime")) tr.exitTime = r_.ranged(t, "exitTime", 0, 0, 100000, w);
      tr.duration = r_.ranged(t, "duration", 0, 0, 1000, w);
      tr.canTransitionToSelf = r_.boolean(t, "canTransitionToSelf", false, w);
      const Json& conds = r_.array(t, "conditions", w);
      if (!r_.ok()) return false;
      for (std::size_t k = 0; k < conds.size(); ++k) {
        Condition c;
        if (!readCondition(conds[k], c, w + ": condition " + std::to_string(k))) return false;
        tr.conditions.push_back(c);
      }
      // Tests whether an exit time is present, not its value: "exitTime": 0 without conditions is
      // accepted. A transition with neither would have nothing to wait for.
      if (tr.conditions.empty() && !tr.exitTime) return r_.fail(w, "needs conditions or an exit time");
      // The index is taken before the push, so it is the place this transition is about to get.
      // Appending in file order keeps both kinds of list in the order in which transitions are to
      // be tried.
      const int index = int(c_.transitions.size());
      if (tr.from < 0)
        c_.anyState.push_back(index);
      else
        c_.fromState[std::size_t(tr.from)].push_back(index);
      c_.transitions.push_back(std::move(tr));
    }
    return true;
  }

  Reader r_;
  AnimatorController c_;
};

}  // namespace

// A linear search giving the index, or -1 when the name is unknown. Callers must test for -1
// before they index with it.
int AnimatorController::findParam(std::string_view n) const {
  for (std::size_t i = 0; i < params.size(); ++i)
    if (params[i].name == n) return int(i);
  return -1;
}

// Works like findParam. The loader also calls it while states is still being filled, when it sees
// only the states read so far; that is how a repeated name is caught.
int AnimatorController::findState(std::string_view n) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return int(i);
  return -1;
}

std::shared_ptr<const AnimatorController> loadAnimatorController(std::string_view text, std::string_view name) {
  return ControllerLoader(name).load(text);
}

}  // namespace eng
