#pragma once
// The shield zombie: heavy and slow, it walks, hunts and strikes on a timer of its own, cannot
// be kicked, and answers gunfire with a charge: after bulletsToRun bullets it runs at the
// survivor behind its raised shield until the survivor, a wall or more than 2 s off screen
// stops it, slamming the survivor with the shield on contact. Its companion area
// (ZombieTankTrigger) makes it charge or retreat by the way the survivor leaves that area.
//
// Invariants: kicks never reach it; a charge's end resets bulletEaten; place 3 goes to the
// task panel once, when the dead zombie is put away, and never for a living one.
#include <array>
#include <string>

#include "game/enemies/zombie_loop.hpp"

namespace holdout {

class ZombieTank final : public ZombieLoop {
  ENG_COMPONENT(ZombieTank)
 public:
  static constexpr int kCash = 250;
  static constexpr float kSpeed = 2;
  static constexpr float kStrikeReachTank = 2.5f;
  static constexpr float kStrikeStepBack = 5;
  static constexpr float kShieldStepBack = 30;
  static constexpr int kPlace = 3;

  int bulletsToRun = 5;
  float runSpeed = 5;
  std::array<eng::RaycastHit2D, 5> sensorHits{};
  bool isObstacleOnTheWay = false;
  float timeBetweenAttack = 1.5f;
  float betweenAttackTimer = 0;
  bool isRunning = false;
  eng::Ref<eng::GameObject> shieldCol;
  bool isPlayerHitTrigger = false;
  float retreatPosX = 0;
  eng::Ref<eng::Body2D> playerRig;
  float runStartTime = -1000;

  ZombieTank() { rules = {.holdClearsWalk = false, .holdEndsPatrolStep = true}; }
  ZombieTank(const ZombieTank& o) = default;

  // The strike and the shield slam, raised by the figure's clips.
  void DamagePlayer() override;
  void DamagePlayerFromShield();
  void Attack() override;
  void GoToPlayer() override { Chase(false, false); }
  eng::Task PlayerStepBack(float amount);

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onBecameInvisible() override;
  void onDisable() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
  void remapRefs(const eng::CloneMap& map) override;
  std::string StateName() const override;

  bool placeReported() const { return reported_; }
  // What ended the last charge: "survivor", "obstacle", "off screen"; empty before any.
  const std::string& lastChargeEnd() const { return chargeEnd_; }

 protected:
  void StrikeStep() override;

 private:
  void Sensor();
  bool InChargeState() const;
  // Steps 1 to 3 of both hits; false when the survivor is out of reach.
  bool HitInReach(bool clearsStrike);
  bool reported_ = false;
  std::string chargeEnd_;
};

class ZombieTankTrigger final : public eng::Behaviour {
  ENG_COMPONENT(ZombieTankTrigger)
 public:
  static constexpr float kRetreat = 15;
  eng::Ref<ZombieTank> zombieTank;
  void onTriggerExit(eng::Collider2D& other) override;
  void remapRefs(const eng::CloneMap& map) override { map.remap(zombieTank); }
};

}  // namespace holdout
