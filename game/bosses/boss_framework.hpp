#pragma once
// What every boss shares: the state-object contract, walking and the scripted jump, health
// with its bar and blood, damage from bullets and from the arena, hits on the survivor with
// the push-back, death, and the small arena behaviours that find the scene's boss.
//
// Invariants:
// - A level holds at most one boss; the small behaviours find it once and otherwise take it
//   from the "Boss" collider that touches them.
// - A dead boss takes no damage, pays nothing and never raises its death twice.
// - The jump switches the "player"/"Boss" pair off only while it runs: every way out of it
//   (finished, stopped, the boss destroyed) switches the pair back on and the body dynamic.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace eng {
class Animator;
class Body2D;
class Collider2D;
class Image;
class SkeletonRenderer;
}  // namespace eng

namespace holdout {

class BossAIBase;
class BossHealth;
class PlayerControl;

namespace boss_layers {
// "Boss" is the body; "BossHit" the area bullets meet (and nothing else), so that arena
// triggers hear one collider of the boss, not two.
int Boss();
int BossHit();
int Player();
// Names the layers and sets their pairs; safe to call again.
void Ensure();
// The survivor and the boss meet again; a level starts with it, whatever an earlier level
// left behind.
void ResetPlayerPair();
bool PlayerPairCollides();
}  // namespace boss_layers

class IBossState {
 public:
  virtual ~IBossState() = default;
  virtual void OnTriggerEnter(eng::Collider2D& col) = 0;
  virtual void OnTriggerExit(eng::Collider2D& col) = 0;
  virtual void UpdateState() = 0;
  // The environment-damage reaction animation has ended.
  virtual void OnGettingEnvironmentDamage() = 0;
  virtual const char* Name() const = 0;
};

// The points of one jump route, in order.
using JumpPoints = std::vector<eng::Vec3>;

class BossMovement final : public eng::Behaviour {
  ENG_COMPONENT(BossMovement)
 public:
  // 0 is used by callers to keep the current facing.
  enum class Direction { Left = -1, Keep = 0, Right = 1 };
  // How long the jump waits for the airborne animation before it moves on without it.
  static constexpr float kJump2Timeout = 2;

  eng::Ref<BossAIBase> bossAIBase;
  float maxSpeed = 5;
  float accel = 2;
  float meleeAtackDistance = 2;
  float sqrMeleeAtackDistance = 4;
  bool isMovementAllowed = true;
  bool isJumpCorRunning = false;
  eng::Vec2 velocity{};
  float drag = 1;


  void AddHorizontalMovement(Direction dir, bool isRun);
  void CancelMovement();
  void DoJump(const JumpPoints& points);
  // Ends a running jump at its next frame (the boss died in the air).
  void StopJump() { isJumpCorRunning = false; }
  // How many times a jump gave up waiting for its airborne animation.
  int jump2Timeouts() const { return jump2Timeouts_; }

  void start() override;
  void onDisable() override;
  void onDestroy() override;
  void remapRefs(const eng::CloneMap& map) override { map.remap(bossAIBase); }

 private:
  eng::Task Jump(JumpPoints points);
  void RestoreAfterJump();
  eng::Body2D* body() const;
  int jump2Timeouts_ = 0;
  bool pairOff_ = false;
  bool destroying_ = false;
};

// The bar over the boss fight.
class BossHealthbar final : public eng::Behaviour {
  ENG_COMPONENT(BossHealthbar)
 public:
  eng::Ref<eng::Image> healthBarImg;
  eng::Ref<eng::Image> flashingImg;
  eng::Ref<eng::GameObject> delimetr;
  // Opacity over the flash's normalised time, as (time, opacity) points in time order.
  std::vector<eng::Vec2> flashingCurve{{0, 0}, {0.25f, 0.9f}, {1, 0}};
  float flashingTime = 0.2f;
  float flashingTimeMult = 5;

  void start() override;
  // The bar is copied from its template; its parts must be the copy's own.
  void remapRefs(const eng::CloneMap& map) override;
  void SetHealthbarVal(float val);
  float Evaluate(float t) const;

 private:
  eng::Task Flash();
};

class BossHealth final : public eng::Behaviour {
  ENG_COMPONENT(BossHealth)
 public:
  eng::Ref<eng::SkeletonRenderer> bloodAnim;
  // Raised once when health reaches 0; the scene connects it to the boss's OnBossDead.
  eng::Event<> OnBossDead;
  float bloodScale = 1;
  eng::Ref<eng::GameObject> barTemplate;
  eng::Ref<eng::GameObject> pauseButGO;
  eng::Ref<BossHealthbar> healthbar;
  float initHP = 0;
  eng::Ref<eng::GameObject> hpBarGO;
  float health = 1500;
  bool isDead = false;
  double lastChainedShotTime = 0;
  double lastShotTime = 0;
  int chainedShotCount = 0;
  eng::Ref<BossAIBase> bossAIbase;
  bool isHpBarInitilized = false;


  // One bullet hit; customDamage 0 takes the survivor's current bullet damage. True when the
  // bullet is spent on the boss.
  bool DamageFromBullet(eng::Collider2D* target, eng::Transform* bulletTransf, float customDamage);
  void DecreaseHealth(float amount);
  bool GetDeadStatus() const { return isDead; }
  void InitHealthbar();
  // health / initHP within [0, 1]; a full bar when initHP is not above 0.
  float Fraction() const;
  eng::Vec3 GetNearestBonePos(eng::Vec2 bulletPos) const;

  void start() override;
  // A copy is a boss of its own: its blood, bar template and brain are the copy's, it has no
  // bar on the HUD yet, and only what its builder wires listens for its death.
  void remapRefs(const eng::CloneMap& map) override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  bool loggedBadInit_ = false;
};

class BossAIBase : public eng::Behaviour {
 public:
  enum class AnimParams { Walk = 0, WalkSpeed, Jump, Death, MeleeAttack, RangeAttack, Agr, DamageByEnvironment };
  using Direction = BossMovement::Direction;

  eng::Ref<eng::SkeletonRenderer> skeletonUtils;
  eng::Ref<eng::Animator> anim;
  eng::Ref<BossMovement> bossMovement;
  float meleeAttackCooldown = 2;
  float screamAttackCooldown = 25;
  eng::Ref<eng::GameObject> roomCenterPoint;
  int chainedShotsCount = 5;
  double chainedShotTimer = 7.0;
  float enviromentDamage = 300;
  eng::Ref<eng::GameObject> playerTransf;
  eng::Ref<eng::Body2D> playerRig;
  eng::Ref<PlayerControl> plCntrl;
  eng::Ref<eng::Body2D> thisRig;
  eng::Transform* thisTransf = nullptr;
  float meleeTimer = 0;
  IBossState* currentState = nullptr;
  eng::Ref<BossHealth> health;
  bool isFightInitilized = false;
  std::vector<int> bossBones;
  int reward = 0;
  bool isBackStab = false;

  BossAIBase() = default;
  BossAIBase(const BossAIBase& o);

  virtual void OnChainedAttackComplete() {}
  virtual void JumpCorFinished() {}
  virtual bool ShouldJump() { return false; }
  virtual std::string GetAnimParamString(AnimParams p) const;
  static std::string BaseAnimParamString(AnimParams p);

  void OnGettingEnvironmentDamage(eng::Vec2 otherColPos);
  void OnGettingEnvironmentDamageAnimEnded();
  void DealDamageToPlayer(float amount);
  void DealMeleeDamageToPlayer(float amount);
  void OnBossDead();
  void Init();
  void SwitchRendDir(Direction dir);
  Direction GetCurrentDir() const;
  void ChangeCurrentState(IBossState* state) { currentState = state; }
  IBossState* GetCurrentState() const { return currentState; }
  void BossDeadAnimCheck();
  // The death animation has played to its end and the corpse lies still.
  void CorpseFrozen() { corpseFrozen_ = true; }

  // The level-end page waits for the fall to be seen: until the death animation ends and a
  // short beat after it, and never longer than kDeathShowMax, whatever the figure does.
  static constexpr float kDeathShowMax = 3;
  static constexpr float kDeathBeat = 0.5f;

  // Animator helpers by abstract parameter.
  void SetTrigger(AnimParams p);
  bool AnimStateIs(std::string_view name) const;
  bool NextAnimStateIs(std::string_view name) const;
  eng::Vec3 PlayerPosition() const;
  float SqrDistanceToPlayer() const;
  // How near its melee strike reaches, squared: its movement's distance, 2 m without one.
  float SqrMeleeReach() const;
  // Strikes once its melee cooldown has run out and starts the cooldown again; true if it struck.
  bool MeleeWhenReady();

  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;

 protected:
  // The frame update every boss runs.
  void CommonUpdate();
  // The fight starts once, however often the arena's trigger is entered: the boss faces left,
  // the music stops, the boss's cry plays, and the intro routine runs: 2 s, the intro trigger,
  // its animation state played through, the fight music, the follow state, the bar. False
  // when it had already started (or the boss is dead).
  bool BeginFight(const char* cry, AnimParams introTrigger, std::string introState, IBossState* follow);
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  eng::Task InitilizeFight(AnimParams introTrigger, IBossState* follow);
  eng::Task PlayerStepBack();
  eng::Task ShowDeathThenEndLevel();
  bool fightStarting_ = false;
  bool corpseFrozen_ = false;
  std::string introState_;
  bool CanHurtPlayer() const;
};

// A hazard's area that hurts the boss, at most once a second.
class DealDamageToBoss final : public eng::Behaviour {
  ENG_COMPONENT(DealDamageToBoss)
 public:
  eng::Ref<BossAIBase> bossAI;
  float lastDamageTime = -1;
  void start() override;
  void onEnable() override;
  void onTriggerEnter(eng::Collider2D& other) override;
};

// An arena area that sends the boss along a route of points when it walks in facing its way.
class BossJumpTrigger final : public eng::Behaviour {
  ENG_COMPONENT(BossJumpTrigger)
 public:
  std::vector<eng::Ref<eng::GameObject>> jumpPoints;
  eng::Event<const JumpPoints&> OnJump;
  BossMovement::Direction triggerLocation = BossMovement::Direction::Right;
  eng::Ref<BossAIBase> bossAI;
  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;
};

// A friendly turret's bullet that hurts the boss.
class AllyBulletControl final : public eng::Behaviour {
  ENG_COMPONENT(AllyBulletControl)
 public:
  eng::Ref<BossHealth> bossHp;
  eng::Ref<BossAIBase> boss3AI;
  bool isBoss3 = true;
  float damage = 1;
  float direction = 1;
  float speed = 15;
  eng::Ref<eng::Animator> anim;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void BackToPool();
};

// On the boss's animated figure: the names its animation events call.
class BossAnimationEventTriggers final : public eng::Behaviour {
  ENG_COMPONENT(BossAnimationEventTriggers)
 public:
  eng::Ref<BossAIBase> bossAI;
  void start() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
  void OnDeadAnimEnded();
};

// The scene's boss, or the one that owns this collider's object.
BossAIBase* FindBoss(eng::Collider2D* from = nullptr);

}  // namespace holdout
