/*
 * Keeps a character's skeleton renderers with the order each had when collected, and shifts or
 * restores them together. Init must run first, because ChangeRendOrder does nothing on an empty
 * list.
 */
#include "game/player/sorting_layer_changer_helper.hpp"

#include "engine/anim/skeleton_renderer.hpp"
#include "game/player/change_weapon_in_mesh.hpp"

namespace holdout {

SortingLayerChangerHelper::SortingLayerChangerHelper(const SortingLayerChangerHelper& o)
    : Behaviour(o), rends(o.rends), changeWeapon(o.changeWeapon) {}

void SortingLayerChangerHelper::Init(ChangeWeaponInMesh* _changeWeapon) {
  // A second Init starts afresh and takes the orders of that moment as defaults, including a shift
  // still in force.
  rends.clear();
  gameObject().walk([this](eng::GameObject& go) {
    for (const auto& c : go.components())
      if (auto* r = dynamic_cast<eng::SkeletonRenderer*>(c.get())) rends.push_back({r, r->orderInLayer});
  });
  if (_changeWeapon) changeWeapon = _changeWeapon;
}

void SortingLayerChangerHelper::ChangeRendOrder(int newOrder) {
  if (rends.empty()) return;
  // From defaults 10 and 12, newOrder 50 gives d = 40 and orders 50 and 52.
  const int d = newOrder - rends.front().defaultOrder;
  for (Renderers& r : rends)
    if (r.rends) r.rends->orderInLayer += d;
  refreshWeapon();
}

void SortingLayerChangerHelper::ResetRendOrder() {
  for (Renderers& r : rends)
    if (r.rends) r.rends->orderInLayer = r.defaultOrder;
  refreshWeapon();
}

void SortingLayerChangerHelper::refreshWeapon() {
  ChangeWeaponInMesh* w = changeWeapon.get();
  if (!w) return;
  // The setup pose resets what the slots show, so the weapon must be attached again afterwards.
  if (auto* rig = w->gameObject().get<eng::SkeletonRenderer>(); rig && rig->ready()) rig->skeleton().setSlotsToSetupPose();
  w->ChangeWeapon();
}

void SortingLayerChangerHelper::remapRefs(const eng::CloneMap& map) {
  for (Renderers& r : rends) map.remap(r.rends);
  map.remap(changeWeapon);
}

}  // namespace holdout
