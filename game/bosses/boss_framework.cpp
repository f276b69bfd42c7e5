/*
 * Runs a boss fight from the opening cry to the end of the level: movement and jumps, health and
 * its bar, hazards, bullets and animation events. BeginFight starts an intro routine that builds
 * the bar, installs the first state and opens the fight; from then on CommonUpdate counts the
 * melee timer down and drives that state. Damage from bullets and hazards meets in
 * BossHealth::DecreaseHealth, whose death event leads to OnBossDead, which pays the reward and
 * ends the level once the corpse lies still. Facing lives in the skeleton's flipX, and attack
 * timing comes from animation clips by message. Init must run before the boss's references are
 * used, and health must be set before BossHealth::start.
 */
#include "game/bosses/boss_framework.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/hud_layout.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

// ---- Layers ----

namespace boss_layers {

int Boss() { return eng::layers().define("Boss"); }
int BossHit() { return eng::layers().define("BossHit"); }
int Player() { return eng::layers().define("player"); }

// Writes a pair only when it differs from the wanted value, so repeated calls change nothing. The
// player and boss pair is left out on purpose: a jump switches it off for a while, and setting it
// here would undo that in mid-air.
void Ensure() {
  auto& layers = eng::layers();
  const int boss = Boss(), hit = BossHit();
  auto set = [&](int a, int b, bool meet) {
    if (layers.collides(a, b) != meet) layers.setCollides(a, b, meet);
  };
  // The boss walks through the zombies of its arena and their areas.
  for (const char* name : {"SepEnemy", "EnemyTrigger", "EnemySeparationTrigger"}) set(boss, layers.define(name), false);
  // Only bullets (which fly on the default layer) look for the boss's hit area.
  for (int l = 0; l < eng::Layers::kCount; ++l) set(hit, l, l == eng::Layers::kDefault);
}

// The collision table belongs to the engine, not to a boss, so a pair switched off by a jump would
// otherwise stay off for whoever uses it next.
void ResetPlayerPair() {
  Ensure();
  eng::layers().setCollides(Player(), Boss(), true);
}

bool PlayerPairCollides() { return eng::layers().collides(Player(), Boss()); }

}  // namespace boss_layers

// Climbs from the collider to its own boss first, which matters with several bosses in the world;
// the world-wide search is the fallback. Returns null when neither finds one or no engine is
// running.
BossAIBase* FindBoss(eng::Collider2D* from) {
  if (from)
    if (auto* b = from->gameObject().getInParent<BossAIBase>()) return b;
  if (!eng::Engine::exists()) return nullptr;
  return eng::world().findObjectOfType<BossAIBase>();
}

namespace {

bool IsBossCollider(const eng::Collider2D& c) { return c.gameObject().compareTag("Boss"); }

float Dt() { return eng::time().delta(); }

}  // namespace

// ---- Movement ----

void BossMovement::start() {
  // Squared once so that distance checks need no square root: 2.6 becomes 6.76. A later change to
  // meleeAtackDistance has no effect on the reach unless this is computed again.
  sqrMeleeAtackDistance = meleeAtackDistance * meleeAtackDistance;
  if (!bossAIBase) bossAIBase = gameObject().get<BossAIBase>();
}

eng::Body2D* BossMovement::body() const { return gameObject().get<eng::Body2D>(); }

// Meant to be called every frame of a walk. It asks the animator for the walk and moves the body
// only once a walk state is current, so the feet don't slide during other clips. Without an
// animator no state ever matches, and the boss stays where it is.
void BossMovement::AddHorizontalMovement(Direction dir, bool isRun) {
  if (isJumpCorRunning || !isMovementAllowed || !bossAIBase) return;
  float limit = maxSpeed, acceleration = accel;
  if (isRun) limit *= 2, acceleration *= 2;
  if (dir == Direction::Keep) dir = bossAIBase->GetCurrentDir();
  bossAIBase->SwitchRendDir(dir);
  auto* b = body();
  auto* a = bossAIBase->anim.get();
  if (a && !bossAIBase->AnimStateIs("walk")) bossAIBase->SetTrigger(BossAIBase::AnimParams::Walk);
  if (a && b) a->setFloat(bossAIBase->GetAnimParamString(BossAIBase::AnimParams::WalkSpeed), std::fabs(b->velocity().x));
  if (!bossAIBase->AnimStateIs("walk") && !bossAIBase->AnimStateIs("walk2")) {
    CancelMovement();
    return;
  }
  const float d = float(int(dir));
  // The limit is tested before the step is added, so the speed can pass it by one frame's gain.
  // Drag multiplies the acceleration for a strong push-off: from 5 it falls by 2 a second and
  // reaches its floor of 1 after 2 seconds. Reaching the limit winds it back to 5 for the next
  // push.
  if ((dir == Direction::Right && velocity.x < limit) || (dir == Direction::Left && velocity.x > -limit)) {
    velocity.x += d * acceleration * drag * Dt();
    drag = std::max(drag - 2 * Dt(), 1.f);
  } else {
    drag = 5;
  }
  if (b) {
    // The vertical speed is taken from the body, otherwise a stale value would override gravity.
    velocity.y = b->velocity().y;
    b->setVelocity(velocity);
  }
}

// Clears the stored horizontal speed as well as the body's; if it stayed, the next
// AddHorizontalMovement would resume at the old pace instead of accelerating from rest.
void BossMovement::CancelMovement() {
  auto* b = body();
  velocity.x = 0;
  velocity.y = b ? b->velocity().y : 0;
  if (b) b->setVelocity({0, velocity.y});
  if (bossAIBase && bossAIBase->anim)
    bossAIBase->anim->setFloat(bossAIBase->GetAnimParamString(BossAIBase::AnimParams::WalkSpeed),
                               b ? std::fabs(b->velocity().x) : 0.f);
}

// A request during a running jump is dropped, not queued, and ShouldJump lets the boss refuse one.
void BossMovement::DoJump(const JumpPoints& points) {
  if (isJumpCorRunning || !bossAIBase || !bossAIBase->ShouldJump()) return;
  startRoutine("Jump", Jump(points));
}

// Can be called repeatedly. pairOff_ makes it restore only a pair this boss switched off, and the
// Kinematic test keeps a corpse that was made Static from becoming Dynamic again.
void BossMovement::RestoreAfterJump() {
  if (pairOff_) {
    eng::layers().setCollides(boss_layers::Player(), boss_layers::Boss(), true);
    pairOff_ = false;
  }
  if (auto* b = body(); b && b->type() == eng::BodyType::Kinematic) b->setType(eng::BodyType::Dynamic);
}

void BossMovement::onDisable() {
  if (isJumpCorRunning || pairOff_) RestoreAfterJump();
  // Clearing the flag lets DoJump accept a new jump after the boss is enabled again, and makes a
  // routine still in progress leave at its next check.
  isJumpCorRunning = false;
}

void BossMovement::onDestroy() {
  // Restores first and raises destroying_ after, so that the jump's guard, if it runs later in the
  // teardown, leaves the component alone.
  RestoreAfterJump();
  destroying_ = true;
}

// Leaps from point to point. With two points, index goes from -1 to 0 (take-off, flight), to 1
// (take-off, flight), then to 2, which asks for the walk and finishes on the next pass. An empty
// list goes from -1 to 0 and finishes without leaving the ground.
eng::Task BossMovement::Jump(JumpPoints points) {
  // However the routine ends (its last point, a stop, the boss gone) the survivor and the
  // boss meet again and the body falls under gravity again.
  struct Guard {
    BossMovement* self;
    std::shared_ptr<eng::Liveness> life;
    ~Guard() {
      // The shared liveness record outlives the component, so it has to be tested before self is
      // touched.
      if (life && life->alive && !self->destroying_) self->RestoreAfterJump();
    }
  } guard{this, liveness()};

  isJumpCorRunning = true;
  int index = -1;
  CancelMovement();
  float timer = 0;
  eng::Vec3 arcStart = transform().position();
  const int player = boss_layers::Player(), boss = boss_layers::Boss();
  while (true) {
    if (!isJumpCorRunning) co_return;
    if (index >= int(points.size())) {
      RestoreAfterJump();
      isJumpCorRunning = false;
      // Called after the flag is cleared, so movement the boss asks for in its answer isn't
      // refused as part of the jump.
      if (bossAIBase) bossAIBase->JumpCorFinished();
      co_await eng::NextFrame{};
      co_return;
    }
    // Off for the whole series, take-offs included, so the boss passes over the survivor instead
    // of landing against him or pushing him along.
    if (!pairOff_) {
      eng::layers().setCollides(player, boss, false);
      pairOff_ = true;
    }
    auto* b = body();
    if (index >= 0) {
      const eng::Vec3 target = points[std::size_t(index)];
      const eng::Vec3 here = transform().position();
      // A squared distance of 2 is about 1.41 units. Inside it the point counts as reached, and
      // the body becomes Dynamic and drops the rest of the way; a point that near at take-off is
      // passed without an arc.
      if ((target - here).sqrLength() >= 2) {
        if (b) b->setType(eng::BodyType::Kinematic);
        if (timer <= 1) {
          // A straight line plus a sine hump one unit high: at timer 0.5 the boss is halfway and 1
          // unit above the line, at 1 the hump is back to 0. The flight takes 0.8 seconds whatever
          // the distance.
          const eng::Vec3 at = eng::lerp(arcStart, target, timer) + eng::Vec3{0, 1, 0} * std::sin(timer * eng::kPi);
          if (b) b->setPosition({at.x, at.y});
          else transform().setPosition(at);
          timer += Dt() / 0.8f;
        }
        co_await eng::NextFrame{};
        continue;
      }
    }
    // Between leaps the body obeys gravity, so the boss settles on the ground while the next
    // take-off clip plays.
    if (b) b->setType(eng::BodyType::Dynamic);
    ++index;
    if (index < int(points.size())) {
      eng::log::info("nextTarget");
      if (bossAIBase && bossAIBase->anim) {
        // A walk asked for before the jump must not cut the airborne pose short.
        bossAIBase->anim->resetTrigger(bossAIBase->GetAnimParamString(BossAIBase::AnimParams::Walk));
        bossAIBase->SetTrigger(BossAIBase::AnimParams::Jump);
      }
      // An animator that never reaches the airborne state (the boss died, a broken
      // controller) must not hold the boss in the routine for good.
      const double until = eng::time().time() + kJump2Timeout;
      // Also ends when the jump is called off. Without an animator \"jump2\" never comes, so each
      // leap then waits out the full timeout before it flies.
      co_await eng::Until{[this, until] {
        return !isJumpCorRunning || !bossAIBase || bossAIBase->AnimStateIs("jump2") || eng::time().time() >= until;
      }};
      if (!isJumpCorRunning) co_return;
      if (bossAIBase && !bossAIBase->AnimStateIs("jump2")) {
        ++jump2Timeouts_;
        eng::log::warn("Boss jump: no \"jump2\" within 2 s; jumping on");
      }
      co_await eng::Seconds{0.1f};
      timer = 0;
      // Read after the waits, because the Dynamic body may have settled or slid since landing; an
      // older start would make the boss snap back at the first step of the arc.
      arcStart = transform().position();
      if (bossAIBase)
        bossAIBase->SwitchRendDir(arcStart.x > points[std::size_t(index)].x ? Direction::Left : Direction::Right);
      co_await eng::NextFrame{};
    } else {
      if (bossAIBase) bossAIBase->SetTrigger(BossAIBase::AnimParams::Walk);
    }
  }
}

// ---- Health bar ----

void BossHealthbar::start() {
  // Turns a duration into a rate, so 0.5 seconds gives 2 and Flash runs its 0 to 1 timer twice as
  // fast. A zero or negative duration falls back to one second.
  flashingTimeMult = flashingTime > 0 ? 1 / flashingTime : 1;
  startRoutine(Flash());
}

// The bar is instantiated from a template, and the copy has to drive its own images, not the
// template's.
void BossHealthbar::remapRefs(const eng::CloneMap& map) {
  map.remap(healthBarImg);
  map.remap(flashingImg);
  map.remap(delimetr);
}

// Reads the curve as straight lines between keys, x being time and y the value, and holds the end
// values outside them. Keys must be sorted by x. With (0,0), (0.5,1) and (1,0), t = 0.25 gives
// 0.5. An empty curve gives 0, which keeps the flash image transparent.
float BossHealthbar::Evaluate(float t) const {
  if (flashingCurve.empty()) return 0;
  if (t <= flashingCurve.front().x) return flashingCurve.front().y;
  for (std::size_t i = 1; i < flashingCurve.size(); ++i) {
    const eng::Vec2 a = flashingCurve[i - 1], b = flashingCurve[i];
    if (t <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
  }
  return flashingCurve.back().y;
}

// Expects a value from 0 to 1. The divider appears once the bar drops below full and isn't hidden
// again here.
void BossHealthbar::SetHealthbarVal(float val) {
  if (healthBarImg) healthBarImg->fillAmount = val;
  if (delimetr) {
    if (val < 1) delimetr->setActive(true);
    if (auto* rt = delimetr->get<eng::RectTransform>()) {
      const float w = healthBarImg ? (healthBarImg->gameObject().get<eng::RectTransform>()
                                          ? healthBarImg->gameObject().get<eng::RectTransform>()->width()
                                          : 0.f)
                                   : 0.f;
      const eng::Vec2 p = rt->anchoredPosition();
      // Maps the value onto the bar measured from its middle: at width 200, 0.75 puts the divider
      // at 50 and 0 puts it at -100.
      rt->setAnchoredPosition({eng::lerp(-w / 2, w / 2, val), p.y});
    }
  }
  startRoutine(Flash());
}

// The image keeps the alpha of the last sample, taken at or shortly before 1, so the end of the
// curve decides how it looks at rest.
eng::Task BossHealthbar::Flash() {
  float timer = 0;
  while (timer <= 1) {
    if (flashingImg) flashingImg->color.a = Evaluate(timer);
    timer += Dt() * flashingTimeMult;
    co_await eng::NextFrame{};
  }
}

// ---- Health ----

void BossHealth::remapRefs(const eng::CloneMap& map) {
  map.remap(bloodAnim);
  map.remap(barTemplate);
  map.remap(bossAIbase);
  // A copied boss must not move the bar of the boss it came from, nor report its death to that
  // boss's listeners.
  healthbar.reset();
  hpBarGO.reset();
  OnBossDead = {};
}

void BossHealth::start() {
  // Whatever health holds at this moment counts as full for the bar.
  initHP = health;
  if (!bossAIbase) bossAIbase = FindBoss();
}

float BossHealth::Fraction() const {
  // Written as a negation so that NaN ends up here too, along with zero and negative values.
  if (!(initHP > 0)) {
    // A boss set up without health would divide by nothing; show it full and say so.
    if (!loggedBadInit_) {
      const_cast<BossHealth*>(this)->loggedBadInit_ = true;
      eng::log::error("BossHealth: initHP is " + std::to_string(initHP) + "; the bar shows full");
    }
    return 1;
  }
  // The killing hit can take health below zero; -20 of 1500 still has to show as an empty bar.
  return std::clamp(health / initHP, 0.f, 1.f);
}

void BossHealth::DecreaseHealth(float amount) {
  if (isDead) return;
  health -= amount;
  if (healthbar) healthbar->SetHealthbarVal(Fraction());
  if (health <= 0) {
    // Set before the event is raised, so damage dealt by a listener is ignored and the death is
    // announced once.
    isDead = true;
    if (hpBarGO) hpBarGO->setActive(false);
    OnBossDead.raise();
  }
}

void BossHealth::InitHealthbar() {
  if (isHpBarInitilized) return;
  // Set before the lookups: there is one attempt, and a missing template or canvas isn't tried
  // again.
  isHpBarInitilized = true;
  // The bar lives on the HUD's canvas; "Managers" itself is a root object without one.
  eng::GameObject* canvas = eng::world().find(kHudCanvasName);
  if (!canvas && InterfaceManager::s) canvas = InterfaceManager::s->gameObject().parent();
  if (barTemplate && canvas) {
    auto& bar = eng::world().instantiate(*barTemplate, canvas);
    bar.setName("BossHealthbar");
    // Among the status panels, under the pause, death and end pages that cover the level.
    if (auto* up = canvas->findChild("UpPanel")) bar.transform().setSiblingIndex(up->transform().siblingIndex() + 1);
    bar.setActive(true);
    hpBarGO = &bar;
    healthbar = bar.get<BossHealthbar>();
    if (healthbar) healthbar->SetHealthbarVal(Fraction());
  }
  // The level's objects are only findable once the whole map is built, so the scene's pause
  // button is looked up here when the map did not hand it over.
  if (!pauseButGO) pauseButGO = eng::world().find(std::string(kHudCanvasName) + "/UpPanel/Pause");
  if (pauseButGO) pauseButGO->setActive(false);
}

// Puts the blood on the figure instead of where the bullet's centre happened to be. Bones farther
// than about 31.6 units (squared 1000) don't count; without a figure or a near enough bone the
// result is the world origin. On a tie the later bone wins.
eng::Vec3 BossHealth::GetNearestBonePos(eng::Vec2 bulletPos) const {
  eng::Vec3 best{0, 0, 0};
  float bestSqr = 1000;
  if (!bossAIbase || !bossAIbase->skeletonUtils) return best;
  const auto& rig = *bossAIbase->skeletonUtils;
  for (int bone : bossAIbase->bossBones) {
    const eng::Vec3 p = rig.boneScenePosition(bone);
    const float d = (eng::Vec2{p.x, p.y} - bulletPos).sqrLength();
    if (d <= bestSqr) {
      bestSqr = d;
      best = {p.x, p.y, 0};
    }
  }
  return best;
}

// Besides dealing damage it tracks chains of quick hits. Each gap must be under 2 seconds, and the
// first hit counts as 0: hits at 10, 11 and 12 seconds give 0, 1 and 2, so a chainedShotsCount of
// 2 needs three hits.
bool BossHealth::DamageFromBullet(eng::Collider2D*, eng::Transform* bulletTransf, float customDamage) {
  // The corpse stops bullets but takes, pays and answers nothing.
  if (isDead) return true;
  const double now = eng::time().realtime();
  if (now - lastShotTime < 2) {
    chainedShotCount += 1;
  } else {
    chainedShotCount = 0;
    lastChainedShotTime = now;
  }
  lastShotTime = now;

  float damage = customDamage;
  // A custom damage of 0 means the hero's current weapon decides the amount.
  if (damage == 0 && MainHeroManager::s) {
    bool crit = false;
    damage = MainHeroManager::s->GetBulletDamage(crit);
  }
  DecreaseHealth(damage);

  if (bloodAnim) {
    // With a bloodScale of 2 the splash is between 0.4 and 1.0 in size.
    const float s = eng::random().range(0.2f * bloodScale, 0.5f * bloodScale);
    auto& t = bloodAnim->transform();
    t.setLocalScale({s, s, 1});
    const eng::Vec3 at = bulletTransf ? bulletTransf->position() : transform().position();
    const eng::Vec3 bone = GetNearestBonePos({at.x, at.y});
    t.setPosition({bone.x, bone.y, 0});
    bloodAnim->setAnimation("animation", false);
    bloodAnim->addAnimation("idle", false, 0);
  }

  if (bossAIbase && chainedShotCount >= bossAIbase->chainedShotsCount) {
    // The time limit runs from the first hit of the chain. isDead is asked again because
    // DecreaseHealth above may have killed the boss with this very bullet.
    if (now - lastChainedShotTime <= bossAIbase->chainedShotTimer && !isDead) bossAIbase->OnChainedAttackComplete();
    // Reset whether or not the chain was quick enough. The start time of 0 stays until a pause of
    // 2 seconds begins a new chain.
    lastChainedShotTime = 0;
    chainedShotCount = 0;
  }
  return true;
}

bool BossHealth::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "InitHealthbar") return InitHealthbar(), true;
  if (name == "DecreaseHealth") {
    if (auto* f = std::get_if<float>(&arg)) DecreaseHealth(*f);
    else if (auto* i = std::get_if<int>(&arg)) DecreaseHealth(float(*i));
    // An argument of another type deals no damage, yet the message still counts as handled.
    return true;
  }
  return eng::Behaviour::handleMessage(name, arg);
}

// ---- The boss ----

BossAIBase::BossAIBase(const BossAIBase& o)
    : eng::Behaviour(o),
      skeletonUtils(o.skeletonUtils),
      anim(o.anim),
      bossMovement(o.bossMovement),
      meleeAttackCooldown(o.meleeAttackCooldown),
      screamAttackCooldown(o.screamAttackCooldown),
      roomCenterPoint(o.roomCenterPoint),
      chainedShotsCount(o.chainedShotsCount),
      chainedShotTimer(o.chainedShotTimer),
      enviromentDamage(o.enviromentDamage),
      reward(o.reward) {}

std::string BossAIBase::BaseAnimParamString(AnimParams p) {
  switch (p) {
    case AnimParams::Walk: return "WalkTr";
    case AnimParams::WalkSpeed: return "WalkSpeed";
    case AnimParams::Jump: return "Jump";
    case AnimParams::Death: return "Death";
    case AnimParams::MeleeAttack: return "Melee";
    // The trigger names differ from the enum in places: a ranged attack fires \"Scream\" and
    // environment damage fires \"Gas\". They have to match the animator's parameters exactly.
    case AnimParams::RangeAttack: return "Scream";
    case AnimParams::Agr: return "Agr";
    case AnimParams::DamageByEnvironment: return "Gas";
  }
  return "";
}

std::string BossAIBase::GetAnimParamString(AnimParams p) const { return BaseAnimParamString(p); }

// Fills in what the map or builder didn't set. Health has to be found before the figure, since the
// blood splash is a skeleton too and is told apart by comparing it with health->bloodAnim.
void BossAIBase::Init() {
  boss_layers::Ensure();
  health = gameObject().get<BossHealth>();
  if (auto* p = eng::world().findWithTag("Player")) {
    playerTransf = p;
    playerRig = p->get<eng::Body2D>();
  }
  thisTransf = &transform();
  thisRig = gameObject().get<eng::Body2D>();
  plCntrl = PlayerControl::s;
  if (!bossMovement) bossMovement = gameObject().get<BossMovement>();
  if (!skeletonUtils)
    for (auto* rig : gameObject().getAllInChildren<eng::SkeletonRenderer>(true))
      if (!health || health->bloodAnim != rig) {
        skeletonUtils = rig;
        break;
      }
  if (!anim) anim = gameObject().getInChildren<eng::Animator>(true);
  // Emptied first so that a second Init doesn't list the bones twice.
  bossBones.clear();
  if (skeletonUtils)
    for (int i = 0; i < skeletonUtils->skeleton().boneCount(); ++i) bossBones.push_back(i);
}

void BossAIBase::SwitchRendDir(Direction dir) {
  // flipX is the sole record of the facing that GetCurrentDir reads, so a boss without a figure
  // always counts as facing right.
  if (skeletonUtils) skeletonUtils->skeleton().flipX = dir == Direction::Left;
}

BossAIBase::Direction BossAIBase::GetCurrentDir() const {
  return skeletonUtils && skeletonUtils->skeleton().flipX ? Direction::Left : Direction::Right;
}

void BossAIBase::SetTrigger(AnimParams p) {
  if (anim) anim->setTrigger(GetAnimParamString(p));
}

bool BossAIBase::AnimStateIs(std::string_view name) const { return anim && anim->currentState().isName(name); }
bool BossAIBase::NextAnimStateIs(std::string_view name) const { return anim && anim->nextState().isName(name); }

// Falls back to the boss's own position, which makes the distance to a missing survivor 0.
eng::Vec3 BossAIBase::PlayerPosition() const {
  if (PlayerControl::s && PlayerControl::s->MyPosition) return PlayerControl::s->MyPosition->position();
  if (playerTransf) return playerTransf->transform().position();
  return transform().position();
}

float BossAIBase::SqrDistanceToPlayer() const { return (PlayerPosition() - transform().position()).sqrLength(); }

// Squared like the movement's value; the fallback of 4 means 2 units.
float BossAIBase::SqrMeleeReach() const { return bossMovement ? bossMovement->sqrMeleeAtackDistance : 4.f; }

bool BossAIBase::MeleeWhenReady() {
  // The exact comparison works because CommonUpdate clamps the countdown to 0.
  if (meleeTimer != 0) return false;
  SetTrigger(AnimParams::MeleeAttack);
  meleeTimer = meleeAttackCooldown;
  return true;
}

// Asks for the death again each frame until a state tagged \"Death\" is current or next, in case
// the first trigger was used up or interrupted by another clip.
void BossAIBase::BossDeadAnimCheck() {
  if (!health || !health->GetDeadStatus() || !anim) return;
  if (!anim->currentState().isTag("Death") && !anim->nextState().isTag("Death")) SetTrigger(AnimParams::Death);
}

void BossAIBase::CommonUpdate() {
  if (!isFightInitilized) return;
  // With the survivor dead the boss is held still, and its timer and state stop advancing.
  if (InterfaceManager::s && InterfaceManager::s->health <= 0) {
    if (bossMovement) bossMovement->CancelMovement();
    return;
  }
  BossDeadAnimCheck();
  meleeTimer = std::max(0.f, meleeTimer - Dt());
  if (currentState) currentState->UpdateState();
}

bool BossAIBase::BeginFight(const char* cry, AnimParams introTrigger, std::string introState, IBossState* follow) {
  // fightStarting_ covers the seconds between this call and the end of the intro, when
  // isFightInitilized is still false; without it a second trigger would start a second intro.
  if (fightStarting_ || isFightInitilized || (health && health->GetDeadStatus())) return false;
  fightStarting_ = true;
  SwitchRendDir(Direction::Left);
  if (SoundManager::s) SoundManager::s->StopMusicImmediatly();
  SoundManager::PlaySound(cry, false, 1);
  // Kept in a member because the routine's waits read it long after this call has returned.
  introState_ = std::move(introState);
  startRoutine("InitilizeFight", InitilizeFight(introTrigger, follow));
  return true;
}

// The order is cry, 2 seconds, intro clip, then the fight. The waits add up to at most about 10
// seconds (2 + 3 + 5). If the intro state is never reached, the second wait ends at once.
eng::Task BossAIBase::InitilizeFight(AnimParams introTrigger, IBossState* follow) {
  co_await eng::Seconds{2};
  SetTrigger(introTrigger);
  // Bounded waits: a controller without the intro state delays the fight, it never cancels it.
  const double reachBy = eng::time().time() + 3;
  co_await eng::Until{[this, reachBy] { return AnimStateIs(introState_) || eng::time().time() >= reachBy; }};
  const double endBy = eng::time().time() + 5;
  co_await eng::Until{[this, endBy] { return !AnimStateIs(introState_) || eng::time().time() >= endBy; }};
  // A boss killed during the intro must not get a state, a bar or music.
  if (health && health->GetDeadStatus()) co_return;
  SoundManager::PlayMusic("Boss1", 1);
  currentState = follow;
  if (health) health->InitHealthbar();
  // Set last: it opens both CommonUpdate and CanHurtPlayer, which need the state and bar in place.
  isFightInitilized = true;
}

bool BossAIBase::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "OnBossDead") return OnBossDead(), true;
  return eng::Behaviour::handleMessage(name, arg);
}

void BossAIBase::onTriggerEnter(eng::Collider2D& other) {
  // There is no state before the intro ends or after death, so contacts made then are dropped.
  if (currentState) currentState->OnTriggerEnter(other);
}

void BossAIBase::onTriggerExit(eng::Collider2D& other) {
  if (currentState) currentState->OnTriggerExit(other);
}

void BossAIBase::OnGettingEnvironmentDamage(eng::Vec2 otherColPos) {
  const eng::Vec3 here = transform().position();
  const bool facingLeft = GetCurrentDir() == Direction::Left;
  // For a boss at x = 10 facing left, a hazard at 8 is in front and one at 12 is a back stab. At
  // exactly the same x the hazard counts as in front only when the boss faces right.
  const bool inFront = facingLeft ? otherColPos.x < here.x : otherColPos.x >= here.x;
  isBackStab = !inFront;
  if (anim) anim->setBool("isBackStab", isBackStab);
  if (health) health->DecreaseHealth(enviromentDamage);
  // A fatal hit has already started the death through OnBossDead; going on would ask for the hurt
  // clip over it.
  if (health && health->GetDeadStatus()) return;
  // Stays locked until the hurt clip's end event calls OnGettingEnvironmentDamageAnimEnded.
  if (bossMovement) bossMovement->isMovementAllowed = false;
  SetTrigger(AnimParams::DamageByEnvironment);
}

// The state reacts before movement is unlocked, so a walk it requests inside that call is still
// refused. The unlock happens even when there is no state to tell.
void BossAIBase::OnGettingEnvironmentDamageAnimEnded() {
  const bool alive = !(health && health->GetDeadStatus());
  if (InterfaceManager::s && InterfaceManager::s->health > 1 && alive && currentState)
    currentState->OnGettingEnvironmentDamage();
  if (bossMovement) bossMovement->isMovementAllowed = true;
}

// A true result also guarantees that both managers exist, which DealDamageToPlayer relies on when
// it uses them unchecked.
bool BossAIBase::CanHurtPlayer() const {
  if (!InterfaceManager::s || !MainHeroManager::s || !isFightInitilized) return false;
  if (health && health->GetDeadStatus()) return false;
  return InterfaceManager::s->health > 0;
}

void BossAIBase::DealDamageToPlayer(float amount) {
  if (!CanHurtPlayer()) return;
  if (MainHeroManager::s->Anim) MainHeroManager::s->Anim->setBool("TakeDamageB", true);
  startRoutine(PlayerStepBack());
  InterfaceManager::s->DamagePlayerFromEnemy(amount);
  MainHeroManager::s->CountAttacks += 1;
}

void BossAIBase::DealMeleeDamageToPlayer(float amount) {
  if (!CanHurtPlayer()) return;
  const float reach = bossMovement ? bossMovement->sqrMeleeAtackDistance : 4.f;
  // Asked when the blow lands, so a survivor who has stepped away is spared. The factor applies to
  // the square: 6.76 becomes 10.14, about 3.18 units for a reach of 2.6.
  if (SqrDistanceToPlayer() > 1.5f * reach) return;
  DealDamageToPlayer(amount);
}

// Pushes the survivor away from the boss with his controls blocked. The side is chosen before the
// short delay, so it holds even if the two pass each other.
eng::Task BossAIBase::PlayerStepBack() {
  eng::Ref<PlayerControl> pc = PlayerControl::s;
  if (!pc) co_return;
  pc->BlockControl(true);
  float timer = 0;
  const float offset = transform().position().x > PlayerPosition().x ? -1.5f : 1.5f;
  co_await eng::Seconds{0.1f};
  while (timer <= 1 && pc) {
    const float step = eng::time().fixedDelta();
    if (playerRig) {
      const eng::Vec2 p = playerRig->position();
      playerRig->movePosition({p.x + offset * step, p.y});
    }
    // Four times the step makes the push last about a quarter of a second. At a fixed step of 0.02
    // that is 13 steps of 0.03 units, or 0.39 in all.
    timer += step * 4;
    co_await eng::NextStep{};
  }
  // The survivor may have gone during the waits, hence the repeated test.
  if (pc) pc->BlockControl(false);
}

void BossAIBase::OnBossDead() {
  // Cleared first, so updates and contacts no longer reach the state while the boss is brought to
  // a stop.
  currentState = nullptr;
  if (bossMovement) {
    bossMovement->StopJump();
    bossMovement->CancelMovement();
  }
  SetTrigger(AnimParams::Death);
  if (anim) anim->setBool("IsDead", true);
  // A survivor killed before the boss fell has lost the level; the boss's fall cannot turn
  // that into a win or pay for it.
  auto* im = InterfaceManager::s.get();
  if (!im || im->isPlayerDead || im->health <= 0) {
    eng::log::info("Boss dead after the survivor; no reward, no level end");
    return;
  }
  im->AddMoney(reward);
  // The fall decides the level: from here nothing can hurt the survivor or take him out of
  // the level unpaid while the death plays before the end page.
  im->HoldWin();
  if (plCntrl) {
    plCntrl->StopAtTheEndLevel();
    plCntrl->BlockControl(true);
  }
  startRoutine("ShowDeathThenEndLevel", ShowDeathThenEndLevel());
}

eng::Task BossAIBase::ShowDeathThenEndLevel() {
  const double until = eng::time().time() + kDeathShowMax;
  co_await eng::Until{[this, until] { return corpseFrozen_ || eng::time().time() >= until; }};
  // The beat is cut to what is left of the limit: if the limit were 6 seconds and the beat 1, a
  // corpse frozen at 5.5 would wait only 0.5.
  if (corpseFrozen_) co_await eng::Seconds{std::min<float>(kDeathBeat, float(until - eng::time().time()))};
  if (auto* im = InterfaceManager::s.get()) im->EndLevelFromTrigger();
}

// ---- Arena behaviours ----

void DealDamageToBoss::start() {
  if (!bossAI) bossAI = FindBoss();
}

// A resting body is not asked about areas that appear around it; a burst switched on where the
// boss stands must still meet it.
void DealDamageToBoss::onEnable() {
  if (!bossAI) bossAI = FindBoss();
  if (bossAI && bossAI->thisRig) bossAI->thisRig->wakeUp();
}

void DealDamageToBoss::onTriggerEnter(eng::Collider2D& other) {
  if (!IsBossCollider(other)) return;
  // A hazard that goes off after the level was decided changes nothing.
  if (auto* im = InterfaceManager::s.get(); im && (im->isLevelEnded || im->isPlayerDead)) return;
  if (!bossAI) bossAI = FindBoss(&other);
  if (!bossAI) return;
  const float now = float(eng::time().time());
  // At most one hit a second, so a boss crossing the edge of the area repeatedly isn't hurt each
  // time. The amount is the boss's own enviromentDamage.
  if (now - lastDamageTime <= 1) return;
  lastDamageTime = now;
  const eng::Vec3 p = transform().position();
  bossAI->OnGettingEnvironmentDamage({p.x, p.y});
}

void BossJumpTrigger::start() {
  if (!bossAI) bossAI = FindBoss();
}

void BossJumpTrigger::onTriggerEnter(eng::Collider2D& other) {
  if (!IsBossCollider(other)) return;
  if (!bossAI) bossAI = FindBoss(&other);
  // The boss jumps only when facing the way the trigger asks, so walking back through the same
  // area doesn't launch it.
  if (!bossAI || bossAI->GetCurrentDir() != triggerLocation) return;
  JumpPoints points;
  for (auto& p : jumpPoints)
    if (p) points.push_back(p->transform().position());
  OnJump.raise(points);
}

void AllyBulletControl::awake() {
  if (!bossHp && eng::Engine::exists()) bossHp = eng::world().findObjectOfType<BossHealth>();
}

void AllyBulletControl::onEnable() {
  if (!anim) anim = gameObject().get<eng::Animator>();
  if (anim) anim->setBool("IsShoot", true);
  // Detached from its parent so that the shooter's later movement doesn't drag the bullet along.
  gameObject().setParent(nullptr, true);
  // Each activation gives the bullet 2 seconds of flight if it hits nothing.
  invoke("BackToPool", 2, [this] { BackToPool(); });
}

// The bullet is reused, and a timer left from an earlier flight would cut the next one short.
void AllyBulletControl::onDisable() { cancelInvoke("BackToPool"); }

void AllyBulletControl::update() { transform().translate({direction * speed * Dt(), 0, 0}, eng::Space::Self); }

void AllyBulletControl::onTriggerEnter(eng::Collider2D& other) {
  // The solid body carries the tag too; requiring a trigger leaves just the bullet area.
  if (!IsBossCollider(other) || !other.isTrigger()) return;
  BossHealth* hp = bossHp ? bossHp.get() : other.gameObject().getInParent<BossHealth>();
  if (!hp) return;
  if (isBoss3) {
    BossAIBase* boss = boss3AI ? boss3AI.get() : hp->gameObject().get<BossAIBase>();
    if (boss && boss->anim) {
      // The flag follows the boss's facing alone, and is set before the trigger so the animator
      // has it when it picks the clip.
      boss->anim->setBool("isBackStab", boss->GetCurrentDir() == BossMovement::Direction::Left);
      boss->SetTrigger(BossAIBase::AnimParams::DamageByEnvironment);
    }
    hp->DamageFromBullet(&other, &transform(), damage);
  } else {
    // The 0 makes DamageFromBullet use the hero's weapon damage.
    hp->DamageFromBullet(&other, &transform(), 0);
  }
  BackToPool();
}

void AllyBulletControl::BackToPool() {
  if (MainHeroManager::s) MainHeroManager::s->IsFlash = false;
  gameObject().setActive(false);
}

void BossAnimationEventTriggers::start() {
  if (!bossAI) bossAI = gameObject().getInParent<BossAIBase>();
  if (!bossAI) bossAI = FindBoss();
}

// Reporting the frozen corpse lets ShowDeathThenEndLevel move on. The body turns Static before its
// colliders go, otherwise the corpse would fall through the floor.
void BossAnimationEventTriggers::OnDeadAnimEnded() {
  if (!bossAI) return;
  auto& boss = bossAI->gameObject();
  bossAI->CorpseFrozen();
  if (auto* b = boss.get<eng::Body2D>()) b->setType(eng::BodyType::Static);
  for (auto* c : boss.getAll<eng::Collider2D>()) c->setEnabled(false);
}

// Clips call these by name. The numeric argument may be a float or an int, and a missing one reads
// as 0.
bool BossAnimationEventTriggers::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  auto number = [&arg]() -> float {
    if (auto* f = std::get_if<float>(&arg)) return *f;
    if (auto* i = std::get_if<int>(&arg)) return float(*i);
    return 0.f;
  };
  if (name == "OnGasAnimEnded") {
    if (bossAI) bossAI->OnGettingEnvironmentDamageAnimEnded();
    return true;
  }
  if (name == "OnDeadAnimEnded") return OnDeadAnimEnded(), true;
  if (name == "DealMeleeDamageToPlayer") {
    if (bossAI) bossAI->DealMeleeDamageToPlayer(number());
    return true;
  }
  if (name == "DealDamageToPlayer") {
    if (bossAI) bossAI->DealDamageToPlayer(number());
    return true;
  }
  if (name == "ThrowRock" || name == "ShootGranade" || name == "ShootBullets") {
    // Each belongs to the boss that has that attack, which answers it by name.
    static const char* kOps[][2] = {{"ThrowRock", "ShootRock"}, {"ShootGranade", "ShootGranade"}, {"ShootBullets", "Shoot"}};
    for (auto& op : kOps)
      if (name == op[0]) {
        // Sent to the boss's own object, since this component sits on the figure below it. An
        // unanswered message is logged, as it means the clip and the boss don't belong together.
        if (!bossAI || !bossAI->gameObject().sendMessage(op[1]))
          eng::log::error(std::string("Boss animation event ") + op[0] + " on a boss without that attack");
      }
    return true;
  }
  // Steps, swings and voices timed by the clips themselves.
  if (name == "PlayBossSound") {
    if (auto* s = std::get_if<std::string>(&arg)) SoundManager::PlaySound(*s, false, 1);
    return true;
  }
  if (name == "PlayNextHurtSoundBoss3") {
    // The number picks the sound by name and loses its fraction: 2 plays the one ending in \"hurt
    // 2\".
    SoundManager::PlaySound("Bosses/zombie large damage hurt " + std::to_string(int(number())), false, 1);
    return true;
  }
  return eng::Behaviour::handleMessage(name, arg);
}

}  // namespace holdout
