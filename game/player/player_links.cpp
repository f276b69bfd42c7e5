/*
 * Free functions that reach the HUD through InterfaceManager, zombies through Enemy and bosses
 * through BossHealth, and hand back plain values, pointers or engine references. The HUD getters
 * test the singleton first and answer false or null without it. The damage calls look up the
 * owning behaviour from the object that was hit and return false when there is none. The skeleton
 * calls fit together: FindSkeleton yields the container that ReadSkeleton copies from, and the
 * changeWeaponInMesh reference in that copy is what the weapon sprite calls take.
 */
#include "game/player/player_links.hpp"

#include "engine/anim/anim_assets.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"
#include "game/bosses/boss_framework.hpp"
#include "game/enemies/enemy.hpp"
#include "game/player/change_weapon_in_mesh.hpp"
#include "game/player/hero_skeleton.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/player_anim_specific_data_container.hpp"
#include "game/player/sorting_layer_changer_helper.hpp"

namespace holdout::playerlink {

bool Paused() { return InterfaceManager::Paused; }

// Leaves health untouched when it returns false, so test the result before using the value.
bool HudHealth(float& health) {
  if (!InterfaceManager::s) return false;
  health = InterfaceManager::s->health;
  return true;
}

eng::Button* Arrow(bool left) {
  if (!InterfaceManager::s) return nullptr;
  return left ? InterfaceManager::s->ArrowLeft.get() : InterfaceManager::s->ArrowRight.get();
}

eng::Label* AmmoLabel() { return InterfaceManager::s ? InterfaceManager::s->tAmmoCount.get() : nullptr; }
eng::Image* WeaponImage() { return InterfaceManager::s ? InterfaceManager::s->WeaponImage.get() : nullptr; }

bool EnemyDamageByBullet(eng::GameObject& hitArea, float positionY) {
  Enemy* e = Enemy::Of(hitArea);
  return e && e->DamageByBullet(positionY);
}

// The damage comes straight off Health after the reaction has started. True means a zombie was
// found, not that the kick killed it.
bool EnemyKick(eng::GameObject& target, int damage) {
  Enemy* e = Enemy::Of(target);
  if (!e) return false;
  e->KickDamageAnim();
  e->Health -= float(damage);
  return true;
}

eng::ListenerId OnEnemyCash(std::function<void(int)> fn) { return Enemy::AddCash.add(std::move(fn)); }
// An id of 0 stands for no subscription and is skipped.
void OffEnemyCash(eng::ListenerId id) {
  if (id) Enemy::AddCash.remove(id);
}

// A boss collider without a health behaviour takes nothing and the bullet flies on.
bool BossDamageFromBullet(eng::Collider2D& col, eng::Transform& bullet, eng::Ref<eng::Behaviour>& cache) {
  // The cast fails on an empty cache and on one holding another behaviour; either way the parents
  // are searched and the result is stored. The cache is not compared with col, so a caller must
  // keep it to one boss.
  auto* hp = dynamic_cast<BossHealth*>(cache.get());
  if (!hp) {
    hp = col.gameObject().getInParent<BossHealth>();
    cache = hp;
  }
  return hp && hp->DamageFromBullet(&col, &bullet, 0);
}

eng::GameObject* BuildHeroSkeleton(eng::GameObject& player, int heroIndex) {
  // The qualified name picks the builder in holdout; without it the call would find this function
  // again and recurse without end.
  return &holdout::BuildHeroSkeleton(player, heroIndex);
}

void ShowWeaponSprite(ChangeWeaponInMesh* mesh, const std::string& slot, const std::string& sprite) {
  if (!mesh) return;
  // DeleteWeapon runs while slot and sprite still describe the old weapon, and ChangeWeapon runs
  // once they describe the new one, so the order of these steps matters.
  mesh->DeleteWeapon();
  mesh->slot = slot;
  mesh->sprite = sprite.empty() ? eng::Sprite{} : eng::findSprite(sprite);
  mesh->ChangeWeapon();
}

void ClearWeaponSprite(ChangeWeaponInMesh* mesh) {
  if (mesh) mesh->DeleteWeapon();
}

eng::Ref<SortingLayerChangerHelper> MakeLayerChanger(eng::GameObject& player) {
  return &player.add<SortingLayerChangerHelper>();
}

void InitLayerChanger(SortingLayerChangerHelper& helper) { helper.Init(nullptr); }

// The result is a snapshot: references assigned to the container later do not reach it, so call
// this once the container is filled.
SkeletonRefs ReadSkeleton(PlayerAnimSpecificDataContainer& d) {
  SkeletonRefs r;
  r.anim = d.anim;
  r.blood = d.blood;
  r.changeWeaponInMesh = d.changeWeaponInMesh;
  r.watchPointStart = d.watchPointStart;
  r.watchPointEnd = d.watchPointEnd;
  r.aimBone = d.aimBone;
  r.animShoutGunShoot = d.animShoutGunShoot;
  r.animOtherGunShoot = d.animOtherGunShoot;
  r.shotGunFlash = d.shotGunFlash;
  r.otherShotGunFlash = d.otherShotGunFlash;
  return r;
}

PlayerAnimSpecificDataContainer* FindSkeleton(eng::GameObject& player) {
  return player.getInChildren<PlayerAnimSpecificDataContainer>();
}

}  // namespace holdout::playerlink
