/*
 * Keeps the survivor's weapons, ammunition, bullet pools and kick target in step during a level.
 * The slot arrays are filled from the selected hero, and weaponInHand picks the entry that the
 * shooting, damage, flash, animation and panel code works on, so it must be changed before that
 * code runs. A shot goes from MakeShoot through DamageEnemy to a pooled group, while
 * GetBulletDamage works out a hit's damage separately. Listeners bring in kicks, reloads and cash,
 * and the search in update leaves MyEnemy for DamageKick. Flashes and watch points belong to the
 * current skeleton and are replaced through UpdateSkeletonData.
 */
#include "game/player/main_hero_manager.hpp"

#include <algorithm>

#include "engine/anim/anim_assets.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"
#include "game/core/account.hpp"
#include "game/core/core_services.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/hero.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/bullet_control.hpp"
#include "game/player/flash_control.hpp"
#include "game/player/hero_weapon_offsets.hpp"
#include "game/player/player_control.hpp"
#include "game/player/player_links.hpp"

namespace holdout {

using WT = Weapon::WeaponType;

namespace {

// Keeps a stored level inside the per-level tables: a negative level reads the first entry, one
// past the end reads the last.
int levelIndex(int level) { return std::clamp(level, 0, Weapon::kLevels - 1); }

// The callback cannot stop the walk, so the !found test is what keeps the first match. Returns
// null when no object has the name.
eng::GameObject* findBelow(eng::GameObject& root, std::string_view name) {
  eng::GameObject* found = nullptr;
  root.walk([&](eng::GameObject& g) {
    if (!found && g.name() == name) found = &g;
  });
  return found;
}

}  // namespace

// Only settings are copied. Slots, pools and session cash start fresh, and subscribed_ starts
// false, so the copy registers its own listeners instead of holding the ids of the source.
MainHeroManager::MainHeroManager(const MainHeroManager& o)
    : Behaviour(o), BulletsPool(o.BulletsPool), Mask(o.Mask), attackMinimumDistance(o.attackMinimumDistance), random(o.random) {}

// ---- Slots ----

bool MainHeroManager::HasWeapon(int slot) const {
  return slot >= 0 && slot < kSlots && weapon[std::size_t(slot)] != nullptr;
}

// The pointer leads into weaponDB, this manager's own copy of the record, so the next InitWeapon
// overwrites what it points to.
const Weapon* MainHeroManager::WeaponRecord(int slot) const {
  return HasWeapon(slot) ? &weaponDB[std::size_t(slot)] : nullptr;
}

std::vector<BulletType>* MainHeroManager::PoolInHand() {
  const Weapon* rec = WeaponRecord(weaponInHand);
  if (!rec) return nullptr;
  // Slot 1 shoots pistols and nothing else, while a pistol in slot 0 falls through to the default
  // and gets no pool. InitFlashAndBulletStartPos follows the same pairing, so change both
  // together.
  if (weaponInHand == 1) return rec->WeaponTypeE == WT::Pistol ? &PistolBullet : nullptr;
  switch (rec->WeaponTypeE) {
    case WT::Pistol_Automat: return &PPBullet;
    case WT::Automat: return &AutomatBullet;
    case WT::ShotGun_Rifle: return &ShutgunBullet;
    default: return nullptr;
  }
}

FlashControl* MainHeroManager::FlashInHand() const {
  const Weapon* rec = WeaponRecord(weaponInHand);
  if (!rec) return nullptr;
  // Only a shotgun in the main slot has its own flash; the other weapons share otherGunFlash.
  if (weaponInHand == 0 && rec->WeaponTypeE == WT::ShotGun_Rifle) return shotGunFlash.get();
  return otherGunFlash.get();
}

// ---- Lifecycle ----

void MainHeroManager::awake() {
  s = this;
  MyTransform = &transform();
  MyRig = gameObject().get<eng::Body2D>();
  // The shared catalogue comes first and the game manager's copy is the fallback. With neither, DB
  // stays null and InitWeapon empties the slots.
  DB = CoreServices::weapons;
  if (!DB && GM::s) DB = &GM::s->DBWeapon;
  if (!Anim && gameObject().childCount() > 0)
    if (auto* a = gameObject().child(0)->get<eng::Animator>()) Anim = a;
  subscribe();
}

void MainHeroManager::subscribe() {
  // Both awake and onEnable come here. Without the flag a kick would be heard twice and deal its
  // damage twice.
  if (subscribed_) return;
  subscribed_ = true;
  // The listeners capture this, so they must be removed before the object goes; onDisable and
  // onDestroy both see to that.
  kickListener_ = PlayerControl::kickEnemy.add([this](int d) { DamageKick(d); });
  reloadListener_ = PlayerControl::reloadWeapon.add([this](bool r) { ReloadCallBack(r); });
  healthListener_ = AccountData::ChangeHealth.add([this](int c) { ChangeHealthRegister(c); });
  cashListener_ = playerlink::OnEnemyCash([this](int c) { AddCash(c); });
}

void MainHeroManager::unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  PlayerControl::kickEnemy.remove(kickListener_);
  PlayerControl::reloadWeapon.remove(reloadListener_);
  AccountData::ChangeHealth.remove(healthListener_);
  playerlink::OffEnemyCash(cashListener_);
}

void MainHeroManager::onEnable() {
  // Also here, not only on creation: a manager that was switched off and on again must hear
  // kicks and reloads again.
  subscribe();
}

void MainHeroManager::onDisable() { unsubscribe(); }

void MainHeroManager::onDestroy() {
  unsubscribe();
  // Another manager may have put itself into s in its own awake, and that one must stay.
  if (s == this) s.reset();
}

void MainHeroManager::start() {
  // Pools that already hold groups are kept; the search below this object runs only when all four
  // are empty.
  if (PistolBullet.empty() && PPBullet.empty() && ShutgunBullet.empty() && AutomatBullet.empty()) CollectBulletPools();
  if (!BulletsPool)
    if (auto* b = eng::world().find("Bullets")) BulletsPool = b;
  if (!tAmmoCount) tAmmoCount = playerlink::AmmoLabel();
  if (!WeaponImage) WeaponImage = playerlink::WeaponImage();
  if (Mask == 0) {
    // Zombies' bodies only: a kick meets zombies, and a boss in the line would make the survivor
    // kick for nothing and stand shielded from its hits. Named here too, since zombies may
    // arrive after the survivor.
    Mask |= eng::Layers::bit(eng::layers().define("SepEnemy"));
  }
  InitWeapon();
}

void MainHeroManager::update() { FindKickTarget(); }

// ---- Loading ----

void MainHeroManager::InitWeapon() {
  Hero* hero = Hero::selHero;
  for (int i = 0; i < kSlots; ++i) {
    const auto slot = std::size_t(i);
    // With no hero selected both slots stay empty, and the later calls return early on them.
    weapon[slot] = hero ? hero->weapon[slot] : nullptr;
    if (!weapon[slot]) continue;
    const Weapon* rec = DB ? DB->Find(weapon[slot]->weaponIndex) : nullptr;
    if (!rec) {
      eng::log::error("Weapon " + std::to_string(weapon[slot]->ID) + " has no definition; the slot stays empty");
      weapon[slot] = nullptr;
      continue;
    }
    // A copy of the record, so that shooting and damage need no further database search.
    weaponDB[slot] = *rec;
    if (SoundManager::s) SoundManager::s->InitShootSound(i, rec->WeaponFireSoundName);
    weaponLevel[slot] = weapon[slot]->weaponLevel;
    ammo[slot] = WHIDB::GetAmmoFor(*weapon[slot]);
    ammoMagVol[slot] = weapon[slot]->GetAmmoVolume();
    // Must be zero before FillMagazine, which puts the magazine back into the reserve. On a second
    // load the old rounds would otherwise be added to the freshly read stock.
    ammoMag[slot] = 0;
    FillMagazine(slot);
    eng::log::info(" init weponID= " + std::to_string(weapon[slot]->ID));
  }
  // With both slots empty this gives 1, which HasWeapon then refuses like any other empty slot.
  weaponInHand = weapon[0] ? 0 : 1;
  if (PlayerControl::s) PlayerControl::s->SetWeapon(weaponInHand);
}

// Expects UpdateSkeletonData to have run first, since it restarts the flashes stored at that
// moment. The slots are read again too, so the counts come from the stock and not from the running
// magazine.
void MainHeroManager::ReInit() {
  InitWeapon();
  for (auto* f : {shotGunFlash.get(), otherGunFlash.get()})
    if (f) {
      f->isInit = false;
      f->Initialized();
    }
}

// Replaces every skeleton reference at once, including the Anim that awake took from the first
// child, so none is left pointing into the previous skeleton.
void MainHeroManager::UpdateSkeletonData(PlayerAnimSpecificDataContainer& data) {
  auto r = playerlink::ReadSkeleton(data);
  WatchPointEnd = r.watchPointEnd;
  WatchPointStart = r.watchPointStart;
  AimBone = r.aimBone;
  AnimShoutGunShoot = r.animShoutGunShoot;
  AnimOtherGunShoot = r.animOtherGunShoot;
  shotGunFlash = r.shotGunFlash;
  otherGunFlash = r.otherShotGunFlash;
  Anim = r.anim;
}

void MainHeroManager::UpdateSkeletonData() {
  if (auto* data = playerlink::FindSkeleton(gameObject())) UpdateSkeletonData(*data);
}

void MainHeroManager::CollectBulletPools() {
  struct Pool {
    const char* name;
    std::vector<BulletType>* groups;
  };
  for (Pool p : {Pool{"PistolPool", &PistolBullet}, Pool{"AutoPistolPool", &PPBullet}, Pool{"AutomatPool", &AutomatBullet},
                 Pool{"ShoutgunPool", &ShutgunBullet}}) {
    // Emptied even when the pool object is not found, so a repeated call neither doubles groups
    // nor keeps old ones.
    p.groups->clear();
    eng::GameObject* pool = findBelow(gameObject(), p.name);
    if (!pool) continue;
    for (std::size_t i = 0; i < pool->childCount(); ++i) {
      eng::GameObject* go = pool->child(i);
      auto* ctrl = go->get<BulletControl>();
      if (!ctrl || ctrl->isNotHeadShotgunBullet) continue;  // pellets join their lead's group
      BulletType group;
      // The group is built from the lead's ShotgunBullets list, so the lead itself flies only if
      // that list contains it. A lead listing five pellets gives one group of five, and one shot
      // uses it up.
      if (ctrl->isHeadShotgunBullet) {
        for (auto& pellet : ctrl->ShotgunBullets)
          if (pellet) {
            // Object and controller are added in pairs and null pellets are left out of both,
            // because DamageEnemy reads the two lists with the same index.
            group.BulletGO.emplace_back(&pellet->gameObject());
            group.BulletCtrl.push_back(pellet);
          }
      } else {
        group.BulletGO.emplace_back(go);
        group.BulletCtrl.emplace_back(ctrl);
      }
      for (auto& c : group.BulletCtrl) c->RecordRestPose();
      p.groups->push_back(std::move(group));
    }
  }
}

// ---- Switching, shooting, reloading ----

int MainHeroManager::ChangeWeapon() {
  const int other = (weaponInHand + 1) % 2;
  if (!HasWeapon(other)) return -1;
  // The hand changes first: both calls below read weaponInHand to find the new weapon's offsets,
  // icon and counts.
  weaponInHand = other;
  InitFlashAndBulletStartPos();
  SetWeaponPanel();
  return other;
}

void MainHeroManager::MakeShoot() {
  const Weapon* rec = WeaponRecord(weaponInHand);
  if (!rec) return;
  const auto slot = std::size_t(weaponInHand);
  ammoMag[slot] -= 1;
  SetWeaponPanelAmmoCount();
  // The listeners run before reload is tested, so one that sets the flag keeps this shot's bullet
  // from being launched.
  EShoot(ammoMag[slot]);
  if (!reload) {
    const auto lvl = std::size_t(levelIndex(weaponLevel[slot]));
    DamageEnemy(rec->Damage[lvl], rec->CritChance[lvl]);
  }
}

void MainHeroManager::Reload() { Reload(weaponInHand); }

void MainHeroManager::FillMagazine(std::size_t slot) {
  // What is left in the magazine goes back first, so a partial magazine is never lost.
  ammo[slot] += ammoMag[slot];
  // With 20 in reserve, 4 in the magazine and room for 10, the reserve becomes 24, the magazine 10
  // and the reserve 14. With 3 and 2 the magazine gets all 5 and the reserve drops to 0.
  ammoMag[slot] = std::min(ammo[slot], ammoMagVol[slot]);
  ammo[slot] -= ammoMag[slot];
}

void MainHeroManager::Reload(int slotIndex) {
  if (!HasWeapon(slotIndex)) return;
  const auto slot = std::size_t(slotIndex);
  FillMagazine(slot);
  SetWeaponPanelAmmoCount();
}

// type_ is a slot index, not a kind of ammunition. The rounds go to the reserve and reach the
// magazine at the next reload.
void MainHeroManager::AddAmmo(int type_, int value_) {
  if (type_ < 0 || type_ >= kSlots) return;
  ammo[std::size_t(type_)] += value_;
  SetWeaponPanelAmmoCount();
}

// IsBusy tells InitFlashAndBulletStartPos to leave the flash alone while it is away from the gun.
// Without a flying root it stays on the gun and is not marked.
void MainHeroManager::DetachFlash(FlashControl& flash) {
  if (!BulletsPool) return;
  flash.gameObject().setParent(BulletsPool.get(), true);
  flash.IsBusy = true;
}

void MainHeroManager::DamageEnemy(int damage, float critChance) {
  auto* pc = PlayerControl::s.get();
  // The walking direction at the moment of the shot is remembered for FlashFire, which compares it
  // with the later one.
  cacheLeft = pc && pc->GoLeft;
  cacheRight = pc && pc->GoRight;
  std::vector<BulletType>* pool = PoolInHand();
  if (!pool) return;
  // Standing still, the flash leaves the gun at once. Walking, it stays attached until FlashFire
  // sees the survivor turn round.
  if (!cacheLeft && !cacheRight)
    if (FlashControl* flash = FlashInHand()) DetachFlash(*flash);
  for (std::size_t g = 0; g < pool->size(); ++g) {
    BulletType& group = (*pool)[g];
    if (group.IsActive) continue;
    for (std::size_t i = 0; i < group.BulletGO.size(); ++i) {
      eng::GameObject* go = group.BulletGO[i].get();
      if (!go) continue;
      go->setActive(true);
      if (BulletsPool) go->setParent(BulletsPool.get(), true);
      if (i < group.BulletCtrl.size() && group.BulletCtrl[i]) group.BulletCtrl[i]->ChangeParameters(damage, critChance, 1.0f, int(g));
    }
    // Marks the whole group as in flight. Nothing in this class clears the flag again, so the
    // group returns to use only when it is cleared from outside.
    group.IsActive = true;
    return;
  }
}

float MainHeroManager::GetBulletDamage(bool& _crit) {
  _crit = false;
  const Weapon* rec = WeaponRecord(weaponInHand);
  if (!rec) return 0;
  const auto lvl = std::size_t(levelIndex(weaponLevel[std::size_t(weaponInHand)]));
  const float base = float(rec->Damage[lvl]);
  const float r = eng::random().value();
  const float hunting = Hero::selHero ? float(Hero::selHero->hunting) : 0.f;
  // Each point of hunting adds 0.05 to the chance. With a base chance of 0.1 and hunting 2 the
  // limit is 0.2: a roll of 0.15 turns 30 damage into 60, a roll of 0.5 leaves it at 30.
  _crit = r <= rec->CritChance[lvl] + hunting * 0.05f;
  return _crit ? base * 2 : base;
}

void MainHeroManager::GunAnimChoose(bool isUse) {
  const Weapon* rec = WeaponRecord(weaponInHand);
  if (!rec) return;
  // The second slot uses the shared animator whatever its weapon type and also passes on random;
  // the main slot picks the animator by type.
  if (weaponInHand == 1) {
    if (AnimOtherGunShoot) {
      AnimOtherGunShoot->setBool("isShoot", isUse);
      AnimOtherGunShoot->setFloat("Random", random);
    }
    return;
  }
  if (rec->WeaponTypeE == WT::ShotGun_Rifle) {
    if (AnimShoutGunShoot) AnimShoutGunShoot->setBool("isShoot", isUse);
  } else if (rec->WeaponTypeE == WT::Automat || rec->WeaponTypeE == WT::Pistol_Automat) {
    if (AnimOtherGunShoot) AnimOtherGunShoot->setBool("isShoot", isUse);
  }
}

// ---- The HUD's weapon panel ----

void MainHeroManager::SetWeaponPanel() {
  if (auto* img = WeaponImage.get()) {
    const Weapon* rec = WeaponRecord(weaponInHand);
    img->sprite = rec ? eng::findSprite(rec->WeaponIconLevel) : eng::Sprite{};
    img->enabled = rec != nullptr;
  }
  SetWeaponPanelAmmoCount();
}

void MainHeroManager::SetWeaponPanelAmmoCount() {
  auto* label = tAmmoCount.get();
  if (!label) return;
  // The clamp keeps the array index in range even for an odd weaponInHand, for which HasWeapon
  // then gives an empty text. The reserve is written first: 14 in reserve and 10 loaded read
  // "14/10".
  const auto slot = std::size_t(std::clamp(weaponInHand, 0, kSlots - 1));
  label->text = HasWeapon(weaponInHand) ? std::to_string(ammo[slot]) + "/" + std::to_string(ammoMag[slot]) : std::string();
}

// ---- Flash and bullet spawn ----

void MainHeroManager::InitFlashAndBulletStartPos() {
  const Weapon* rec = WeaponRecord(weaponInHand);
  if (!rec) return;
  const int h = Hero::selHero ? Hero::selHero->index : 0;
  using OT = GunOffsets::OffsetType;
  std::vector<BulletType>* pool = nullptr;
  FlashControl* flash = nullptr;
  eng::Vec2 bulletOffset, flashOffset;
  if (weaponInHand == 1) {
    if (rec->WeaponTypeE != WT::Pistol) return;
    pool = &PistolBullet;
    flash = otherGunFlash.get();
    bulletOffset = GunOffsets::GetPistolOffset(h, OT::BulletPos);
    flashOffset = GunOffsets::GetPistolOffset(h, OT::Flash);
  } else if (rec->WeaponTypeE == WT::Pistol_Automat) {
    pool = &PPBullet;
    flash = otherGunFlash.get();
    bulletOffset = GunOffsets::GetPistolAutomatOffset(h, OT::BulletPos, rec->PistolAutomatTypeE);
    flashOffset = GunOffsets::GetPistolAutomatOffset(h, OT::Flash, rec->PistolAutomatTypeE);
  } else if (rec->WeaponTypeE == WT::ShotGun_Rifle) {
    pool = &ShutgunBullet;
    flash = shotGunFlash.get();
    // Shotguns have an offset for the flash alone; no bullet offset is looked up for them.
    flashOffset = GunOffsets::GetShotgunOffset(h);
  } else if (rec->WeaponTypeE == WT::Automat) {
    pool = &AutomatBullet;
    flash = otherGunFlash.get();
    bulletOffset = GunOffsets::GetRifleOffset(h, OT::BulletPos);
    flashOffset = GunOffsets::GetRifleOffset(h, OT::Flash);
  } else {
    return;
  }
  // Weapon and survivor each add a part: a record position of (1.0, 0.2) and an offset of (0.1,
  // -0.1) give (1.1, 0.1).
  const eng::Vec2 b = rec->BulletPos + bulletOffset;
  for (auto& group : *pool) {
    // A group in flight is under the flying root; moving it there would teleport it.
    if (group.IsActive) continue;
    for (auto& c : group.BulletCtrl) {
      if (!c) continue;
      c->transform().setLocalPosition({b.x, b.y, 0});
      // The pose stored by CollectBulletPools is out of date after the move, so it is recorded
      // again at the new muzzle.
      c->RecordRestPose();
    }
  }
  if (flash && !flash->IsBusy) {
    const eng::Vec2 f = rec->FlashPos + flashOffset;
    flash->transform().setLocalPosition({f.x, f.y, 0});
  }
}

void MainHeroManager::FlashFire() {
  auto* pc = PlayerControl::s.get();
  if (!pc || IsFlash) return;
  // Both directions must differ, which means a turn and not a stop. Left to right changes (true,
  // false) into (false, true) and passes; stopping gives (false, false), where GoRight is
  // unchanged.
  if (pc->GoLeft != cacheLeft && pc->GoRight != cacheRight) {
    if (FlashControl* flash = FlashInHand()) DetachFlash(*flash);
    IsFlash = true;
  }
}

// ---- End of level and rewards ----

void MainHeroManager::ReturnResorcesOnBase() {
  for (int i = 0; i < kSlots; ++i) {
    if (!HasWeapon(i)) continue;
    const auto slot = std::size_t(i);
    // Loaded rounds count as unspent: 14 in reserve and 10 in the magazine hand over 24. Progress
    // is saved once, after both slots.
    WHIDB::ReturnResorcesOnBase(weapon[slot]->ammoType, ammo[slot] + ammoMag[slot]);
  }
  CoreServices::SaveProgress();
}

void MainHeroManager::AddCash(int cash) {
  // Keeps the total from before this reward: 25 added to 100 leaves 100 here and 125 in the
  // session.
  _CacheCash = _SessionCash;
  _SessionCash += cash;
}

// ---- Kick ----

void MainHeroManager::FindKickTarget() {
  auto* pc = PlayerControl::s.get();
  // Cleared first, so a zombie that has left the line cannot be hit by a later DamageKick.
  MyEnemy.reset();
  if (WatchPointStart && WatchPointEnd && Mask) {
    const eng::Vec3 me = transform().position();
    float best = 0;
    for (auto& hit : eng::physics().linecastAll(WatchPointStart->transform().position().xy(),
                                                WatchPointEnd->transform().position().xy(), Mask)) {
      if (!hit.collider) continue;
      eng::GameObject& target = hit.collider->gameObject();
      const float d2 = eng::Vec3::sqrDistance(me, target.transform().position());
      // The first hit is taken whatever best holds. After that the nearest to the survivor wins,
      // and squared distances are enough for the comparison.
      if (!MyEnemy || d2 < best) {
        MyEnemy = &target;
        best = d2;
      }
    }
  }
  if (!pc) return;
  if (MyEnemy && !pc->blockCick) {
    const float d = eng::Vec3::distance(transform().position(), MyEnemy->transform().position());
    DistanceToEnemy = d;
    // In reach but unable to jump, CanKick keeps its earlier value; only leaving the reach, losing
    // the target or blockCick clears it.
    if (d <= attackMinimumDistance && pc->CanJump) pc->CanKick = true;
    if (d > attackMinimumDistance) pc->CanKick = false;
  } else {
    pc->CanKick = false;
  }
}

void MainHeroManager::DamageKick(int damage) {
  if (MyEnemy) playerlink::EnemyKick(*MyEnemy, damage);
}

// Casts its own line instead of using MyEnemy, and ends the kick pose only when nothing is on it.
// The controller's animator is preferred to the one stored here.
void MainHeroManager::CheckStopKick() {
  if (!WatchPointStart || !WatchPointEnd) return;
  const auto hit = eng::physics().linecast(WatchPointStart->transform().position().xy(),
                                           WatchPointEnd->transform().position().xy(), Mask);
  if (!hit) {
    auto* pc = PlayerControl::s.get();
    eng::Animator* a = pc && pc->anim ? pc->anim.get() : Anim.get();
    if (a) a->setBool("KickB", false);
  }
}

void MainHeroManager::FlewFlipCheck(eng::Transform& enemy) {
  if (isKickBackCorRunning) return;
  // The position is passed by value, so the routine does not depend on the enemy still existing
  // after its waits.
  startRoutine("DoKickBack", DoKickBack(enemy.position().xy()));
}

eng::Task MainHeroManager::DoKickBack(eng::Vec2 enemyPos) {
  isKickBackCorRunning = true;
  if (PlayerControl::s) PlayerControl::s->blockControl = true;
  // The push points away from the enemy: with the enemy at x 5 and the survivor at 3, FlewDist is
  // -1.5 and the body is pushed by -3. Equal positions also push left.
  FlewDist = enemyPos.x >= transform().position().x ? -1.5f : 1.5f;
  co_await eng::Seconds{0.1f};
  co_await PushBody(MyRig, {2 * FlewDist, 0});
  // The controller is looked up again because it may have gone during the waits. Control stays
  // blocked from before the short delay until the push has ended.
  if (PlayerControl::s) PlayerControl::s->blockControl = false;
  isKickBackCorRunning = false;
}

}  // namespace holdout
