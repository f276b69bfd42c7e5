#pragma once
// The four lifts: the waypoint lift (ElevatorControl) with its one-shot mover
// (ElevatorActivator), the animation-driven lift (ElevatorAnim) and the rope lift
// (ElivatorActivated). Each carries the survivor as a child of its moving part while he rides.
//
// Invariants:
// - A waypoint lift never starts a trip during a trip; it ends every trip exactly at a stop.
// - A waypoint lift with fewer than two stops, no trip time or no platform stays idle (the map
//   checker reports it before anyone plays).
// - A lift that is switched off or goes away sets a riding survivor down first.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "game/frontend/sound_manager.hpp"

namespace eng {
class Animator;
class Collider2D;
class SkeletonRenderer;
class SpriteRenderer;
}  // namespace eng

namespace holdout {

class PlayerControl;
class RideDeck;

class ElevatorControl final : public eng::Behaviour {
  ENG_COMPONENT(ElevatorControl)
 public:
  enum class MoveDirection { Next = 0, Prev = 1 };
  // Heights at which a survivor standing elsewhere calls the lift (see CallToPlayer).
  static constexpr float kCallOffset = 2;
  static constexpr float kCentreReach = 0.2f;
  static constexpr float kReuseWait = 1;
  static constexpr float kSoundSqrDistance = 150;

  // ---- Scene ----
  std::vector<eng::Vec2> elevatorWaypoints;  // in the space of the platform's parent
  int currentWaypointIndex = 0;
  eng::Ref<eng::GameObject> elevatorTransf;  // the platform that moves
  float elevatorTime = 1;
  bool isRope = false;
  std::vector<eng::Ref<eng::GameObject>> ropeTransf;
  bool isAnim = false;
  eng::Ref<eng::SkeletonRenderer> anim;
  std::string animName;
  bool isAnimLoop = false;
  bool isSound = true;
  std::string soundPath = "GameSounds/snowplow";
  float soundPitch = 1;
  bool isLoop = false;
  bool isKick = false;
  std::string activationLayerName = "player";

  // ---- Before the first frame ----
  float timerMultiplier = 1;
  std::vector<float> ropeYOffsets;
  std::vector<eng::Vec2> ropeTopAnchors;
  std::vector<float> ropePPIs;
  eng::Ref<eng::GameObject> playerTransf;  // the survivor's object; its transform is MyPosition
  eng::Ref<eng::Collider2D> col;
  eng::Ref<eng::GameObject> localPosHelper;

  // ---- Run-time ----
  bool isActivated = false;
  MoveDirection currentDir = MoveDirection::Next;
  bool isPlayerJumpedOff = false, isPlayerOnElevator = false;
  bool isEnteredElevator = false;
  float lastTimeUsed = 0;

  // Why the lift cannot run, empty when it can: fewer than two stops, no trip time, no platform.
  std::string Fault() const;
  // The stop's world position, through the marker under the platform's parent.
  eng::Vec2 StopWorld(int index);
  // The stop nearest to a height (strictly nearer wins; none beyond 1000), or -1.
  int NearestStop(float y);
  eng::Task MoveElevator(int destinationWaypoint);
  void UpdateRopes();

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerStay(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  void onDisable() override;

 private:
  eng::Transform* player() const;
  void startTrip(int destination);
  SMSoundPtr tripSound_;
  bool faultReported_ = false;
};

// Releases a waypoint lift the first time the survivor steps onto it, bringing its platform
// from where it stands to a stop first.
class ElevatorActivator final : public eng::Behaviour {
  ENG_COMPONENT(ElevatorActivator)
 public:
  eng::Ref<ElevatorControl> elevatorControl;
  eng::Vec2 destinationPoint{};
  eng::Ref<eng::GameObject> elevatorTransf;
  eng::Ref<eng::GameObject> colGO;
  eng::Vec2 initPos{};
  bool isActivated = false;

  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;

 private:
  eng::Task Move();
};

// A lift moved by its animator: firing the parameter sends it one way, the "isMirror" bool
// says which.
class ElevatorAnim final : public eng::Behaviour {
  ENG_COMPONENT(ElevatorAnim)
 public:
  enum class ParameterType { Boolean = 0, Trigger = 1 };
  enum class AnimStateTypes { Started = 0, Ended = 1 };
  static constexpr float kCentreReach = 0.2f;
  static constexpr float kFinishedAt = 0.7f;

  eng::Ref<eng::Animator> animator;
  ParameterType paramType = ParameterType::Trigger;
  std::string paramName = "Move";
  std::string activationLayerName = "player";
  int activationLayer = -1;
  bool isOnetime = false, isKick = false, isSound = true;
  std::string soundName = "GameSounds/snowplow";
  bool isLoop = false;
  float soundPitch = 1.7f;
  bool isOneWay = false;
  bool isReturning = true;
  eng::Ref<PlayerControl> plCntrl;
  eng::Ref<eng::GameObject> playerTransf;
  bool isRan = false;
  eng::Ref<eng::Collider2D> col;
  bool isActivated = false, isFinished = false;
  bool isMirror = true;

  void ChangePlayerParent(AnimStateTypes animState);

  void start() override;
  void onTriggerStay(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  void onDisable() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  void fire();
  RideDeck deck();
};

// A platform on a rope: stepping on sends it up to UpPoint, stepping off brings it back down;
// the rope's drawn height follows the platform.
class ElivatorActivated final : public eng::Behaviour {
  ENG_COMPONENT(ElivatorActivated)
 public:
  int state = 0;
  float vel = 1;
  bool stayOn = false;
  eng::Ref<eng::Animator> ElevatorAnim;
  eng::Ref<eng::GameObject> Rope;
  eng::Ref<eng::GameObject> Elevator;
  float UpPoint = 0;
  float DownPoint = 0;
  float ropeStartHeight = 0, ropeWidth = 0;
  eng::Ref<eng::SpriteRenderer> ropeRender;

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerStay(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  void onDisable() override;

 private:
  void startSound();
  void setWork(bool on);
  void moveTo(float y);
  eng::Ref<eng::GameObject> rider_;
};

}  // namespace holdout
