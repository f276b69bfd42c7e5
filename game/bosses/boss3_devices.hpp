#pragma once
// The third boss's arena: a generator the survivor charges by kicking it, a turret that fires
// a salvo at the boss once the generator is full, and two elevators that carry the survivor or
// the boss between the ground floor and the platforms.
//
// Invariants:
// - The turret fires only from a lit panel, and the salvo empties the generator: one salvo per
//   full charge, however fast the panel is kicked.
// - Riders are lifted with the platform, never made its children: nobody is carried off or
//   left hanging once it is stopped, switched off or gone.
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/layers.hpp"

namespace eng {
class SkeletonRenderer;
class SpriteRenderer;
class Collider2D;
}  // namespace eng

namespace holdout {

class AllyBulletControl;
class Boss3AI;
class Boss3Turell;

class Boss3Generator final : public eng::Behaviour {
  ENG_COMPONENT(Boss3Generator)
 public:
  float cooldownTime = 1.5f;
  eng::Ref<Boss3Turell> turell;
  eng::Ref<eng::SkeletonRenderer> anim;
  eng::Color waitColor = eng::Color::hex("#d9a21b");
  eng::Color activeColor = eng::Color::hex("#4fe35a");
  eng::Color invisibleColor{1, 1, 1, 0};
  std::vector<eng::Ref<eng::SpriteRenderer>> segments;
  int chargeIndex = 0;
  float timer = 0;

  bool IsGenActive() const { return isGenActive_; }
  void IsGenActive(bool on);
  void SetSegments(eng::Color c);
  void ResetGenerator();

  void update() override;
  void onTriggerStay(eng::Collider2D& other) override;

 private:
  bool isGenActive_ = false;
};

class Boss3Turell final : public eng::Behaviour {
  ENG_COMPONENT(Boss3Turell)
 public:
  struct AllyBullets {
    eng::Ref<eng::GameObject> transf;
    eng::Ref<AllyBulletControl> bulletCntrl;
    eng::Ref<eng::GameObject> go;
  };
  std::vector<eng::Ref<eng::SkeletonRenderer>> gunAnims;
  std::string gunAnimName = "shoot";
  std::vector<eng::Ref<eng::GameObject>> bullets;
  std::string shootSound = "GameSounds/TurretShot";
  eng::Ref<eng::GameObject> bulletStartPos[2];
  eng::Ref<eng::SkeletonRenderer> panelAnim;
  std::string panelAnimName = "active";
  bool isPanelActive = false;
  std::vector<AllyBullets> bulletPool;
  eng::Ref<Boss3Generator> gen;

  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void ActivatePanel();
  void Shoot();
  int salvos() const { return salvos_; }

 private:
  eng::Task ShootCor();
  int salvos_ = 0;
};

class Boss3Elevator final : public eng::Behaviour {
  ENG_COMPONENT(Boss3Elevator)
 public:
  // How near the area's centre the survivor must stand to set it going.
  static constexpr float kCentreSlack = 0.2f;
  // How far the survivor must be above or below before an idle platform comes to him.
  static constexpr float kCallHeight = 5;

  std::vector<eng::Vec2> elevatorWaypoints{{0, 0}, {0, 6}};
  eng::Ref<eng::GameObject> elevatorTransf;
  float elevatorTime = 1;
  float timerMultiplier = 1;
  bool isRope = false;
  std::vector<eng::Ref<eng::GameObject>> ropeTransf;
  std::vector<eng::Vec2> ropeTopAnchors;
  std::vector<float> ropeYOffsets;
  std::vector<float> ropePPIs;
  bool isSound = true;
  std::string soundPath = "GameSounds/snowplow";
  float soundPitch = 1;
  bool isLoop = false;
  eng::LayerMask layerMask = eng::kAllLayers;
  float lerpAmount = 0;
  float dir = -1;
  bool isWorking = false;
  bool isEnteredElevator = false;
  eng::Ref<eng::Collider2D> col;
  eng::Ref<Boss3AI> boss3AI;

  bool isInLayer(eng::GameObject& go) const;
  // The survivor rides on its platform.
  bool carriesPlayer() const;
  // The boss stands on its deck while it travels.
  bool carriesBoss() const;

  void start() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;
  void onTriggerStay(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;

 private:
  void PlayMotor();
  float centreX() const;
  void Detach();
  void PlacePlatform();
  eng::Ref<eng::GameObject> rider_;
  eng::Ref<eng::GameObject> bossRider_;
};

}  // namespace holdout
