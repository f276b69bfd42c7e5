#pragma once
// The jumping zombie woman: fast, the standard loop with a jump towards a survivor standing
// more than 3 units above her (after 3 s of not seeing him, or at once in a "ZWJumpTrigger"
// area), and a rush strike while she still moves fast.
#include "game/enemies/zombie_loop.hpp"

namespace holdout {

class ZombieWomanController final : public ZombieLoop {
  ENG_COMPONENT(ZombieWomanController)
 public:
  static constexpr int kCash = 35;
  static constexpr float kSpeed = 10;
  static constexpr float kJumpWait = 3;
  static constexpr float kJumpHeight = 3;     // the survivor above her parent by more than this
  static constexpr float kJumpSqrReach = 30;  // and nearer than this (squared)
  static constexpr float kRushSpeed = 3;      // horizontal speed above which a strike is a rush
  // Her own voice as she springs, apart from the men's groans and the crying woman's wail.
  static constexpr const char* kShriek = "Zombie/WomanShriek";

  float jumpForce = 10;  // times the body's mass before the first frame
  float timeBeforeJump = kJumpWait;
  float lastTimeJumped = -1000;

  ZombieWomanController() = default;
  ZombieWomanController(const ZombieWomanController& o) = default;

  void Jump();
  void Attack() override;
  void GoToPlayer() override { Chase(true); }

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider2D& other) override;

 protected:
  void AfterFlew() override;
  void CleanupStep() override;
  bool Striking() const override;
};

}  // namespace holdout
