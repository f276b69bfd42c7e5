/*
 * Builds a survivor rig for an interface panel, changes what it holds and reports what it shows.
 * BuildCampFigure creates the skeleton, switches off its world renderer, adds a RigImage for the
 * panel and links the animator, rig and hands to the CampFigure. From then on PutWeapon and
 * RemoveWeapon keep the hands, the two held names and the unarmed idle in step, while SetBool and
 * SetFloat remember WeaponCB and Change before passing values to the animator. The queries read
 * the live rig and give an empty or zero result when their link is missing.
 */
#include "game/camp/camp_figure.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/anim/rig_image.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/player/change_weapon_in_mesh.hpp"
#include "game/player/hero_skeleton.hpp"

namespace holdout {

namespace {
// The rig from the soles to the top of the head, in its own units (metres).
constexpr float kRigHeight = 1.84f;
}  // namespace

// Both slots are emptied first, so at most one holds a weapon afterwards. An unknown slot name or
// missing hands therefore still leaves the figure unarmed.
void CampFigure::PutWeapon(const std::string& slot, const eng::Sprite& sprite) {
  RemoveWeapon();
  ChangeWeaponInMesh* h = hands.get();
  if (!h || (slot != kMainSlot && slot != kPistolSlot)) return;
  h->slot = slot;
  h->sprite = sprite;
  h->ChangeWeapon();
  (slot == kMainSlot ? mainHeld_ : pistolHeld_) = sprite.valid() ? sprite.name : std::string();
  // Clears the unarmed idle that RemoveWeapon has just started. An invalid sprite leaves it
  // running, with the slot's held name empty.
  if (sprite.valid()) emptyHanded(false);
}

// The weapon poses all hold a gun out; with nothing to hold, the arms hang instead.
void CampFigure::emptyHanded(bool on) {
  eng::SkeletonRenderer* r = rig.get();
  if (!r || !r->ready()) return;
  // The check on the current animation keeps a repeated removal from restarting the idle cycle.
  if (on && r->track().current() != hero_rig::kUnarmedIdle) r->setAnimation(hero_rig::kUnarmedIdle, true);
  if (!on) r->track().clear();
}

void CampFigure::RemoveWeapon() {
  mainHeld_.clear();
  pistolHeld_.clear();
  emptyHanded(true);
  ChangeWeaponInMesh* h = hands.get();
  if (!h) return;
  // DeleteWeapon is called once per slot because it works on the slot named just before the call.
  for (const char* slot : {kMainSlot, kPistolSlot}) {
    h->slot = slot;
    h->DeleteWeapon();
  }
}

std::string CampFigure::SlotSprite(const std::string& slot) const {
  return slot == kMainSlot ? mainHeld_ : slot == kPistolSlot ? pistolHeld_ : std::string();
}

void CampFigure::SetBool(const std::string& name, bool v) {
  if (name == "WeaponCB") weaponCB = v;
  if (anim) anim->setBool(name, v);
}

void CampFigure::SetFloat(const std::string& name, float v) {
  if (name == "Change") change = v;
  if (anim) anim->setFloat(name, v);
}

bool CampFigure::ready() const { return rig && rig->ready(); }
std::string CampFigure::rigPath() const { return rig ? rig->rigPath : std::string(); }
std::string CampFigure::skinName() const { return ready() ? std::string(rig->skeleton().skinName()) : std::string(); }
std::string CampFigure::stateName() const { return anim ? std::string(anim->currentState().name()) : std::string(); }
float CampFigure::animFloat(const std::string& name) const { return anim ? anim->getFloat(name) : 0.f; }
bool CampFigure::animBool(const std::string& name) const { return anim && anim->getBool(name); }
bool CampFigure::drawnByWorld() const { return rig && rig->enabled; }

float CampFigure::boneRotation(const std::string& bone) const {
  if (!ready()) return 0;
  const int b = rig->skeleton().findBone(bone);
  return b >= 0 ? rig->skeleton().bone(b).rotation : 0.f;
}

eng::Vec2 CampFigure::bonePosition(const std::string& bone) const {
  if (!ready()) return {};
  const int b = rig->skeleton().findBone(bone);
  return b >= 0 ? rig->skeleton().boneWorldPosition(b) : eng::Vec2{};
}

eng::Rect CampFigure::drawnBounds() const {
  const eng::RigImage* img = rig ? rig->gameObject().get<eng::RigImage>() : nullptr;
  if (!img) return {};
  eng::UiMesh mesh;
  img->populate(mesh, {}, {});
  // The box starts inside out, so a mesh with no vertices leaves x1 below x0 and gives an empty
  // rectangle.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const auto& p : mesh.parts)
    for (const auto& v : p.vertices)
      x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y), x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
  return x1 < x0 ? eng::Rect{} : eng::Rect{x0, y0, x1 - x0, y1 - y0};
}

void CampFigure::remapRefs(const eng::CloneMap& map) {
  map.remap(anim);
  map.remap(rig);
  map.remap(hands);
}

eng::GameObject& BuildCampFigure(eng::World& w, eng::GameObject& parent, int heroIndex, float height) {
  auto& root = w.create("Figure", &parent);
  root.add<eng::RectTransform>().place({0.5f, 0}, {0.5f, 0}, {0, 0}, {height * 0.6f, height});
  auto& fig = root.add<CampFigure>();
  fig.heroIndex = heroIndex;
  fig.height = height;

  // The level's figure, without its player links; the root's pivot is at its soles.
  eng::GameObject& sk = BuildCampHeroSkeleton(root, heroIndex);
  auto* rig = sk.get<eng::SkeletonRenderer>();
  rig->enabled = false;  // drawn by the panel, not by the world's camera
  // Scales the rig to the asked height: the default 230 gives 230 / 1.84 = 125 pixels per rig
  // unit.
  sk.add<eng::RigImage>().pixelsPerUnit = height / kRigHeight;
  fig.rig = rig;
  fig.anim = sk.get<eng::Animator>();
  fig.hands = sk.get<ChangeWeaponInMesh>();
  // Must follow the links above: it reads rig to start the unarmed idle and hands to empty the
  // slots.
  fig.RemoveWeapon();
  // The pose shows in the frame the figure appears, not one frame later.
  if (fig.anim) fig.anim->update(0);
  rig->update(0);
  return root;
}

}  // namespace holdout
