#pragma once
// What every zombie kind shares: patrol between three step points, the three sight lines,
// chasing, strikes with a rest between them, the kick and the flight back, bullet hits with
// blood placement, head shots and critical hits, the death pose by weapon, the kill reward and
// putting the body away. A derived kind supplies the decision loop that calls these every
// frame and every physics step.
//
// Invariants:
// - StepPoint is always 0, 1 or 2; at most one of CanGoLeft and CanGoRight is set.
// - The kill reward is paid at most once, and only for a zombie whose Health reached 0.
// - A dead zombie takes no further hit: no second death, sound or reward.
// - shootInHead, once set, stays set.
// - The sight lines look for the survivor: a line that misses the survivor's own shapes sees
//   nothing, whatever else stands on the "player" layer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/player/flip.hpp"

namespace eng {
class Animator;
class Body2D;
class Collider2D;
class SkeletonRenderer;
}  // namespace eng

namespace holdout {

class MainHeroManager;
class SortingLayerChangerHelper;

// Where a bullet at height y lands on a body outlined by points from the head downwards.
struct BloodBand {
  bool valid = false;  // false when the points cannot place anything (fewer than two, flat)
  int upper = 0;       // b: the point above the hit (clamped to the bands)
  int lower = 1;       // a: the point below it
  bool head = false;   // the hit lies in the top two bands, or above the first point
  float x = 0;         // on the outline between the two points at that height, before scatter
};
// heights and xs are the points' world coordinates, top first.
BloodBand FindBloodBand(const std::vector<float>& heights, const std::vector<float>& xs, float y);

class Enemy : public eng::Behaviour {
 public:
  static constexpr float ATTACK_REST = 0.8f;
  static constexpr float FLEW_DIST = 2.5f;
  // Squared reach of a zombie's thinking: beyond 15 units it neither looks nor acts.
  static constexpr float kWakeSqrDistance = 225.f;
  static constexpr float kWakeDistance = 15.f;
  // Reach at which the chase turns into strikes (times k), and the height below which a survivor
  // out of sight turns the zombie round.
  static constexpr float kStrikeReach = 1.6f;
  static constexpr float kLowPlayer = -2.5f;
  // Beyond this distance (times k) a strike gives way to the chase again.
  static constexpr float kStrikeBreak = 2.2f;

  // Class-wide bounty event; the hero manager listens. No zombie raises it: the reward goes to
  // the HUD directly.
  static inline eng::Event<int> AddCash;

  // ---- Scene configuration ----
  float damageToPlayer = 0.5f;
  bool isScaled = false;
  float kScale = 1;
  float Health = 10;
  eng::Ref<eng::GameObject> Target;
  eng::Ref<eng::Animator> BloodFrontAnim, BloodBackAnim, BloodInHeadAnim;
  eng::Ref<eng::GameObject> BloodFrontTrans, BloodBackTrans;
  eng::Ref<eng::GameObject> SpawnPoint;
  eng::Ref<eng::GameObject> ShadowEnemy;
  std::vector<eng::Ref<eng::GameObject>> bloodPoints;  // top of the head downwards
  std::vector<float> bloodRadius;                      // one per band
  bool isCanbeKicked = true;
  // A level may fix the look; empty lets the figure keep the skin it was built with, and the
  // creation routine may draw another.
  std::string fixedSkin;
  // The figure's strike clips carry the "DamagePlayer" event: a due hit waits for the swing's
  // strike frame instead of landing on the timer alone. Figure-less zombies strike on the timer.
  bool strikeOnAnimationEvent = false;

  // ---- Taken before the first frame ----
  eng::Ref<eng::GameObject> Player;  // the survivor's object (its transform is the player)
  eng::Transform* MyTransform = nullptr;
  eng::GameObject* MyGo = nullptr;
  eng::Ref<eng::Body2D> MyBody;
  eng::Ref<eng::Animator> Anim;
  eng::Ref<eng::GameObject> WatchPoint, WatchPoint_2, WatchPoint_3;
  eng::Ref<MainHeroManager> MainHero;
  eng::Ref<eng::GameObject> trigger;

  // ---- Run-time state ----
  bool InTrigger = false;
  float waitInTriggerTime = 0;
  int StepPoint = 1;
  int walkWay = 0;
  int CashForMe = 0;
  float MySpeed = 0;
  float WalkTime = 2;
  float StopTime = 3;
  float DistanceToPlayer = 0;
  float FlewDist = 1.5f;
  float SeeTimer = 2.5f;
  float SpeedBoost = 45;
  bool IsWanted = false;
  bool IsSeePlayer = false, IsSeePlayer_2 = false, IsSeePlayer_3 = false;
  bool IsComeToPlayer = false;
  bool IsDie = false;
  bool CanGoLeft = false, CanGoRight = false;
  bool NeedGoToPoint = false;
  bool IsFlew = false;
  bool offAddCash = false;
  bool Stop = false;
  float timeDie = 1;
  float timerToAttack = ATTACK_REST;
  float timerAfterKick = 0;
  bool shootInHead = false;
  Flip MyFlip;  // IsFlipX: facing left
  eng::Vec2 VectorVelosity{};
  std::array<eng::RaycastHit2D, 1> hitResults{};
  int playerLayer = -1;  // the mask of "player"; -1 until computed
  int bulletEaten = 0;
  std::vector<eng::Ref<eng::Collider2D>> cols;
  eng::Ref<SortingLayerChangerHelper> layerChanger;

  Enemy() = default;
  Enemy(const Enemy& o) = default;

  // ---- The decision loop's operations (derived kinds override some) ----
  virtual void GoRight();
  virtual void GoLeft();
  virtual void Wait();
  virtual void ResetTime();
  virtual void Attack();
  virtual void Flew();
  virtual void GoToPlayer();
  virtual void SeePlayer();
  virtual void Die(bool Crit);
  virtual void BackToPoint();
  virtual void DamagePlayer();
  // One bullet hit at world height positionY_; true when the bullet was taken.
  virtual bool DamageByBullet(float positionY_);

  // ---- Shared operations ----
  void RandomWalk();
  void KickDamageAnim();
  void FlewFlipCheck();
  bool StartBlood(float y_);
  void NonDeadDamage();
  void SwitchColliders(bool state);
  void StopAllProcesses();
  void SetWaiting();
  void FaceLeft(bool left);
  // The zombie's draw-order group, made and initialised (no weapon) on first use.
  SortingLayerChangerHelper* LayerChanger();

  // ---- For the driver, tests and other parts ----
  // k: reach distances scale with kScale when isScaled.
  float K() const { return isScaled ? kScale : 1.f; }
  bool AnySight() const { return IsSeePlayer || IsSeePlayer_2 || IsSeePlayer_3; }
  // "asleep", "patrol", "walk", "hunt", "attack", "home", "kicked", "dead", "gone".
  virtual std::string StateName() const;
  // The behaviour class, as the driver's dump names the kind.
  const char* KindName() const { return typeName(); }
  // The Enemy on this object or the nearest one among its parents.
  static Enemy* Of(eng::GameObject& go);

  void awake() override;
  void lateUpdate() override;
  // Animation events of the figure: "DamagePlayer" (the strike frame).
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
  void remapRefs(const eng::CloneMap& map) override;

 protected:
  // Before the first frame of every kind: player, own parts, watch points, the player pair.
  void TakeSceneReferences();
  // The base chase (the standard zombie has its own).
  void BaseGoToPlayer();
  // Squared distance to the player, all three coordinates; infinite without a player.
  float SqrDistanceToPlayerNow() const;
  eng::Vec3 PlayerPosition() const;
  bool AnimBool(const char* name) const;
  void SetAnimBool(const char* name, bool v);
  void SetAnimFloat(const char* name, float v);
  void SetBodyVelocityX(float vx);
  // A standing zombie grips the ground so it does not slide down a slope; a moving one slides
  // freely so that its set speed is the speed it covers.
  void Grip(bool standing);
  // ShootType and timeDie for the weapon in hand; a weapon the table does not name leaves
  // both as they are.
  void DeathByWeapon();
  // The critical mark of a death, the head blood of a critical pistol kill and a shotgun's
  // throw-back.
  void CritDeath(bool crit);
  void PlayDeathSound();
  void PatrolWalk(bool left);
  // The strike frame of a swing: lands the hit the timer has made due.
  virtual void OnStrikeFrame();
  // The figure is swinging (the standard "isAttack"; the jumping woman's rush counts too).
  virtual bool Striking() const { return AnimBool("isAttack"); }
  // A hit whose rest has run out, on a living survivor, during a swing.
  bool StrikeDue() const;
  // Steps 2 to 5 of a hit: the knock-back count, the damage, the log line, the rest.
  void LandStrike();

 private:
  eng::Task SetSkin(eng::Ref<eng::SkeletonRenderer> rig);
  eng::Ref<eng::Collider2D> bodyCollider_;
  bool gripping_ = false;
  void PlaceBloodOrder();
};

}  // namespace holdout
