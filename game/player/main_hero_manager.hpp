#pragma once
// The survivor's two weapon slots in a level (slot 0 the main weapon, slot 1 the pistol): they
// come from the selected survivor and the stock at level start, keep their magazine and
// reserve, launch pooled bullets, answer the damage of every hit, place the muzzle flashes and
// bullet spawns per survivor, fill the HUD's weapon panel and give the unspent rounds back to
// the stock when the level is won. It also finds the kick target and runs the knock-back.
//
// Invariants:
// - Every lookup by slot checks the slot: an empty slot is skipped at load, refused as a
//   switch target, shows no sprite and an empty panel, and never shoots or reloads.
// - No object is made while shooting: a shot takes the first free group of its pool, or none.
// - A reload refills the slot that started it, even if the survivor switched meanwhile.
#include <array>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/layers.hpp"
#include "game/core/item_catalogue.hpp"
#include "game/core/item_stock.hpp"

namespace eng {
class Animator;
class Body2D;
class Image;
class Label;
}  // namespace eng

namespace holdout {

class BulletControl;
class FlashControl;
class PlayerAnimSpecificDataContainer;

// One group of a bullet pool: one bullet, or the pellets of one shotgun shot.
struct BulletType {
  bool IsActive = false;
  std::vector<eng::Ref<eng::GameObject>> BulletGO;
  std::vector<eng::Ref<BulletControl>> BulletCtrl;
};

class MainHeroManager final : public eng::Behaviour {
  ENG_COMPONENT(MainHeroManager)
 public:
  static constexpr int kSlots = 2;
  static inline eng::Ref<MainHeroManager> s;
  // The magazine of the weapon in hand after a shot.
  static inline eng::Event<int> EShoot;

  // ---- Weapon slots ----
  std::array<WareHouseItemPtr, kSlots> weapon{};
  std::array<Weapon, kSlots> weaponDB{};
  std::array<int, kSlots> weaponLevel{};
  std::array<int, kSlots> ammo{};
  std::array<int, kSlots> ammoMag{};
  std::array<int, kSlots> ammoMagVol{};
  int weaponInHand = 0;
  bool reload = false;

  // ---- Bullet pools ----
  std::vector<BulletType> PistolBullet;
  std::vector<BulletType> PPBullet;
  std::vector<BulletType> ShutgunBullet;
  std::vector<BulletType> AutomatBullet;

  // ---- Scene references ----
  eng::Ref<eng::GameObject> BulletsPool;
  eng::Ref<eng::Label> tAmmoCount;    // taken from InterfaceManager::s when the scene gave none
  eng::Ref<eng::Image> WeaponImage;   // likewise
  eng::LayerMask Mask = 0;            // kick target layers
  float attackMinimumDistance = 1.1f;
  const WeaponDataBase* DB = nullptr;
  eng::Transform* MyTransform = nullptr;
  eng::Ref<eng::Body2D> MyRig;

  // ---- From the active skeleton ----
  eng::Ref<eng::GameObject> WatchPointStart, WatchPointEnd;
  eng::Ref<eng::GameObject> AimBone;
  eng::Ref<eng::Animator> AnimShoutGunShoot, AnimOtherGunShoot;
  eng::Ref<FlashControl> shotGunFlash, otherGunFlash;
  eng::Ref<eng::Animator> Anim;

  // ---- Other state ----
  bool IsFlash = false;
  bool cacheLeft = false, cacheRight = false;
  float random = 0;
  int CountAttacks = 0;
  bool StopFlew = false;
  // Kick target search (written every frame).
  eng::Ref<eng::GameObject> MyEnemy;
  float DistanceToEnemy = 0;
  float FlewDist = 0;
  bool isKickBackCorRunning = false;

  int SessionCash() const { return _SessionCash; }
  void SessionCash(int v) { _SessionCash = v; }
  int CacheCash() const { return _CacheCash; }
  void CacheCash(int v) { _CacheCash = v; }

  MainHeroManager() = default;
  MainHeroManager(const MainHeroManager& o);

  // ---- Operations ----
  void InitWeapon();
  void ReInit();
  void UpdateSkeletonData(PlayerAnimSpecificDataContainer& data);
  void UpdateSkeletonData();
  // The slot now in hand, or -1 when the other slot is empty.
  int ChangeWeapon();
  void MakeShoot();
  // Refills the magazine of the weapon in hand.
  void Reload();
  // Refills the magazine of that slot; nothing for an empty or unknown slot.
  void Reload(int slot);
  void AddAmmo(int type_, int value_);
  float GetBulletDamage(bool& _crit);
  void GunAnimChoose(bool isUse);
  void SetWeaponPanel();
  void SetWeaponPanelAmmoCount();
  void InitFlashAndBulletStartPos();
  void FlashFire();
  void ReturnResorcesOnBase();
  void AddCash(int cash);
  void ReloadCallBack(bool result) { reload = result; }
  void ChangeHealthRegister(int) {}
  void DamageKick(int damage);
  void CheckStopKick();
  // Starts the knock-back away from that enemy unless one is running.
  void FlewFlipCheck(eng::Transform& enemy);

  // ---- For the controller, the bullets and the dump ----
  bool HasWeapon(int slot) const;
  // The record of the weapon in that slot, or null for an empty or unknown slot.
  const Weapon* WeaponRecord(int slot) const;
  // The pool the weapon in hand shoots from, or null.
  std::vector<BulletType>* PoolInHand();
  // Finds the four pools ("PistolPool", "AutoPistolPool", "AutomatPool", "ShoutgunPool")
  // below this object and fills the arrays from their children, recording every bullet's
  // rest pose.
  void CollectBulletPools();
  // The kick target search of one frame.
  void FindKickTarget();

  void awake() override;
  void start() override;
  void onEnable() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void DamageEnemy(int damage, float critChance);
  void FillMagazine(std::size_t slot);
  void DetachFlash(FlashControl& flash);
  FlashControl* FlashInHand() const;
  void subscribe();
  void unsubscribe();
  eng::Task DoKickBack(eng::Vec2 enemyPos);

  int _SessionCash = 0;
  int _CacheCash = 0;
  eng::ListenerId kickListener_ = 0, reloadListener_ = 0, cashListener_ = 0, healthListener_ = 0;
  bool subscribed_ = false;
};

}  // namespace holdout
