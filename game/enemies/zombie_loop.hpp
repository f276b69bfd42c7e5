#pragma once
// The standard zombie's decision loop, in steps a kind can keep, bend or replace. Every frame
// it looks for the survivor within 15 units; every physics step it sleeps beyond them, and
// otherwise flies back when kicked, holds still when told, strikes, chases, walks home after a
// hunt or patrols, then sets its walking velocity; a dead zombie (or one whose survivor died,
// or whose level ended) clears itself up instead.
//
// The kinds differ in a few steps each: the tramp lets a hold-still order keep its patrol
// direction and end the step, the jumping woman counts towards a jump after the flight, the
// shield zombie strikes on a timer of its own. Those are the rules and hooks below.
#include "game/enemies/enemy.hpp"

namespace holdout {

class ZombieLoop : public Enemy {
 public:
  float blockFlip = 0;  // seconds a turn caused by a low player stays blocked
  float sqrDistanceToPlayer = 0;

  ZombieLoop() = default;
  ZombieLoop(const ZombieLoop& o) = default;

  void update() override;
  void fixedUpdate() override;

 protected:
  // How a hold-still order and a low survivor bend the loop.
  struct LoopRules {
    // The standard zombie forgets its patrol direction and pending step when told to hold
    // still; the tramp keeps both.
    bool holdClearsWalk = true;
    // The tramp neither walks home nor takes a velocity in a step it holds still.
    bool holdEndsPatrolStep = false;
  };
  LoopRules rules;

  // The first frame's set-up every kind shares: references, a patrol draw, reward and speed.
  void StartAs(int cash, float speed);
  // Step 1: beyond 15 units nothing happens. True when the zombie sleeps this step.
  bool Asleep();
  // Step 2: alive, survivor alive, level going on.
  bool Thinking() const;
  // Steps 2.1 to 2.6.
  void DecisionStep();
  // The chase of the standard zombie; turnBlock false turns on a low survivor every step.
  void Chase(bool turnBlock, bool turnOnLow = true);

  // After the flight, before everything else the step does (the jumping woman's countdown).
  virtual void AfterFlew() {}
  // Within reach while hunting; the standard zombie strikes while it sees the survivor and
  // gives up the hunt when it does not.
  virtual void StrikeStep();
  // Step 3, while not yet put away.
  virtual void CleanupStep() { StopAllProcesses(); }

 private:
  bool asleep_ = false;
};

}  // namespace holdout
