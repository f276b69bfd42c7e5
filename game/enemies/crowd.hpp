#pragma once
// Zombies as a group: a culler that keeps a street section's zombies switched off until they
// come near the screen, a spawner that releases a wave from templates, a barrier area that
// holds zombies at a ledge while the survivor is out of their reach, and the separation area
// every zombie carries so that two of them never merge into one.
//
// Invariants:
// - Every zombie these hold is held by handle: a destroyed zombie reads as gone, never as a
//   dangling pointer.
// - Culler entries only ever become empty; a spawner releases its wave at most once.
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/draw_types.hpp"

namespace eng {
class ScriptDriver;
class Animator;
class Camera;
class Collider2D;
class RendererComponent;
}  // namespace eng

namespace holdout {

class Enemy;
class PlayerControl;

// The layer of areas that must see zombie bodies ("SepEnemy") and the survivor, and nothing
// else, so that a crowd costs one pair per zombie inside an area rather than pairs among itself.
inline constexpr const char* kZombieAreaLayer = "ZombieArea";
inline constexpr const char* kSeparationLayer = "EnemySeparationTrigger";

// Keeps its child zombies switched off while their box, five times their drawn size, is out of
// the camera's view.
class DynamicZombyInstancing final : public eng::Behaviour {
  ENG_COMPONENT(DynamicZombyInstancing)
 public:
  static constexpr float kBoxScale = 5;
  static constexpr float kRoomyDelay = 0.5f;

  struct EnemyData {
    eng::Ref<Enemy> enemy;
    eng::Transform* thisTransf = nullptr;  // valid while enemy is
    eng::Ref<eng::GameObject> thisGO;
    eng::Ref<eng::RendererComponent> rend;
    eng::Rect enemyBounds;
    bool empty() const { return !enemy; }
  };

  std::vector<EnemyData> enemyDatas;
  eng::Ref<eng::Camera> cam;
  bool isInitilized = false;

  DynamicZombyInstancing() = default;
  DynamicZombyInstancing(const DynamicZombyInstancing& o) : eng::Behaviour(o) {}

  void start() override;
  void update() override;
  // Zombies switched off by the culler right now.
  int switchedOff() const;

  static eng::Rect BoxOf(const EnemyData& e);

 private:
  eng::Task Init();
};

// Releases enemiesCount zombies, copies of the templates in turn, at spawnPositionTransform,
// one every delay seconds, once the survivor first enters the area.
class SimpleZombieSpawn final : public eng::Behaviour {
  ENG_COMPONENT(SimpleZombieSpawn)
 public:
  std::vector<eng::Ref<eng::GameObject>> templates;
  float delay = 1;
  eng::Ref<eng::GameObject> spawnPositionTransform;
  int enemiesCount = 4;
  int currentIndex = 0;
  int templateCounter = 0;
  bool isRan = false;
  std::vector<eng::Ref<eng::GameObject>> released;  // in the order they came

  SimpleZombieSpawn() = default;
  SimpleZombieSpawn(const SimpleZombieSpawn& o) = default;

  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void remapRefs(const eng::CloneMap& map) override;

 private:
  eng::Task Spawn();
  bool inactive_ = false;
};

// Holds zombies at a barrier: they strike while the survivor stands at their height, idle while
// he is a little lower, and go on once he has dropped below -2.2.
class ZombyStackTrigger final : public eng::Behaviour {
  ENG_COMPONENT(ZombyStackTrigger)
 public:
  static constexpr float kStrikeHeight = -1.f;
  static constexpr float kIdleHeight = -1.8f;
  static constexpr float kReleaseHeight = -2.2f;

  bool RightTrigger = false;
  bool LeftTrigger = false;
  std::vector<eng::Ref<eng::Animator>> anim;
  std::vector<eng::Ref<Enemy>> MyZombie;
  eng::Ref<eng::GameObject> Player;
  eng::Vec3 StartPlayerPos{};

  ZombyStackTrigger() = default;
  ZombyStackTrigger(const ZombyStackTrigger& o)
      : eng::Behaviour(o), RightTrigger(o.RightTrigger), LeftTrigger(o.LeftTrigger) {}

  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerStay(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  // Zombies this area holds now.
  int holding() const;

 private:
  std::vector<bool> held_;  // parallel to MyZombie
};

// The area on every zombie that makes the farther of two overlapping zombies hold still.
//
// The areas it overlaps are kept from their enter and exit, and each pair is weighed once a
// step from one side (fixedUpdate) with the answer both sides would give: a crowd holds
// thousands of such pairs, too many to hear each as a stay call.
class EnemySeparation final : public eng::Behaviour {
  ENG_COMPONENT(EnemySeparation)
 public:
  static constexpr float kMaxHeightDifference = 1.f;
  static constexpr float kHold = 0.2f;

  eng::Ref<Enemy> enemy;
  int layer = -1;
  eng::Ref<Enemy> enemyWaiting;
  eng::Ref<PlayerControl> plCntrl;
  eng::Transform* thisTransf = nullptr;

  EnemySeparation() = default;
  EnemySeparation(const EnemySeparation& o) : eng::Behaviour(o), enemy(o.enemy) {}
  ~EnemySeparation() override;

  void start() override;
  void fixedUpdate() override;
  void onDisable() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  void remapRefs(const eng::CloneMap& map) override;
  // The areas it overlaps now.
  std::size_t neighbours() const { return near_.size(); }

 private:
  EnemySeparation* areaOf(eng::Collider2D& other) const;
  eng::Vec3 playerPosition() const;
  // Both sides of one overlapping pair: the farther zombie waits (each, on a tie).
  void weigh(EnemySeparation& theirs, const eng::Vec3& player);
  eng::Ref<eng::GameObject> player_;
  const eng::Collider2D* area_ = nullptr;
  std::vector<eng::Ref<EnemySeparation>> near_;
};

// Gives a zombie its separation area (a child, last, so the watch points stay children 0-2).
void AddSeparationArea(eng::GameObject& zombie, Enemy& enemy);

// The crowd's and the draw order's map prefabs.
void registerCrowdPrefabs();
// The driver's "crowds" dump section and its "warp X Y" for the survivor.
void registerCrowdDriver(eng::ScriptDriver& driver);

}  // namespace holdout
