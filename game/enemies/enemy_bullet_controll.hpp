#pragma once
// A shooting zombie's bullet: shown (fired) it leaves the muzzle, flies straight along x for at
// most 1 s and goes back to its pool on the survivor's hit area or on a solid collider that
// does not let bullets through. Trigger areas and "IgnoreBullets" colliders it passes.
#include "engine/core/object.hpp"

namespace eng {
class Animator;
}

namespace holdout {

class EnemyBulletControll final : public eng::Behaviour {
  ENG_COMPONENT(EnemyBulletControll)
 public:
  static constexpr float kLife = 1;

  float damage = 1;
  float direction = 1;  // +1 right, -1 left
  float speed = 15;
  eng::Ref<eng::Animator> anim;
  eng::Transform* thisTransf = nullptr;
  int layer = -1;  // "player"

  EnemyBulletControll() = default;
  EnemyBulletControll(const EnemyBulletControll& o)
      : Behaviour(o), damage(o.damage), direction(o.direction), speed(o.speed) {}

  void BackToPool();

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onTriggerEnter(eng::Collider2D& other) override;
};

}  // namespace holdout
