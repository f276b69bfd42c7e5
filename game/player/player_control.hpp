#pragma once
// The survivor's body in a level: the on-screen buttons become running, jumping, shooting,
// reloading and weapon switching; the melee kick runs by itself; the ground is probed every
// physics step; the animator is driven; enemies' step-backs and knock-backs are applied; and
// the death pose starts when the HUD's health reaches 0. Everybody reaches it as PlayerControl::s.
//
// Invariants:
// - Input operations are silently ignored while their guard holds (Paused for direction
//   presses and releases, blockControl for fire, weapon switch and reload).
// - After Die() the frame update stops before movement: no more running, shooting or kicking.
// - Holding fire shoots once per Rate seconds (60 / rounds per minute).
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "game/core/item_catalogue.hpp"
#include "game/player/flip.hpp"

namespace eng {
class Animator;
class Body2D;
class BoxCollider2D;
class SkeletonRenderer;
}  // namespace eng

namespace holdout {

class InterfaceManager;
class MainHeroManager;
class ChangeWeaponInMesh;
class SortingLayerChangerHelper;
class PlayerAnimSpecificDataContainer;

// The animator's weapon pose code ("Change", "Kick", "Jump") for the weapon in a slot; nothing
// where the pose is left as it was (a pistol in the main slot, an empty slot).
std::optional<float> WeaponPoseCode(int slot, const Weapon* record);
// The death pose code ("Die"); FN P90 and UZI swap their codes against the pose table.
float DeathPoseCode(int slot, const Weapon* record);

// The push of a step-back or knock-back: offset per second of physics steps, for a quarter of
// a second of them.
eng::Task PushBody(eng::Ref<eng::Body2D> body, eng::Vec2 offset);

struct StepBackData {
  eng::Transform* enemyTransf = nullptr;
  eng::Ref<eng::GameObject> enemy;  // keeps the transform above from being read after its object went
  float amount = 0;
};

class PlayerControl final : public eng::Behaviour {
  ENG_COMPONENT(PlayerControl)
 public:
  static constexpr int KICK_DAMAGE = 2;
  static constexpr float AFTER_KICK_TIMEFORSHOOT = 1.2f;
  static constexpr float AFTER_KICK_TIMEFORMOVE = 3.0f;

  static inline eng::Ref<PlayerControl> s;
  // The weapon in hand changed to this slot.
  static inline eng::Event<int> eventChangeWeapon;
  // true when a reload starts, false when it ends.
  static inline eng::Event<bool> reloadWeapon;
  // A kick lands; the argument is its damage.
  static inline eng::Event<int> kickEnemy;

  // ---- Tuning ----
  float MaxSpeedX = 3;
  float JumpPower = 6;
  int JumpTimeWait = 5;  // thirtieths of a second
  float groundFindRadius = 0.5f;
  float colOffTime = 0.5f;
  float timeWaitSkip = 2;
  float KickWaitTime = 2;
  bool KickB = true;
  bool CanShoot = true;

  // ---- References ----
  eng::Ref<eng::GameObject> GroundRightPosition;
  eng::Ref<eng::Body2D> body;
  eng::Ref<eng::BoxCollider2D> myCollider;
  eng::Transform* MyPosition = nullptr;  // own transform; lives as long as this behaviour
  eng::Ref<InterfaceManager> Interface;
  Flip MyFlip;
  eng::Ref<eng::Animator> anim;
  eng::Ref<ChangeWeaponInMesh> changeWeapon;
  eng::Ref<eng::SkeletonRenderer> blood;
  eng::Ref<SortingLayerChangerHelper> layerChanger;

  // ---- Run-time state ----
  bool GoLeft = false, GoRight = false;
  bool IsShoot = false;
  float Rate = 0;
  bool IsReload = false;
  float timeReload = 0;
  bool CanJump = false;
  bool JumpB = false;
  float jumpWait = 0;
  bool StopJumpC = false;
  float timeOfJump = 0;
  bool initFly = false;
  bool CanKick = false;
  bool blockCick = false;
  float kickWait = 0;
  float kickWait2 = 0;
  bool StopRunIfKick = false;
  bool blockControl = false;
  bool DieB = false;
  bool runAtTheEndLevel = false, stopAtTheEndLevel = false;
  bool SkipPlatform = false;
  eng::Vec2 vel{};
  bool IdleB = true;
  StepBackData stepbackData;

  PlayerControl() = default;
  PlayerControl(const PlayerControl& o);

  // ---- On-screen controls ----
  void LeftDownMobile();
  void RightDownMobile();
  void LeftUpMobile();
  void RightUpMobile();
  void JumpMobile();
  void ShootMobileDown();
  void ShootMobileUp();
  void ChangeWeaponMobile();
  void Reload();
  void SelectableLeftArrow();
  void SelectableRightArrow();
  void UnselectableLeftArrow();
  void UnselectableRightArrow();
  // The keyboard mapping of the same actions, for a desk without the HUD's own mapping; the
  // frame update never calls it.
  void ControlToEditor();

  // ---- For other parts ----
  void KickAction();
  void DoStepback(eng::Transform& enemy, float amount);
  bool IsKickToEnemy() const { return kickWait2 > 0; }
  void StopAtTheEndLevel();
  void RunAtTheEndLevel() { runAtTheEndLevel = true; }
  bool BlockControl() const { return blockControl; }
  void BlockControl(bool on) { blockControl = on; }
  void SetBlood();
  void DeactivateBlood();
  void UpdateSkeletonData(PlayerAnimSpecificDataContainer& data);
  void UpdateSkeletonData();
  SortingLayerChangerHelper* LayerChanger();
  void SetWeapon(int w);
  void ChangeWeapon();
  void RateOfShoot(int Temp);

  // ---- The steps of the frame, public for the weapon manager and tests ----
  void Shoot();
  void ReloadActions(const std::string& soundName, float reloading);
  void JumpAction();
  void Die();
  // Writes the pose code of the weapon in hand to floatParam after setting boolParam.
  void WeaponPoseRefresh(const char* boolParam, const char* floatParam, bool value);
  void WeaponPoseRefresh() { WeaponPoseRefresh("WeaponCB", "Change", true); }
  void ChangeWeaponSprite(int number);
  void ChangeWeaponS(const std::string& slot, const std::string& sprite);

  // The state the dump reports: "idle", "run", "jump", "fly", "kick" or "dead".
  std::string StateName() const;

  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onDisable() override;
  void onDestroy() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  void Movement();
  void Jump();
  void KickCycle();
  void PlatformDrop();
  void GroundProbe();
  bool animBool(const char* name) const;
  void setAnimBool(const char* name, bool v);
  void setAnimFloat(const char* name, float v);
  eng::Task StopRun();
  eng::Task OffJump();
  eng::Task ReloadWeapon();
  eng::Task Stepback(StepBackData data);

  int reloadSlot_ = 0;  // the slot whose reload is running
  const Weapon* badRateReported_ = nullptr;
};

}  // namespace holdout
