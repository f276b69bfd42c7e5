#pragma once
// The third boss: an armed brute on the ground floor of a tall arena. It fires machine-gun
// bursts at a survivor on its own floor, lobs grenades at one on the platforms above, and when
// he camps up there after dodging a volley it walks to an elevator and rides up after him.
//
// Invariants:
// - A burst never uses the last three bullets of its pool, and never a bullet still flying.
// - A grenade is taken from the pool only when it has rested 2 s since its last throw; when
//   none has, the throw is skipped and nothing is lost.
// - Grenades and bullets hurt nobody once the level is decided or the survivor is dead.
#include <memory>
#include <string>
#include <vector>

#include "game/bosses/boss_framework.hpp"
#include "game/enemies/shooting_zombie.hpp"

namespace eng {
class SpriteRenderer;
}  // namespace eng

namespace holdout {

class Boss3AI;
class Boss3Granade;
class Boss3Elevator;
class Boss3Generator;

class ThirdBossFollowState final : public IBossState {
 public:
  explicit ThirdBossFollowState(Boss3AI& boss) : bossAI(&boss) {}
  Boss3AI* bossAI;
  bool isRun = false;
  bool isWalkToGenElevator = false;
  bool isWalkToSecElevator = false;

  void OnTriggerEnter(eng::Collider2D&) override {}
  void OnTriggerExit(eng::Collider2D&) override {}
  void UpdateState() override;
  void OnGettingEnvironmentDamage() override {}
  const char* Name() const override { return "follow"; }
  void ToMeleeAttackState();
  void ToRangeAttackState();
  bool HeadingForElevator() const { return isWalkToGenElevator || isWalkToSecElevator; }
};

class ThirdBossMeleeAttackState final : public IBossState {
 public:
  explicit ThirdBossMeleeAttackState(Boss3AI& boss) : bossAI(&boss) {}
  Boss3AI* bossAI;

  void OnTriggerEnter(eng::Collider2D&) override {}
  void OnTriggerExit(eng::Collider2D&) override {}
  void UpdateState() override;
  void OnGettingEnvironmentDamage() override {}
  const char* Name() const override { return "melee"; }
  void ToFollowPlayerState();
  void ToRangeAttackState();
};

class ThirdBossRangeAttackState final : public IBossState {
 public:
  explicit ThirdBossRangeAttackState(Boss3AI& boss) : bossAI(&boss) {}
  Boss3AI* bossAI;
  float currentAttackTimer = 0;
  bool isShotFired = false;

  void OnTriggerEnter(eng::Collider2D&) override {}
  void OnTriggerExit(eng::Collider2D&) override {}
  void UpdateState() override;
  void OnGettingEnvironmentDamage() override {}
  const char* Name() const override { return "range"; }
  void ToFollowPlayerState();
  void ToMeleeAttackState();
};

// Made with the others but never current: the ride itself is the elevator's business.
class ThirdBossElevatorState final : public IBossState {
 public:
  explicit ThirdBossElevatorState(Boss3AI& boss) : bossAI(&boss) {}
  Boss3AI* bossAI;
  void OnTriggerEnter(eng::Collider2D&) override {}
  void OnTriggerExit(eng::Collider2D&) override {}
  void UpdateState() override {}
  void OnGettingEnvironmentDamage() override {}
  const char* Name() const override { return "elevator"; }
};

class Boss3AI final : public BossAIBase {
  ENG_COMPONENT(Boss3AI)
 public:
  // Above this the survivor is out of the gun's floor and in the grenades' reach.
  static constexpr float kRangeHeight = 5;
  // Bullets at the end of the pool a burst leaves alone.
  static constexpr int kSpareBullets = 3;
  static constexpr double kGranadeRest = 2;
  // Where a grenade at a survivor on the platforms is aimed, above his feet.
  static constexpr float kGranadeAimAbove = 2.25f;

  struct GranadeData {
    eng::Ref<eng::GameObject> granadeGO;
    eng::Transform* granadeTransf = nullptr;
    eng::Ref<eng::Body2D> granadeRig;
    eng::Ref<Boss3Granade> granadeDamageSc;
    double lastTimeUsed = -10.0;
  };

  eng::Ref<eng::GameObject> granadeAcnhors[2];  // [0] facing right, [1] facing left
  std::vector<GranadeData> granades;
  float sqrVisibilityDistance = 100;
  std::unique_ptr<ThirdBossFollowState> thirdBossFollowState;
  std::unique_ptr<ThirdBossMeleeAttackState> thirdBossMeleeAttackState;
  std::unique_ptr<ThirdBossRangeAttackState> thirdBossRangeAttackState;
  std::unique_ptr<ThirdBossElevatorState> thirdBossElevatorState;
  std::vector<ShootingZombie::Bullet> bulletPool;
  std::string machineGunSound = "Bosses/MachineGun";
  eng::Ref<eng::GameObject> machinegunBulletStartPos;
  bool isPlayerDamagedByGranades = false;
  eng::Ref<eng::GameObject> elevatoTransf;
  eng::Ref<Boss3Elevator> elevator;
  eng::Ref<eng::GameObject> secElevatorTransf;
  eng::Ref<Boss3Elevator> secElevator;
  eng::Ref<Boss3Generator> generator;
  eng::Ref<eng::GameObject> bossRoomLimitCols[2];
  bool isPlayerNearGenerator = false;
  bool isPlayerOnFirstPlatform = false;

  Boss3AI() = default;
  Boss3AI(const Boss3AI& o);

  void OnChainedAttackComplete() override { DirectScream(); }
  void JumpCorFinished() override {}
  bool ShouldJump() override { return false; }
  std::string GetAnimParamString(AnimParams p) const override;

  void OnCameraChange(eng::GameObject* transf, float timer);
  void DirectScream();
  void ShootGranade();
  void Shoot();
  static eng::Vec2 GetParableInitialVelocity(eng::Vec2 origin, eng::Vec2 target, float offsetY);

  // dy and dx from the boss to the survivor.
  float PlayerDy() const;
  float PlayerDx() const;
  bool HeadingForElevator() const { return thirdBossFollowState && thirdBossFollowState->HeadingForElevator(); }
  int generatorCharge() const;
  // Bullets fired and grenades thrown so far.
  int shotsFired() const { return shots_; }
  int granadesThrown() const { return throws_; }

  void start() override;
  void update() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  eng::Task FightIntro();
  eng::Task ShootCor();
  bool fightStarting_ = false;
  int shots_ = 0;
  int throws_ = 0;
};

// A thrown grenade: it bursts 2 s after it first lands and hurts a survivor within a unit.
class Boss3Granade final : public eng::Behaviour {
  ENG_COMPONENT(Boss3Granade)
 public:
  static constexpr float kFuse = 2;
  static constexpr float kBlastRadius = 1;
  static constexpr float kLandedDamping = 4;

  float damageAmount = 1;
  std::string audioClipName;
  eng::Ref<eng::Collider2D> col;
  eng::Transform* transf = nullptr;
  eng::Ref<eng::Body2D> rig;
  eng::Ref<eng::SpriteRenderer> rend;
  eng::Ref<Boss3AI> boss3AI;
  std::vector<eng::Collider2D*> hitRes;
  // The blast shown for a moment where it burst.
  eng::Ref<eng::GameObject> blast;

  void start() override;
  void update() override;
  void onDisable() override;
  void onCollisionEnter(const eng::Collision2D& c) override;
  void ResetBullet();
  bool fused() const { return fused_; }

 private:
  void Explode();
  bool fused_ = false;
};

// An area that tells the boss where the survivor camps: by the generator or on the first
// platform.
class Boss3PlayerLocation final : public eng::Behaviour {
  ENG_COMPONENT(Boss3PlayerLocation)
 public:
  bool isGenerator = false;
  eng::Ref<Boss3AI> bossAI;
  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;

 private:
  void Set(eng::Collider2D& other, bool on);
};

}  // namespace holdout
