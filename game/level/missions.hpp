#pragma once
// The story levels' radio missions. Each is a per-frame state machine over integer states with
// gaps (0, 1000, 1100, ... 10000 finished, 100000 stopped at the exit) that learns where the
// survivor is from numbered places posted to the task panel, talks to the player through its
// radio and pays its reward into the level's money.
//
// Invariants:
// - A mission's reward is paid once; its end and the level's end run once.
// - Once the level has ended or the survivor is dead a mission only stops the survivor at the
//   exit: no offer, tick or payment happens any more.
// - A mission whose scene links are missing says so once in the log and stays idle.
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "game/enemies/mission_state_source.hpp"

namespace holdout {

class TaskPanel;
class PlayerControl;
class CameraScript;
class TurnOnGeneratorTrigger;

// A trigger area that reports its place number to the task panel when the survivor's hit area
// ("ToZombie") enters it, and every physics step while it stays when isContinues is set.
class MTPlayer final : public eng::Behaviour {
  ENG_COMPONENT(MTPlayer)
 public:
  int trigNumber = 0;
  bool isContinues = false;
  int debI = 0;

  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerStay(eng::Collider2D& other) override;
};

// What every mission shares: its state, its reward, the radio call's steps.
class MissionBase : public eng::Behaviour, public MissionStateSource {
 public:
  static constexpr int kFinished = 10000;
  static constexpr int kStopped = 100000;
  static constexpr float kStatusClearDelay = 5;

  int state = 0;
  double timer = 0;
  int reward = 500;
  // The number of the level whose radio lines a mission speaks ("09": "Task09_1", "Status09_1"),
  // so a later street can give the same kind of job in its own words; empty keeps the
  // mission's own.
  std::string lines;

  bool rewardPaid() const { return paid_; }
  int MissionState() const override { return state; }
  virtual const char* missionName() const = 0;

 protected:
  // The panel and the survivor, or null (after one log line) when the level lacks them.
  TaskPanel* panel();
  PlayerControl* player();
  bool ready();
  bool place(int n);  // place n reached this frame (the report is consumed)
  bool grounded();
  float playerX();
  double clock() const;
  bool levelOver();
  // The closing OK: coins, the panel hidden, the reward paid (once) and the clearing timed.
  void payReward(int amount);
  // State 5000: both status lines cleared once the timer ran out.
  void clearStatusWhenDue();
  void offer(const std::string& line1, const std::string& line2, bool selectOrOk);
  // A status line of the task panel, in the mission's lines.
  void status(int n, const std::string& key, bool done, bool visible);
  // `key` ("Task01_2") in the words of the level `lines` names.
  std::string said(const std::string& key) const;
  // The radio's first call, the same in every mission: state 0 waits for the survivor at
  // `radioPlace`; the radio then rings with the reward shown while he stays near it, and falls
  // silent (back to 0) when he walks away. A mission that rings a frame after the place
  // (`ringLate`) passes through 1000 and rings in 1100, else it rings in 1000. True on the frame
  // he taps it: the radio is off again and the mission goes on to its offer.
  bool radioCall(int radioPlace, bool near, bool ringLate);
  // A ringing radio: silent and back to `idle` when he walks away; true when he taps it.
  bool answered(bool near, int idle);
  // The call back once the job is done, the same in the missions that have one: state 4000 waits
  // for him at `radioPlace` and rings, 4100 waits for his tap (silent, back to 4000, when he walks
  // off), 4200 ticks the second status line and offers `doneTask` with its OK, 4300 pays on the
  // OK, 5000 clears the lines when due. False in any other state, which is the mission's own.
  bool reportBack(int radioPlace, bool near, const std::string& doneStatus, const std::string& doneTask);
  // Place `exitPlace` ends the level with the survivor running on; place `stopPlace` stops him.
  bool endAtExit(int exitPlace, int stopPlace);
  void missing(const std::string& what);

 private:
  bool paid_ = false;
  bool complained_ = false;
};

// Level01: the generator and the crying woman, and the camera that sinks over the crane yard.
class Mission01 final : public MissionBase {
  ENG_COMPONENT(Mission01)
 public:
  static constexpr float kRadioRadius = 5;
  float barPositionX = 0;
  float cranX0 = 0, cranX1 = 0, cranY = 0, cranVY = 1;
  eng::Ref<TurnOnGeneratorTrigger> sTurnOnGeneratorTrigger;
  eng::Ref<eng::GameObject> zombiWoman;
  eng::Ref<CameraScript> sCameraScript;
  // The camera's own vertical offset, where it comes back to outside the crane yard.
  float restOffset = 0;

  const char* missionName() const override { return "Mission01"; }
  void start() override;
  void update() override;

 private:
  void stateMachine();
  void crane();
};

// Level02: the supply container near the camp, then the tunnel gate.
class Mission02 final : public MissionBase {
  ENG_COMPONENT(Mission02)
 public:
  static constexpr float kRadioRadius = 10;
  static constexpr float kGateView = 4;
  static inline const eng::Vec3 kWinkieAtTunnel{-11.22f, -19.22f, 0};
  float campPositionX = 0;
  eng::Vec2 camOffset{};
  float timer2 = 0;
  bool tonnelIsOpen = false;
  eng::Ref<eng::GameObject> oWinkie, oBlockTonnel, animTonnel;
  // Where the marker moves for the way to the tunnel; the map may set its own.
  eng::Vec3 winkieAtTunnel = kWinkieAtTunnel;

  const char* missionName() const override { return "Mission02"; }
  void start() override;
  void update() override;

 private:
  void stateMachine();
  void gateView();
  void openContainer(bool kicked);
};

// Level04: a paid passage; the sniper above the street shoots while it is unpaid.
class Mission04 final : public MissionBase {
  ENG_COMPONENT(Mission04)
 public:
  eng::Ref<eng::GameObject> triggerTransf;
  float distance = 6;
  // The sniper of this street holds fire once the passage is paid.
  bool sniperActive() const { return state == 0 || state == 1000; }

  const char* missionName() const override { return "Mission04"; }
  void update() override;

 private:
  void stateMachine();
  void enablePay(bool on);
};

// The lift level: the hydraulic lift comes down, the armoured zombie must die.
class Mission05 final : public MissionBase {
  ENG_COMPONENT(Mission05)
 public:
  static constexpr float kRadioRadius = 10;
  static constexpr float kLiftDelay = 3.5f;
  float campPositionX = 0;
  eng::Ref<eng::GameObject> blockCol;       // the blocking collider's object
  eng::Ref<eng::GameObject> activationCol;  // its collider switched off during the fight
  eng::Ref<eng::GameObject> anim;           // the lift's skeletal animation
  eng::Ref<eng::GameObject> zombyTank, zombyRig;

  const char* missionName() const override { return "Mission05"; }
  void update() override;
  void OnTankDead();
  void ChangeColliders();
  void ChangeGravityScale();
  // Puts zombyRig on the lift's deck at the bottom of its pit, weightless, so that it rises
  // with the deck; ChangeGravityScale at the top gives it its weight back and sets it down.
  void BoardLift();
  bool rigRides() const { return rigRides_; }
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  void stateMachine();
  void tankDown();
  bool tankDead() const;
  float liftTime() const;
  eng::Ref<eng::GameObject> rigHome_;
  bool rigRides_ = false;
};

// The missions' state for the driver's dump: the mission in the scene, if any.
MissionBase* currentMission();

}  // namespace holdout
