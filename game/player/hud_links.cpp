#include "game/player/hud_links.hpp"

#include "game/player/interface_manager.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

namespace {

PlayerControl* pc() { return PlayerControl::s.get(); }
MainHeroManager* mhm() { return MainHeroManager::s.get(); }

}  // namespace

bool HeroLink::IsKickToEnemy() { return pc() && pc()->IsKickToEnemy(); }

void HeroLink::HoldDown(float dt) {
  if (pc() && !pc()->BlockControl()) pc()->timeWaitSkip -= dt;
}

void HeroLink::LeftDown() {
  if (pc()) pc()->LeftDownMobile();
}
void HeroLink::LeftUp() {
  if (pc()) pc()->LeftUpMobile();
}
void HeroLink::RightDown() {
  if (pc()) pc()->RightDownMobile();
}
void HeroLink::RightUp() {
  if (pc()) pc()->RightUpMobile();
}
void HeroLink::Jump() {
  if (pc() && !InterfaceManager::Paused) pc()->JumpMobile();
}
void HeroLink::ShootDown() {
  if (pc() && !InterfaceManager::Paused) pc()->ShootMobileDown();
}
void HeroLink::ShootUp() {
  if (pc()) pc()->ShootMobileUp();
}
void HeroLink::ChangeWeapon() {
  if (pc() && !InterfaceManager::Paused) pc()->ChangeWeaponMobile();
}
void HeroLink::Reload() {
  if (pc() && !InterfaceManager::Paused) pc()->Reload();
}

// The kick itself is automatic: the controller kicks whatever comes within reach as soon as
// its cycle allows. The button shows the kick on demand (a door, a crate, a lever) under the
// same gate as the automatic one, and takes the cycle's turn so it cannot be hammered; it gives
// no protection from hits, because nothing was kicked. With a target in reach it leaves the
// kick to the cycle, which lands it this frame.
void HeroLink::Kick() {
  auto* p = pc();
  if (!p || InterfaceManager::Paused || p->BlockControl() || p->blockCick || p->DieB) return;
  if (p->CanKick || p->kickWait > 0 || !p->KickB || !p->CanJump) return;
  p->KickB = false;
  p->kickWait = 2;  // the cycle's own length
  p->KickAction();
}

int HeroLink::SessionCash() { return mhm() ? mhm()->SessionCash() : 0; }
int HeroLink::CountAttacks() { return mhm() ? mhm()->CountAttacks : 0; }
void HeroLink::ReturnResorcesOnBase() {
  if (mhm()) mhm()->ReturnResorcesOnBase();
}

unsigned long long HeroLink::OnChangeWeapon(std::function<void(int)> fn) { return PlayerControl::eventChangeWeapon.add(std::move(fn)); }
void HeroLink::OffChangeWeapon(unsigned long long id) { PlayerControl::eventChangeWeapon.remove(id); }
unsigned long long HeroLink::OnShoot(std::function<void(int)> fn) { return MainHeroManager::EShoot.add(std::move(fn)); }
void HeroLink::OffShoot(unsigned long long id) { MainHeroManager::EShoot.remove(id); }

}  // namespace holdout
