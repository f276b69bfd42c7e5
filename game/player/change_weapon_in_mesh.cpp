#include "game/player/change_weapon_in_mesh.hpp"

#include "engine/anim/skeleton_renderer.hpp"

namespace holdout {

ChangeWeaponInMesh::ChangeWeaponInMesh(const ChangeWeaponInMesh& o)
    : Behaviour(o), sprite(o.sprite), nullSprite(o.nullSprite), slot(o.slot), skin(o.skin),
      skeletonRenderer(o.skeletonRenderer) {}

void ChangeWeaponInMesh::awake() { ChangeWeapon(); }

void ChangeWeaponInMesh::ChangeWeapon() { show(sprite, true); }

void ChangeWeaponInMesh::DeleteWeapon() { show(nullSprite, false); }

void ChangeWeaponInMesh::show(const eng::Sprite& s, bool checkSkeleton) {
  if (!skeletonRenderer) skeletonRenderer = gameObject().get<eng::SkeletonRenderer>();
  eng::SkeletonRenderer* r = skeletonRenderer.get();
  // A figure still loading (or one whose rig failed) has nothing to hold a gun yet; the
  // clearing path may run on it all the same, since clearing cannot go wrong.
  if (!r || (checkSkeleton && !r->ready())) return;
  eng::RigInstance& sk = r->skeleton();
  if (!sk.ready() || sk.findSlot(slot) < 0) return;
  sk.attachSprite(slot, s);
  attachment = s.valid() ? (s.name.empty() ? std::string("sprite") : s.name) : std::string();
}

void ChangeWeaponInMesh::remapRefs(const eng::CloneMap& map) { map.remap(skeletonRenderer); }

}  // namespace holdout
