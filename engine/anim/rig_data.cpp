/*
 * Turns the JSON text of a rig into an immutable RigData, and holds the lookups and quad geometry
 * used with it. loadRig hands the text to a single-use RigLoader, which fills one RigData section
 * by section and gives it out only if every section passes. The sections run in a fixed order,
 * because later ones turn names into indices of the lists built before them. A failed step returns
 * false up through its callers, and load then reports the problem and returns null, so no
 * half-built rig gets out.
 */
#include "engine/anim/rig_data.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/anim/anim_assets.hpp"
#include "engine/anim/anim_json.hpp"
#include "engine/core/log.hpp"

namespace eng {

using animjson::Json;
using animjson::quote;
using animjson::Reader;

namespace {

using animjson::kMaxTime;

// A linear scan for an exact match, giving the first index or -1. The readers refuse duplicate
// bone, slot and skin names before adding them, so in a loaded rig the first match of those is the
// only one.
template <class T>
int indexByName(const std::vector<T>& v, std::string_view n) {
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i].name == n) return int(i);
  return -1;
}

// A key without "curve" counts as linear; any other word than the two accepted ones fails the load
// instead of falling back.
bool readCurve(Reader& r, const Json& key, KeyCurve& out, const std::string& where) {
  std::string c = r.string(key, "curve", where, "linear");
  if (c == "linear")
    out = KeyCurve::Linear;
  else if (c == "stepped")
    out = KeyCurve::Stepped;
  else
    return r.fail(where, "\"curve\" must be \"linear\" or \"stepped\"");
  return true;
}

// Reads a list of keys, checking each is an object with a time in order.
template <class V, class ReadValue>
bool readKeys(Reader& r, const Json& list, std::vector<Key<V>>& out, float& maxTime, const std::string& where,
              ReadValue readValue) {
  if (!list.is_array()) return r.fail(where, "keys must be an array");
  // Starts below the smallest allowed time, so a first key at 0 passes the order check.
  float last = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& k = list[i];
    std::string w = where + " key " + std::to_string(i);
    if (!k.is_object()) return r.fail(w, "must be an object");
    Key<V> key;
    key.time = r.ranged(k, "time", 0, 0, kMaxTime, w);
    if (!r.ok()) return false;
    // Equal times are accepted, only a step back fails: times 0, 0.5, 0.5 load, while 0, 0.5, 0.4
    // stop at key 2.
    if (key.time < last) return r.fail(w, "keys must be in time order");
    last = key.time;
    if (!readCurve(r, k, key.curve, w)) return false;
    // The caller's function reads just the value, so time, order and curve are checked in the same
    // way for floats, vectors, names and colours.
    if (!readValue(k, key.value, w)) return false;
    out.push_back(std::move(key));
    // maxTime is shared by all timelines of one animation and only grows; readAnimations takes the
    // default duration from it.
    maxTime = std::max(maxTime, key.time);
  }
  return r.ok();
}

// True if at least one skin has the attachment for this slot. It need not be in the initial skin,
// so a name accepted here can still be missing from the skin in use.
bool hasAttachment(const RigData& rig, int slot, std::string_view name) {
  for (const Skin& s : rig.skins)
    if (s.find(slot, name)) return true;
  return false;
}

// Holds the reader and the rig being built. Errors are recorded in the reader, which is why the
// methods below can read several fields in a row and check ok() once after them.
class RigLoader {
 public:
  RigLoader(std::string_view name) : r_("rig", name) {}

  // Moves rig_ into the result, so a loader serves one load only.
  std::shared_ptr<const RigData> load(std::string_view text) {
    Json doc;
    if (r_.parse(text, doc) && readAll(doc)) return std::make_shared<const RigData>(std::move(rig_));
    r_.report();
    return nullptr;
  }

 private:
  // The order matters: slots look up bones, skins are sized and keyed by slots, checkSlots needs
  // the skins, animations look up bones, slots and attachments, and mixes look up animations. The
  // && chain stops at the first section that fails.
  bool readAll(const Json& doc) {
    rig_.name = r_.name();
    return readBones(doc) && readSlots(doc) && readSkins(doc) && checkSlots() && readAnimations(doc) && readMixes(doc);
  }

  bool readBones(const Json& doc) {
    const Json& bones = r_.array(doc, "bones", "file");
    if (!r_.ok()) return false;
    // Slots must name an existing bone, but a rig with bones and no slots still loads.
    if (bones.empty()) return r_.fail("file", "a rig needs at least one bone");
    for (std::size_t i = 0; i < bones.size(); ++i) {
      const Json& b = bones[i];
      std::string w = "bone " + std::to_string(i);
      if (!b.is_object()) return r_.fail(w, "must be an object");
      BoneData d;
      d.name = r_.name(b, "name", w);
      if (!r_.ok()) return false;
      // From here on messages give the bone's name instead of its index.
      w = "bone " + quote(d.name);
      if (rig_.findBone(d.name) >= 0) return r_.fail(w, "the name is used twice");
      std::string parent = r_.string(b, "parent", w);
      if (!parent.empty()) {
        // The current bone is not in the list yet, so this search sees earlier bones only. That
        // refuses forward references, cycles and a bone that is its own parent, and keeps parents
        // ahead of their children. With no parent named, d.parent stays -1; several such roots are
        // allowed.
        d.parent = rig_.findBone(parent);
        if (d.parent < 0) return r_.fail(w, "parent " + quote(parent) + " is not an earlier bone");
      }
      d.x = r_.number(b, "x", 0, w);
      d.y = r_.number(b, "y", 0, w);
      d.rotation = r_.number(b, "rotation", 0, w);
      d.scaleX = r_.number(b, "scaleX", 1, w);
      d.scaleY = r_.number(b, "scaleY", 1, w);
      d.length = r_.ranged(b, "length", 0, 0, 1e6f, w);
      if (!r_.ok()) return false;
      rig_.bones.push_back(std::move(d));
    }
    return true;
  }

  bool readSlots(const Json& doc) {
    const Json& slots = r_.array(doc, "slots", "file");
    if (!r_.ok()) return false;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const Json& s = slots[i];
      std::string w = "slot " + std::to_string(i);
      if (!s.is_object()) return r_.fail(w, "must be an object");
      SlotData d;
      d.name = r_.name(s, "name", w);
      if (!r_.ok()) return false;
      w = "slot " + quote(d.name);
      if (rig_.findSlot(d.name) >= 0) return r_.fail(w, "the name is used twice");
      std::string bone = r_.name(s, "bone", w);
      if (!r_.ok()) return false;
      d.bone = rig_.findBone(bone);
      if (d.bone < 0) return r_.fail(w, "bone " + quote(bone) + " not found");
      // Only stored here, since the skins are not read yet; checkSlots verifies the name later.
      d.attachment = r_.string(s, "attachment", w);
      d.color = r_.color(s, "color", Color::white(), w);
      if (!r_.ok()) return false;
      rig_.slots.push_back(std::move(d));
    }
    return true;
  }

  // Builds one attachment completely, size and corners included, before handing it out as const.
  // On failure out is left untouched.
  bool readAttachment(const Json& a, const std::string& w, AttachmentPtr& out) {
    if (!a.is_object()) return r_.fail(w, "must be an object");
    auto att = std::make_shared<RegionAttachment>();
    att->region = r_.name(a, "region", w);
    att->x = r_.number(a, "x", 0, w);
    att->y = r_.number(a, "y", 0, w);
    att->rotation = r_.number(a, "rotation", 0, w);
    att->scaleX = r_.number(a, "scaleX", 1, w);
    att->scaleY = r_.number(a, "scaleY", 1, w);
    att->width = r_.ranged(a, "width", 0, 0, 1e6f, w);
    att->height = r_.ranged(a, "height", 0, 0, 1e6f, w);
    att->color = r_.color(a, "color", Color::white(), w);
    if (!r_.ok()) return false;
    // With a sprite source, an unknown region fails the whole rig. Without one, only the region
    // name is kept in the sprite and the load goes on.
    if (hasSpriteSource()) {
      att->sprite = findSprite(att->region);
      if (!att->sprite.valid()) return r_.fail(w, "atlas region " + quote(att->region) + " not found");
    } else {
      att->sprite.name = att->region;
      if (animAssets().firstTime("rig-no-sprite-source"))
        log::warn("rigs load without a sprite source: atlas regions are not checked and draw untextured");
    }
    // Zero, which is also the default, means the sprite's own size. This has to follow the sprite
    // lookup and come before computeCorners, which multiplies by the final width and height.
    if (att->width == 0) att->width = att->sprite.worldSize().x;
    if (att->height == 0) att->height = att->sprite.worldSize().y;
    att->computeCorners();
    out = std::move(att);
    return true;
  }

  bool readSkins(const Json& doc) {
    const Json& skins = r_.array(doc, "skins", "file");
    if (!r_.ok()) return false;
    for (std::size_t i = 0; i < skins.size(); ++i) {
      const Json& s = skins[i];
      std::string w = "skin " + std::to_string(i);
      if (!s.is_object()) return r_.fail(w, "must be an object");
      Skin skin;
      skin.name = r_.name(s, "name", w);
      if (!r_.ok()) return false;
      w = "skin " + quote(skin.name);
      if (rig_.findSkin(skin.name) >= 0) return r_.fail(w, "the name is used twice");
      // One map per slot, empty for slots the skin does not mention. Skin::find relies on this
      // size, and so does the unchecked index used below to store attachments.
      skin.bySlot.resize(rig_.slots.size());
      const Json& atts = r_.object(s, "attachments", w);
      if (!r_.ok()) return false;
      if (atts.is_object()) {
        for (auto it = atts.begin(); it != atts.end(); ++it) {
          int slot = rig_.findSlot(it.key());
          std::string ws = w + ": slot " + quote(it.key());
          if (slot < 0) return r_.fail(ws, "not found");
          if (!it->is_object()) return r_.fail(ws, "must be an object of attachments");
          for (auto a = it->begin(); a != it->end(); ++a) {
            AttachmentPtr att;
            // An empty attachment name means "show nothing" in slots and timelines, so no real
            // attachment may use it.
            if (a.key().empty()) return r_.fail(ws, "an attachment needs a name");
            if (!readAttachment(*a, ws + ": attachment " + quote(a.key()), att)) return false;
            skin.bySlot[std::size_t(slot)][a.key()] = std::move(att);
          }
        }
      }
      rig_.skins.push_back(std::move(skin));
    }
    // The starting skin is the one the file names, else one called "default", else the first in
    // the list. It stays empty only when the rig has no skins.
    std::string initial = r_.string(doc, "skin", "file");
    if (!r_.ok()) return false;
    if (!initial.empty() && rig_.findSkin(initial) < 0) return r_.fail("file", "skin " + quote(initial) + " not found");
    if (initial.empty() && !rig_.skins.empty())
      initial = rig_.findSkin("default") >= 0 ? "default" : rig_.skins.front().name;
    rig_.initialSkin = initial;
    return true;
  }

  // Runs once all skins are in, because a slot's set-up attachment may come from any of them.
  bool checkSlots() {
    for (std::size_t i = 0; i < rig_.slots.size(); ++i) {
      const SlotData& s = rig_.slots[i];
      if (!s.attachment.empty() && !hasAttachment(rig_, int(i), s.attachment))
        return r_.fail("slot " + quote(s.name), "attachment " + quote(s.attachment) + " is in no skin");
    }
    return true;
  }

  // def fills in a component the key leaves out: 0 for translate, 1 for scale. A scale key with
  // only "x": 2 gives (2, 1), leaving the set-up height as it is.
  bool readVec2(const Json& k, Vec2& v, const std::string& w, float def) {
    v.x = r_.number(k, "x", def, w);
    v.y = r_.number(k, "y", def, w);
    return r_.ok();
  }

  // Turns each bone name into its index and gathers that bone's timelines in one BoneTimeline. An
  // unknown timeline name is an error, so a misspelt one is not silently dropped.
  bool readBoneTimelines(const Json& bones, RigAnimation& anim, float& maxTime, const std::string& w) {
    for (auto it = bones.begin(); it != bones.end(); ++it) {
      std::string wb = w + ": bone " + quote(it.key());
      BoneTimeline tl;
      tl.bone = rig_.findBone(it.key());
      if (tl.bone < 0) return r_.fail(wb, "not found");
      if (!it->is_object()) return r_.fail(wb, "must be an object of timelines");
      for (auto t = it->begin(); t != it->end(); ++t) {
        std::string wt = wb + " " + t.key();
        bool ok;
        if (t.key() == "rotate")
          ok = readKeys<float>(r_, *t, tl.rotate, maxTime, wt, [&](const Json& k, float& v, const std::string& kw) {
            v = r_.number(k, "angle", 0, kw);
            return r_.ok();
          });
        else if (t.key() == "translate")
          ok = readKeys<Vec2>(r_, *t, tl.translate, maxTime, wt,
                              [&](const Json& k, Vec2& v, const std::string& kw) { return readVec2(k, v, kw, 0); });
        else if (t.key() == "scale")
          ok = readKeys<Vec2>(r_, *t, tl.scale, maxTime, wt,
                              [&](const Json& k, Vec2& v, const std::string& kw) { return readVec2(k, v, kw, 1); });
        else
          return r_.fail(wt, "unknown timeline (use \"rotate\", \"translate\" or \"scale\")");
        if (!ok) return false;
      }
      anim.bones.push_back(std::move(tl));
    }
    return true;
  }

  bool readSlotTimelines(const Json& slots, RigAnimation& anim, float& maxTime, const std::string& w) {
    for (auto it = slots.begin(); it != slots.end(); ++it) {
      std::string ws = w + ": slot " + quote(it.key());
      SlotTimeline tl;
      tl.slot = rig_.findSlot(it.key());
      if (tl.slot < 0) return r_.fail(ws, "not found");
      if (!it->is_object()) return r_.fail(ws, "must be an object of timelines");
      for (auto t = it->begin(); t != it->end(); ++t) {
        std::string wt = ws + " " + t.key();
        bool ok;
        if (t.key() == "attachment")
          ok = readKeys<std::string>(r_, *t, tl.attachment, maxTime, wt,
                                     [&](const Json& k, std::string& v, const std::string& kw) {
                                       auto n = k.find("name");
                                       // An explicit null leaves the key's name empty, which hides
                                       // the slot from that key on. A name that is given must
                                       // exist for this very slot in some skin.
                                       if (n != k.end() && n->is_null()) return true;
                                       v = r_.string(k, "name", kw);
                                       if (r_.ok() && !v.empty() && !hasAttachment(rig_, tl.slot, v))
                                         return r_.fail(kw, "attachment " + quote(v) + " is in no skin");
                                       return r_.ok();
                                     });
        else if (t.key() == "color")
          ok = readKeys<Color>(r_, *t, tl.color, maxTime, wt, [&](const Json& k, Color& v, const std::string& kw) {
            v = r_.color(k, "color", Color::white(), kw);
            return r_.ok();
          });
        else
          return r_.fail(wt, "unknown timeline (use \"attachment\" or \"color\")");
        if (!ok) return false;
        // Names cannot be blended, and readCurve gives linear when a key has no "curve", so
        // whatever the file says is overridden here. Repeating it after a later timeline of the
        // same slot changes nothing.
        for (auto& k : tl.attachment) k.curve = KeyCurve::Stepped;
      }
      anim.slots.push_back(std::move(tl));
    }
    return true;
  }

  bool readAnimations(const Json& doc) {
    const Json& anims = r_.object(doc, "animations", "file");
    if (!r_.ok()) return false;
    // A rig without animations is valid.
    if (!anims.is_object()) return true;
    for (auto it = anims.begin(); it != anims.end(); ++it) {
      std::string w = "animation " + quote(it.key());
      if (it.key().empty()) return r_.fail("animations", "an animation needs a name");
      if (!it->is_object()) return r_.fail(w, "must be an object");
      RigAnimation anim;
      anim.name = it.key();
      float maxTime = 0;
      const Json& bones = r_.object(*it, "bones", w);
      const Json& slots = r_.object(*it, "slots", w);
      const Json& events = r_.array(*it, "events", w);
      if (!r_.ok()) return false;
      if (bones.is_object() && !readBoneTimelines(bones, anim, maxTime, w)) return false;
      if (slots.is_object() && !readSlotTimelines(slots, anim, maxTime, w)) return false;
      if (!r_.events(events, w + ": ", kMaxTime, anim.events, maxTime)) return false;
      // Read after the timelines and events, since the latest time found is the default. With a
      // last key at 1.5 and no "duration" the animation lasts 1.5; a "duration" of 2 holds the end
      // for another 0.5, and one of 1 fails below.
      anim.duration = r_.ranged(*it, "duration", maxTime, 0, kMaxTime, w);
      if (!r_.ok()) return false;
      if (anim.duration < maxTime) return r_.fail(w, "a key or event lies past \"duration\"");
      rig_.animations.push_back(std::move(anim));
    }
    return true;
  }

  // Stores mixes under index pairs, so the order of rig_.animations must not change afterwards. A
  // pair listed twice keeps the last duration.
  bool readMixes(const Json& doc) {
    rig_.defaultMix = r_.ranged(doc, "defaultMix", 0, 0, 1000, "file");
    const Json& mixes = r_.array(doc, "mixes", "file");
    if (!r_.ok()) return false;
    for (std::size_t i = 0; i < mixes.size(); ++i) {
      const Json& m = mixes[i];
      std::string w = "mix " + std::to_string(i);
      if (!m.is_object()) return r_.fail(w, "must be an object");
      std::string from = r_.name(m, "from", w), to = r_.name(m, "to", w);
      float d = r_.ranged(m, "duration", 0, 0, 1000, w);
      if (!r_.ok()) return false;
      int a = rig_.findAnimation(from), b = rig_.findAnimation(to);
      if (a < 0) return r_.fail(w, "animation " + quote(from) + " not found");
      if (b < 0) return r_.fail(w, "animation " + quote(to) + " not found");
      rig_.mixes[{a, b}] = d;
    }
    return true;
  }

  Reader r_;
  RigData rig_;
};

}  // namespace

// Builds an attachment in code from a sprite the caller already has, without a region lookup. A
// width or height of zero or less takes the sprite's world size.
std::shared_ptr<const RegionAttachment> RegionAttachment::make(const Sprite& sprite, float x, float y, float rotation,
                                                               float width, float height, float scaleX, float scaleY,
                                                               Color color) {
  auto a = std::make_shared<RegionAttachment>();
  a->region = sprite.name;
  a->sprite = sprite;
  a->x = x;
  a->y = y;
  a->rotation = rotation;
  a->scaleX = scaleX;
  a->scaleY = scaleY;
  a->width = width > 0 ? width : sprite.worldSize().x;
  a->height = height > 0 ? height : sprite.worldSize().y;
  a->color = color;
  a->computeCorners();
  return a;
}

// Caches the quad in bone space: size and scale are applied around the pivot, then the rotation,
// then the offset (x, y). Call it again after changing any of these fields, as nothing else
// updates corners. For pivot (0.5, 0.5), size 2 by 1, scale 1, rotation 90 and position (3, 0),
// the first corner starts at (-1, -0.5) and ends at (3.5, -1).
void RegionAttachment::computeCorners() {
  const Vec2 p = sprite.pivot;
  // A negative scale swaps the signs of the two edges, which mirrors the quad while the corners
  // keep their index order.
  const float l = -p.x * width * scaleX, r = (1 - p.x) * width * scaleX;
  const float b = -p.y * height * scaleY, t = (1 - p.y) * height * scaleY;
  const Vec2 local[4] = {{l, b}, {r, b}, {r, t}, {l, t}};
  const float c = std::cos(rotation * kDeg2Rad), s = std::sin(rotation * kDeg2Rad);
  for (int i = 0; i < 4; ++i) corners[i] = {x + local[i].x * c - local[i].y * s, y + local[i].x * s + local[i].y * c};
}

// Null for a slot out of range, -1 included, as well as for a name the skin lacks. The pointer is
// borrowed from the skin's map, so it is good only while something keeps the attachment alive.
const RegionAttachment* Skin::find(int slot, std::string_view n) const {
  if (slot < 0 || std::size_t(slot) >= bySlot.size()) return nullptr;
  const auto& m = bySlot[std::size_t(slot)];
  auto it = m.find(n);
  return it == m.end() ? nullptr : it->second.get();
}

// These return -1 for an unknown name and compare names one by one, so code that runs often should
// keep the index.
int RigData::findBone(std::string_view n) const { return indexByName(bones, n); }
int RigData::findSlot(std::string_view n) const { return indexByName(slots, n); }
int RigData::findSkin(std::string_view n) const { return indexByName(skins, n); }
int RigData::findAnimation(std::string_view n) const { return indexByName(animations, n); }

// The pointer goes into the animations vector and must not outlive the rig.
const RigAnimation* RigData::animation(std::string_view n) const {
  int i = findAnimation(n);
  return i < 0 ? nullptr : &animations[std::size_t(i)];
}

// Pairs have a direction: a mix stored for (0, 1) does not apply to (1, 0), which gets defaultMix
// unless it is listed too. An index of -1 also ends up at defaultMix, since the loader stores
// found animations only.
float RigData::mix(int from, int to) const {
  auto it = mixes.find({from, to});
  return it == mixes.end() ? defaultMix : it->second;
}

std::shared_ptr<const RigData> loadRig(std::string_view text, std::string_view name) {
  return RigLoader(name).load(text);
}

}  // namespace eng
