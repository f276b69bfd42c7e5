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
  // The burst shown for a moment where the bullet struck (not when it just runs out).
  eng::Ref<eng::GameObject> impact;
  eng::Transform* thisTransf = nullptr;
  int layer = -1;  // "player"

  EnemyBulletControll() = default;
  EnemyBulletControll(const EnemyBulletControll& o)
      : Behaviour(o), damage(o.damage), direction(o.direction), speed(o.speed), impact(o.impact) {}

  void BackToPool();

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void remapRefs(const eng::CloneMap& map) override { map.remap(impact); }

 private:
  void Struck();
};

// Hides its object a moment after it is shown (a bullet's impact burst).
class BriefFlash final : public eng::Behaviour {
  ENG_COMPONENT(BriefFlash)
 public:
  float seconds = 0.12f;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace holdout
