#pragma once
// The second boss: a heavy brute that chases the survivor (at a run after a burst of hits or a
// blow of the crane), strikes in melee and throws a rock at a survivor more than 5 units above
// it; its arena has a crane lever and a platform that gives way under a survivor standing still.
#include <memory>

#include "game/bosses/boss_framework.hpp"

namespace eng {
class SkeletonRenderer;
class SpriteRenderer;
class RendererComponent;
}  // namespace eng

namespace holdout {

class Boss2AI;
class Boss2RockDamage;

class SecondBossFollowState final : public IBossState {
 public:
  explicit SecondBossFollowState(Boss2AI& boss) : bossAI(&boss) {}
  Boss2AI* bossAI;
  BossMovement::Direction prevDir = BossMovement::Direction::Left;
  bool isRun = false;

  void OnTriggerEnter(eng::Collider2D&) override {}
  void OnTriggerExit(eng::Collider2D&) override {}
  void UpdateState() override;
  void OnGettingEnvironmentDamage() override { isRun = true; }
  const char* Name() const override { return "follow"; }
  void ToMeleeAttackState();
  void ToRangeAttackState();
};

class SecondBossMeleeAttackState final : public IBossState {
 public:
  explicit SecondBossMeleeAttackState(Boss2AI& boss) : bossAI(&boss) {}
  Boss2AI* bossAI;

  void OnTriggerEnter(eng::Collider2D&) override {}
  void OnTriggerExit(eng::Collider2D&) override {}
  void UpdateState() override;
  void OnGettingEnvironmentDamage() override { ToFollowPlayerState(); }
  const char* Name() const override { return "melee"; }
  void ToFollowPlayerState();
};

class SecondBossRangeAttackState final : public IBossState {
 public:
  explicit SecondBossRangeAttackState(Boss2AI& boss) : bossAI(&boss) {}
  Boss2AI* bossAI;
  float currentAttackTimer = 0;

  void OnTriggerEnter(eng::Collider2D&) override {}
  void OnTriggerExit(eng::Collider2D&) override {}
  void UpdateState() override;
  void OnGettingEnvironmentDamage() override { ToFollowPlayerState(); }
  const char* Name() const override { return "range"; }
  void ToFollowPlayerState();
  void ToMeleeAttackState();
};

class Boss2AI final : public BossAIBase {
  ENG_COMPONENT(Boss2AI)
 public:
  // How far above the boss the survivor must stand before it throws.
  static constexpr float kRangeHeight = 5;

  eng::Ref<eng::GameObject> rockAcnhors[2];  // [0] facing right, [1] facing left
  eng::Ref<eng::GameObject> rock;
  eng::Ref<eng::GameObject> bossRoomCols;
  std::unique_ptr<SecondBossFollowState> secondBossFollowState;
  std::unique_ptr<SecondBossMeleeAttackState> secondBossMeleeAttackState;
  std::unique_ptr<SecondBossRangeAttackState> secondBossRangeAttackState;
  eng::Transform* rockTransf = nullptr;
  eng::Ref<eng::Body2D> rockRig;
  eng::Ref<Boss2RockDamage> rockDamageSc;

  Boss2AI() = default;
  Boss2AI(const Boss2AI& o);

  void OnChainedAttackComplete() override { DirectScream(); }
  bool ShouldJump() override { return false; }
  std::string GetAnimParamString(AnimParams p) const override;

  void OnCameraChange(eng::GameObject* transf, float timer);
  void DirectScream();
  void ShootRock();
  // The survivor stands more than kRangeHeight above the boss.
  bool PlayerFarAbove() const;

  void start() override;
  void update() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
};

// The thrown rock: one hit per throw, and none once the level is over. Its area meets no
// solid thing, so it breaks by itself: on the survivor, on the ground it falls onto, or at the
// end of its flight at the latest.
class Boss2RockDamage final : public eng::Behaviour {
  ENG_COMPONENT(Boss2RockDamage)
 public:
  // The damage animation's time before the pieces are gone.
  static constexpr float kBreakTime = 0.4f;
  // No throw in the arena flies longer; a rock that met nothing is gone by then.
  static constexpr float kMaxFlight = 5;

  eng::Ref<eng::SkeletonRenderer> anim;
  std::string idleAnim = "idle";
  std::string damageAnim = "damage";
  float damageAmount = 1;
  std::string audioClipName;
  eng::Ref<eng::Collider2D> col;

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void ResetRock();
  // Out of the fight until the next throw.
  void Shatter();

 private:
  double thrownAt_ = 0;
};

// The lever that swings the crane's hook, left and right in turn.
class Boss2Crane final : public eng::Behaviour {
  ENG_COMPONENT(Boss2Crane)
 public:
  eng::Ref<eng::Animator> anim;
  float cooldownTimer = 8;
  bool isLeft = false;
  float lastActivationTime = 0;
  int uses() const { return uses_; }

  void onTriggerEnter(eng::Collider2D& other) override;

 private:
  int uses_ = 0;
};

// Gives way under a survivor who stands still on it.
class FallenPlatformBoss2 final : public eng::Behaviour {
  ENG_COMPONENT(FallenPlatformBoss2)
 public:
  // How long the survivor falls before the fall kills him.
  static constexpr float kFallTime = 0.7f;

  eng::Ref<eng::SkeletonRenderer> anim;
  std::string animName = "collapse";
  eng::Ref<eng::Collider2D> col;
  eng::Ref<eng::RendererComponent> playerRend;
  eng::Ref<eng::Body2D> playerRig;
  bool collapsed() const { return collapsed_; }

  void start() override;
  void onTriggerStay(eng::Collider2D& other) override;

 private:
  bool collapsed_ = false;
};

}  // namespace holdout
