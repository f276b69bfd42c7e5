#include "game/player/flash_control.hpp"

#include "game/player/main_hero_manager.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

FlashControl::FlashControl(const FlashControl& o) : Behaviour(o) {}

void FlashControl::awake() {
  myTransform = &transform();
  weaponListener_ = PlayerControl::eventChangeWeapon.add([this](int hand) { OnChangeWeapon(hand); });
}

void FlashControl::onDestroy() { PlayerControl::eventChangeWeapon.remove(weaponListener_); }

void FlashControl::start() {
  // The gun bones take their place in the first frames; the pose is read once they have.
  invoke("Initialized", 0.1f, [this] { Initialized(); });
}

void FlashControl::Initialized() {
  if (isInit) return;
  flashPool = gameObject().parent();
  MySavePos = transform().localPosition();
  MySaveRot = transform().localRotation();
  isInit = true;
}

void FlashControl::ResetPos() {
  isInit = false;
  Initialized();
}

void FlashControl::ComeBack() {
  if (MainHeroManager::s) MainHeroManager::s->GunAnimChoose(false);
  if (flashPool) gameObject().setParent(flashPool.get(), false);
  transform().setLocalPosition(MySavePos);
  transform().setLocalRotation(MySaveRot);
}

void FlashControl::OnChangeWeapon(int) {
  // A flash still hanging under the flying root must come home first, or the gun would adopt
  // the flying root as its flash holder and the flash would never return.
  if (IsBusy) {
    ComeBack();
    IsBusy = false;
  }
  ResetPos();
}

void FlashControl::update() {
  if (IsBusy && PlayerControl::s && PlayerControl::s->Rate <= 0) {
    ComeBack();
    IsBusy = false;
  }
}

}  // namespace holdout
