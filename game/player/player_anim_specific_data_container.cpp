/*
 * Hands one skeleton's references to the survivor above it when the skeleton starts, and redirects
 * them when it is cloned.
 */
#include "game/player/player_anim_specific_data_container.hpp"

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "game/player/change_weapon_in_mesh.hpp"
#include "game/player/flash_control.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

PlayerAnimSpecificDataContainer::PlayerAnimSpecificDataContainer(const PlayerAnimSpecificDataContainer& o)
    : Behaviour(o), anim(o.anim), blood(o.blood), watchPointEnd(o.watchPointEnd), watchPointStart(o.watchPointStart),
      aimBone(o.aimBone), animShoutGunShoot(o.animShoutGunShoot), animOtherGunShoot(o.animOtherGunShoot),
      shotGunFlash(o.shotGunFlash), otherShotGunFlash(o.otherShotGunFlash), changeWeaponInMesh(o.changeWeaponInMesh) {}

void PlayerAnimSpecificDataContainer::start() {
  MainHeroManager* hero = gameObject().getInParent<MainHeroManager>();
  if (hero) hero->UpdateSkeletonData(*this);
  if (auto* pc = gameObject().getInParent<PlayerControl>()) pc->UpdateSkeletonData(*this);
  // Must come last: it restarts the flashes that UpdateSkeletonData has just stored, and earlier
  // it would reach those of the previous skeleton.
  if (hero) hero->ReInit();
}

// The copy constructor takes over references to the source's objects, and this turns them to the
// clone's own. A new reference member needs a line in both.
void PlayerAnimSpecificDataContainer::remapRefs(const eng::CloneMap& map) {
  map.remap(anim);
  map.remap(blood);
  map.remap(watchPointEnd);
  map.remap(watchPointStart);
  map.remap(aimBone);
  map.remap(animShoutGunShoot);
  map.remap(animOtherGunShoot);
  map.remap(shotGunFlash);
  map.remap(otherShotGunFlash);
  map.remap(changeWeaponInMesh);
}

}  // namespace holdout
