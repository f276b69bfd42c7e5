#pragma once
// The level's switchable and breakable props: steam valves, vents and hissing pipes, doors the
// survivor kicks open, a swinging beam, a balcony, a bridge and a pipe that give way, and
// obstacles and ropes that break when shot. Most react once to the survivor's entry, usually
// with the kick gesture and a sound; the shot ones hear "BulletColHit" from the player's bullets.
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "game/frontend/sound_manager.hpp"

namespace holdout {

class PlayerControl;

// The survivor's controller when the collider belongs to him, else null.
PlayerControl* survivorOf(eng::Collider2D& c);

// A wheel on a steam main: a kick releases a 2 s burst and shows red until it is ready again.
class SteamValveBehaviour final : public eng::Behaviour {
  ENG_COMPONENT(SteamValveBehaviour)
 public:
  eng::Ref<eng::GameObject> redLight, greenLight;
  eng::Ref<eng::GameObject> steam;         // its ParticleEmitter
  eng::Ref<eng::GameObject> steamTrigger;  // the burst's area, on only while it blows
  float cooldownTimer = 10;
  float emmitTimer = 2;
  std::string idleAnim = "idle", shineAnim = "shine", rollAnim = "roll";
  bool state = false;  // true: ready to be kicked
  bool isShineCorRunning = false;

  void start() override;
  void onTriggerStay(eng::Collider2D& other) override;
  void onBecameVisible() override;
  void onDisable() override;
  void Toggle();
  bool emitting() const { return emitting_; }

 private:
  void emissionToggle();
  eng::Task Shine();
  bool emitting_ = false;
};

// A vent that blows on its own cycle while it is on screen and hurts the survivor it catches.
class SteamPlayerDamage final : public eng::Behaviour {
  ENG_COMPONENT(SteamPlayerDamage)
 public:
  eng::Ref<eng::GameObject> damageCol;  // the burst's area
  eng::Ref<eng::GameObject> steamParticleS;
  float damageAmount = 1;
  std::vector<float> emissionTime{1.5f}, cooldown{2.5f};
  int currentIndex = 0;
  SMSoundPtr lastUsedSound;
  bool isVisible = false;

  void start() override;
  void onBecameVisible() override;
  void onBecameInvisible() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  bool blowing() const { return blowing_; }

 private:
  eng::Task Cycle();
  void blow(bool on);
  bool blowing_ = false;
};

// A pipe that hisses while on screen.
class SimpleSteam final : public eng::Behaviour {
  ENG_COMPONENT(SimpleSteam)
 public:
  SMSoundPtr sound;
  void onBecameVisible() override;
  void onBecameInvisible() override;
};

// The big door of a warehouse: kicked, it lights the generator, shows the camera what opens,
// then lights itself and rolls up.
class WarehouseDoor final : public eng::Behaviour {
  ENG_COMPONENT(WarehouseDoor)
 public:
  enum class LightColor { Green = 0, Red = 1 };
  eng::Ref<eng::GameObject> greenLight, redLight, greenLightGenerator, redLightGenerator;
  LightColor color = LightColor::Green;
  eng::Ref<eng::GameObject> anim;  // PropAnim with the trigger "Open"
  bool isKick = true, isSound = true;
  std::string audio = "GameSounds/DoorMotor";
  bool isRan = false;
  eng::Ref<eng::GameObject> cameraTarget;
  float backToDefaultTargetTimer = 2;
  eng::Event<eng::GameObject*, float> targetChangeEv;

  void onTriggerEnter(eng::Collider2D& other) override;

 private:
  eng::Task Run();
  static void lights(const eng::Ref<eng::GameObject>& green, const eng::Ref<eng::GameObject>& red, LightColor c);
};

// A parking garage's roller door, kicked open once.
class UndergroundParkingDoor final : public eng::Behaviour {
  ENG_COMPONENT(UndergroundParkingDoor)
 public:
  eng::Ref<eng::GameObject> opennedDoor, closedDoor, blockCol;
  std::string animName = "open";
  eng::Ref<eng::GameObject> anim;
  std::string soundName = "GameSounds/ParkingDoor";
  bool isActivated = false;

  void onTriggerStay(eng::Collider2D& other) override;
};

// A beam hanging from a crane that swings about its rest angle.
class Balka final : public eng::Behaviour {
  ENG_COMPONENT(Balka)
 public:
  float u0 = 20, k = 1;
  float u = 0, f = 0;
  bool dir = true;

  void start() override;
  void fixedUpdate() override;
};

// The balcony named "Balkon" that falls when the survivor steps under it.
class BalkonEffectControl final : public eng::Behaviour {
  ENG_COMPONENT(BalkonEffectControl)
 public:
  eng::Ref<eng::GameObject> skeletonAnimation;
  bool fallen = false;
  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;
};

// A footbridge that collapses under the survivor once; its invisible wall goes when it is down.
class Brigde04 final : public eng::Behaviour {
  ENG_COMPONENT(Brigde04)
 public:
  std::string animName1 = "collapse", animName2 = "collapse";
  eng::Ref<eng::GameObject> anim1, anim2;
  eng::Ref<eng::GameObject> invisibleWall;
  std::string soundLocation = "GameSounds/BridgeCollapse";
  float pitch = 1;
  bool isRan = false;

  void onTriggerStay(eng::Collider2D& other) override;
};

// A pipe that bursts when the survivor walks in: its hot water hurts a moment later.
class BrokenPipe final : public eng::Behaviour {
  ENG_COMPONENT(BrokenPipe)
 public:
  static constexpr float kDamageDelay = 1;
  eng::Ref<eng::GameObject> anim, defaultCols, brokenCols, damageTrigger;

  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;
};

// An obstacle across the path that breaks when shot.
class BlockPathTrigger final : public eng::Behaviour {
  ENG_COMPONENT(BlockPathTrigger)
 public:
  std::string animName = "break";
  eng::Ref<eng::GameObject> oldCol, newCol;
  std::string audioName = "GameSounds/ObstacleBreak";
  float soundDelay = 0.2f;
  bool isRan = false;

  void BulletColHit();
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
};

// A rope holding something up; a shot cuts it and what it held comes down.
class RopeCutTrigger final : public eng::Behaviour {
  ENG_COMPONENT(RopeCutTrigger)
 public:
  static constexpr float kSoundDelay = 0.2f;
  std::string animName = "cut";
  eng::Ref<eng::GameObject> oldCol, newCol;
  bool isRan = false;

  void BulletColHit();
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
};

// Passes a shot on to the obstacle or rope above it (the block that was hit is its child).
class ShotRelay final : public eng::Behaviour {
  ENG_COMPONENT(ShotRelay)
 public:
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
};

// Scalding water or steam: hurts the survivor when he comes in and again each second he stays.
class ScaldArea final : public eng::Behaviour {
  ENG_COMPONENT(ScaldArea)
 public:
  static constexpr float kRepeat = 1;
  float damage = 1;
  float wait = 0;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerStay(eng::Collider2D& other) override;
};

}  // namespace holdout
