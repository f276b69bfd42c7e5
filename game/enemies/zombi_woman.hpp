#pragma once
// The crying zombie woman of the generator mission: hidden until Run() releases her, she runs
// to the object named "generator", crouches wailing while she is in its area and runs on when
// she leaves it. Her cry sounds once the camera comes within 10 units. She pays her reward
// the moment she dies and is gone 2 s later.
//
// Invariant: from her death on (state 3000 and above) no hit reaches her: no second reward,
// death sound or reset of her removal countdown.
#include "game/enemies/enemy.hpp"

namespace holdout {

class ZombiWoman final : public Enemy {
  ENG_COMPONENT(ZombiWoman)
 public:
  static constexpr int kCash = 15;
  static constexpr float kCryReach = 10;
  static constexpr const char* kCrySound = "GameSounds/Level01/BansheeAgro";

  int state = 0;
  bool trig = false;
  float v0 = 4;  // scene: running speed, signed
  float v = 0;
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::Body2D> rb;
  float timer = 1;

  ZombiWoman() = default;
  ZombiWoman(const ZombiWoman& o) = default;

  void Run();
  void OnKill();
  bool DamageByBullet(float positionY_) override;

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
  void remapRefs(const eng::CloneMap& map) override;

  std::string StateName() const override;

 private:
  void SetAnimState(int s);
};

}  // namespace holdout
