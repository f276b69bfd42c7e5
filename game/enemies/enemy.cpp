/*
 * Carries out the actions that zombie kinds share, while a derived loop decides which to call and
 * when. They talk through fields: SeePlayer sets the sight flags and DistanceToPlayer, the chase
 * reads them to set VectorVelosity.x and IsComeToPlayer, and Attack then runs the strike timer.
 * SeePlayer therefore has to come before the chase and the strike, or they act on old sight.
 * TakeSceneReferences has to follow awake, because it searches the collider list awake fills.
 * After a death sets IsDie, StopAllProcesses pays the reward and counts down to switching the
 * object off.
 */
#include "game/enemies/enemy.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/enemies/enemy_links.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/sorting_layer_changer_helper.hpp"

namespace holdout {

namespace {

using WT = Weapon::WeaponType;

// Seconds the hunt goes on after the survivor drops out of sight while still within kWakeDistance.
constexpr float kSeeTime = 2.5f;
constexpr float kKickStun = 1.8f;
constexpr float kHomeReach = 0.5f;
constexpr float kBaseStrikeReachRight = 2.1f;
constexpr float kHoldStill = 0.2f;

void hide(const eng::Ref<eng::GameObject>& go) {
  if (go && go->activeSelf()) go->setActive(false);
}

// The survivor's shapes on the sight lines' layer, boxed once a frame. A sight line that
// misses the box cannot hit anything on that layer, so a crowd whose lines cross only each
// other costs no ray casts at all; a line that meets the box is cast as usual.
struct SightBox {
  // The highest possible number matches no real frame, so the first call always builds the box.
  std::uint64_t frame = ~std::uint64_t(0);
  std::uint64_t moved = 0;  // the survivor's transform version it was boxed at
  eng::Ref<eng::GameObject> player;
  int layer = -1;
  bool any = false;
  eng::Vec2 lo{}, hi{};
};

// One box is shared by the whole crowd and rebuilt when the frame, the survivor's transform
// version, the survivor or the layer differs. Forty zombies looking in one frame thus cost one
// pass over his colliders, unless he moves in between.
const SightBox& sightBox(eng::GameObject* player, int layer) {
  static SightBox box;
  const std::uint64_t frame = eng::time().frame();
  const std::uint64_t moved = player ? player->transform().version() : 0;
  if (box.frame == frame && box.moved == moved && box.player.get() == player && box.layer == layer) return box;
  box = SightBox{frame, moved, player, layer};
  if (!player) return box;
  constexpr float kMargin = 0.05f;
  for (auto* c : player->getAllInChildren<eng::Collider2D>()) {
    if (!c->isActive() || c->gameObject().layer() != layer) continue;
    const auto b = c->bounds();
    // The first shape sets the box instead of being merged. Merging with the zeroed corners would
    // stretch it to the world origin: a survivor at x 30 would get a box from 0 to 30.
    box.lo = box.any ? eng::Vec2{std::min(box.lo.x, b.min.x), std::min(box.lo.y, b.min.y)} : b.min;
    box.hi = box.any ? eng::Vec2{std::max(box.hi.x, b.max.x), std::max(box.hi.y, b.max.y)} : b.max;
    box.any = true;
  }
  // The margin sends a line that just grazes the outline on to the real cast. With no shape found
  // the corners mean nothing, so callers have to test any first.
  box.lo = box.lo - eng::Vec2{kMargin, kMargin};
  box.hi = box.hi + eng::Vec2{kMargin, kMargin};
  return box;
}

// Clips the segment against the box one axis at a time, keeping the stretch t0..t1 that is inside
// both. From (0,0) to (10,0) with a box of x 4..6 and y -1..1, the x axis leaves 0.4..0.6 and y
// leaves it unchanged, so they meet.
bool segmentMeetsBox(eng::Vec2 a, eng::Vec2 b, eng::Vec2 lo, eng::Vec2 hi) {
  float t0 = 0, t1 = 1;
  const float d[2] = {b.x - a.x, b.y - a.y};
  const float from[2] = {a.x, a.y}, low[2] = {lo.x, lo.y}, high[2] = {hi.x, hi.y};
  for (int i = 0; i < 2; ++i) {
    // A segment parallel to this axis would divide by zero; it is either within the box's range
    // all along or misses it.
    if (d[i] == 0) {
      if (from[i] < low[i] || from[i] > high[i]) return false;
      continue;
    }
    float ta = (low[i] - from[i]) / d[i], tb = (high[i] - from[i]) / d[i];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

// Finds the first point below y and takes it and the one above as the band. With heights 4, 3, 2,
// 1 and y 1.5, a is 3 and b is 2; if their x values are 0.6 and 0.2, the hit is halfway between,
// at 0.4.
BloodBand FindBloodBand(const std::vector<float>& heights, const std::vector<float>& xs, float y) {
  BloodBand band;
  const int n = int(std::min(heights.size(), xs.size()));
  if (n < 2) return band;
  int a = n;
  for (int i = 1; i < n; ++i)
    if (heights[std::size_t(i)] < y) {
      a = i;
      break;
    }
  int b = a - 1;
  // A hit below the last point leaves a at n and b at n - 1; the clamps bring both back to the
  // lowest band. Its line is then extended past its end, as it also is for a hit above the first
  // point.
  a = std::clamp(a, 1, n - 1);
  b = std::clamp(b, 0, n - 2);
  band.upper = b;
  band.lower = a;
  // Set before the flat-band return, so a hit there still counts as a head hit although it gives
  // no x.
  band.head = b <= 1;
  const float yb = heights[std::size_t(b)], ya = heights[std::size_t(a)];
  // Two points at one height outline no band to interpolate along.
  if (ya == yb) return band;
  const float xb = xs[std::size_t(b)], xa = xs[std::size_t(a)];
  band.x = xb + (xa - xb) * (y - yb) / (ya - yb);
  band.valid = true;
  return band;
}

Enemy* Enemy::Of(eng::GameObject& go) { return go.getInParent<Enemy>(); }

// ---- Creation ----

void Enemy::awake() {
  // A zombie cloned from a template arrives with a copied list; without this its colliders would
  // be listed twice.
  cols.clear();
  for (auto* c : gameObject().getAllInChildren<eng::Collider2D>(true)) cols.emplace_back(c);
  if (auto* rig = gameObject().getInChildren<eng::SkeletonRenderer>(true)) {
    if (fixedSkin.empty()) {
      startRoutine("SetSkin", SetSkin(rig));
    } else {
      // A figure that is not ready yet picks the skin up from initialSkin when it is built; one
      // that is ready has to be changed directly.
      rig->initialSkin = fixedSkin;
      if (rig->ready()) rig->skeleton().setSkin(fixedSkin);
    }
  }
  PlaceBloodOrder();
  hide(ShadowEnemy);
}

eng::Task Enemy::SetSkin(eng::Ref<eng::SkeletonRenderer> rig) {
  while (rig && !rig->ready()) co_await eng::NextFrame{};
  // The wait can span many frames, and the figure may be destroyed during it.
  if (!rig) co_return;
  auto& skeleton = rig->skeleton();
  const int i = eng::random().range(0, skeleton.skinCount());
  const std::string_view name = skeleton.skinName(i);
  // Drawing "default" or the skin already worn leaves the figure as it is.
  if (name != rig->initialSkinName() && name != "default") skeleton.setSkin(i);
}

void Enemy::PlaceBloodOrder() {
  auto* own = gameObject().getInChildren<eng::SkeletonRenderer>(true);
  if (!own) return;
  const int order = own->orderInLayer;
  for (auto* anim : {BloodBackAnim.get(), BloodFrontAnim.get(), BloodInHeadAnim.get()}) {
    if (!anim) continue;
    if (auto* rend = anim->gameObject().get<eng::RendererComponent>()) {
      // One step above the figure: a zombie at order 7 gets its blood at 8.
      rend->orderInLayer = order + 1;
      rend->sortingLayer = 0;
    }
  }
}

void Enemy::TakeSceneReferences() {
  playerLayer = int(eng::Layers::bit(eng::layers().index("player")));
  Player = enemylink::PlayerObject();
  MainHero = Player ? Player->get<MainHeroManager>() : nullptr;
  trigger = gameObject().findChild("Trigger");
  MyTransform = &transform();
  MyGo = &gameObject();
  WalkTime = 2;
  StopTime = 3;
  // The watch points are found by position, so the zombie's first three children must stay in this
  // order.
  WatchPoint = gameObject().child(0);
  WatchPoint_2 = gameObject().child(1);
  WatchPoint_3 = gameObject().child(2);
  Anim = gameObject().getInChildren<eng::Animator>(true);
  MyBody = gameObject().get<eng::Body2D>();
  // cols also holds colliders of children; the body is the first solid one on the zombie's own
  // object. A reference that is already set is kept.
  for (auto& c : cols)
    if (c && !c->isTrigger() && &c->gameObject() == &gameObject() && !bodyCollider_) bodyCollider_ = c;
  if (auto* theirs = enemylink::PlayerCollider()) {
    // The zombie's solid shapes and the survivor's collider stop pushing each other.
    for (auto& c : cols)
      if (c && !c->isTrigger() && &c->gameObject() == &gameObject()) eng::physics().ignoreCollision(*c, *theirs);
  }
}

// Points a clone's references at its own copied parts. A new reference to a part of the zombie has
// to be added here, or clones would go on driving the template's part. Player and MainHero lie
// outside the zombie and stay out.
void Enemy::remapRefs(const eng::CloneMap& map) {
  for (auto* r : {&Target, &BloodFrontTrans, &BloodBackTrans, &SpawnPoint, &ShadowEnemy, &WatchPoint, &WatchPoint_2,
                  &WatchPoint_3, &trigger})
    map.remap(*r);
  for (auto* r : {&BloodFrontAnim, &BloodBackAnim, &BloodInHeadAnim, &Anim}) map.remap(*r);
  map.remap(bloodPoints);
  map.remap(MyBody);
  map.remap(cols);
  map.remap(layerChanger);
  map.remap(bodyCollider_);
}

// ---- Helpers ----

eng::Vec3 Enemy::PlayerPosition() const { return Player ? Player->transform().position() : eng::Vec3{}; }

float Enemy::SqrDistanceToPlayerNow() const {
  // Infinity lies beyond the wake distance, so without a survivor StateName reports a living
  // zombie as asleep.
  if (!Player) return std::numeric_limits<float>::infinity();
  return eng::Vec3::sqrDistance(transform().position(), Player->transform().position());
}

bool Enemy::AnimBool(const char* name) const { return Anim && Anim->getBool(name); }
void Enemy::SetAnimBool(const char* name, bool v) {
  if (Anim) Anim->setBool(name, v);
}
void Enemy::SetAnimFloat(const char* name, float v) {
  if (Anim) Anim->setFloat(name, v);
}

void Enemy::SetBodyVelocityX(float vx) {
  // The vertical speed is kept so that falling goes on undisturbed.
  if (MyBody) MyBody->setVelocity({vx, MyBody->velocity().y});
}

void Enemy::Grip(bool standing) {
  constexpr float kStandingGrip = 1.0f;
  if (!bodyCollider_ || gripping_ == standing) return;
  gripping_ = standing;
  bodyCollider_->setFriction(standing ? kStandingGrip : 0.f);
}

void Enemy::FaceLeft(bool left) {
  // Turning the root every step would re-place the body each time; only a change turns it.
  if (MyFlip.IsFlipX == left) return;
  MyFlip.FlipX(transform(), left);
}

// ---- Patrol ----

void Enemy::Wait() {
  // PatrolWalk refuses to move until this countdown is over, so a rest of 3 seconds comes before
  // each 2-second walk.
  StopTime -= eng::time().delta();
  SetAnimBool("isWalk", false);
}

void Enemy::GoRight() { PatrolWalk(false); }

void Enemy::GoLeft() { PatrolWalk(true); }

void Enemy::PatrolWalk(bool left) {
  if (StopTime > 0) return;
  const float dt = eng::time().delta();
  // This is a distance per frame, not a speed; Flew multiplies its own by SpeedBoost before giving
  // it to the body.
  VectorVelosity.x = (left ? -MySpeed : MySpeed) * dt;
  FaceLeft(left);
  SetAnimBool("isWalk", true);
  WalkTime -= dt;
  if (WalkTime <= 0) {
    VectorVelosity.x = 0;
    // Adding 2 modulo 3 steps back by one without going negative: from the middle point 1, left
    // gives 3 % 3 = 0 and right gives 2. Both this and the draw must precede RandomWalk, which
    // reads them.
    StepPoint = (StepPoint + (left ? 2 : 1)) % 3;
    walkWay = eng::random().range(0, 10);
    ResetTime();
    RandomWalk();
  }
}

void Enemy::ResetTime() {
  SetAnimBool("isWalk", false);
  WalkTime = 2;
  StopTime = 3;
}

void Enemy::RandomWalk() {
  // Clearing both first keeps at most one direction set.
  CanGoLeft = CanGoRight = false;
  // From the middle point the draw decides; from either end the zombie heads back inwards.
  bool right = false;
  switch (StepPoint) {
    case 0: right = true; break;
    // At the middle point a draw of 7 sends the zombie right and a draw of 3 sends it left.
    case 1: right = walkWay >= 6; break;
    default: right = false; break;
  }
  (right ? CanGoRight : CanGoLeft) = true;
}

// ---- Sight and chase ----

void Enemy::SeePlayer() {
  if (playerLayer == -1) playerLayer = int(eng::Layers::bit(eng::layers().index("player")));
  const eng::LayerMask mask = eng::LayerMask(playerLayer);
  const eng::Vec2 from = transform().position().xy();
  // Turns the one-bit mask back into a layer number, 256 into 8 for example. An empty mask would
  // count as 32 zeros, so it becomes -1 instead.
  const SightBox& target = sightBox(Player.get(), mask ? std::countr_zero(mask) : -1);
  auto sees = [&](const eng::Ref<eng::GameObject>& end) {
    if (!end || !target.any) return false;
    const eng::Vec2 to = end->transform().position().xy();
    // The cheap box test comes first; the ray cast is left for lines that could really hit.
    if (!segmentMeetsBox(from, to, target.lo, target.hi)) return false;
    return eng::physics().linecast(from, to, std::span(hitResults), mask) > 0;
  };
  IsSeePlayer = sees(WatchPoint);
  IsSeePlayer_2 = sees(WatchPoint_2);
  IsSeePlayer_3 = sees(WatchPoint_3);
  if (AnySight()) SeeTimer = kSeeTime;
  DistanceToPlayer = Player ? eng::Vec3::distance(transform().position(), PlayerPosition())
                            : std::numeric_limits<float>::infinity();
  // Beyond 15 units the zombie gives up even with a clear view. Within them it stays wanted until
  // SeeTimer runs out, 2.5 seconds after the last sight. NeedGoToPoint is left set, so that the
  // walk home can follow the hunt.
  if (DistanceToPlayer >= 0 && DistanceToPlayer <= kWakeDistance) {
    if (!AnySight()) SeeTimer -= eng::time().delta();
    if (SeeTimer > 0) {
      NeedGoToPoint = true;
      IsWanted = true;
      return;
    }
  }
  IsWanted = false;
}

void Enemy::GoToPlayer() { BaseGoToPlayer(); }

void Enemy::BaseGoToPlayer() {
  if (!IsSeePlayer && !IsSeePlayer_2 && !IsSeePlayer_3 && PlayerPosition().y <= kLowPlayer) FaceLeft(!MyFlip.IsFlipX);
  // The reach depends on the side faced: at a scale of 1.5 it is 2.4 to the left and 3.15 to the
  // right.
  const float reach = (MyFlip.IsFlipX ? kStrikeReach : kBaseStrikeReachRight) * K();
  if (DistanceToPlayer > reach && AnySight()) {
    SetAnimBool("isWalk", true);
    VectorVelosity.x = MySpeed * eng::time().delta() * (MyFlip.IsFlipX ? -1.f : 1.f);
  }
  if (DistanceToPlayer < reach) IsComeToPlayer = true;
}

void Enemy::BackToPoint() {
  const float x = transform().position().x;
  // Without a SpawnPoint home is wherever the zombie stands, so it arrives at once.
  const float s = SpawnPoint ? SpawnPoint->transform().position().x : x;
  if (x < s) {
    FaceLeft(false);
    VectorVelosity.x = MySpeed * eng::time().delta();
  } else if (x > s) {
    FaceLeft(true);
    VectorVelosity.x = -MySpeed * eng::time().delta();
  }
  // Standing exactly on the home point is the surest arrival of all; it must not leave the
  // zombie waiting for a step that never comes.
  if (s - kHomeReach <= x && x <= s + kHomeReach) {
    // Arrival undoes the step chosen above: with home at 10, a zombie at 9.6 was sent right but
    // stops here and starts a fresh patrol.
    SetAnimBool("isWalk", false);
    VectorVelosity.x = 0;
    walkWay = eng::random().range(0, 10);
    ResetTime();
    RandomWalk();
    NeedGoToPoint = false;
  }
}

// ---- Strikes ----

void Enemy::Attack() {
  // While kicked or dying, the flight in Flew owns the speed and must not be stopped.
  if (!AnimBool("isKicked") && !AnimBool("isDie")) {
    VectorVelosity.x = 0;
    SetBodyVelocityX(0);
  }
  SetAnimBool("isWalk", false);
  SetAnimBool("isAttack", true);
  DamagePlayer();
  // This limit is wider than both strike reaches, so a survivor hovering at the edge does not flip
  // the zombie between chase and strike. It is tested after DamagePlayer, so a hit already due
  // still lands.
  if (!AnySight() || DistanceToPlayer > kStrikeBreak * K()) {
    SetAnimBool("isAttack", false);
    SetAnimBool("isWalk", true);
    IsComeToPlayer = false;
  }
}

void Enemy::DamagePlayer() {
  if (!IsComeToPlayer) return;
  // The timer runs while the zombie is at the survivor and may go below zero; the hit then stays
  // due until a swing is under way.
  timerToAttack -= eng::time().delta();
  if (timerToAttack > 0 || !enemylink::PlayerAlive() || !Striking()) return;
  // The swing shows when the hand lands; a hit on the timer alone would land mid-wind-up.
  if (strikeOnAnimationEvent) return;
  LandStrike();
}

bool Enemy::StrikeDue() const {
  // Clip events can still arrive after death, hence the IsDie test.
  return !IsDie && IsComeToPlayer && timerToAttack <= 0 && enemylink::PlayerAlive() && Striking();
}

void Enemy::OnStrikeFrame() {
  if (strikeOnAnimationEvent && StrikeDue()) LandStrike();
}

void Enemy::LandStrike() {
  // From a count of 0 the fifth zombie hit knocks the survivor back. The count then goes to 0 and
  // on to 1 below, so the next knock-back takes four more hits.
  if (enemylink::CountAttacks() == 4) {
    enemylink::SetHeroAnimBool("TakeDamageB", true);
    enemylink::KnockBackHero(transform());
    enemylink::SetCountAttacks(0);
  } else {
    enemylink::SetHeroAnimBool("TakeDamagePlaceB", true);
  }
  enemylink::DamagePlayer(damageToPlayer);
  eng::log::info("EEEEEEE--------------");
  timerToAttack = ATTACK_REST;
  enemylink::SetCountAttacks(enemylink::CountAttacks() + 1);
}

bool Enemy::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  // The clip event goes to OnStrikeFrame, not to the method of the same name, which would take
  // frame time off the timer once more.
  if (name == "DamagePlayer") {
    OnStrikeFrame();
    return true;
  }
  return Behaviour::handleMessage(name, arg);
}

// ---- Kick and flight ----

void Enemy::KickDamageAnim() {
  if (!isCanbeKicked) return;
  FlewFlipCheck();
  SetAnimBool("isKicked", true);
  timerAfterKick = kKickStun;
}

void Enemy::FlewFlipCheck() {
  // The direction is fixed at the start of a flight: a zombie facing left is thrown right, and a
  // second call in mid-flight does not turn it.
  if (!IsFlew) FlewDist = MyFlip.IsFlipX ? FLEW_DIST : -FLEW_DIST;
  IsFlew = true;
}

void Enemy::Flew() {
  if (!IsFlew) return;
  // At 60 frames a second and FlewDist 2.5 this is 0.0625, which SpeedBoost 45 turns into a body
  // speed of about 2.8.
  VectorVelosity.x = FlewDist * eng::time().delta() * 1.5f;
  SetBodyVelocityX(VectorVelosity.x * SpeedBoost);
  if (!AnimBool("isKicked") && !AnimBool("isDie")) IsFlew = false;
  if (InTrigger) {
    SetAnimBool("isIdle", true);
    SetAnimBool("isKicked", false);
    IsFlew = false;
  }
}

// ---- Bullet hits and death ----

bool Enemy::StartBlood(float y_) {
  std::vector<float> heights, xs;
  heights.reserve(bloodPoints.size());
  xs.reserve(bloodPoints.size());
  for (auto& p : bloodPoints) {
    // Skipping a missing point in both lists at once keeps heights and xs paired.
    if (!p) continue;
    const eng::Vec3 at = p->transform().position();
    heights.push_back(at.y);
    xs.push_back(at.x);
  }
  const BloodBand band = FindBloodBand(heights, xs, y_);
  if (heights.size() >= 2 && band.head) shootInHead = true;
  if (!band.valid || !BloodFrontTrans) return true;
  // A band without a radius gets no scatter, and a negative radius is made positive so that the
  // range below is not reversed.
  const float radius = std::size_t(band.upper) < bloodRadius.size() ? std::fabs(bloodRadius[std::size_t(band.upper)]) : 0.f;
  const float r = eng::random().range(-radius, radius);
  auto& t = BloodFrontTrans->transform();
  t.setPosition({band.x + r, y_, t.position().z});
  if (BloodFrontAnim) BloodFrontAnim->setTrigger("hit");
  return true;
}

void Enemy::NonDeadDamage() {
  enemylink::PlaySound(("Zombie/ZombieHurt" + std::to_string(eng::random().range(1, 8))).c_str());
  SetAnimBool("isNonCritical", true);
}

void Enemy::SwitchColliders(bool state) {
  // Triggers are left on, which is why DamageByBullet hides the trigger objects separately.
  for (auto& c : cols)
    if (c && !c->isTrigger()) c->setEnabled(state);
}

void Enemy::DeathByWeapon() {
  struct Row {
    int slot;
    WT type;
    float shootType, timeDie;
  };
  static constexpr Row kRows[] = {{0, WT::Automat, 2, 2},
                                  {0, WT::ShotGun_Rifle, 1, 2},
                                  {1, WT::Pistol_Automat, 3, 2},
                                  {1, WT::Pistol, 0, 3}};
  const int slot = enemylink::WeaponInHand();
  const auto type = enemylink::WeaponTypeIn(slot);
  // Slot and type must both match: a pistol in slot 1 gives ShootType 0 and 3 seconds before the
  // body goes. Otherwise timeDie keeps what the caller set.
  for (const Row& r : kRows)
    if (r.slot == slot && type == r.type) {
      SetAnimFloat("ShootType", r.shootType);
      timeDie = r.timeDie;
    }
}

bool Enemy::DamageByBullet(float positionY_) {
  // The body is already falling: a bullet arriving in the same step as the killing one, or
  // one that finds a body killed some other way, passes on without a second death or reward.
  if (IsDie) return false;
  ++bulletEaten;
  bool crit = false;
  StartBlood(positionY_);
  // Read after StartBlood, which sets shootInHead. An instant head kill needs the kick's stun
  // still running as well; otherwise the bullet takes ordinary damage.
  const bool headKill = timerAfterKick > 0 && shootInHead;
  if (headKill) {
    Health = 0;
  } else {
    Health -= enemylink::BulletDamage(crit);
    if (Health > 0) {
      NonDeadDamage();
      return true;
    }
  }

  hide(gameObject().findChild("Trigger"));
  hide(gameObject().findChild("TriggerBullet"));
  // With its solid colliders about to go off, a body that still moved would drop through the
  // ground.
  if (MyBody) MyBody->setType(eng::BodyType::Static);
  SwitchColliders(false);
  PlayDeathSound();
  // A default for weapons outside the table; it must stay ahead of DeathByWeapon, which may
  // replace it.
  timeDie = 2;

  const int slot = enemylink::WeaponInHand();
  const auto type = enemylink::WeaponTypeIn(slot);
  if (headKill) {
    // The head-shot poses are the whole death; isDie stays clear on this path.
    if (slot == 1) {
      SetAnimBool("PistolHead", true);
    } else if (slot == 0) {
      if (type && (*type == WT::ShotGun_Rifle || *type == WT::Automat)) {
        SetAnimBool("GunHead", true);
        FlewFlipCheck();
      } else {
        SetAnimBool("PistolHead", true);
      }
    }
  } else {
    CritDeath(crit);
    SetAnimBool("isDie", true);
  }
  IsDie = true;
  DeathByWeapon();
  return true;
}

void Enemy::CritDeath(bool crit) {
  const int slot = enemylink::WeaponInHand();
  const auto type = enemylink::WeaponTypeIn(slot);
  SetAnimFloat("CritOrNot", crit ? 1.f : 0.f);
  if (crit && slot == 1 && type == WT::Pistol && BloodInHeadAnim) BloodInHeadAnim->setBool("Shoot", true);
  if (slot == 0 && type == WT::ShotGun_Rifle) FlewFlipCheck();
}

void Enemy::PlayDeathSound() {
  enemylink::PlaySound(("Zombie/ZombieDie" + std::to_string(eng::random().range(1, 4))).c_str());
}

void Enemy::Die(bool Crit) {
  // Does nothing while health is left, and a zombie already killed by a bullet does not die a
  // second time.
  if (Health > 0 || IsDie) return;
  PlayDeathSound();
  CritDeath(Crit);
  IsDie = true;
  DeathByWeapon();
  SetAnimBool("isDie", true);
  if (MyBody) MyBody->setType(eng::BodyType::Static);
  SwitchColliders(false);
}

// ---- Clean-up ----

void Enemy::StopAllProcesses() {
  // This has to be called every frame for the countdown below, so offAddCash holds the reward to
  // one payment.
  if (!offAddCash && IsDie && Health <= 0) {
    enemylink::PayReward(CashForMe);
    offAddCash = true;
  }
  hide(trigger);
  timeDie -= eng::time().delta();
  if (timeDie <= 0) {
    Stop = true;
    gameObject().setActive(false);
  }
}

void Enemy::lateUpdate() {
  const float dt = eng::time().delta();
  // Left to run below zero; readers just ask whether it is above.
  timerAfterKick -= dt;
  if (InTrigger) {
    waitInTriggerTime -= dt;
    if (waitInTriggerTime <= 0) InTrigger = false;
  }
}

void Enemy::SetWaiting() {
  // Each call starts the 0.2 seconds afresh, so InTrigger clears shortly after the last one. Until
  // then it also ends a flight in Flew.
  waitInTriggerTime = kHoldStill;
  InTrigger = true;
  ResetTime();
}

SortingLayerChangerHelper* Enemy::LayerChanger() {
  if (!layerChanger) {
    auto& helper = gameObject().add<SortingLayerChangerHelper>();
    helper.Init(nullptr);
    layerChanger = &helper;
  }
  return layerChanger.get();
}

// ---- For the driver ----

std::string Enemy::StateName() const {
  // The first match wins, so the order is a ranking: a kicked zombie that has died reads "dead",
  // not "kicked".
  if (Stop) return "gone";
  if (IsDie) return "dead";
  if (SqrDistanceToPlayerNow() > kWakeSqrDistance) return "asleep";
  if (IsFlew || timerAfterKick > 0) return "kicked";
  if (IsComeToPlayer) return "attack";
  if (IsWanted) return "hunt";
  if (NeedGoToPoint) return "home";
  if (VectorVelosity.x != 0) return "walk";
  return "patrol";
}

}  // namespace holdout
