/*
 * Turns held-button flags and waits into the survivor's motion, shots, kicks and animator
 * parameters. The button operations mostly set flags such as GoLeft and IsShoot, and update() acts
 * on them in a fixed order: end-of-level overrides, movement and jump, shooting and its wait,
 * kick, death, platform drop. The ground probe runs in fixedUpdate() and leaves its answer in
 * CanJump, which the jump, the kick and the fly pose read. Timed endings such as reload, kick
 * freeze and step-back are routines that clear their flag after a wait. Ammunition and weapon
 * records come from MainHeroManager, so most weapon work does nothing while it is absent.
 */
#include "game/player/player_control.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/controls.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/kick_sound.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/player_links.hpp"

namespace holdout {

namespace {
// A wait within this of zero is over: float steps of 1/60 s do not sum to exactly 0.1.
constexpr float kRateSlack = 1e-4f;
}  // namespace

using WT = Weapon::WeaponType;
using PAT = Weapon::PistolAutomatType;

std::optional<float> WeaponPoseCode(int slot, const Weapon* r) {
  if (!r) return std::nullopt;
  if (slot == 1) return r->WeaponTypeE == WT::Pistol ? std::optional<float>(0.f) : std::nullopt;
  if (slot != 0) return std::nullopt;
  switch (r->WeaponTypeE) {
    case WT::ShotGun_Rifle: return 1.f;
    case WT::Automat: return 2.f;
    case WT::Pistol_Automat:
      switch (r->PistolAutomatTypeE) {
        case PAT::Kriss_Vector: return 3.f;
        case PAT::MP_5: return 4.f;
        case PAT::MX4_Storm: return 5.f;
        case PAT::FN_P90: return 6.f;
        case PAT::UZI: return 7.f;
        default: return std::nullopt;
      }
    default: return std::nullopt;
  }
}

// The secondary slot gives 0 even when it is empty, while an empty main slot gives 2, the code
// that Automat and unlisted types also fall back to. Do not merge this with WeaponPoseCode: an
// FN_P90 in slot 0 is 6 there and 7 here.
float DeathPoseCode(int slot, const Weapon* r) {
  if (slot == 1 || !r) return slot == 1 ? 0.f : 2.f;
  switch (r->WeaponTypeE) {
    case WT::ShotGun_Rifle: return 1.f;
    case WT::Pistol_Automat:
      switch (r->PistolAutomatTypeE) {
        case PAT::Kriss_Vector: return 3.f;
        case PAT::MP_5: return 4.f;
        case PAT::MX4_Storm: return 5.f;
        case PAT::FN_P90: return 7.f;
        case PAT::UZI: return 6.f;
        default: return 2.f;
      }
    default: return 2.f;
  }
}

// A copy takes over only the fields listed here. Anything else, including run-time flags and
// waits, begins at its initializer, and start() looks up the body, collider and animator again.
PlayerControl::PlayerControl(const PlayerControl& o)
    : Behaviour(o),
      MaxSpeedX(o.MaxSpeedX),
      JumpPower(o.JumpPower),
      groundFindRadius(o.groundFindRadius),
      colOffTime(o.colOffTime),
      timeWaitSkip(o.timeWaitSkip),
      GroundRightPosition(o.GroundRightPosition) {}

// ---- Animator helpers: a survivor without a skeleton yet simply has no pose ----

bool PlayerControl::animBool(const char* name) const { return anim ? anim->getBool(name) : false; }
void PlayerControl::setAnimBool(const char* name, bool v) {
  if (anim) anim->setBool(name, v);
}
void PlayerControl::setAnimFloat(const char* name, float v) {
  if (anim) anim->setFloat(name, v);
}

// The bool is written even without a manager; the float only when the weapon has a code. An MP_5
// in slot 0 writes 4, whereas an empty slot leaves the animator's last value in place.
void PlayerControl::WeaponPoseRefresh(const char* boolParam, const char* floatParam, bool value) {
  setAnimBool(boolParam, value);
  auto* mh = MainHeroManager::s.get();
  if (!mh) return;
  if (auto code = WeaponPoseCode(mh->weaponInHand, mh->WeaponRecord(mh->weaponInHand))) setAnimFloat(floatParam, *code);
}

// ---- Lifecycle ----

void PlayerControl::awake() {
  s = this;
  MyPosition = &transform();
}

void PlayerControl::start() {
  MyPosition = &transform();
  myCollider = gameObject().get<eng::BoxCollider2D>();
  if (auto* m = eng::world().find("Managers")) Interface = m->get<InterfaceManager>();
  body = gameObject().get<eng::Body2D>();
  // An animator already handed over by UpdateSkeletonData(data) is kept; the search among the
  // children is only a fallback.
  if (!anim)
    if (auto* a = gameObject().getInChildren<eng::Animator>()) anim = a;
}

void PlayerControl::onDisable() {
  // update() no longer steers a disabled player, so the body would otherwise carry on with its
  // last velocity.
  if (body) body->setVelocity({0, 0});
  setAnimBool("RunB", false);
}

void PlayerControl::onDestroy() {
  // If another player has since registered itself in awake(), its reference must survive this
  // one's destruction.
  if (s == this) s.reset();
}

void PlayerControl::update() {
  if (playerlink::Paused()) return;
  // Writes the weapon pose once, on the first frame the animator reports flying; initFly then
  // keeps this from running again.
  if (!initFly && animBool("FlyB")) {
    WeaponPoseRefresh();
    initFly = true;
  }
  if (DieB) return;
  // The flags are overwritten every frame, so releasing a button cannot end the run. The stop is
  // tested second and therefore wins when both are set.
  if (runAtTheEndLevel) {
    GoLeft = false;
    GoRight = true;
  }
  if (stopAtTheEndLevel) {
    // Has to be repeated before Shoot() each frame, because the countdown further down sets
    // CanShoot again once Rate has run out.
    CanShoot = false;
    GoLeft = GoRight = false;
  }
  if (body) {
    if (StopRunIfKick) {
      body->setVelocity({0, 0});
    } else {
      // vel is a working copy: Movement() changes x and Jump() changes y. Whatever they leave
      // alone, such as the falling speed, goes back to the body unchanged.
      vel = body->velocity();
      Movement();
      Jump();
      body->setVelocity(vel);
    }
  }
  if (IsShoot) Shoot();
  if (!CanShoot) {
    // The wait runs below zero by what is left of the frame; the next shot takes that part off
    // its own wait, so a weapon keeps its stated rate on average at any frame rate.
    Rate -= eng::time().delta();
    if (Rate <= kRateSlack) {
      Rate = std::min(Rate, 0.0f);  // the wait is over for whoever watches it, too
      CanShoot = true;
      setAnimBool("ShootB", false);
    }
  } else if (!IsShoot && Rate < 0) {
    Rate = 0;  // a released trigger banks no time for the next burst
  }
  KickCycle();
  float health = 0;
  // The health is compared only when HudHealth reports one, so the initial 0 cannot kill a player
  // who has no HUD.
  if (playerlink::HudHealth(health) && health <= 0) Die();
  PlatformDrop();
}

void PlayerControl::Movement() {
  if (kickWait <= AFTER_KICK_TIMEFORMOVE) {
    auto run = [&](float dir, bool faceLeft) {
      if (animBool("KickB") && MainHeroManager::s) MainHeroManager::s->CheckStopKick();
      IdleB = false;
      vel.x = dir * MaxSpeedX;
      MyFlip.FlipX(MyPosition, faceLeft);
      setAnimBool("RunB", true);
    };
    // With blockControl on and a direction held, neither this nor the idle branch touches vel.x,
    // so the body keeps the horizontal speed it has.
    if (GoRight && !blockControl) run(1, false);
    // Checked second so that with both buttons held the survivor runs left.
    if (GoLeft && !blockControl) run(-1, true);
  }
  if (!GoRight && !GoLeft) {
    vel.x = 0;
    IdleB = true;
    setAnimBool("RunB", false);
  }
}

void PlayerControl::JumpAction() {
  if (!animBool("JumpB")) {
    JumpB = true;
    jumpWait = float(JumpTimeWait);
  }
}

// While JumpB is set, the upward speed is held at JumpPower, and afterwards the body is left to
// physics. jumpWait loses 30 per second, so the default 5 lasts a sixth of a second: at 60 frames
// per second it drops by 0.5 a frame for 10 frames.
void PlayerControl::Jump() {
  if (JumpB) {
    vel.y = JumpPower;
    WeaponPoseRefresh("JumpB", "Jump", true);
    jumpWait -= eng::time().delta() * 30;
    if (jumpWait <= 0) {
      // Locks jumping again, because OffJump may already have lifted the lock while the probe
      // still touched the ground at take-off.
      StopJumpC = true;
      JumpB = false;
    }
  }
  if (CanJump) {
    if (animBool("FlyB")) {
      setAnimBool("FlyB", false);
      startRoutine("OffJump", OffJump());
    }
    if (animBool("JumpB")) {
      setAnimBool("JumpB", false);
      startRoutine("OffJump", OffJump());
    }
  } else {
    for (int i = 1; i <= 6; ++i) SoundManager::StopSoundWithName("GameSounds/footstep0" + std::to_string(i));
    if (!animBool("FlyB")) setAnimBool("FlyB", true);
  }
}

eng::Task PlayerControl::OffJump() {
  // StopJumpC is released a moment after the animator's jump or fly flag is cleared on the ground;
  // until then JumpMobile refuses a new jump.
  co_await eng::Seconds{0.02f};
  StopJumpC = false;
}

void PlayerControl::fixedUpdate() {
  GroundProbe();
}

// Without a probe object, or with an empty layer mask, the survivor counts as airborne, which
// rules out both jumping and kicking.
void PlayerControl::GroundProbe() {
  const bool was = CanJump;
  if (GroundRightPosition) {
    const int ground = eng::layers().index("Ground");
    const eng::LayerMask mask = eng::Layers::bit(ground);
    CanJump = mask && eng::physics().overlapCircle(GroundRightPosition->transform().position().xy(), groundFindRadius, mask);
  } else {
    CanJump = false;
  }
  // Landing is the change from no ground to ground. The sound depends on the time spent in the
  // air, so timeOfJump may be reset only after this block: 1.2 s plays the falling sound, 0.4 s a
  // footstep. The new kickWait holds the next kick back for 0.3 s and lets KickCycle arm KickB
  // again.
  if (!was && CanJump) {
    SoundManager::PlaySound(timeOfJump > 1 ? "GameSounds/falling" : "GameSounds/footstep05", false, 1);
    kickWait = 0.3f;
  }
  if (CanJump) timeOfJump = 0;
  else timeOfJump += eng::time().fixedDelta();
}

// KickB is armed when kickWait runs out, and the kick can follow in the same call if CanKick and
// CanJump hold. A kick disarms it and starts a 2 s wait, so a target that stays in reach is kicked
// about every 2 s unless a landing shortens the wait.
void PlayerControl::KickCycle() {
  if (kickWait > 0) {
    const float dt = eng::time().delta();
    kickWait -= dt;
    kickWait2 -= dt;
    if (kickWait <= 0) {
      KickB = true;
      WeaponPoseRefresh();
    }
  }
  if (kickWait <= 0 && CanKick && CanJump && KickB) {
    PlayPunch();
    kickEnemy(KICK_DAMAGE);
    KickB = false;
    kickWait = 2;
    kickWait2 = 1.5f;
    KickAction();
  }
}

// Turns the body's collider off until colOffTime runs out so the survivor falls through the
// platform, then restores it and resets both timers for the next drop.
void PlayerControl::PlatformDrop() {
  if (!SkipPlatform) return;
  if (myCollider) myCollider->setEnabled(false);
  colOffTime -= eng::time().delta();
  if (colOffTime <= 0) {
    if (myCollider) myCollider->setEnabled(true);
    colOffTime = 0.5f;
    SkipPlatform = false;
    timeWaitSkip = 2;
  }
}

// ---- Shooting and reloading ----

void PlayerControl::Shoot() {
  // Shooting gives way to kicking: nothing fires while CanKick is set, nor until kickWait has
  // fallen to 1.2. After a kick sets it to 2, that takes 0.8 s.
  if (!(kickWait <= AFTER_KICK_TIMEFORSHOOT && !CanKick && CanShoot)) return;
  auto* mh = MainHeroManager::s.get();
  if (!mh) return;
  const int slot = mh->weaponInHand;
  const Weapon* rec = mh->WeaponRecord(slot);
  if (!rec) return;
  // Tested before IsReload, so firing on an empty magazine starts a reload. With the trigger held
  // this is reached again each frame, and ReloadActions drops the repeats.
  if (mh->ammoMag[std::size_t(slot)] <= 0) {
    ReloadActions(rec->WeaponReloadSoundName, rec->TimeReload);
    return;
  }
  if (IsReload) return;
  if (rec->TempInMinute <= 0) {
    // Bad weapon data must not become a gun that fires every frame (or divides by zero).
    if (badRateReported_ != rec) {
      badRateReported_ = rec;
      eng::log::error("Weapon \"" + rec->WeaponName + "\" has a fire rate of " + std::to_string(rec->TempInMinute) +
                      " rounds per minute; it does not fire");
    }
    return;
  }
  mh->MakeShoot();
  // Adds the overshoot of the last wait, which is zero or negative. At 400 rounds per minute the
  // wait is 0.15 s; if the last one ended at -0.005, this one is 0.145 s.
  Rate = std::min(Rate, 0.0f) + 60.0f / float(rec->TempInMinute);
  if (SoundManager::s) SoundManager::s->PlayShoot(slot);
  CanShoot = false;
  if (slot == 0) {
    // A shorter wait gives a faster animation. With Rate at 0.1 the main gun plays at 3.7 and the
    // secondary gun and the body at 1.7.
    if (mh->AnimShoutGunShoot) mh->AnimShoutGunShoot->setFloat("ShootSpeed", 0.8f - Rate + 3);
  } else if (mh->AnimOtherGunShoot) {
    mh->AnimOtherGunShoot->setFloat("ShootSpeed", 0.8f - Rate + 1);
  }
  setAnimFloat("ShootSpeed", 0.8f - Rate + 1);
  mh->GunAnimChoose(true);
  setAnimBool("ShootB", true);
}

// timeReload and reloadSlot_ must be set before the routine starts, since it reads both. The slot
// is remembered so that switching weapons during the wait still refills the one that was being
// reloaded. With no ammo left for the slot the sound is skipped, but the wait runs all the same.
void PlayerControl::ReloadActions(const std::string& soundName, float reloading) {
  if (IsReload) return;
  auto* mh = MainHeroManager::s.get();
  if (!mh || !mh->HasWeapon(mh->weaponInHand)) return;
  reloadWeapon(true);
  IsReload = true;
  reloadSlot_ = mh->weaponInHand;
  if (mh->ammo[std::size_t(reloadSlot_)] != 0) SoundManager::PlaySound(soundName, false, 1);
  timeReload = reloading;
  startRoutine("ReloadWeapon", ReloadWeapon());
}

eng::Task PlayerControl::ReloadWeapon() {
  co_await eng::Seconds{timeReload};
  // The flag is cleared and the magazine handled before the event, so listeners to
  // reloadWeapon(false) see the finished state.
  IsReload = false;
  if (MainHeroManager::s) MainHeroManager::s->Reload(reloadSlot_);
  reloadWeapon(false);
}

void PlayerControl::RateOfShoot(int Temp) {
  // Zero or less is ignored, which also avoids dividing by zero. Unlike Shoot(), this replaces the
  // wait without carrying anything over: 120 gives 0.5 s.
  if (Temp <= 0) return;
  Rate = 60.0f / float(Temp);
}

// ---- Buttons ----

void PlayerControl::LeftDownMobile() {
  // A press clears the opposite direction, so the latest press wins when both arrows are held.
  if (playerlink::Paused()) return;
  GoLeft = true;
  GoRight = false;
}

void PlayerControl::RightDownMobile() {
  if (playerlink::Paused()) return;
  GoRight = true;
  GoLeft = false;
}

void PlayerControl::LeftUpMobile() {
  if (!playerlink::Paused()) GoLeft = false;
}

void PlayerControl::RightUpMobile() {
  if (!playerlink::Paused()) GoRight = false;
}

void PlayerControl::JumpMobile() {
  if (CanJump && !StopJumpC && !StopRunIfKick) {
    // Locked at once, because the probe still finds ground just after take-off and a second tap
    // would otherwise be accepted.
    StopJumpC = true;
    JumpAction();
  }
}

void PlayerControl::ShootMobileDown() {
  if (!blockControl) IsShoot = true;
}

// Has no blockControl guard, unlike the press: a trigger released during a step-back must not stay
// held.
void PlayerControl::ShootMobileUp() { IsShoot = false; }

void PlayerControl::ChangeWeaponMobile() {
  if (!blockControl) ChangeWeapon();
}

void PlayerControl::Reload() {
  if (blockControl) return;
  auto* mh = MainHeroManager::s.get();
  if (!mh) return;
  const int slot = mh->weaponInHand;
  const Weapon* rec = mh->WeaponRecord(slot);
  if (rec && mh->ammoMag[std::size_t(slot)] < mh->ammoMagVol[std::size_t(slot)])
    ReloadActions(rec->WeaponReloadSoundName, rec->TimeReload);
}

namespace {
// Does nothing when the arrow is not found. Only the highlighting calls select the button; the
// other two just restore the white tint.
void arrowColour(bool left, bool select, eng::Color c) {
  if (auto* b = playerlink::Arrow(left)) {
    if (select) b->select();
    b->setHighlightedColor(c);
  }
}
}  // namespace

void PlayerControl::SelectableLeftArrow() { arrowColour(true, true, eng::Color(0.5f, 0.5f, 0.5f)); }
void PlayerControl::SelectableRightArrow() { arrowColour(false, true, eng::Color(0.5f, 0.5f, 0.5f)); }
void PlayerControl::UnselectableLeftArrow() { arrowColour(true, false, eng::Color::white()); }
void PlayerControl::UnselectableRightArrow() { arrowColour(false, false, eng::Color::white()); }

// ---- For other parts ----

void PlayerControl::KickAction() {
  WeaponPoseRefresh("KickB", "Kick", true);
  StopRunIfKick = true;
  // An earlier StopRun still counting down would end this kick's freeze too soon.
  stopRoutine("StopRun");
  startRoutine("StopRun", StopRun());
}

eng::Task PlayerControl::StopRun() {
  co_await eng::Seconds{0.45f};
  StopRunIfKick = false;
}

void PlayerControl::DoStepback(eng::Transform& enemy, float amount) {
  stepbackData.enemyTransf = &enemy;
  stepbackData.enemy = &enemy.gameObject();
  stepbackData.amount = amount;
  // The routine gets its own copy of the data, so a later call that overwrites stepbackData cannot
  // alter a push already under way.
  startRoutine(Stepback(stepbackData));
}

eng::Task PlayerControl::Stepback(StepBackData data) {
  blockControl = true;
  // The direction is fixed before the wait, so the enemy may vanish during it. With the player at
  // x 2, the enemy at 3 and amount 4, the offset is (-4, 2), away from the enemy. If the enemy is
  // already gone, the push goes right.
  const float enemyX = data.enemy ? data.enemyTransf->position().x : transform().position().x;
  const float side = enemyX > transform().position().x ? -1.f : 1.f;
  const eng::Vec2 offset{data.amount * side, 2};
  co_await eng::Seconds{0.1f};
  co_await PushBody(body, offset);
  blockControl = false;
}

// Each physics step moves the body by offset times the step length, while timer grows four times
// as fast. With steps of 0.02 s the loop runs 13 times, for 0.26 of the offset in all: an x offset
// of -4 moves the body about -1.04. A body destroyed meanwhile is skipped.
eng::Task PushBody(eng::Ref<eng::Body2D> body, eng::Vec2 offset) {
  float timer = 0;
  while (timer <= 1) {
    const float step = eng::time().fixedDelta();
    if (body) body->movePosition(body->position() + offset * step);
    timer += step * 4;
    co_await eng::NextStep{};
  }
}

void PlayerControl::StopAtTheEndLevel() {
  stopAtTheEndLevel = true;
  GoLeft = GoRight = CanShoot = false;
}

void PlayerControl::SetBlood() {
  if (!blood) {
    eng::log::warn("blood is null on player");
    return;
  }
  blood->transform().setLocalScale({1.5f, 1.5f, 1.5f});
  blood->setAnimation("animation", false);
  blood->addAnimation("idle", false);
}

void PlayerControl::DeactivateBlood() {
  if (blood) blood->setAnimation("idle", false);
}

// Unlike the overload without arguments, this one also replaces the animator. The references must
// be in place before ChangeWeapon(), which draws the gun and writes the pose through them.
void PlayerControl::UpdateSkeletonData(PlayerAnimSpecificDataContainer& data) {
  auto refs = playerlink::ReadSkeleton(data);
  blood = refs.blood;
  changeWeapon = refs.changeWeaponInMesh;
  anim = refs.anim;
  ChangeWeapon();
  if (layerChanger) playerlink::InitLayerChanger(*layerChanger);
}

void PlayerControl::UpdateSkeletonData() {
  auto* data = playerlink::FindSkeleton(gameObject());
  if (!data) return;
  auto refs = playerlink::ReadSkeleton(*data);
  blood = refs.blood;
  changeWeapon = refs.changeWeaponInMesh;
  ChangeWeapon();
  if (layerChanger) playerlink::InitLayerChanger(*layerChanger);
}

// Created on first use. If none could be made, null is returned and the next call tries again.
SortingLayerChangerHelper* PlayerControl::LayerChanger() {
  if (!layerChanger) {
    layerChanger = playerlink::MakeLayerChanger(gameObject());
    if (layerChanger) playerlink::InitLayerChanger(*layerChanger);
  }
  return layerChanger.get();
}

// The caller names the slot here, whereas ChangeWeapon() takes it from the manager and stays
// silent when that returns a negative number. Both raise the event last, after the sprite has been
// updated.
void PlayerControl::SetWeapon(int w) {
  if (auto* mh = MainHeroManager::s.get()) {
    mh->InitFlashAndBulletStartPos();
    mh->SetWeaponPanel();
  }
  ChangeWeaponSprite(w);
  eventChangeWeapon(w);
}

void PlayerControl::ChangeWeapon() {
  auto* mh = MainHeroManager::s.get();
  if (!mh) return;
  const int number = mh->ChangeWeapon();
  if (number < 0) return;
  ChangeWeaponSprite(number);
  eventChangeWeapon(number);
}

void PlayerControl::ChangeWeaponSprite(int number) {
  auto* mh = MainHeroManager::s.get();
  if (!mh) return;
  const Weapon* rec = mh->WeaponRecord(number);
  if (!rec) {
    // Nothing in that hand: no gun may stay drawn from the previous slot.
    playerlink::ClearWeaponSprite(changeWeapon.get());
    return;
  }
  const auto& item = mh->weapon[std::size_t(number)];
  // Slot 1 draws into "weapon" and the long guns of slot 0 into "shoutgun". Any other type in slot
  // 0 leaves both the picture and the pose as they were.
  if (number == 1) {
    ChangeWeaponS("weapon", item->sWeaponBig);
  } else if (rec->WeaponTypeE == WT::Pistol_Automat || rec->WeaponTypeE == WT::ShotGun_Rifle ||
             rec->WeaponTypeE == WT::Automat) {
    ChangeWeaponS("shoutgun", item->sWeaponBig);
  }
}

void PlayerControl::ChangeWeaponS(const std::string& slot, const std::string& sprite) {
  playerlink::ShowWeaponSprite(changeWeapon.get(), slot, sprite);
  WeaponPoseRefresh();
}

// Runs once, as DieB makes update() return early from then on. For the same reason the velocity
// must be cleared here, since no later frame will do it.
void PlayerControl::Die() {
  WeaponPoseRefresh("WeaponCB", "Change", false);
  setAnimBool("DieB", true);
  if (auto* mh = MainHeroManager::s.get()) setAnimFloat("Die", DeathPoseCode(mh->weaponInHand, mh->WeaponRecord(mh->weaponInHand)));
  DieB = true;
  if (body) body->setVelocity({0, 0});
  blockControl = true;
}

// The order sets the priority: a kick with an arrow held reports "kick", and a jump turns from
// "jump" to "fly" when its powered rise ends off the ground.
std::string PlayerControl::StateName() const {
  if (DieB) return "dead";
  if (StopRunIfKick) return "kick";
  if (JumpB) return "jump";
  if (!CanJump) return "fly";
  if ((GoLeft || GoRight) && !blockControl) return "run";
  return "idle";
}

// Lets operations be called by name; the argument is not used for those in the table. A new
// operation can be reached this way only once it has an entry here, as other names go to the base
// class.
bool PlayerControl::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  static const std::pair<std::string_view, void (PlayerControl::*)()> kOps[] = {
      {"LeftDownMobile", &PlayerControl::LeftDownMobile},
      {"RightDownMobile", &PlayerControl::RightDownMobile},
      {"LeftUpMobile", &PlayerControl::LeftUpMobile},
      {"RightUpMobile", &PlayerControl::RightUpMobile},
      {"JumpMobile", &PlayerControl::JumpMobile},
      {"ShootMobileDown", &PlayerControl::ShootMobileDown},
      {"ShootMobileUp", &PlayerControl::ShootMobileUp},
      {"ChangeWeaponMobile", &PlayerControl::ChangeWeaponMobile},
      {"Reload", &PlayerControl::Reload},
      {"SelectableLeftArrow", &PlayerControl::SelectableLeftArrow},
      {"SelectableRightArrow", &PlayerControl::SelectableRightArrow},
      {"UnselectableLeftArrow", &PlayerControl::UnselectableLeftArrow},
      {"UnselectableRightArrow", &PlayerControl::UnselectableRightArrow},
      {"KickAction", &PlayerControl::KickAction},
      {"SetBlood", &PlayerControl::SetBlood},
      {"DeactivateBlood", &PlayerControl::DeactivateBlood},
      {"StopAtTheEndLevel", &PlayerControl::StopAtTheEndLevel},
      {"RunAtTheEndLevel", &PlayerControl::RunAtTheEndLevel},
  };
  for (auto& [n, fn] : kOps)
    if (n == name) {
      (this->*fn)();
      return true;
    }
  return Behaviour::handleMessage(name, arg);
}

}  // namespace holdout
