#pragma once
// A player bullet or shotgun pellet. It waits inactive in its pool under the gun; the weapon
// manager activates it for a shot and moves it under the flying root; it flies by itself,
// reacts to what it touches by tag, and goes back to its pool at its rest pose. The damage is
// not carried: whatever is hit asks MainHeroManager::GetBulletDamage at that moment.
//
// Invariants:
// - A bullet's first flight is straight; each later one turns by a spread angle drawn one
//   activation in advance. Pellets take their spread from their rest rotations.
// - The facing at launch is kept for the whole flight.
// - A non-lead pellet never returns by itself; its lead pellet brings the whole group back.
#include <array>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace eng {
class Animator;
class Camera;
}  // namespace eng

namespace holdout {

class MainHeroManager;
class PlayerControl;
struct BulletType;

class BulletControl final : public eng::Behaviour {
  ENG_COMPONENT(BulletControl)
 public:
  static constexpr float BULLET_SPEED = 5.0f;
  static constexpr float MIN_BULLET_SPEED = 4.5f;
  static constexpr float MIN_PISTOL_ANGLE = -3.0f, MAX_PISTOL_ANGLE = 3.0f;
  static constexpr float MIN_AUTOMAT_ANGLE = -2.0f, MAX_AUTOMAT_ANGLE = 2.0f;
  static constexpr float MIN_PP_ANGLE = -2.5f, MAX_PP_ANGLE = 2.5f;
  static constexpr int kMaxPellets = 7;

  // ---- Kind (exactly one) ----
  bool isPistolBullet = false;
  bool isPPBullet = false;
  bool isAutomatBullet = false;
  bool isHeadShotgunBullet = false;
  bool isNotHeadShotgunBullet = false;
  bool isRandomSpeed = false;

  std::vector<eng::Ref<BulletControl>> ShotgunBullets;  // lead pellet only, at most 7
  eng::Ref<eng::Animator> anim;

  // ---- Found on creation ----
  eng::Ref<eng::GameObject> PistolPool, ShotgunPool, AutomatPool, AutoPistolPool;
  eng::Ref<eng::GameObject> BulletsPool;
  eng::Transform* myTransform = nullptr;
  eng::Ref<eng::GameObject> PlayerT;
  eng::Ref<MainHeroManager> Player;
  eng::Ref<PlayerControl> PlayerC;

  // ---- Flight ----
  eng::Vec3 MySavePos{};
  eng::Quat MySaveRot{};
  std::array<eng::Vec3, kMaxPellets> mySavePoses{};
  std::array<eng::Quat, kMaxPellets> mySaveRotes{};
  eng::Vec3 VectorMove{1, 0, 0};
  bool flipChache = false;
  float realBulletSpeed = BULLET_SPEED;
  float randomZ = 0;
  bool StopFly = false;
  float maxDistance = 15;
  int numberInMass = 0;
  int damage = 0;
  float critChance = 0;
  float shootTemp = 0;
  eng::Ref<eng::Behaviour> bossHp;

  BulletControl() = default;
  BulletControl(const BulletControl& o);

  void ChangeParameters(int dam, float critC, float temp, int number);
  void BackToPool();
  // The pose in the pool, taken when the pool is set up (and again at every launch), so the
  // first group return of a shotgun shot already knows where each pellet rests.
  void RecordRestPose();
  bool IsShotgunPellet() const { return isHeadShotgunBullet || isNotHeadShotgunBullet; }

  void awake() override;
  void onEnable() override;
  void update() override;
  void onDisable() override;
  void onTriggerEnter(eng::Collider2D& other) override;

 private:
  void findReferences();
  void launch();
  eng::GameObject* ownPool() const;
  std::vector<BulletType>* ownGroups() const;
  eng::Task BackToPoolC();
  eng::Task IsMaterialEntred();
  void returnGroup(bool withSelf);
  bool referencesFound_ = false;
  bool struckBoss_ = false;            // this flight has hurt a boss already
  const char* impactKind_ = "rock";  // the surface of the last impact, for its frames
};

}  // namespace holdout
