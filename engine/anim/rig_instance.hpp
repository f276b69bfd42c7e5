#pragma once
// One figure's pose of a shared rig: bone transforms, the skin, what each slot shows and its
// colour. Animations write the pose; updateWorld() turns it into skeleton-space transforms.
//
// Invariants:
// - Skeleton space is the figure's own: origin at the root's parent, y up, before the
//   object's transform; the horizontal flip is part of it.
// - A slot shows an attachment by name, looked up in this figure's run-time attachments,
//   then the current skin, then the "default" skin; a skin swap keeps the names.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/rig_data.hpp"

namespace eng {

struct BonePose {
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// Skeleton-space transform of a bone: x axis (a, c), y axis (b, d), origin (x, y).
struct BoneWorld {
  float a = 1, b = 0, c = 0, d = 1, x = 0, y = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + b * p.y + x, c * p.x + d * p.y + y}; }
};

class RigInstance {
 public:
  RigInstance() = default;
  explicit RigInstance(std::shared_ptr<const RigData> data);

  bool ready() const { return data_ != nullptr; }
  const RigData& data() const { return *data_; }
  const std::shared_ptr<const RigData>& dataPtr() const { return data_; }

  // Skins, by name or by index into the rig's list.
  int skinCount() const;
  std::string_view skinName(int index) const;
  int skin() const { return skin_; }
  std::string_view skinName() const { return skinName(skin_); }
  bool setSkin(std::string_view name);
  bool setSkin(int index);

  // Slots. Names unknown to the figure are refused (false) and nothing changes.
  int slotCount() const { return int(slots_.size()); }
  int findSlot(std::string_view name) const;
  const std::string& attachmentName(int slot) const;
  const RegionAttachment* attachment(int slot) const {
    return slot >= 0 && slot < slotCount() ? slots_[std::size_t(slot)].attachment : nullptr;
  }
  bool setAttachment(int slot, std::string_view name);  // empty name shows nothing
  bool setAttachment(std::string_view slot, std::string_view name);
  void clearAttachment(int slot) { setAttachment(slot, {}); }
  // A run-time attachment for this figure only, found before any skin's.
  void addAttachment(int slot, const std::string& name, AttachmentPtr a);
  // Builds a region attachment from the sprite (pivot at the bone), adds it under the sprite's
  // name and shows it; an invalid sprite clears the slot. False when the slot is unknown.
  bool attachSprite(std::string_view slot, const Sprite& sprite);
  Color slotColor(int slot) const {
    return slot >= 0 && slot < slotCount() ? slots_[std::size_t(slot)].color : Color{};
  }
  void setSlotColor(int slot, Color c);
  void setSlotAlpha(int slot, float a);
  void setSlotsToSetupPose();

  // Bones.
  int boneCount() const { return int(bones_.size()); }
  int findBone(std::string_view name) const;
  BonePose& bone(int i) { return bones_[std::size_t(i)]; }
  const BonePose& bone(int i) const { return bones_[std::size_t(i)]; }
  const BoneWorld& boneWorld(int i) const { return world_[std::size_t(i)]; }
  Vec2 boneWorldPosition(int i) const { return {world_[std::size_t(i)].x, world_[std::size_t(i)].y}; }
  float boneWorldRotation(int i) const;
  void setBonesToSetupPose();
  void setToSetupPose();

  bool flipX = false;
  Color color;  // tints every slot

  // Poses bones and slots from an animation at a time (seconds); alpha < 1 mixes from the
  // current pose towards it. Attachment keys switch at once whatever the alpha.
  void apply(const RigAnimation& anim, float time, bool loop, float alpha = 1);
  void updateWorld();
  // Skeleton-space bounds of what the slots show, as of the last updateWorld().
  const Rect& localBounds() const { return bounds_; }

 private:
  struct SlotState {
    std::string name;  // attachment shown
    const RegionAttachment* attachment = nullptr;
    Color color;
  };
  const RegionAttachment* resolve(int slot, std::string_view name) const;
  void reresolve();

  std::shared_ptr<const RigData> data_;
  std::vector<BonePose> bones_;
  std::vector<BoneWorld> world_;
  std::vector<SlotState> slots_;
  std::vector<AttachmentMap> runtime_;  // per slot
  int skin_ = -1, defaultSkin_ = -1;
  Rect bounds_;
};

}  // namespace eng
