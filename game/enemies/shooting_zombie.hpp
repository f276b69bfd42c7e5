#pragma once
// The shooting zombie: it never chases. While it sees the survivor and is on screen it stands
// and fires a pooled bullet every 2 s (the first at least 2 s after it came into view); out of
// sight it patrols or walks home like the others.
//
// Invariants: off screen it never fires; a shot with the whole pool in flight, an empty pool
// or no muzzle is skipped and tried again after another attackTimer.
#include <string>
#include <vector>

#include "game/enemies/zombie_loop.hpp"

namespace holdout {

class EnemyBulletControll;

class ShootingZombie final : public ZombieLoop {
  ENG_COMPONENT(ShootingZombie)
 public:
  static constexpr int kCash = 35;
  static constexpr float kSpeed = 1;

  struct Bullet {
    eng::Ref<eng::GameObject> transf;
    eng::Ref<EnemyBulletControll> enemyBulletCntrl;
    eng::Ref<eng::GameObject> bulletGO;
  };
  std::vector<Bullet> bulletPool;
  eng::Ref<eng::GameObject> bulletStartPos;
  float attackTimer = 2;
  std::string shotSoundLoc = "Zombie/ShooterShot";
  double lastAttackTime = 0;
  bool isSeenByCamera = false;

  ShootingZombie() = default;
  ShootingZombie(const ShootingZombie& o) = default;

  // The attack clip's "Shoot" event: one bullet from the pool.
  void Shoot();
  void Attack() override;
  void Flew() override;

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onBecameVisible() override;
  void onBecameInvisible() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
  void remapRefs(const eng::CloneMap& map) override;
  std::string StateName() const override;

  int shotsFired() const { return shots_; }

 private:
  int shots_ = 0;
};

}  // namespace holdout
