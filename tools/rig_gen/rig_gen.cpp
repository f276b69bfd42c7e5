/*
 * Builds a character rig as JSON: bones, slots, skins and animations. An animation begins as a
 * Move, in which the bones it touches carry functions of time; cycles, keyed descriptions and the
 * arm pose wrap the function already there, so their rotations and translations add up. emit comes
 * last: it levels the hands if asked, samples the functions at the move's key times and writes the
 * channels, with translations turned from pixels into metres. buildRig chooses between the
 * survivor and zombie sets and joins the result to the skeleton.
 */
#include "rig_gen.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace rig_gen {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kPixelsPerMetre = 64;
constexpr int kCycleSamplesPerSecond = 20;

float deg(float rad) { return rad * 180.0f / kPi; }
float rad(float d) { return d * kPi / 180.0f; }
float round3(float v) { return std::round(v * 1000.0f) / 1000.0f; }

// A piecewise-linear curve through hand-set keys; holds its ends.
struct Curve {
  // Pairs of time and value. at() searches from the front, so they must be in ascending time.
  std::vector<std::pair<float, float>> keys;
  // Keys (0, 0) and (0.5, 10) give 5 at 0.25 and 10 at any time from 0.5 on. Two keys at one time
  // make a step: the earlier value holds at that instant and the later one right after it. Without
  // keys the result is 0, which adds nothing to a sum.
  float at(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i)
      if (t <= keys[i].first) {
        const auto [t0, v0] = keys[i - 1];
        const auto [t1, v1] = keys[i];
        return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
      }
    return keys.back().second;
  }
};

// What a move does to one bone over time: rotation (degrees added to the set-up) and
// translation (pixels added to the set-up).
struct BoneMotion {
  // An empty function means no contribution. A bone without a rotate function gets no rotate
  // channel in the output, rather than one full of zeros.
  std::function<float(float)> rotate;
  std::function<float(float)> tx, ty;
};

struct Move {
  float duration = 1;
  // Shared by the whole move: emit samples each bone's channels at all of these, so a key set for
  // one bone also appears on the others. The set sorts them and merges equal times.
  std::set<float> times;  // where keys are written
  std::map<std::string, BoneMotion> bones;
  Json attachments = Json::object();  // slot -> [[time, name]]
  Json events = Json::array();
  // While this weighs in, the hands turn so the gun stays level whatever the body does.
  std::function<float(float)> levelHands;
};

// The arms' angles for one weapon pose (or a zombie's reach).
struct ArmPose {
  // Degrees, each relative to the bone above. solvePose puts the front hand on the grip and the
  // back hand on the support point.
  float upperFront = 0, foreFront = 0, handFront = 0;
  float upperBack = 0, foreBack = 0, handBack = 0;
  float lean = 0;
  std::string frontHand = "grip", backHand = "hand";
};

// Serves both to apply a pose and, in reloadMove, to decide which bones are kept.
const std::vector<std::string> kArmBones = {"upper_arm_front", "forearm_front", "hand_front",
                                            "upper_arm_back",  "forearm_back",  "hand_back"};

float armAngle(const ArmPose& p, const std::string& bone) {
  if (bone == "upper_arm_front") return p.upperFront;
  if (bone == "forearm_front") return p.foreFront;
  if (bone == "hand_front") return p.handFront;
  if (bone == "upper_arm_back") return p.upperBack;
  if (bone == "forearm_back") return p.foreBack;
  if (bone == "hand_back") return p.handBack;
  return 0;
}

// Returns a copy, so a caller may bind the result to a const reference and hold it for the whole
// scope.
Json requireKey(const Json& j, const char* key, const std::string& where) {
  if (!j.contains(key)) throw std::runtime_error(where + ": \"" + key + "\" is missing");
  return j.at(key);
}

// Turns the grip and support points into joint angles. handDroop is added to both hands, so 0
// means level and a negative value points them lower.
ArmPose solvePose(const Json& figure, const Json& p, float handDroop) {
  const Json& len = figure.at("armLengths");
  const float upper = len.at("upper").get<float>(), fore = len.at("fore").get<float>(), grip = len.at("grip").get<float>();
  ArmPose out;
  out.lean = p.value("lean", 0.0f);
  // Targets are given level to the ground; the arms hang from a leaning chest.
  auto local = [&](const Json& xy) {
    const float x = xy.at(0).get<float>(), y = xy.at(1).get<float>();
    // Turning the target back by the lean expresses it in the chest's own frame. With a lean of 0
    // it stays as given.
    const float c = std::cos(rad(-out.lean)), s = std::sin(rad(-out.lean));
    return std::pair<float, float>{c * x - s * y, s * x + c * y};
  };
  // The gun sits `grip` pixels along the hand, so the wrist stops short of the grip.
  auto [gx, gy] = local(requireKey(p, "grip", "pose"));
  std::tie(out.upperFront, out.foreFront) = solveArm(gx - grip, gy, upper, fore);
  // Angles add up along the arm, with 0 hanging down and 90 pointing forward, so the hand takes
  // what is missing to 90. An upper arm at 30 and a forearm at 40 leave 20 for the hand.
  out.handFront = 90.0f - out.upperFront - out.foreFront + handDroop;
  auto [sx, sy] = local(requireKey(p, "support", "pose"));
  // The supporting hand stops short by half the grip length, where the front hand uses all of it.
  std::tie(out.upperBack, out.foreBack) = solveArm(sx - grip * 0.5f, sy, upper, fore);
  out.handBack = 90.0f - out.upperBack - out.foreBack + handDroop;
  out.frontHand = p.value("frontHand", std::string("grip"));
  out.backHand = p.value("backHand", std::string("hand"));
  return out;
}

// A key is an array starting with its time; valueIndex picks the number after it: 1 for an angle
// or x, 2 for y.
Curve curveOf(const Json& keys, int valueIndex) {
  Curve c;
  for (const Json& k : keys) c.keys.emplace_back(k.at(0).get<float>(), k.at(std::size_t(valueIndex)).get<float>());
  return c;
}

// Adds the keyed channels of a move description to a move (rotation and translation add to
// whatever the move already does to the bone).
void addKeyed(Move& m, const Json& keyed, float speed) {
  if (!keyed.contains("bones")) return;
  for (const auto& [bone, ch] : keyed.at("bones").items()) {
    BoneMotion& bm = m.bones[bone];
    if (ch.contains("rotate")) {
      Curve c = curveOf(ch.at("rotate"), 1);
      // A speed of 2 moves a key at 0.6 s to 0.3 s. The scaled times join the move's key times so
      // that sampling hits the corners of the curve.
      for (auto& k : c.keys) k.first /= speed, m.times.insert(k.first);
      // The earlier function is copied out and captured by value. The new one then calls that copy
      // rather than itself, and stays valid when the Move is copied or moved.
      auto prev = bm.rotate;
      bm.rotate = [c, prev](float t) { return c.at(t) + (prev ? prev(t) : 0.0f); };
    }
    if (ch.contains("translate")) {
      Curve cx = curveOf(ch.at("translate"), 1), cy = curveOf(ch.at("translate"), 2);
      for (auto* c : {&cx, &cy})
        for (auto& k : c->keys) k.first /= speed, m.times.insert(k.first);
      auto px = bm.tx, py = bm.ty;
      bm.tx = [cx, px](float t) { return cx.at(t) + (px ? px(t) : 0.0f); };
      bm.ty = [cy, py](float t) { return cy.at(t) + (py ? py(t) : 0.0f); };
    }
  }
}

// How much of the weapon pose the arms keep at time t: armsFade lets it go, armsBack brings it
// back.
std::function<float(float)> poseWeight(const Json& keyed, float speed) {
  Curve w;
  // A single key of 1 holds for the whole move, so without armsFade the pose keeps its full weight
  // and armsBack has no effect on it.
  w.keys.emplace_back(0.0f, 1.0f);
  if (keyed.contains("armsFade")) {
    // With armsFade [0.1, 0.3] and armsBack [0.8, 1.0] the weight is 1 up to 0.1, 0.5 at 0.2, 0
    // from 0.3 to 0.8, and 1 again from 1.0.
    w.keys = {{keyed["armsFade"][0].get<float>() / speed, 1.0f}, {keyed["armsFade"][1].get<float>() / speed, 0.0f}};
    if (keyed.contains("armsBack")) {
      w.keys.emplace_back(keyed["armsBack"][0].get<float>() / speed, 0.0f);
      w.keys.emplace_back(keyed["armsBack"][1].get<float>() / speed, 1.0f);
    }
  }
  return [w](float t) { return w.at(t); };
}

// Adds the pose's arm angles, scaled by the weight, to what the move already does. With level set
// the hands are skipped, because levelTheHands works out their turn later from the finished body
// motion.
void addPoseArms(Move& m, const ArmPose& pose, const std::function<float(float)>& weight, bool level = false) {
  if (level) m.levelHands = weight;
  for (const std::string& b : kArmBones) {
    if (level && (b == "hand_front" || b == "hand_back")) continue;
    const float a = armAngle(pose, b);
    BoneMotion& bm = m.bones[b];
    auto prev = bm.rotate;
    bm.rotate = [a, weight, prev](float t) { return a * weight(t) + (prev ? prev(t) : 0.0f); };
  }
  // The lean is not scaled by the weight, so the torso keeps it even while the arms have let go of
  // the pose.
  auto prevLean = m.bones["torso"].rotate;
  const float lean = pose.lean;
  m.bones["torso"].rotate = [lean, prevLean](float t) { return lean + (prevLean ? prevLean(t) : 0.0f); };
  // Replaces any keys these two slots had. Attachments a move needs of its own must be set after
  // this call.
  m.attachments["hand_front"] = Json::array({Json::array({0, pose.frontHand})});
  m.attachments["hand_back"] = Json::array({Json::array({0, pose.backHand})});
}

void addUniformTimes(Move& m) {
  // A one-second cycle gets 20 steps and so 21 keys, counting both ends; short cycles still get 8
  // steps. Keying both ends lets the last frame of a loop meet the first.
  const int n = std::max(8, int(std::ceil(m.duration * kCycleSamplesPerSecond)));
  for (int i = 0; i <= n; ++i) m.times.insert(m.duration * float(i) / float(n));
}

void addEvents(Move& m, const Json& desc, float speed) {
  if (!desc.contains("events")) return;
  for (const Json& e : desc.at("events")) {
    // The event is copied whole and just its time rewritten, so further fields pass through
    // untouched.
    Json ev = e;
    ev["time"] = round3(e.at("time").get<float>() / speed);
    m.events.push_back(ev);
  }
}

// Looking the bone up creates it if missing, with an empty function that counts as 0.
void addToBone(Move& m, const std::string& bone, std::function<float(float)> f) {
  auto prev = m.bones[bone].rotate;
  m.bones[bone].rotate = [f, prev](float t) { return f(t) + (prev ? prev(t) : 0.0f); };
}

void addToHipY(Move& m, std::function<float(float)> f) {
  auto prev = m.bones["hip"].ty;
  m.bones["hip"].ty = [f, prev](float t) { return f(t) + (prev ? prev(t) : 0.0f); };
}

// Standing still: breathing in the chest, a slight bob, feet apart, arms swaying a little.
Move idleCycle(const Json& c) {
  Move m;
  m.duration = c.at("duration").get<float>();
  const float d = m.duration, breath = c.value("breath", 1.0f), bob = c.value("bob", 0.5f);
  const float stance = c.value("stance", 6.0f), sway = c.value("armSway", 0.0f);
  // The phase runs once round in the duration, so the sines end where they began and the cycle
  // repeats without a jump.
  auto ph = [d](float t) { return 2 * kPi * t / d; };
  addToBone(m, "torso", [=](float t) { return breath * std::sin(ph(t)); });
  addToBone(m, "head", [=](float t) { return -0.6f * breath * std::sin(ph(t)); });
  // Runs from 0 at the start down to -bob halfway through and back.
  addToHipY(m, [=](float t) { return -bob * 0.5f * (1 - std::cos(ph(t))); });
  addToBone(m, "thigh_front", [=](float) { return stance * 0.5f; });
  addToBone(m, "thigh_back", [=](float) { return -stance * 0.5f; });
  // Undoes the thigh's turn, so spreading the legs does not tilt the feet: a stance of 6 gives the
  // front thigh 3 and its foot -3.
  addToBone(m, "foot_front", [=](float) { return -stance * 0.5f; });
  addToBone(m, "foot_back", [=](float) { return stance * 0.5f; });
  if (sway != 0) {
    addToBone(m, "upper_arm_front", [=](float t) { return sway * std::sin(ph(t)); });
    // A quarter cycle apart, so the two arms do not sway in step.
    addToBone(m, "upper_arm_back", [=](float t) { return sway * std::sin(ph(t) + kPi * 0.5f); });
  }
  addUniformTimes(m);
  return m;
}

// Running or walking: thighs swing by `stride` either side, the knee bends up to `knee` while
// the leg swings forward, the hips drop by `bob` at each stride's end; `limp` shortens the
// back leg's swing.
Move strideCycle(const Json& c) {
  Move m;
  m.duration = c.at("duration").get<float>();
  const float d = m.duration, stride = c.at("stride").get<float>(), knee = c.at("knee").get<float>();
  const float bob = c.value("bob", 2.0f), lean = c.value("lean", 0.0f), armBob = c.value("armBob", 0.0f);
  const float sway = c.value("armSway", 0.0f), limp = c.value("limp", 0.0f);
  auto ph = [d](float t) { return 2 * kPi * t / d; };
  // Adds thigh, shin and foot motion for one leg; offset shifts it within the cycle and reach
  // scales the thigh's swing. The functions stored in the move copy the values they use, since
  // they are called after this function has returned.
  auto leg = [&](const std::string& side, float offset, float reach) {
    auto thigh = [=](float t) { return reach * stride * std::sin(ph(t) + offset); };
    // The cosine is positive while the thigh's sine is rising, so the knee folds on the forward
    // swing alone. The constant 4 degrees keep it slightly bent the rest of the time: with a knee
    // of 60 the shin runs from -4 to -64.
    auto shin = [=](float t) { return -knee * std::max(0.0f, std::cos(ph(t) + offset)) - 4.0f; };
    addToBone(m, "thigh_" + side, thigh);
    addToBone(m, "shin_" + side, shin);
    // Takes back 70 percent of the leg's combined turn. A thigh at 20 and a shin at -34 sum to
    // -14, so the foot turns 9.8.
    addToBone(m, "foot_" + side, [=](float t) { return -0.7f * (thigh(t) + shin(t)); });
  };
  leg("front", 0, 1);
  // Half a cycle after the front leg. A limp of 0.3 scales the back thigh's swing to 0.7 but
  // leaves the knee bend alone.
  leg("back", kPi, 1 - limp);
  // Twice the cycle's frequency, because a cycle holds two steps: 0 as the thighs pass each other
  // and -bob when they are furthest apart.
  addToHipY(m, [=](float t) { return bob * 0.5f * (std::cos(2 * ph(t)) - 1); });
  addToBone(m, "torso", [=](float t) { return lean + 1.5f * std::sin(2 * ph(t)); });
  addToBone(m, "head", [=](float t) { return -lean * 0.5f - 1.0f * std::sin(2 * ph(t)); });
  if (armBob != 0) {
    addToBone(m, "upper_arm_front", [=](float t) { return armBob * std::sin(2 * ph(t)); });
    addToBone(m, "upper_arm_back", [=](float t) { return armBob * std::sin(2 * ph(t) + 0.5f); });
  }
  if (sway != 0) {
    addToBone(m, "upper_arm_front", [=](float t) { return sway * std::sin(ph(t)); });
    // The opposite sign matches the back thigh's half-cycle shift, so each arm swings in phase
    // with the leg of its own side.
    addToBone(m, "upper_arm_back", [=](float t) { return -sway * std::sin(ph(t)); });
  }
  addUniformTimes(m);
  return m;
}

// Builds a move from its description, with times divided by speed. The start and the end are
// always keyed, so the sampled channels span the whole move even when no curve has a key there.
Move keyedMove(const Json& k, float speed) {
  Move m;
  m.duration = k.at("duration").get<float>() / speed;
  m.times.insert(0);
  m.times.insert(m.duration);
  addKeyed(m, k, speed);
  addEvents(m, k, speed);
  // The corners of the arms' weight need keys of their own, or sampling would miss where the fade
  // starts and stops.
  if (k.contains("armsFade"))
    for (const Json& t : k.at("armsFade")) m.times.insert(t.get<float>() / speed);
  if (k.contains("armsBack"))
    for (const Json& t : k.at("armsBack")) m.times.insert(t.get<float>() / speed);
  return m;
}

// A bone the move does not touch counts as 0; find is used because the lookup must not add it.
float rotationOf(const Move& m, const std::string& bone, float t) {
  auto it = m.bones.find(bone);
  return it != m.bones.end() && it->second.rotate ? it->second.rotate(t) : 0.0f;
}

// The hands' turn that brings the gun level: everything above the hand in the chain undone.
void levelTheHands(Move& m) {
  if (!m.levelHands) return;
  // The new hand functions read the rest of the body from this copy, so they do not depend on the
  // Move they are stored in and are unaffected by later changes to it.
  const Move snapshot = m;
  for (const char* side : {"front", "back"}) {
    const std::string hand = std::string("hand_") + side, upper = std::string("upper_arm_") + side,
                      fore = std::string("forearm_") + side;
    auto own = m.bones[hand].rotate;
    auto w = m.levelHands;
    m.bones[hand].rotate = [snapshot, own, w, upper, fore](float t) {
      const float chain = rotationOf(snapshot, "hip", t) + rotationOf(snapshot, "torso", t) +
                          rotationOf(snapshot, upper, t) + rotationOf(snapshot, fore, t);
      // With the hip at 0, torso at 5, upper arm at 30 and forearm at 40 the chain is 75, and the
      // hand turns 15 to reach 90. The hand's own motion is added on top, so a keyed kick still
      // shows. At weight 0 that motion is all that remains.
      return (own ? own(t) : 0.0f) + w(t) * (90.0f - chain);
    };
  }
  // Cleared so that a second call does nothing; reloadMove levels the hands itself before emit
  // does.
  m.levelHands = nullptr;
}

// Takes the move by value because levelling changes it. Output follows the figure's bone list, so
// motion for a name the skeleton lacks is left out.
Json emit(Move m, const Json& bonesSetup) {
  levelTheHands(m);
  Json anim;
  anim["duration"] = round3(m.duration);
  Json bones = Json::object();
  for (const Json& b : bonesSetup) {
    const std::string name = b.at("name").get<std::string>();
    auto it = m.bones.find(name);
    if (it == m.bones.end()) continue;
    const BoneMotion& bm = it->second;
    Json ch = Json::object();
    if (bm.rotate) {
      Json keys = Json::array();
      // The slack admits a final key that rounding has put a hair past the end; keys clearly
      // beyond the duration are dropped.
      for (float t : m.times)
        if (t <= m.duration + 1e-4f) keys.push_back({{"time", round3(t)}, {"angle", round3(bm.rotate(t))}});
      ch["rotate"] = keys;
    }
    // Either axis is enough to write the channel, and the missing one is written as 0. A shift of
    // 32 pixels comes out as 0.5.
    if (bm.tx || bm.ty) {
      Json keys = Json::array();
      for (float t : m.times)
        if (t <= m.duration + 1e-4f)
          keys.push_back({{"time", round3(t)},
                          {"x", round3((bm.tx ? bm.tx(t) : 0.0f) / kPixelsPerMetre)},
                          {"y", round3((bm.ty ? bm.ty(t) : 0.0f) / kPixelsPerMetre)}});
      ch["translate"] = keys;
    }
    if (!ch.empty()) bones[name] = ch;
  }
  anim["bones"] = bones;
  if (!m.attachments.empty()) {
    Json slots = Json::object();
    for (const auto& [slot, keys] : m.attachments.items()) {
      Json list = Json::array();
      for (const Json& k : keys) list.push_back({{"time", round3(k[0].get<float>())}, {"name", k[1]}});
      slots[slot] = {{"attachment", list}};
    }
    anim["slots"] = slots;
  }
  if (!m.events.empty()) anim["events"] = m.events;
  return anim;
}

// The reload, laid over whatever the legs do: from the weapon pose and back to it, with the
// back hand's attachment keyed ("pose" names the pose's own hand) and only the arms written.
Json reloadMove(const Json& desc, const ArmPose& pose, const Json& bones) {
  Move m = keyedMove(desc, 1);
  addPoseArms(m, pose, poseWeight(desc, 1), true);
  Json hand = Json::array({Json::array({0, pose.backHand})});
  for (const Json& k : desc.value("backHand", Json::array())) {
    const std::string name = k.at(1).get<std::string>();
    hand.push_back(Json::array({k.at(0).get<float>(), name == "pose" ? pose.backHand : name}));
  }
  // Discards the keys set by addPoseArms. Only the back hand is written, so the reload does not
  // touch the front hand's attachment.
  m.attachments = Json::object();
  m.attachments["hand_back"] = hand;
  // Must come before the bones are erased: the levelling copies the hip and torso motion, lean
  // included. Done afterwards it would count them as 0 and the gun would tilt with the body.
  levelTheHands(m);
  for (auto it = m.bones.begin(); it != m.bones.end();)
    it = std::find(kArmBones.begin(), kArmBones.end(), it->first) == kArmBones.end() ? m.bones.erase(it) : std::next(it);
  return emit(m, bones);
}

// Returns a reference into moves, which must outlive its use. The where text opens the error
// message.
const Json& keyedNamed(const Json& moves, const std::string& name, const std::string& where) {
  if (!moves.at("keyed").contains(name)) throw std::runtime_error(where + ": no keyed move \"" + name + "\"");
  return moves.at("keyed").at(name);
}

// Writes the whole set of moves once per weapon pose, with the pose's code as the suffix of the
// name, then the unarmed idle, then the deaths.
Json survivorAnimations(const Json& figure, const Json& sm) {
  Json anims = Json::object();
  const Json& bones = figure.at("bones");
  const Json& deaths = sm.at("deaths");
  for (const Json& p : sm.at("poses")) {
    const int code = p.at("code").get<int>();
    const std::string c = std::to_string(code);
    const ArmPose pose = solvePose(figure, p, 0);
    const auto full = [](float) { return 1.0f; };
    auto cycle = [&](Move m, const Json& desc) {
      addPoseArms(m, pose, full, true);
      // The cycle builders do not read events, so they are added here; keyedMove already adds its
      // own.
      addEvents(m, desc, 1);
      return emit(m, bones);
    };
    anims["idle_" + c] = cycle(idleCycle(sm["cycles"]["idle"]), sm["cycles"]["idle"]);
    anims["run_" + c] = cycle(strideCycle(sm["cycles"]["run"]), sm["cycles"]["run"]);
    for (const char* k : {"jump", "fly", "kick", "shoot", "shoot_idle", "hit_back", "hit_place"}) {
      const Json& desc = keyedNamed(sm, k, "survivor");
      Move m = keyedMove(desc, 1);
      addPoseArms(m, pose, poseWeight(desc, 1), true);
      anims[std::string(k) + "_" + c] = emit(m, bones);
    }
    anims["reload_" + c] = reloadMove(keyedNamed(sm, "reload", "survivor"), pose, bones);
  }
  // Empty hands: no gun to keep level, so the hands simply follow the forearms.
  const Json& un = requireKey(sm, "unarmed", "survivor");
  ArmPose empty;
  empty.upperFront = un.value("upperFront", 0.0f);
  empty.foreFront = un.value("foreFront", 0.0f);
  empty.upperBack = un.value("upperBack", 0.0f);
  empty.foreBack = un.value("foreBack", 0.0f);
  empty.frontHand = empty.backHand = un.value("hand", std::string("hand"));
  Json idle = sm["cycles"]["idle"];
  // The unarmed idle takes the settings of the armed one, on a copy, with just the arm sway
  // replaced.
  idle["armSway"] = un.value("armSway", 0.0f);
  Move still = idleCycle(idle);
  addPoseArms(still, empty, [](float) { return 1.0f; });
  anims["idle_unarmed"] = emit(still, bones);
  for (const Json& d : deaths) {
    const int armsCode = d.at("arms").get<int>();
    const Json* armsPose = nullptr;
    // The loop does not stop at a match, so if two poses share a code the later one is used.
    for (const Json& p : sm.at("poses"))
      if (p.at("code").get<int>() == armsCode) armsPose = &p;
    if (!armsPose) throw std::runtime_error("survivor death: no pose " + std::to_string(armsCode));
    const Json& fall = keyedNamed(sm, d.at("fall").get<std::string>(), "survivor death");
    Move m = keyedMove(fall, 1);
    addPoseArms(m, solvePose(figure, *armsPose, 0), poseWeight(fall, 1), true);
    // Named after the death's own code, not the code of the pose that supplied the arms.
    anims["die_" + std::to_string(d.at("code").get<int>())] = emit(m, bones);
  }
  return anims;
}

Json zombieAnimations(const Json& figure, const Json& sm, const Json& zm) {
  Json anims = Json::object();
  const Json& bones = figure.at("bones");
  // Solved once and shared by all the zombie moves. The droop of -20 makes the arm angles sum to
  // 70 instead of 90, and as levelling is not requested the hands follow the body.
  const ArmPose reach = solvePose(figure, zm.at("arms"), -20);
  const auto full = [](float) { return 1.0f; };
  // Every kind walks and idles; some also run (a charge, a woman's sprint).
  for (const auto& [name, desc] : zm.at("cycles").items()) {
    // Any name but "idle" is read as a stride, so its description must have "stride" and "knee".
    Move m = name == "idle" ? idleCycle(desc) : strideCycle(desc);
    addPoseArms(m, reach, full);
    addEvents(m, desc, 1);
    anims[name] = emit(m, bones);
  }
  for (const auto& [name, desc] : zm.at("keyed").items()) {
    Move m = keyedMove(desc, 1);
    addPoseArms(m, reach, poseWeight(desc, 1));
    anims[name] = emit(m, bones);
  }
  const std::string deathEvent = zm.value("deathEvent", std::string());
  for (const Json& d : zm.at("deaths")) {
    const float speed = d.value("speed", 1.0f);
    // The falls come from the survivor's keyed moves, re-timed by speed: 2 halves the duration.
    // The arms' weight must be given the same speed to stay in step with the keys.
    const Json& fall = keyedNamed(sm, d.at("from").get<std::string>(), "zombie death");
    Move m = keyedMove(fall, speed);
    addPoseArms(m, reach, poseWeight(fall, speed));
    if (d.value("headShot", false)) m.attachments["head"] = Json::array({Json::array({0, "head_shot"})});
    // Placed at the end of the fall, after the events the fall brings along, and rounded like the
    // duration so that the two agree.
    if (!deathEvent.empty()) m.events.push_back({{"time", round3(m.duration)}, {"name", deathEvent}});
    anims[d.at("name").get<std::string>()] = emit(m, bones);
  }
  return anims;
}

// Maps a slot to its attachments and an attachment to an image region. Attachment names are the
// bare part names in each look and just the region path changes, so one set of animations serves
// all the skins: part "hand" of look "a" is characters/a/hand.
Json skinOf(const Json& figure, const std::string& name, const std::string& look, bool zombie, const Json& carried) {
  Json attachments = Json::object();
  for (const Json& s : figure.at("slots")) {
    if (!s.contains("part")) continue;
    const std::string slot = s.at("name").get<std::string>();
    Json a = Json::object();
    // The slot's own part plus alternatives that an animation can switch to by name.
    std::vector<std::string> parts = {s.at("part").get<std::string>()};
    for (const Json& p : s.value("also", Json::array())) parts.push_back(p.get<std::string>());
    if (zombie)
      for (const Json& p : s.value("zombieAlso", Json::array())) parts.push_back(p.get<std::string>());
    for (const std::string& part : parts) a[part] = {{"region", "characters/" + look + "/" + part}};
    attachments[slot] = a;
  }
  // What a kind carries in its hand (a pistol, a riot shield), drawn on a slot of its own.
  for (const auto& [slot, part] : carried.items())
    attachments[slot] = {{part.get<std::string>(), {{"region", "characters/" + look + "/" + part.get<std::string>()}}}};
  return {{"name", name}, {"attachments", attachments}};
}

}  // namespace

// Two-bone solution by the law of cosines, with y upwards, 0 degrees hanging down and the
// forearm's angle relative to the upper arm. Lengths 3 and 4 with the target at (5, 0): the target
// lies at 90, the shoulder angle is 53.13 and the elbow angle 90, so the result is 36.87 and 90.
std::pair<float, float> solveArm(float x, float y, float upper, float fore) {
  const float reach = upper + fore;
  float d = std::sqrt(x * x + y * y);
  const float toTarget = deg(std::atan2(x, -y));
  // A target at or beyond full stretch gets a straight arm pointing at it, and the hand stops
  // short.
  if (d >= reach * 0.999f) return {toTarget, 0.0f};
  // A target too near to fold onto is treated as lying just outside the difference of the two
  // lengths. For 20 and 14, a target 2 away is solved as 6.01 away. This also keeps d above 0 for
  // the division below.
  d = std::max(d, std::fabs(upper - fore) + 0.01f);
  const float atShoulder = deg(std::acos(std::clamp((upper * upper + d * d - fore * fore) / (2 * upper * d), -1.0f, 1.0f)));
  const float atElbow = deg(std::acos(std::clamp((upper * upper + fore * fore - d * d) / (2 * upper * fore), -1.0f, 1.0f)));
  // Elbow below the shoulder-to-hand line: the upper arm turns back from the line and the
  // forearm folds forward.
  return {toTarget - atShoulder, 180.0f - atElbow};
}

Json buildRig(const Json& figure, const Json& rigEntry, const Json& survivorMoves, const Json& zombieMoves) {
  Json rig;
  Json bones = Json::array();
  for (const Json& b : figure.at("bones")) {
    Json o = {{"name", b.at("name")}};
    if (b.contains("parent")) o["parent"] = b.at("parent");
    // Bone offsets are divided by 64 like the translations in emit, so both share one unit;
    // rotations are passed on as they are.
    if (b.contains("x")) o["x"] = round3(b.at("x").get<float>() / kPixelsPerMetre);
    if (b.contains("y")) o["y"] = round3(b.at("y").get<float>() / kPixelsPerMetre);
    if (b.contains("rotation")) o["rotation"] = b.at("rotation");
    bones.push_back(o);
  }
  rig["bones"] = bones;
  Json slots = Json::array();
  const Json carried = rigEntry.value("carried", Json::object());
  for (const Json& s : figure.at("slots")) {
    Json o = {{"name", s.at("name")}, {"bone", s.at("bone")}};
    if (s.contains("part")) o["attachment"] = s.at("part");
    // A carried part replaces the slot's own as the attachment shown at set-up. skinOf gets the
    // same object, so the skins hold an attachment of that name.
    if (carried.contains(s.at("name").get<std::string>())) o["attachment"] = carried.at(s.at("name").get<std::string>());
    if (s.contains("color")) o["color"] = s.at("color");
    slots.push_back(o);
  }
  rig["slots"] = slots;
  const bool zombie = rigEntry.value("zombie", false);
  Json skins = Json::array();
  // The default skin takes its images from defaultLook, while the others are named after their
  // look.
  skins.push_back(skinOf(figure, "default", rigEntry.at("defaultLook").get<std::string>(), zombie, carried));
  for (const Json& s : rigEntry.at("skins"))
    skins.push_back(skinOf(figure, s.get<std::string>(), s.get<std::string>(), zombie, carried));
  rig["skins"] = skins;
  // The first listed skin is the one selected; an empty list throws here.
  rig["skin"] = rigEntry.at("skins").at(0);
  rig["defaultMix"] = 0.1;
  // Zombies need the survivor's moves as well, since their deaths are taken from there.
  rig["animations"] = zombie ? zombieAnimations(figure, survivorMoves, zombieMoves) : survivorAnimations(figure, survivorMoves);
  return rig;
}

}  // namespace rig_gen
