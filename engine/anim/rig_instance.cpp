/*
 * Holds and poses one figure: setters and animations write bone poses and slot states, and
 * updateWorld then turns them into skeleton-space transforms and bounds, which stay as they were
 * until it runs again. A slot keeps both a name and the attachment resolved for it, so a new skin
 * or run-time attachment has to resolve the slots again. The resolved pointers lead into the
 * shared rig data or into this figure's own run-time maps.
 */
#include "engine/anim/rig_instance.hpp"

#include <cmath>
#include <limits>

namespace eng {

namespace {
const std::string kNone;
// Signed turn in degrees the short way round: from 350 to 10 the difference is -340, which becomes
// +20.
float shortestTurn(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}
}  // namespace

RigInstance::RigInstance(std::shared_ptr<const RigData> data) : data_(std::move(data)) {
  if (!data_) return;
  bones_.resize(data_->bones.size());
  world_.resize(data_->bones.size());
  slots_.resize(data_->slots.size());
  runtime_.resize(data_->slots.size());
  defaultSkin_ = data_->findSkin("default");
  skin_ = data_->findSkin(data_->initialSkin);
  // Needs the slot arrays sized and both skins chosen, because the setup attachments are looked up
  // through them.
  setToSetupPose();
  updateWorld();
}

int RigInstance::skinCount() const { return data_ ? int(data_->skins.size()) : 0; }

std::string_view RigInstance::skinName(int index) const {
  if (!data_ || index < 0 || index >= skinCount()) return {};
  return data_->skins[std::size_t(index)].name;
}

bool RigInstance::setSkin(std::string_view name) { return data_ && setSkin(data_->findSkin(name)); }

bool RigInstance::setSkin(int index) {
  if (!data_ || index < 0 || index >= skinCount()) return false;
  skin_ = index;
  reresolve();
  return true;
}

int RigInstance::findSlot(std::string_view name) const { return data_ ? data_->findSlot(name) : -1; }
int RigInstance::findBone(std::string_view name) const { return data_ ? data_->findBone(name) : -1; }

const std::string& RigInstance::attachmentName(int slot) const {
  return slot >= 0 && slot < slotCount() ? slots_[std::size_t(slot)].name : kNone;
}

const RegionAttachment* RigInstance::resolve(int slot, std::string_view name) const {
  if (name.empty()) return nullptr;
  auto& rt = runtime_[std::size_t(slot)];
  if (auto it = rt.find(name); it != rt.end()) return it->second.get();
  if (skin_ >= 0)
    if (auto* a = data_->skins[std::size_t(skin_)].find(slot, name)) return a;
  if (defaultSkin_ >= 0 && defaultSkin_ != skin_) return data_->skins[std::size_t(defaultSkin_)].find(slot, name);
  return nullptr;
}

// Names stay untouched, so an attachment found nowhere goes blank but comes back once a chosen
// skin has it.
void RigInstance::reresolve() {
  for (int i = 0; i < slotCount(); ++i) slots_[std::size_t(i)].attachment = resolve(i, slots_[std::size_t(i)].name);
}

bool RigInstance::setAttachment(int slot, std::string_view name) {
  if (slot < 0 || slot >= slotCount()) return false;
  auto& s = slots_[std::size_t(slot)];
  // Animations name the same attachment frame after frame. The one shown is kept resolved for
  // its name (a skin change or an added attachment resolves every slot again), so the same
  // name finds the same answer.
  if (s.name == name) return s.attachment || name.empty();
  // Looked up before the slot is written, so a refused name leaves the slot as it was.
  const RegionAttachment* a = resolve(slot, name);
  if (!name.empty() && !a) return false;
  s.name.assign(name.data(), name.size());
  s.attachment = a;
  return true;
}

bool RigInstance::setAttachment(std::string_view slot, std::string_view name) {
  return setAttachment(findSlot(slot), name);
}

void RigInstance::addAttachment(int slot, const std::string& name, AttachmentPtr a) {
  if (slot < 0 || slot >= slotCount() || name.empty() || !a) return;
  runtime_[std::size_t(slot)][name] = std::move(a);
  // Replacing a name can release the attachment a slot points at, so the pointers are refreshed at
  // once.
  reresolve();
}

bool RigInstance::attachSprite(std::string_view slotName, const Sprite& sprite) {
  int slot = findSlot(slotName);
  if (slot < 0) return false;
  if (!sprite.valid()) return setAttachment(slot, {});
  std::string name = sprite.name.empty() ? std::string("sprite") : sprite.name;
  addAttachment(slot, name, RegionAttachment::make(sprite));
  // If the slot already showed this name, addAttachment has switched it to the new sprite, and
  // this call only reports success.
  return setAttachment(slot, name);
}

void RigInstance::setSlotColor(int slot, Color c) {
  if (slot >= 0 && slot < slotCount()) slots_[std::size_t(slot)].color = c;
}

void RigInstance::setSlotAlpha(int slot, float a) {
  if (slot >= 0 && slot < slotCount()) slots_[std::size_t(slot)].color.a = a;
}

void RigInstance::setSlotsToSetupPose() {
  for (int i = 0; i < slotCount(); ++i) {
    const SlotData& d = data_->slots[std::size_t(i)];
    auto& s = slots_[std::size_t(i)];
    s.color = d.color;
    // Unlike setAttachment, this keeps a name that resolves to nothing, so a later skin change can
    // still show it.
    s.name = d.attachment;
    s.attachment = resolve(i, s.name);
  }
}

void RigInstance::setBonesToSetupPose() {
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    const BoneData& d = data_->bones[i];
    bones_[i] = {d.x, d.y, d.rotation, d.scaleX, d.scaleY};
  }
}

void RigInstance::setToSetupPose() {
  if (!data_) return;
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

// The angle of the bone's x axis, mirroring included: an unrotated, unscaled root bone with flipX
// reads 180, not 0.
float RigInstance::boneWorldRotation(int i) const {
  const BoneWorld& w = world_[std::size_t(i)];
  return std::atan2(w.c, w.a) * kRad2Deg;
}

// Bone keys are relative to the setup pose, and bones without a timeline keep the pose they have,
// so the caller resets the bones first when nothing should carry over. Looped time wraps: 5
// seconds into a 2-second animation samples at 1.
void RigInstance::apply(const RigAnimation& anim, float time, bool loop, float alpha) {
  if (!data_ || alpha <= 0) return;
  if (loop && anim.duration > 0)
    time = std::fmod(std::max(time, 0.0f), anim.duration);
  else
    time = std::min(std::max(time, 0.0f), anim.duration);
  const bool full = alpha >= 1;
  for (const BoneTimeline& tl : anim.bones) {
    const BoneData& setup = data_->bones[std::size_t(tl.bone)];
    BonePose& b = bones_[std::size_t(tl.bone)];
    if (!tl.rotate.empty()) {
      float target = setup.rotation + sampleKeys(tl.rotate, time);
      // Mixing takes the short way: from 350 towards 10 at alpha 0.5 gives 360, where a plain mix
      // would swing back to 180.
      b.rotation = full ? target : b.rotation + shortestTurn(b.rotation, target) * alpha;
    }
    if (!tl.translate.empty()) {
      Vec2 t = sampleKeys(tl.translate, time);
      Vec2 target{setup.x + t.x, setup.y + t.y};
      b.x = full ? target.x : mixValue(b.x, target.x, alpha);
      b.y = full ? target.y : mixValue(b.y, target.y, alpha);
    }
    if (!tl.scale.empty()) {
      Vec2 s = sampleKeys(tl.scale, time);
      Vec2 target{setup.scaleX * s.x, setup.scaleY * s.y};
      b.scaleX = full ? target.x : mixValue(b.scaleX, target.x, alpha);
      b.scaleY = full ? target.y : mixValue(b.scaleY, target.y, alpha);
    }
  }
  for (const SlotTimeline& tl : anim.slots) {
    if (!tl.attachment.empty()) setAttachment(tl.slot, sampleKeys(tl.attachment, time));
    if (!tl.color.empty()) {
      auto& s = slots_[std::size_t(tl.slot)];
      Color target = sampleKeys(tl.color, time);
      s.color = full ? target : mixValue(s.color, target, alpha);
    }
  }
}

void RigInstance::updateWorld() {
  if (!data_) return;
  // Flipping negates x at the root's parent, so bones and bounds inherit it.
  const BoneWorld root{flipX ? -1.0f : 1.0f, 0, 0, 1, 0, 0};
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    const BonePose& l = bones_[i];
    const int parent = data_->bones[i].parent;
    // The parent's transform must already be from this pass, so a parent has to come before its
    // children in the rig's list.
    const BoneWorld& p = parent < 0 ? root : world_[std::size_t(parent)];
    const float r = l.rotation * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    const float la = cs * l.scaleX, lb = -sn * l.scaleY, lc = sn * l.scaleX, ld = cs * l.scaleY;
    BoneWorld& w = world_[i];
    w.a = p.a * la + p.b * lc;
    w.b = p.a * lb + p.b * ld;
    w.c = p.c * la + p.d * lc;
    w.d = p.c * lb + p.d * ld;
    w.x = p.a * l.x + p.b * l.y + p.x;
    w.y = p.c * l.x + p.d * l.y + p.y;
  }
  // Starts inside out so the first corner sets all four edges; if no slot shows anything it stays
  // so, and the test at the end gives a default rectangle.
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const RegionAttachment* a = slots_[i].attachment;
    if (!a) continue;
    const BoneWorld& w = world_[std::size_t(data_->slots[i].bone)];
    for (const Vec2& c : a->corners) {
      Vec2 p = w.apply(c);
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  }
  bounds_ = x0 <= x1 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

}  // namespace eng
