#pragma once
// A skeletal rig as loaded from content/rigs/*.json: bones, slots, skins of region
// attachments, animations and mix durations. Shared and immutable; every figure that shows
// the rig keeps its own pose in a RigInstance.
//
// Invariants:
// - A bone's parent comes before it, so one pass in order computes every world transform.
// - Slots are listed back to front: the order of the list is the draw order.
// - Every name a rig refers to (bone, slot, attachment, atlas region) was found when it loaded.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/anim/anim_keys.hpp"
#include "engine/core/math.hpp"
#include "engine/render/draw_types.hpp"

namespace eng {

struct BoneData {
  std::string name;
  int parent = -1;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

// A textured quad placed in its bone's space.
struct RegionAttachment {
  std::string region;  // "atlas/region"
  Sprite sprite;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  Color color;
  Vec2 corners[4];  // bone space: bottom-left, bottom-right, top-right, top-left

  // Places the sprite with its pivot at (x, y); width/height 0 take the sprite's world size.
  static std::shared_ptr<const RegionAttachment> make(const Sprite& sprite, float x = 0, float y = 0,
                                                      float rotation = 0, float width = 0, float height = 0,
                                                      float scaleX = 1, float scaleY = 1, Color color = {});
  void computeCorners();
};
using AttachmentPtr = std::shared_ptr<const RegionAttachment>;

struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachment;  // shown in the set-up pose; empty: nothing
  Color color;
};

// Lets maps keyed by std::string be searched with a string_view without a copy.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using AttachmentMap = std::unordered_map<std::string, AttachmentPtr, NameHash, std::equal_to<>>;

struct Skin {
  std::string name;
  std::vector<AttachmentMap> bySlot;  // one map per slot
  const RegionAttachment* find(int slot, std::string_view name) const;
};

struct BoneTimeline {
  int bone = 0;
  std::vector<Key<float>> rotate;    // degrees added to the set-up rotation
  std::vector<Key<Vec2>> translate;  // added to the set-up position
  std::vector<Key<Vec2>> scale;      // multiplies the set-up scale
};

struct SlotTimeline {
  int slot = 0;
  std::vector<Key<std::string>> attachment;  // always stepped; empty name hides the slot
  std::vector<Key<Color>> color;
};

struct RigAnimation {
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
  std::vector<AnimEvent> events;  // sorted by time
};

struct RigData {
  std::string name;  // the file it came from
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Skin> skins;
  std::vector<RigAnimation> animations;
  std::string initialSkin;  // "default" unless the file names another
  float defaultMix = 0;
  std::map<std::pair<int, int>, float> mixes;  // (from, to) animation indices

  int findBone(std::string_view n) const;
  int findSlot(std::string_view n) const;
  int findSkin(std::string_view n) const;
  int findAnimation(std::string_view n) const;
  const RigAnimation* animation(std::string_view n) const;
  float mix(int from, int to) const;
};

// Parses a rig; nullptr (and one error line naming `name` and the problem) when it is bad.
// Region names are looked up through the sprite source (see anim_assets.hpp).
std::shared_ptr<const RigData> loadRig(std::string_view text, std::string_view name);

}  // namespace eng
