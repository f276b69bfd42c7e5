/*
 * Loads property clips from JSON and plays them on game objects. ClipLoader checks the tracks and
 * events and gives a shared, constant PropertyClip. ClipBinding ties such a clip to one root
 * object: it finds each track's target once, remembers the target's values at that moment, and
 * then writes sampled values on each apply. ClipPlayer moves a clock along every update, applies
 * the binding at that time and then delivers the events passed. Float and bool tracks write into
 * AnimatedValues, a list of named numbers on the target object.
 */
#include "engine/anim/property_clip.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_assets.hpp"
#include "engine/anim/anim_json.hpp"
#include "engine/anim/anim_system.hpp"
#include "engine/core/log.hpp"

namespace eng {

using animjson::Json;
using animjson::quote;
using animjson::Reader;

namespace {

using animjson::kMaxTime;

// Which components of the value a track's keys give; the others keep the bound value.
struct Given {
  // All components count as given until readValue says otherwise, so active, bool, float and
  // single-number scale tracks keep nothing of the bound value.
  bool x = true, y = true, z = true;
};

// Turns a key's value into a Vec3 whatever the property. Bools become 1 or 0 in x and floats sit
// in x, so one key type and one sampler serve all tracks.
bool readValue(Reader& r, const Json& v, ClipProperty p, Vec3& out, Given& given, const std::string& w) {
  switch (p) {
    case ClipProperty::Active:
    case ClipProperty::Bool:
      if (!v.is_boolean()) return r.fail(w, "\"value\" must be true or false");
      out = {v.get<bool>() ? 1.0f : 0.0f, 0, 0};
      return true;
    case ClipProperty::Float:
      if (!v.is_number() || !std::isfinite(v.get<double>())) return r.fail(w, "\"value\" must be a number");
      out = {v.get<float>(), 0, 0};
      return true;
    default:
      break;
  }
  if (v.is_number()) {
    if (!std::isfinite(v.get<double>())) return r.fail(w, "\"value\" is out of range");
    float f = v.get<float>();
    // A single number turns about z only: 90 becomes (0, 0, 90) with x and y marked as not given.
    // For scale, 2 becomes (2, 2, 2) with all three given.
    if (p == ClipProperty::Rotation) {
      out = {0, 0, f};
      given = {false, false, true};
    } else if (p == ClipProperty::Scale) {
      out = {f, f, f};
    } else {
      return r.fail(w, "\"value\" must be [x, y] or [x, y, z]");
    }
    return true;
  }
  if (!v.is_array() || v.size() < 2 || v.size() > 3) return r.fail(w, "\"value\" must be [x, y] or [x, y, z]");
  float c[3] = {0, 0, 0};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number() || !std::isfinite(v[i].get<double>()) || std::fabs(v[i].get<double>()) > 1e9)
      return r.fail(w, "\"value\" must hold numbers");
    c[i] = v[i].get<float>();
  }
  out = {c[0], c[1], c[2]};
  // With [x, y] the z in out is only a filler 0, and the target keeps its own z.
  given = {true, true, v.size() == 3};
  return true;
}

class ClipLoader {
 public:
  explicit ClipLoader(std::string_view name) : r_("clip", name) {}

  std::shared_ptr<const PropertyClip> load(std::string_view text) {
    Json doc;
    if (r_.parse(text, doc)) return fromJson(doc);
    r_.report();
    return nullptr;
  }

  std::shared_ptr<const PropertyClip> fromJson(const Json& doc) {
    if (read(doc)) return std::make_shared<const PropertyClip>(std::move(clip_));
    r_.report();
    return nullptr;
  }

 private:
  bool read(const Json& doc) {
    if (!doc.is_object()) return r_.fail("file", "a clip must be an object");
    clip_.name = r_.name();
    clip_.loop = r_.boolean(doc, "loop", false, "file");
    const Json& tracks = r_.array(doc, "tracks", "file");
    const Json& events = r_.array(doc, "events", "file");
    if (!r_.ok()) return false;
    // Tracks and events come before "length" because the latest time among them is its default.
    // Keys at 0 and 1.5 with no events give a length of 1.5, while an explicit length of 1 would
    // be refused.
    float maxTime = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i)
      if (!readTrack(tracks[i], "track " + std::to_string(i), maxTime)) return false;
    if (!r_.events(events, "", kMaxTime, clip_.events, maxTime)) return false;
    clip_.length = r_.ranged(doc, "length", maxTime, 0, kMaxTime, "file");
    if (!r_.ok()) return false;
    if (clip_.length < maxTime) return r_.fail("file", "a key or event lies past \"length\"");
    return true;
  }

  bool readTrack(const Json& t, std::string w, float& maxTime) {
    if (!t.is_object()) return r_.fail(w, "must be an object");
    ClipTrack track;
    track.path = r_.string(t, "path", w);
    std::string prop = r_.name(t, "property", w);
    if (!r_.ok()) return false;
    w += " (" + quote(track.path) + " " + prop + ")";
    if (prop == "position")
      track.property = ClipProperty::Position;
    else if (prop == "rotation")
      track.property = ClipProperty::Rotation;
    else if (prop == "scale")
      track.property = ClipProperty::Scale;
    else if (prop == "active")
      track.property = ClipProperty::Active;
    else if (prop == "float")
      track.property = ClipProperty::Float;
    else if (prop == "bool")
      track.property = ClipProperty::Bool;
    else
      return r_.fail(w, "unknown property (use position, rotation, scale, active, float or bool)");
    if (track.property == ClipProperty::Float || track.property == ClipProperty::Bool) {
      track.value = r_.name(t, "name", w);
      if (!r_.ok()) return false;
    }
    track.relative = r_.boolean(t, "relative", false, w);
    const Json& keys = r_.array(t, "keys", w);
    if (!r_.ok()) return false;
    if (keys.empty()) return r_.fail(w, "a track needs at least one key");
    if (track.relative && (track.property == ClipProperty::Active || track.property == ClipProperty::Bool))
      return r_.fail(w, "only numbers can be relative");
    // Starts below the smallest allowed time, so a first key at 0 passes. Two keys may share a
    // time; only going back is an error.
    float last = -1;
    Given given;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const Json& k = keys[i];
      std::string wk = w + " key " + std::to_string(i);
      if (!k.is_object()) return r_.fail(wk, "must be an object");
      Key<Vec3> key;
      key.time = r_.ranged(k, "time", 0, 0, kMaxTime, wk);
      std::string curve = r_.string(k, "curve", wk, "linear");
      if (!r_.ok()) return false;
      if (key.time < last) return r_.fail(wk, "keys must be in time order");
      last = key.time;
      if (curve == "stepped")
        key.curve = KeyCurve::Stepped;
      else if (curve != "linear")
        return r_.fail(wk, "\"curve\" must be \"linear\" or \"stepped\"");
      auto v = k.find("value");
      if (v == k.end()) return r_.fail(wk, "\"value\" is missing");
      Given g;
      if (!readValue(r_, *v, track.property, key.value, g, wk)) return false;
      // What is kept is stored per track, not per key, so a position track with [0, 0] followed by
      // [1, 1, 5] is refused.
      if (i > 0 && (g.x != given.x || g.y != given.y || g.z != given.z))
        return r_.fail(wk, "every key of a track must give the same components");
      given = g;
      // On and off have nothing in between, so these tracks are stepped even if the file says
      // "linear".
      if (track.property == ClipProperty::Active || track.property == ClipProperty::Bool) key.curve = KeyCurve::Stepped;
      maxTime = std::max(maxTime, key.time);
      track.keys.push_back(key);
    }
    // x and y are given or left out together, so x speaks for both. A rotation of 30 sets keepXY,
    // a position of [1, 2] sets keepZ.
    track.keepZ = !given.z;
    track.keepXY = !given.x;
    clip_.tracks.push_back(std::move(track));
    return true;
  }

  Reader r_;
  PropertyClip clip_;
};

// Turns the short way round. From 350 to 10 the difference of -340 becomes 20, so half way is 360
// and not 180. The result is not brought back into 0 to 360.
float turnTowards(float from, float to, float t) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return from + d * t;
}

}  // namespace

std::shared_ptr<const PropertyClip> loadPropertyClip(std::string_view text, std::string_view name) {
  return ClipLoader(name).load(text);
}

std::shared_ptr<const PropertyClip> propertyClipFromJson(const nlohmann::json& doc, std::string_view name) {
  return ClipLoader(name).fromJson(doc);
}

// ---------------------------------------------------------------- AnimatedValues

float AnimatedValues::getFloat(std::string_view name, float fallback) const {
  for (auto& [n, v] : values_)
    if (n == name) return v;
  return fallback;
}

// Bools share the list with floats and count as true from 0.5 up.
bool AnimatedValues::getBool(std::string_view name, bool fallback) const {
  for (auto& [n, v] : values_)
    if (n == name) return v >= 0.5f;
  return fallback;
}

void AnimatedValues::setFloat(std::string_view name, float v) {
  for (auto& [n, x] : values_)
    if (n == name) {
      x = v;
      return;
    }
  values_.emplace_back(std::string(name), v);
}

// ---------------------------------------------------------------- ClipBinding

ClipBinding::ClipBinding(std::shared_ptr<const PropertyClip> clip, GameObject& root) : clip_(std::move(clip)) {
  if (!clip_) return;
  // Targets point into the clip's own tracks, which stay alive because the binding holds the clip.
  for (const ClipTrack& t : clip_->tracks) {
    GameObject* g = t.path.empty() ? &root : root.findChild(t.path);
    if (!g) {
      // Only this track is dropped; the others still bind. An object that appears at the path
      // later is not picked up until a new binding is made.
      if (animAssets().firstTime("clip-path:" + clip_->name + ":" + t.path))
        log::warn("clip \"" + clip_->name + "\" on \"" + root.name() + "\": no object at \"" + t.path + "\"");
      continue;
    }
    // The value at binding time is the origin for relative tracks and the source of components the
    // keys do not give. It is not refreshed later.
    Vec3 base;
    Transform& tr = g->transform();
    switch (t.property) {
      case ClipProperty::Position:
        base = tr.localPosition();
        break;
      case ClipProperty::Rotation:
        base = tr.localEulerAngles();
        break;
      case ClipProperty::Scale:
        base = tr.localScale();
        break;
      case ClipProperty::Float:
        // Adds the component when it is missing so that apply has somewhere to write.
        if (!g->get<AnimatedValues>()) g->add<AnimatedValues>();
        base.x = g->get<AnimatedValues>()->getFloat(t.value);
        break;
      case ClipProperty::Bool:
        if (!g->get<AnimatedValues>()) g->add<AnimatedValues>();
        break;
      case ClipProperty::Active:
        break;
    }
    targets_.push_back({&t, Ref<GameObject>(g), base});
  }
}

// Writes the clip's values at time onto the targets. Below full alpha numbers are mixed with what
// the object holds now, not with the bound value, so the result depends on what was applied
// before. An alpha of 0 or less writes nothing.
void ClipBinding::apply(float time, float alpha) const {
  if (!clip_ || alpha <= 0) return;
  alpha = std::min(alpha, 1.0f);
  for (const Target& tg : targets_) {
    GameObject* g = tg.object.get();
    // The target may have been destroyed since binding.
    if (!g) continue;
    const ClipTrack& t = *tg.track;
    Vec3 v = sampleKeys(t.keys, time);
    // The base is added before the kept components are put back. The other way round, a kept z of
    // 3 would have the base added again and come out as 6.
    if (t.relative) v = tg.base + v;
    if (t.keepXY) v.x = tg.base.x, v.y = tg.base.y;
    if (t.keepZ) v.z = tg.base.z;
    Transform& tr = g->transform();
    switch (t.property) {
      case ClipProperty::Position:
        tr.setLocalPosition(alpha >= 1 ? v : mixValue(tr.localPosition(), v, alpha));
        break;
      case ClipProperty::Scale:
        tr.setLocalScale(alpha >= 1 ? v : mixValue(tr.localScale(), v, alpha));
        break;
      case ClipProperty::Rotation:
        // Each angle is blended the short way; at full alpha the keyed angles are set as they are.
        if (alpha < 1) {
          Vec3 c = tr.localEulerAngles();
          v = {turnTowards(c.x, v.x, alpha), turnTowards(c.y, v.y, alpha), turnTowards(c.z, v.z, alpha)};
        }
        tr.setLocalEulerAngles(v);
        break;
      case ClipProperty::Active:
        // A switch cannot be mixed, so it is written only once this clip has at least half the
        // weight. Bool tracks below do the same.
        if (alpha >= 0.5f) g->setActive(v.x >= 0.5f);
        break;
      case ClipProperty::Float:
        if (auto* av = g->get<AnimatedValues>())
          av->setFloat(t.value, alpha >= 1 ? v.x : mixValue(av->getFloat(t.value), v.x, alpha));
        break;
      case ClipProperty::Bool:
        if (alpha >= 0.5f)
          if (auto* av = g->get<AnimatedValues>()) av->setBool(t.value, v.x >= 0.5f);
        break;
    }
  }
}

// ---------------------------------------------------------------- ClipPlayer

ClipPlayer::ClipPlayer(std::string path, bool playAtStart) : clipPath(std::move(path)), playOnStart(playAtStart) {}

// Copies the settings and shares the clip, but not the binding, the clock or the place in the live
// list: the binding belongs to the other object's targets.
ClipPlayer::ClipPlayer(const ClipPlayer& o)
    : Component(o),
      clipPath(o.clipPath),
      playOnStart(o.playOnStart),
      useUnscaledTime(o.useUnscaledTime),
      speed(o.speed),
      clip_(o.clip_) {}

// The live list holds bare pointers, so a player still listed must take itself out before it goes.
ClipPlayer::~ClipPlayer() {
  if (listed_) liveClipPlayers().remove(this);
}

// The old binding refers to the old clip's tracks, so it goes too. Playback stops until the next
// play.
void ClipPlayer::setClip(std::shared_ptr<const PropertyClip> clip) {
  clip_ = std::move(clip);
  binding_.reset();
  playing_ = false;
}

void ClipPlayer::play() { play(clip_ && clip_->loop); }

void ClipPlayer::play(bool loop) {
  if (!clip_ && !clipPath.empty()) clip_ = animAssets().clip(clipPath);
  if (!clip_ || !hasOwner()) return;
  // The binding is kept between plays, so a relative clip played again starts from the same base
  // values instead of drifting.
  if (!binding_) binding_ = std::make_unique<ClipBinding>(clip_, gameObject());
  loop_ = loop;
  time_ = 0;
  playing_ = true;
  // Marks that no update has run since this start, so events at time 0 are still to come.
  fresh_ = true;
}

void ClipPlayer::update(float dt) {
  if (!started_) {
    started_ = true;
    if (playOnStart) play();
  }
  if (!playing_ || !clip_) return;
  // Keeps the divisions below away from zero for a clip without length.
  const float len = std::max(clip_->length, kMinMotionLength);
  const float prev = fresh_ ? kBeforeStart : time_;
  fresh_ = false;
  // A negative speed holds the clip still; it does not play backwards.
  float now = time_ + std::max(0.0f, dt * speed);
  bool ended = false;
  // A length of 1 with the clock at 0.98 and a step of 0.05 stops at exactly 1, so the final pose
  // is applied before playing ends.
  if (!loop_ && now >= clip_->length) {
    now = clip_->length;
    ended = true;
  }
  time_ = now;
  // An event's receiver may change the clip or destroy this player. The local copy keeps the event
  // list alive while it is being walked.
  auto clip = clip_;
  // The clock of a looping clip runs on without wrapping: at 4.5 with a length of 2 the pose is
  // taken at 0.5, while the events see 2.25 loops.
  binding_->apply(loop_ && clip->length > 0 ? std::fmod(now, clip->length) : now);
  // Cleared before the events go out, so a receiver that calls play again is not overruled.
  if (ended) playing_ = false;
  Ref<GameObject> self(gameObject());
  eventsPassed(clip->events, clip->length, loop_, prev / len, now / len, [&](const AnimEvent& e) {
    // The object is checked for each event, since an earlier one may have destroyed it.
    if (self) deliverAnimEvent(*self, e);
  });
}

void ClipPlayer::onAttach() {
  if (!clip_ && !clipPath.empty()) clip_ = animAssets().clip(clipPath);
}

// listed_ mirrors whether the player is in the live list, so it is added and removed once each.
// The clock and playing_ are left alone.
void ClipPlayer::onActiveChanged(bool active) {
  if (active && !listed_) liveClipPlayers().add(this);
  if (!active && listed_) liveClipPlayers().remove(this);
  listed_ = active;
}

void ClipPlayer::onDetach() {
  if (listed_) liveClipPlayers().remove(this);
  // Stops the destructor from removing the player a second time.
  listed_ = false;
}

}  // namespace eng
