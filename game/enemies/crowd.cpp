/*
 * Works on zombies in bulk through the engine's callbacks. The culler lists its child zombies
 * once, after a short wait, then tests stored boxes against the camera each frame, while the
 * spawner runs its wave as a routine started by a trigger. The barrier and the separation areas
 * both gather zombies from trigger calls and stop them through the shared state on Enemy, chiefly
 * InTrigger: the barrier decides in its stay calls, the separation areas in fixedUpdate. An area's
 * start() has to run before its enter calls count, because that is where it learns its layer and
 * registers its collider.
 */
#include "game/enemies/crowd.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/camera.hpp"
#include "game/core/game_manager.hpp"
#include "game/enemies/enemy.hpp"
#include "game/enemies/enemy_links.hpp"
#include "game/enemies/zombie_builder.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

namespace {

// Both limits must be exceeded: 512 MB of graphics memory with exactly 1000 MB of system memory is
// not roomy.
bool roomyDevice() {
  return eng::platform().graphicsMemoryMB() > 500 && eng::platform().systemMemoryMB() > 1000;
}

eng::RendererComponent* rendererOf(eng::GameObject& zombie) {
  if (auto* r = zombie.get<eng::RendererComponent>()) return r;
  return zombie.getInChildren<eng::SkeletonRenderer>(true);
}

// Tolerates a missing animator, so callers can drive zombies without a figure too.
void setAnim(const eng::Ref<eng::Animator>& a, const char* name, bool v) {
  if (a) a->setBool(name, v);
}

eng::Camera* mainCamera(eng::World& w) {
  if (auto* c = eng::Camera::main()) return c;
  return w.findObjectOfType<eng::Camera>();
}

}  // namespace

// ---- Culler ----

eng::Rect DynamicZombyInstancing::BoxOf(const EnemyData& e) {
  eng::Rect drawn;
  if (e.rend) {
    drawn = e.rend->bounds();
  } else if (e.thisTransf) {
    // A zombie without a figure (the crowd benchmark) is boxed as its body.
    const eng::Vec2 feet = e.thisTransf->position().xy();
    drawn = eng::Rect::fromCenter(feet + eng::Vec2{0, zombie_shape::kBodySize.y * 0.5f}, zombie_shape::kBodySize);
  }
  // Scales about the centre: a figure drawn 1 by 2 gets a box of 5 by 10, so it is switched on
  // well before it reaches the screen edge.
  return eng::Rect::fromCenter(drawn.center(), drawn.size() * kBoxScale);
}

void DynamicZombyInstancing::start() { startRoutine("Init", Init()); }

eng::Task DynamicZombyInstancing::Init() {
  const bool lowMemory = GM::s && GM::s->debugLowMemory;
  // Short of memory, the culler starts on the next frame instead of after half a second, so unseen
  // zombies are switched off sooner.
  if (roomyDevice() && !lowMemory) co_await eng::Seconds{kRoomyDelay};
  else co_await eng::NextFrame{};
  cam = mainCamera(gameObject().world());
  enemyDatas.clear();
  for (Enemy* e : gameObject().getAllInChildren<Enemy>(false)) {
    // An Enemy on the culler's own object is left out: switching that object off would switch off
    // the culler and all its children with it.
    if (&e->gameObject() == &gameObject()) continue;
    EnemyData d;
    d.enemy = e;
    d.thisTransf = &e->transform();
    d.thisGO = &e->gameObject();
    d.rend = rendererOf(e->gameObject());
    d.enemyBounds = BoxOf(d);
    enemyDatas.push_back(std::move(d));
  }
  // Set last, since update() does nothing until the list is complete. Zombies added under this
  // object later are not picked up.
  isInitilized = true;
}

void DynamicZombyInstancing::update() {
  if (!isInitilized) return;
  for (EnemyData& d : enemyDatas) {
    if (d.empty()) continue;
    // A dead zombie's entry is emptied in place rather than erased, so the loop stays valid, and
    // from then on the culler no longer switches that body on or off.
    if (d.enemy->Health <= 0 || !d.thisGO) {
      d = EnemyData{};
      continue;
    }
    if (!cam) cam = mainCamera(gameObject().world());
    // With no camera nothing can be judged, so the zombies stay as they are until one turns up.
    if (!cam) return;
    const bool on = d.thisGO->activeSelf();
    if (cam->sees(d.enemyBounds)) {
      if (!on) d.thisGO->setActive(true);
    } else if (on) {
      // The box is taken afresh where the zombie stops, because it may have walked since the last
      // one was stored. This is the box that must come into view to wake it.
      d.enemyBounds = BoxOf(d);
      d.thisGO->setActive(false);
    }
  }
}

int DynamicZombyInstancing::switchedOff() const {
  int n = 0;
  for (const EnemyData& d : enemyDatas)
    if (!d.empty() && d.thisGO && !d.thisGO->activeSelf()) ++n;
  return n;
}

// ---- Spawner ----

void SimpleZombieSpawn::start() {
  // Empty handles go first, so that the turn order and the modulo in Spawn() count real templates
  // only.
  templates.erase(std::remove_if(templates.begin(), templates.end(), [](auto& t) { return !t; }), templates.end());
  if (templates.empty()) {
    eng::log::error("SimpleZombieSpawn \"" + gameObject().name() + "\": no zombie templates; the spawner stays inactive");
    inactive_ = true;
  }
  if (!spawnPositionTransform) spawnPositionTransform = &gameObject();
}

void SimpleZombieSpawn::onTriggerEnter(eng::Collider2D& other) {
  // The tag is looked up on the root, so a collider on one of the survivor's child objects counts
  // as well.
  if (isRan || inactive_ || !other.gameObject().root().compareTag("Player")) return;
  // Set before the routine starts: a second collider of the survivor entering later finds it set
  // and cannot start another wave.
  isRan = true;
  startRoutine("Spawn", Spawn());
}

// Releases first and waits afterwards: with a count of 4, a delay of 1 and templates A and B, the
// copies A, B, A, B come at about 0, 1, 2 and 3 seconds.
eng::Task SimpleZombieSpawn::Spawn() {
  while (currentIndex < enemiesCount) {
    // Checked on each pass, since the spawn point may be destroyed during the wait; an empty list
    // would also make the modulo below divide by zero.
    if (templates.empty() || !spawnPositionTransform) co_return;
    templateCounter %= int(templates.size());
    // A template destroyed in the meantime still uses up its turn and its place in the count, so
    // the wave comes out smaller.
    if (auto& t = templates[std::size_t(templateCounter)]) {
      auto& copy = gameObject().world().instantiate(*t, spawnPositionTransform.get(), eng::Vec3{0, 0, 0});
      copy.setActive(true);
      // A copy walks home to where it came in, not to where its template was drawn.
      if (auto* e = copy.get<Enemy>()) e->SpawnPoint = spawnPositionTransform;
      released.emplace_back(&copy);
    }
    co_await eng::Seconds{delay};
    ++currentIndex;
    templateCounter = (templateCounter + 1) % int(templates.size());
  }
}

// The copy constructor copies the handles as they are, so a cloned spawner needs them pointed at
// the clone's own objects.
void SimpleZombieSpawn::remapRefs(const eng::CloneMap& map) {
  map.remap(spawnPositionTransform);
  map.remap(templates);
}

// ---- Barrier hold ----

void ZombyStackTrigger::start() {
  Player = enemylink::PlayerObject();
  if (Player) StartPlayerPos = Player->transform().position();
}

void ZombyStackTrigger::onTriggerEnter(eng::Collider2D& other) {
  if (!other.gameObject().compareTag("ZombyStack")) return;
  if (RightTrigger || LeftTrigger) {
    Enemy* e = other.gameObject().get<Enemy>();
    if (e && !e->InTrigger && !e->IsDie) {
      // MyZombie, anim and held_ share one index. A zombie already listed is only marked held
      // again; a second entry would have it handled and counted twice.
      auto it = std::find_if(MyZombie.begin(), MyZombie.end(), [&](auto& z) { return z.get() == e; });
      if (it == MyZombie.end()) {
        MyZombie.emplace_back(e);
        anim.emplace_back(e->Anim);
        held_.push_back(true);
      } else {
        held_[std::size_t(it - MyZombie.begin())] = true;
      }
      for (std::size_t i = 0; i < MyZombie.size(); ++i)
        if (MyZombie[i] && held_[i]) MyZombie[i]->InTrigger = true;
    }
  }
  for (std::size_t i = 0; i < MyZombie.size(); ++i)
    if (MyZombie[i] && MyZombie[i]->InTrigger) MyZombie[i]->VectorVelosity.x = 0;
}

// Each call goes over the whole list, not just the zombie that caused it, so the steps below must
// bear being repeated within one physics step.
void ZombyStackTrigger::onTriggerStay(eng::Collider2D& other) {
  if (!other.gameObject().compareTag("ZombyStack") || !Player) return;
  const float y = Player->transform().position().y;
  for (std::size_t i = 0; i < MyZombie.size(); ++i) {
    Enemy* z = MyZombie[i].get();
    if (!z || !held_[i]) continue;
    if (z->IsDie) {
      held_[i] = false;
      continue;
    }
    const bool facingLeft = z->MyFlip.IsFlipX;
    // The right-hand area acts on zombies facing left and the left-hand one on those facing right;
    // others keep their state.
    if (!((RightTrigger && facingLeft) || (LeftTrigger && !facingLeft))) continue;
    const auto& a = anim[i];
    // By survivor height: -0.5 strikes, -1.5 idles, -2 keeps the last animation but still holds,
    // and -2.3 releases. Exactly -2.2 still holds.
    if (y < kReleaseHeight) {
      setAnim(a, "isAttack", false);
      setAnim(a, "isIdle", false);
      z->InTrigger = false;
      held_[i] = false;
      continue;
    }
    if (y >= kStrikeHeight) {
      setAnim(a, "isAttack", true);
    } else if (y > kIdleHeight && y < kStrikeHeight) {
      setAnim(a, "isWalk", false);
      setAnim(a, "isAttack", false);
      setAnim(a, "isIdle", true);
    }
    // The zombie's own countdown would let it walk off the ledge a moment later; the hold
    // lasts as long as the survivor stays out of its way.
    z->InTrigger = true;
    // Only ever raises the countdown: 0.05 becomes 0.2, while 0.5 stays.
    z->waitInTriggerTime = std::max(z->waitInTriggerTime, EnemySeparation::kHold);
    z->VectorVelosity.x = 0;
  }
}

void ZombyStackTrigger::onTriggerExit(eng::Collider2D& other) {
  if (!other.gameObject().compareTag("ZombyStack")) return;
  // Runs backwards because erasing shifts only the entries already visited. All three lists lose
  // the same index, or they would no longer match.
  for (std::size_t i = MyZombie.size(); i-- > 0;) {
    Enemy* z = MyZombie[i].get();
    const bool gone = !z;
    if (!gone && !held_[i] && !z->InTrigger) continue;
    if (z) {
      setAnim(anim[i], "isAttack", false);
      setAnim(anim[i], "isIdle", false);
      setAnim(anim[i], "isWalk", true);
      z->InTrigger = false;
    }
    MyZombie.erase(MyZombie.begin() + std::ptrdiff_t(i));
    anim.erase(anim.begin() + std::ptrdiff_t(i));
    held_.erase(held_.begin() + std::ptrdiff_t(i));
  }
}

int ZombyStackTrigger::holding() const {
  int n = 0;
  for (std::size_t i = 0; i < MyZombie.size(); ++i)
    if (MyZombie[i] && held_[i] && MyZombie[i]->InTrigger) ++n;
  return n;
}

// ---- Separation ----

namespace {
// Each area by its collider, for the enter and exit calls of a crowd.
std::unordered_map<const eng::Collider2D*, EnemySeparation*>& areasByCollider() {
  static std::unordered_map<const eng::Collider2D*, EnemySeparation*> m;
  return m;
}
}  // namespace

EnemySeparation::~EnemySeparation() {
  if (!area_) return;
  auto& m = areasByCollider();
  // A collider's address can be reused after it is destroyed, so the entry may already belong to
  // another area and is erased only if it is still this one's.
  if (auto it = m.find(area_); it != m.end() && it->second == this) m.erase(it);
}

void EnemySeparation::start() {
  if (auto* c = gameObject().get<eng::Collider2D>()) {
    area_ = c;
    areasByCollider()[c] = this;
  }
  layer = eng::layers().index(kSeparationLayer);
  thisTransf = &transform();
  plCntrl = PlayerControl::s;
  // Without a controller (a test, a benchmark) the object tagged "Player" stands in.
  if (!plCntrl) player_ = enemylink::PlayerObject();
  if (!enemy) enemy = Enemy::Of(gameObject());
}

EnemySeparation* EnemySeparation::areaOf(eng::Collider2D& other) const {
  if (other.gameObject().layer() != layer) return nullptr;
  auto& areas = areasByCollider();
  // The object is compared as well, to reject an entry left under a reused address. Areas not yet
  // registered fall through to the component search.
  if (auto it = areas.find(&other); it != areas.end() && &it->second->gameObject() == &other.gameObject())
    return it->second;
  return other.gameObject().get<EnemySeparation>();
}

eng::Vec3 EnemySeparation::playerPosition() const {
  if (plCntrl && plCntrl->MyPosition) return plCntrl->MyPosition->position();
  return player_ ? player_->transform().position() : eng::Vec3{};
}

void EnemySeparation::onTriggerEnter(eng::Collider2D& other) {
  EnemySeparation* theirs = areaOf(other);
  if (!theirs || theirs == this) return;
  for (const auto& n : near_)
    if (n.get() == theirs) return;
  near_.emplace_back(theirs);
}

// Switched off, it hears no exits: whatever it overlaps again it hears as new.
void EnemySeparation::onDisable() { near_.clear(); }

void EnemySeparation::fixedUpdate() {
  if (!thisTransf || near_.empty()) return;
  const eng::Vec3 p = playerPosition();
  for (std::size_t i = 0; i < near_.size();) {
    EnemySeparation* theirs = near_[i].get();
    if (!theirs || !theirs->gameObject().activeInHierarchy()) {
      // The last entry fills the gap and i stays put, so the moved entry is looked at next. The
      // order of near_ carries no meaning.
      near_[i] = std::move(near_.back());
      near_.pop_back();
      continue;
    }
    // The other side lists this one too and weighs the pair itself when it comes first.
    if (this < theirs || !theirs->thisTransf || theirs->near_.empty()) weigh(*theirs, p);
    ++i;
  }
}

void EnemySeparation::weigh(EnemySeparation& theirs, const eng::Vec3& p) {
  if (!theirs.enemy || !enemy || theirs.enemy == enemy) return;
  Enemy* mine = enemy.get();
  Enemy* them = theirs.enemy.get();
  // A body on the ground neither waits nor keeps anyone waiting.
  if (mine->IsDie || them->IsDie) return;
  const eng::Vec3 at = mine->transform().position(), theirsAt = them->transform().position();
  if (std::fabs(theirsAt.y - at.y) > kMaxHeightDifference) return;
  // Squared distances are enough for comparing. At 3 and 5 from the survivor, 9 against 25 makes
  // both handles name the farther zombie, which is told to wait once; at equal distances each side
  // names its own zombie.
  const float dMine = eng::Vec3::sqrDistance(at, p);
  const float dThem = eng::Vec3::sqrDistance(theirsAt, p);
  // Each side would make the other wait only if it is strictly farther: a tie holds both.
  Enemy* mineWaits = dThem > dMine ? them : mine;
  Enemy* theirsWait = dMine > dThem ? mine : them;
  // Each pair is weighed every step, mostly to the same answer: a handle is only made anew
  // when the answer changes.
  if (enemyWaiting.get() != mineWaits) enemyWaiting = mineWaits;
  if (theirs.enemyWaiting.get() != theirsWait) theirs.enemyWaiting = theirsWait;
  mineWaits->SetWaiting();
  if (theirsWait != mineWaits) theirsWait->SetWaiting();
}

void EnemySeparation::onTriggerExit(eng::Collider2D& other) {
  if (other.gameObject().layer() != layer) return;
  if (EnemySeparation* theirs = areaOf(other))
    for (std::size_t i = 0; i < near_.size(); ++i)
      if (near_[i].get() == theirs) {
        near_[i] = std::move(near_.back());
        near_.pop_back();
        break;
      }
  // Lets the waiting zombie go at once; a pair that still overlaps is weighed again in the next
  // fixedUpdate.
  if (enemyWaiting) enemyWaiting->InTrigger = false;
  enemyWaiting = nullptr;
}

void EnemySeparation::remapRefs(const eng::CloneMap& map) {
  map.remap(enemy);
  map.remap(enemyWaiting);
}

void AddSeparationArea(eng::GameObject& zombie, Enemy& enemy) {
  auto& area = zombie.world().create("Separation", &zombie);
  area.setLayer(eng::layers().define(kSeparationLayer));
  constexpr eng::Vec2 kSize{0.8f, 1.6f};
  // Raised by half its height, the box spans 0 to 1.6 above the zombie's origin. It is added
  // before EnemySeparation, whose start() looks for a collider on the same object.
  auto& box = area.add<eng::BoxCollider2D>(kSize, eng::Vec2{0, kSize.y * 0.5f});
  box.setTrigger(true);
  area.add<EnemySeparation>().enemy = &enemy;
}

}  // namespace holdout
