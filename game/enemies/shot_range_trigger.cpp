/*
 * Fires a row of bullets, one at a time, at a survivor standing in the area. onTriggerStay()
 * starts the Shot() routine, which moves the current bullet from the muzzle to the survivor, deals
 * the damage, pauses and takes the next. isShotInvoked keeps a second routine from starting, while
 * currentBulletIndex outlives each routine, so spent bullets do not come back. Stop() and Halted()
 * are the two ways to break off: one from the trigger events, the other checked inside the
 * routine.
 */
#include "game/enemies/shot_range_trigger.hpp"

#include <cmath>
#include <numbers>

#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "game/enemies/enemy_links.hpp"
#include "game/enemies/mission_state_source.hpp"

namespace holdout {

namespace {
constexpr const char* kRoutine = "Shot";
constexpr float kChest = 1.1f;  // the shot aims at the chest, not the soles
// At 0.02 s a frame t grows by 0.06, so it passes 1 after 17 frames, about 0.34 s.
constexpr float kFlight = 3;    // fractions of the way per second
bool isPlayer(const eng::Collider2D& c) { return c.gameObject().root().tag() == "Player"; }
}  // namespace

int ShotRangeTrigger::MissionState() const {
  if (mission)
    for (auto* b : mission->getAll<eng::Behaviour>())
      if (auto* m = dynamic_cast<const MissionStateSource*>(b)) return m->MissionState();
  return 10000;
}

bool ShotRangeTrigger::Unpaid() const {
  const int s = MissionState();
  return s == 0 || s == 1000;
}

bool ShotRangeTrigger::Halted() const {
  return !Unpaid() || enemylink::PlayerDieB() || !enemylink::PlayerAlive() || enemylink::LevelEnded();
}

// An index past the end, or an empty list, gives null, which Shot() reads as out of bullets.
eng::GameObject* ShotRangeTrigger::CurrentBullet() const {
  if (currentBulletIndex < 0 || std::size_t(currentBulletIndex) >= bullets.size()) return nullptr;
  return bullets[std::size_t(currentBulletIndex)].get();
}

void ShotRangeTrigger::HideCurrent() {
  if (auto* b = CurrentBullet(); b && b->activeSelf()) b->setActive(false);
}

// The index stays as it is, so a bullet stopped in flight is fired again on the next entry. After
// the last bullet, a new entry starts Shot() once more, and it ends silently at the null bullet.
void ShotRangeTrigger::Stop() {
  stopRoutine(kRoutine);
  HideCurrent();
  isShotInvoked = false;
}

void ShotRangeTrigger::onTriggerStay(eng::Collider2D& other) {
  if (!isPlayer(other)) return;
  if (!Unpaid()) {
    Stop();
  } else if (!isShotInvoked) {
    // Set before the routine starts, so that a Shot() which finds itself halted can clear it and a
    // later stay can try again.
    isShotInvoked = true;
    startRoutine(kRoutine, Shot());
  }
}

void ShotRangeTrigger::onTriggerExit(eng::Collider2D& other) {
  if (isPlayer(other)) Stop();
  if (bloodAnim) bloodAnim->setAnimation("idle", false);
}

eng::Task ShotRangeTrigger::Shot() {
  if (Halted()) {
    HideCurrent();
    isShotInvoked = false;
    co_return;
  }
  float t = 0;
  if (auto* b = CurrentBullet()) b->setActive(true);
  else {
    // Every bullet is spent: the sniper is silent for the rest of the level.
    isShotInvoked = true;
    co_return;
  }
  enemylink::PlaySound(kShotSound);
  for (;;) {
    if (Halted()) {
      HideCurrent();
      isShotInvoked = false;
      co_return;
    }
    auto* bullet = CurrentBullet();
    auto* player = enemylink::PlayerObject();
    if (bullet && bulletStartPos && player) {
      const eng::Vec2 start = bulletStartPos->transform().position().xy();
      const eng::Vec2 target = player->transform().position().xy() + eng::Vec2{0, kChest};
      // The target is read anew each frame, so the bullet follows a moving survivor and cannot be
      // outrun: with the muzzle at x 10 and him at x 4, t = 0.5 puts it at x 7.
      const eng::Vec2 at = start + (target - start) * std::min(t, 1.f);
      const float z = bullet->transform().position().z;
      bullet->transform().setPosition({at.x, at.y, z});
      const eng::Vec2 back = start - target;
      const float len = std::sqrt(back.x * back.x + back.y * back.y);
      // The angle between the line back to the muzzle and the x axis: muzzle straight to the right
      // gives 0, straight above gives 90. The len test avoids dividing by zero, and the clamp
      // keeps rounding from pushing acos out of its range.
      const float angle = len > 0 ? std::acos(std::clamp(back.x / len, -1.f, 1.f)) * 180.f / std::numbers::pi_v<float> : 0;
      bullet->transform().setEulerAngles({0, 0, angle});
    }
    t += eng::time().delta() * kFlight;
    if (t < 1) {
      co_await eng::NextFrame{};
      continue;
    }
    if (bloodAnim) {
      // The splash shows where the shot landed.
      if (auto* player = enemylink::PlayerObject()) {
        const eng::Vec3 p = player->transform().position();
        bloodAnim->transform().setPosition({p.x, p.y + kChest, bloodAnim->transform().position().z});
      }
      bloodAnim->setAnimation("animation", false);
    }
    if (enemylink::HudPresent()) {
      enemylink::DamagePlayer(kDamage);
      ++hits_;
    }
    HideCurrent();
    // If the flag was cleared in the meantime, the routine ends before moving on to the next
    // bullet.
    if (!isShotInvoked) co_return;
    ++currentBulletIndex;
    if (!CurrentBullet()) co_return;  // spent: isShotInvoked stays set, so nothing restarts it
    t = 0;
    // The pause runs from the hit, not from the shot. He may pay or die during it, hence the check
    // that follows; the bullet is already hidden by then.
    co_await eng::Seconds{1};
    if (Halted()) {
      isShotInvoked = false;
      co_return;
    }
    enemylink::PlaySound(kShotSound);
    if (auto* b = CurrentBullet()) b->setActive(true);
    co_await eng::NextFrame{};
  }
}

void ShotRangeTrigger::remapRefs(const eng::CloneMap& map) {
  map.remap(mission);
  map.remap(bulletStartPos);
  map.remap(bullets);
  map.remap(bloodAnim);
}

}  // namespace holdout
