#pragma once
// A muzzle flash that can leave the gun: when the survivor fires standing still (or turns
// round while the bullet flies) it stays where it flashed under the flying root, and comes
// back to the gun once the fire-rate wait is over.
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"

namespace holdout {

class FlashControl final : public eng::Behaviour {
  ENG_COMPONENT(FlashControl)
 public:
  eng::Ref<eng::GameObject> flashPool;  // the first parent, remembered by Initialized()
  eng::Transform* myTransform = nullptr;
  eng::Vec3 MySavePos{};
  eng::Quat MySaveRot{};
  bool isInit = false;
  bool IsBusy = false;

  FlashControl() = default;
  FlashControl(const FlashControl& o);

  void Initialized();
  void ResetPos();
  void ComeBack();
  void OnChangeWeapon(int HandType);

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  eng::ListenerId weaponListener_ = 0;
};

}  // namespace holdout
