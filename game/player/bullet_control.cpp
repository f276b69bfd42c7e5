/*
 * Runs a shot from activation to return. onEnable() leads to launch(), which resets the flight
 * state, records the rest pose, aims and starts the BackToPoolC() range check; update() then moves
 * the bullet while onTriggerEnter() reacts to contacts. Endings meet in BackToPool(), which
 * restores the saved pose and clears IsActive on the group entry at numberInMass. The pose must
 * therefore be recorded before the bullet is turned, and the number set before it returns.
 */
#include "game/player/bullet_control.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/player_control.hpp"
#include "game/player/player_links.hpp"

namespace holdout {

namespace {

eng::GameObject* findBelow(eng::GameObject* root, std::string_view name) {
  eng::GameObject* found = nullptr;
  if (root)
    root->walk([&](eng::GameObject& g) {
      if (!found && g.name() == name) found = &g;
    });
  return found;
}

constexpr float kImpactTime = 0.13f;
constexpr int kImpactFrames = 4;

}  // namespace

// References, rest poses, the drawn spread and the flight state stay at their defaults, so a copy
// looks up the player for itself and makes its first flight straight.
BulletControl::BulletControl(const BulletControl& o)
    : Behaviour(o),
      isPistolBullet(o.isPistolBullet),
      isPPBullet(o.isPPBullet),
      isAutomatBullet(o.isAutomatBullet),
      isHeadShotgunBullet(o.isHeadShotgunBullet),
      isNotHeadShotgunBullet(o.isNotHeadShotgunBullet),
      isRandomSpeed(o.isRandomSpeed),
      ShotgunBullets(o.ShotgunBullets),
      maxDistance(o.maxDistance) {}

void BulletControl::awake() {
  myTransform = &transform();
  findReferences();
  maxDistance = IsShotgunPellet() ? 10.f : 15.f;
}

void BulletControl::findReferences() {
  if (referencesFound_) return;
  if (auto* p = eng::world().findWithTag("Player")) {
    // Set only once the player exists, so until then each activation repeats the whole search.
    referencesFound_ = true;
    PlayerT = p;
    Player = p->get<MainHeroManager>();
    PlayerC = p->get<PlayerControl>();
  }
  eng::GameObject* root = PlayerT ? PlayerT.get() : nullptr;
  PistolPool = findBelow(root, "PistolPool");
  ShotgunPool = findBelow(root, "ShoutgunPool");
  AutomatPool = findBelow(root, "AutomatPool");
  AutoPistolPool = findBelow(root, "AutoPistolPool");
  BulletsPool = eng::world().find("Bullets");
  VectorMove = BulletsPool ? BulletsPool->transform().right() : eng::Vec3{1, 0, 0};
}

eng::GameObject* BulletControl::ownPool() const {
  if (isPistolBullet) return PistolPool.get();
  if (isPPBullet) return AutoPistolPool.get();
  if (isAutomatBullet) return AutomatPool.get();
  if (IsShotgunPellet()) return ShotgunPool.get();
  return nullptr;
}

// Null until the player is found, or when no kind flag is set; callers test for that before
// indexing with numberInMass.
std::vector<BulletType>* BulletControl::ownGroups() const {
  auto* mh = Player.get();
  if (!mh) return nullptr;
  if (isPistolBullet) return &mh->PistolBullet;
  if (isPPBullet) return &mh->PPBullet;
  if (isAutomatBullet) return &mh->AutomatBullet;
  if (IsShotgunPellet()) return &mh->ShutgunBullet;
  return nullptr;
}

void BulletControl::RecordRestPose() {
  MySavePos = transform().localPosition();
  MySaveRot = transform().localRotation();
}

void BulletControl::ChangeParameters(int dam, float critC, float temp, int number) {
  damage = dam;
  critChance = critC;
  shootTemp = temp;
  numberInMass = number;
}

void BulletControl::onEnable() {
  findReferences();
  launch();
}

void BulletControl::launch() {
  if (!anim)
    if (auto* a = gameObject().get<eng::Animator>()) anim = a;
  StopFly = false;
  struckBoss_ = false;
  if (auto* tracer = gameObject().get<eng::SpriteRenderer>()) tracer->enabled = true;
  if (auto* impact = gameObject().findChild("Impact")) impact->setActive(false);
  // Only a bullet that is still in its pool knows its rest pose; one switched on elsewhere keeps
  // the pose recorded before.
  if (gameObject().parent() && gameObject().parent() == ownPool()) RecordRestPose();
  // The lead keeps its own copy of the pellets' rest poses, because returnGroup() restores from
  // these arrays, index by index.
  if (isHeadShotgunBullet) {
    for (std::size_t i = 0; i < ShotgunBullets.size() && i < std::size_t(kMaxPellets); ++i)
      if (auto* p = ShotgunBullets[i].get()) {
        mySavePoses[i] = p->MySavePos;
        mySaveRotes[i] = p->MySaveRot;
      }
  }
  realBulletSpeed = isRandomSpeed ? eng::random().range(MIN_BULLET_SPEED, BULLET_SPEED) : BULLET_SPEED;
  const bool left = PlayerC && PlayerC->MyFlip.IsFlipX;
  const eng::Vec3 right = BulletsPool ? BulletsPool->transform().right() : eng::Vec3{1, 0, 0};
  VectorMove = left ? -right : right;
  flipChache = left;
  auto spread = [&](float lo, float hi) {
    // Turns by the previous draw, then draws for the next launch: if the first launch draws 2, the
    // second turns by -2 degrees. The turns do not add up over several shots, because BackToPool()
    // puts the rest rotation back between flights.
    transform().rotate({0, 0, -randomZ}, eng::Space::Self);
    randomZ = eng::random().range(lo, hi);
  };
  if (isPistolBullet) spread(MIN_PISTOL_ANGLE, MAX_PISTOL_ANGLE);
  else if (isAutomatBullet) spread(MIN_AUTOMAT_ANGLE, MAX_AUTOMAT_ANGLE);
  else if (isPPBullet) spread(MIN_PP_ANGLE, MAX_PP_ANGLE);
  if (anim) anim->setBool("IsShoot", true);
  startRoutine("BackToPoolC", BackToPoolC());
}

void BulletControl::update() {
  if (StopFly) return;
  if (Player) Player->FlashFire();
  const float step = realBulletSpeed * eng::time().delta();
  // The two moves add up: at speed 5 and a 0.02 s frame, step is 0.1, so a bullet whose own x axis
  // lines up with VectorMove covers 0.2. With that axis turned 6 degrees away, equal steps along
  // both directions give a path turned by 3 degrees, half the angle.
  transform().translate(VectorMove * step, eng::Space::World);
  transform().translate(eng::Vec3{1, 0, 0} * step, eng::Space::Self);
}

eng::Task BulletControl::BackToPoolC() {
  for (;;) {
    // Without a camera (a bare test scene) the survivor stands in for it, so nothing flies on
    // for ever.
    float centre = 0;
    if (auto* cam = eng::Camera::main()) centre = cam->transform().position().x;
    else if (PlayerT) centre = PlayerT->transform().position().x;
    // Only horizontal distance from the centre counts: with the camera at x = 20 and a limit of
    // 10, it is reached at x = 30 or x = 10. BackToPool() leaves a non-lead pellet active, so that
    // pellet loses this check and flies on until its lead returns.
    if (std::fabs(transform().position().x - centre) >= maxDistance) {
      BackToPool();
      co_return;
    }
    co_await eng::NextFrame{};
  }
}

eng::Task BulletControl::IsMaterialEntred() {
  // Read once, so the frames of this run stay with one surface even if another contact changes
  // impactKind_.
  const char* kind = impactKind_;
  auto* tracer = gameObject().get<eng::SpriteRenderer>();
  auto* impact = gameObject().findChild("Impact");
  auto* sprite = impact ? impact->get<eng::SpriteRenderer>() : nullptr;
  // The tracer is hidden only when an impact sprite can take its place.
  if (tracer && sprite) tracer->enabled = false;
  if (impact) impact->setActive(true);
  for (int f = 0; f < kImpactFrames; ++f) {
    if (sprite) sprite->setSprite(std::string("fx/impact_") + kind + "_" + std::to_string(f));
    // Four waits of 0.0325 s make up the 0.13 s before the bullet goes back.
    co_await eng::Seconds{kImpactTime / kImpactFrames};
  }
  BackToPool();
}

void BulletControl::onTriggerEnter(eng::Collider2D& other) {
  eng::GameObject& go = other.gameObject();
  // The survivor's own body and areas are where every bullet starts; they are not targets.
  if (PlayerT && (&go == PlayerT.get() || go.isChildOf(*PlayerT))) return;
  // A platform one can jump up through is no wall for a bullet either.
  if (other.oneWay()) return;
  // A reaction below can end the flight by switching this object off, and later tag checks must
  // not then act on the same contact. A non-lead pellet stays active through BackToPool(), so it
  // goes on to those checks.
  auto returned = [&] { return !gameObject().activeSelf(); };

  struct Surface {
    const char* tag;
    const char* param;
    const char* kind;
  };
  for (Surface sf : {Surface{"Rock", "IsRock", "rock"}, Surface{"Metall", "IsMetall", "metall"}, Surface{"Wood", "IsWood", "wood"}}) {
    if (!go.compareTag(sf.tag)) continue;
    if (anim) anim->setBool(sf.param, true);
    impactKind_ = sf.kind;
    StopFly = true;
    startRoutine("IsMaterialEntred", IsMaterialEntred());
    // The rest of the shot goes home now; the lead pellet shows the impact first.
    if (isHeadShotgunBullet) returnGroup(false);
    break;
  }
  if (returned()) return;

  if (go.compareTag("BulletHit")) {
    if (playerlink::EnemyDamageByBullet(go, transform().position().y)) BackToPool();
    if (returned()) return;
  }
  if (go.compareTag("Rope") || go.compareTag("BlockPathTrigger")) go.sendMessage("BulletColHit");
  // A boss's hit area is only a little wider than his solid body, and a round flies further
  // than that margin between two physics steps: it often meets both at once, and the body may be
  // told first. Either is a hit on him, and one flight hurts him once (a pellet flies on through).
  if (go.compareTag("Boss") && !struckBoss_) {
    if (playerlink::BossDamageFromBullet(other, transform(), bossHp)) {
      struckBoss_ = true;
      BackToPool();
    }
    if (returned()) return;
  }
  // A solid collider ends the flight unless it is tagged IgnoreBullets; a trigger with none of the
  // tags above lets the bullet fly on.
  if (!other.isTrigger() && !go.compareTag("IgnoreBullets")) BackToPool();
}

void BulletControl::returnGroup(bool withSelf) {
  auto* groups = ownGroups();
  for (std::size_t i = 0; i < ShotgunBullets.size(); ++i) {
    auto* p = ShotgunBullets[i].get();
    if (!p || (p == this && !withSelf)) continue;
    // The parent changes first, because the saved poses are local to the pool.
    if (ShotgunPool) p->gameObject().setParent(ShotgunPool.get(), false);
    if (i < std::size_t(kMaxPellets)) {
      p->transform().setLocalPosition(mySavePoses[i]);
      p->transform().setLocalRotation(mySaveRotes[i]);
    }
    p->gameObject().setActive(false);
  }
  // While the lead pellet is still out the group is not free for another shot.
  if (withSelf && groups && numberInMass >= 0 && std::size_t(numberInMass) < groups->size())
    (*groups)[std::size_t(numberInMass)].IsActive = false;
}

void BulletControl::BackToPool() {
  if (Player) Player->IsFlash = false;
  if (isHeadShotgunBullet) returnGroup(true);
  if (isNotHeadShotgunBullet) return;
  if (isPistolBullet || isPPBullet || isAutomatBullet) {
    if (eng::GameObject* pool = ownPool()) {
      gameObject().setParent(pool, false);
      transform().setLocalPosition(MySavePos);
      transform().setLocalRotation(MySaveRot);
    }
    auto* groups = ownGroups();
    if (groups && numberInMass >= 0 && std::size_t(numberInMass) < groups->size()) (*groups)[std::size_t(numberInMass)].IsActive = false;
  }
  gameObject().setActive(false);
}

// Both routines end with the flight, so a leftover impact wait cannot send the bullet home in the
// middle of its next one. The names must match those given to startRoutine().
void BulletControl::onDisable() {
  stopRoutine("BackToPoolC");
  stopRoutine("IsMaterialEntred");
}

}  // namespace holdout
