#pragma once
// The first boss: a hulk that follows the survivor across the floors of its arena, strikes in
// melee, screams, jumps between floors along the arena's routes and answers every gas hit and
// every burst of gunfire with a scream.
#include <memory>

#include "game/bosses/boss_framework.hpp"

namespace holdout {

class BossAI;

class BossFollowPlayerState final : public IBossState {
 public:
  explicit BossFollowPlayerState(BossAI& boss) : bossAI(&boss) {}
  BossAI* bossAI;
  BossMovement::Direction prevDir = BossMovement::Direction::Left;
  bool isReachPointOfNonReturn = false;

  void OnTriggerEnter(eng::Collider2D& col) override;
  void OnTriggerExit(eng::Collider2D&) override {}
  void UpdateState() override;
  void OnGettingEnvironmentDamage() override;
  const char* Name() const override { return "follow"; }
  // The way to walk this frame, from where the survivor and the arena centre are.
  BossMovement::Direction ChooseDirection() const;
  void ToMeleeAttackState();
  void ToRangeAttackState();
};

class BossMeleeAtackState final : public IBossState {
 public:
  explicit BossMeleeAtackState(BossAI& boss) : bossAI(&boss) {}
  BossAI* bossAI;

  void OnTriggerEnter(eng::Collider2D&) override {}
  void OnTriggerExit(eng::Collider2D&) override {}
  void UpdateState() override;
  void OnGettingEnvironmentDamage() override;
  const char* Name() const override { return "melee"; }
  void ToFollowPlayerState();
  void ToRangeAttackState();
};

class BossScreamAttackState final : public IBossState {
 public:
  explicit BossScreamAttackState(BossAI& boss) : bossAI(&boss) {}
  BossAI* bossAI;
  bool isForcedScream = false;
  float currentAttackTimer = 0;

  void OnTriggerEnter(eng::Collider2D&) override {}
  void OnTriggerExit(eng::Collider2D&) override {}
  void UpdateState() override;
  void OnGettingEnvironmentDamage() override;
  const char* Name() const override { return "scream"; }
  void ToFollowPlayerState();
  void ToMeleeAttackState();
};

class BossAI final : public BossAIBase {
  ENG_COMPONENT(BossAI)
 public:
  bool isPlayerNearValve = false;
  std::unique_ptr<BossFollowPlayerState> bossFolowState;
  std::unique_ptr<BossMeleeAtackState> bossMeleeState;
  std::unique_ptr<BossScreamAttackState> bossScreamState;

  BossAI() = default;
  BossAI(const BossAI& o) : BossAIBase(o) {}

  void OnChainedAttackComplete() override { DirectScream(); }
  void JumpCorFinished() override;
  bool ShouldJump() override;

  // Connected to the arena's camera trigger; starts the fight. Both arguments are unused.
  void OnCameraChange(eng::GameObject* transf, float timer);
  void DirectScream();

  void start() override;
  void update() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
};

// The boss has committed to a jump route: it keeps walking that way until it jumps.
class BossReachJumpRoutineTrigger final : public eng::Behaviour {
  ENG_COMPONENT(BossReachJumpRoutineTrigger)
 public:
  BossMovement::Direction dir = BossMovement::Direction::Right;
  eng::Ref<BossAI> bossAI;
  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;
};

// The survivor stands by the valves.
class BossScreamPlayerTrigger final : public eng::Behaviour {
  ENG_COMPONENT(BossScreamPlayerTrigger)
 public:
  eng::Ref<BossAI> bossAI;
  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;

 private:
  int inside_ = 0;
};

}  // namespace holdout
