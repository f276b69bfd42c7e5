/*
 * Turns trigger, visibility and bullet callbacks into prop changes: animations, lights, colliders,
 * particles and sounds. The small helpers at the top tolerate unset links, so a prop with a
 * missing part still runs its other steps. One-shot props set a flag such as isRan before their
 * effects, while the valve and the vent keep cycling through timed calls or a coroutine. Handlers
 * that make the survivor kick wait for his CanJump, either by retrying on each stay callback or by
 * suspending a routine.
 */
#include "game/level/props.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/particles.hpp"
#include "game/level/mission_props.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/kick_sound.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

namespace {

void show(const eng::Ref<eng::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

void emit(const eng::Ref<eng::GameObject>& go, bool on) {
  if (auto* p = go ? go->get<eng::ParticleEmitter>() : nullptr) {
    p->setEmission(on);
    if (on && !p->isPlaying()) p->play();
  }
}

// Switches only the colliders under the object; the object itself stays active, so its picture and
// animation remain.
void colliders(const eng::Ref<eng::GameObject>& go, bool on) {
  if (!go) return;
  for (auto* c : go->getAllInChildren<eng::Collider2D>(true)) c->setEnabled(on);
}

// Falls back to the prop's own object only when no link is set; a linked object without a PropAnim
// gives null, not the prop's own one.
PropAnim* animOf(eng::GameObject& self, const eng::Ref<eng::GameObject>& go) {
  return go ? go->get<PropAnim>() : self.get<PropAnim>();
}

}  // namespace

// The tag is tested on the collider's own object, but the controller is looked up through its
// parents, so a tagged child collider still leads to the survivor.
PlayerControl* survivorOf(eng::Collider2D& c) {
  if (!c.gameObject().compareTag("Player")) return nullptr;
  return c.gameObject().getInParent<PlayerControl>();
}

// ---- Steam valve ----

void SteamValveBehaviour::start() {
  playOn(&gameObject(), idleAnim);
  emit(steam, false);
  // With state false by default, this first Toggle leaves the steam off, makes the valve ready and
  // shows the green light.
  Toggle();
}

// Follows state as it stands at the call. Toggle calls it before flipping state, so a kick on a
// ready valve starts the steam; the delayed call comes after the flip and stops it.
void SteamValveBehaviour::emissionToggle() {
  emitting_ = state;
  emit(steam, state);
  if (steamTrigger) colliders(steamTrigger, state);
  if (state)
    SoundManager::PlaySound("GameSounds/Steam");
  else
    SoundManager::StopSoundWithName("GameSounds/Steam");
}

void SteamValveBehaviour::Toggle() {
  emissionToggle();
  if (state) {
    // This relies on emmitTimer being shorter than cooldownTimer: state must still be false when
    // the call fires. With the defaults the steam stops at 2 s and the valve is ready again at 10
    // s.
    invoke("EmissionToggle", emmitTimer, [this] { emissionToggle(); });
    playOn(&gameObject(), rollAnim);
  } else {
    playOn(&gameObject(), idleAnim);
  }
  state = !state;
  show(redLight, !state);
  show(greenLight, state);
}

void SteamValveBehaviour::onTriggerStay(eng::Collider2D& other) {
  auto* pc = survivorOf(other);
  // Checked on every stay, so a survivor who arrives in mid-air kicks as soon as CanJump holds.
  // After the kick state is false, which blocks another until the cooldown's Toggle.
  if (!pc || !state || !pc->CanJump) return;
  pc->KickAction();
  PlayPunch();
  Toggle();
  invoke("Toggle", cooldownTimer, [this] { Toggle(); });
}

void SteamValveBehaviour::onBecameVisible() {
  if (!isShineCorRunning) startRoutine("Shine", Shine());
}

// A loop cut short never reaches its own last line; without this reset the flag would keep
// onBecameVisible from starting a new one.
void SteamValveBehaviour::onDisable() { isShineCorRunning = false; }

eng::Task SteamValveBehaviour::Shine() {
  isShineCorRunning = true;
  while (gameObject().activeInHierarchy() && !(PlayerControl::s && PlayerControl::s->DieB)) {
    if (state) playOn(&gameObject(), shineAnim);
    co_await eng::Seconds{float(eng::random().range(3, 7))};
  }
  isShineCorRunning = false;
}

// ---- Steam vent ----

void SteamPlayerDamage::start() { blow(false); }

void SteamPlayerDamage::blow(bool on) {
  // Set before the colliders come on, so an entry they cause already passes the check in
  // onTriggerEnter.
  blowing_ = on;
  emit(steamParticleS, on);
  colliders(damageCol, on);
}

void SteamPlayerDamage::onBecameVisible() {
  isVisible = true;
  // Stopping first keeps a repeated call from running two cycles over the same currentIndex.
  stopRoutine("Cycle");
  startRoutine("Cycle", Cycle());
}

void SteamPlayerDamage::onBecameInvisible() {
  isVisible = false;
  // The routine may be stopped in mid-burst, before its own clean-up, so the sound and the steam
  // are ended here. currentIndex is not advanced then, and the same burst starts over next time.
  stopRoutine("Cycle");
  if (lastUsedSound) SoundManager::StopSMSound(lastUsedSound);
  lastUsedSound.reset();
  blow(false);
}

eng::Task SteamPlayerDamage::Cycle() {
  while (isVisible && !emissionTime.empty()) {
    // The loop condition has ruled out an empty list, so the modulo is valid. With emissionTime
    // {1, 2} and cooldown {3}, index 1 blows for 2 s, rests 0 s for want of an entry, and goes
    // back to index 0.
    const std::size_t i = std::size_t(currentIndex) % emissionTime.size();
    blow(true);
    lastUsedSound = SoundManager::PlaySound("GameSounds/Steam");
    co_await eng::Seconds{emissionTime[i]};
    if (isVisible && lastUsedSound) SoundManager::StopSMSound(lastUsedSound);
    blow(false);
    co_await eng::Seconds{i < cooldown.size() ? cooldown[i] : 0.f};
    currentIndex = int((i + 1) % emissionTime.size());
    // Gives up at least one frame per pass, even when both durations are zero.
    co_await eng::NextFrame{};
  }
}

void SteamPlayerDamage::onTriggerEnter(eng::Collider2D& other) {
  if (!blowing_ || !other.gameObject().compareTag("Player")) return;
  auto* im = InterfaceManager::s.get();
  if (!im || im->isPlayerDead) return;
  im->DamagePlayerFromEnemy(damageAmount);
  if (MainHeroManager::s) MainHeroManager::s->CountAttacks += 1;
}

// ---- Ambient steam ----

void SimpleSteam::onBecameVisible() {
  if (!sound) sound = SoundManager::PlaySound("GameSounds/Steam", true);
}

void SimpleSteam::onBecameInvisible() {
  // Stops its own handle rather than every sound of that name; the reset lets the next appearance
  // start a new one.
  if (sound) SoundManager::StopSMSound(sound);
  sound.reset();
}

// ---- Warehouse door ----

void WarehouseDoor::lights(const eng::Ref<eng::GameObject>& green, const eng::Ref<eng::GameObject>& red, LightColor c) {
  show(red, c == LightColor::Red);
  show(green, c == LightColor::Green);
}

void WarehouseDoor::onTriggerEnter(eng::Collider2D& other) {
  if (isRan || !survivorOf(other)) return;
  // Claimed on entry, not at the kick, so entering again while Run waits for CanJump starts no
  // second run.
  isRan = true;
  startRoutine("Run", Run());
}

eng::Task WarehouseDoor::Run() {
  // Also ends when there is no survivor; the kick is then skipped and the door still opens.
  // Counted from here, the generator lights change at 0.2 s, the camera event fires at 0.5 s and
  // the door opens at 0.7 s.
  co_await eng::Until{[] { return !PlayerControl::s || PlayerControl::s->CanJump; }};
  if (isSound && !audio.empty()) SoundManager::PlaySound(audio);
  if (isKick && PlayerControl::s) PlayerControl::s->KickAction();
  co_await eng::Seconds{0.2f};
  lights(greenLightGenerator, redLightGenerator, color);
  co_await eng::Seconds{0.3f};
  if (targetChangeEv.size() > 0) targetChangeEv(cameraTarget.get(), backToDefaultTargetTimer);
  co_await eng::Seconds{0.2f};
  lights(greenLight, redLight, color);
  SoundManager::PlaySound("GameSounds/snowplow", false, 3.3f);
  if (auto* pa = animOf(gameObject(), anim)) pa->setTrigger("Open");
}

// ---- Parking door ----

void UndergroundParkingDoor::onTriggerStay(eng::Collider2D& other) {
  auto* pc = survivorOf(other);
  if (isActivated || !pc || !pc->CanJump) return;
  isActivated = true;
  PlayPunch();
  pc->KickAction();
  SoundManager::PlaySound(soundName);
  if (auto* pa = animOf(gameObject(), anim)) pa->play(animName);
  show(closedDoor, false);
  show(opennedDoor, true);
  colliders(blockCol, false);
}

// ---- Swinging beam ----

void Balka::start() {
  transform().setLocalEulerAngles({0, 0, u0});
  u = u0;
}

void Balka::fixedUpdate() {
  // The angle is folded to (-180, 180] so that a swing to the left reads as negative.
  float c = std::fmod(transform().eulerAngles().z, 360.f);
  if (c < 0) c += 360;
  if (c > 180) c -= 360;
  u = c;
  f = -c * k;
  // dir changes only beyond the turning angles and holds in between. It starts true, so from u0
  // the beam first swings down towards zero.
  if (c > u0) dir = true;
  if (c < -u0) dir = false;
  // Fastest through the bottom, slow but never still at the turning angles, so it always
  // passes them and turns back.
  const float speed = k * 2 * (u0 * 1.1f - std::fabs(c));
  // With u0 = 20 and k = 1 the speed is 44 at the bottom and 4 at 20 degrees. Past 22 degrees the
  // formula turns negative; taking the absolute value leaves the direction to dir alone.
  if (auto* body = gameObject().get<eng::Body2D>()) body->setAngularVelocity(dir ? -std::fabs(speed) : std::fabs(speed));
}

// ---- Balcony ----

void BalkonEffectControl::start() {
  if (!skeletonAnimation)
    if (auto* go = gameObject().world().find("Balkon")) skeletonAnimation = go;
}

void BalkonEffectControl::onTriggerEnter(eng::Collider2D& other) {
  if (!other.gameObject().compareTag("Player") || fallen) return;
  fallen = true;
  playOn(skeletonAnimation.get(), "animation");
  SoundManager::PlaySound("GameSounds/fallon auto");
}

// ---- Bridge ----

void Brigde04::onTriggerStay(eng::Collider2D& other) {
  auto* pc = survivorOf(other);
  if (isRan || !pc || !pc->CanJump) return;
  isRan = true;
  pc->KickAction();
  playOn(anim1.get(), animName1);
  playOn(anim2.get(), animName2);
  SoundManager::PlaySound(soundLocation, false, pitch);
  // The wall's delay follows the first animation only, and is zero when anim1 has no PropAnim.
  const float wait = anim1 && anim1->get<PropAnim>() ? anim1->get<PropAnim>()->duration(animName1) : 0.f;
  invoke("Wall", wait, [this] { colliders(invisibleWall, false); });
}

// ---- Broken pipe ----

void BrokenPipe::start() {
  if (auto* pa = animOf(gameObject(), anim)) pa->timeScale = 0;
  show(brokenCols, false);
  show(damageTrigger, false);
}

void BrokenPipe::onTriggerEnter(eng::Collider2D& other) {
  if (!other.gameObject().compareTag("Player")) return;
  if (auto* pa = animOf(gameObject(), anim)) {
    // start froze the animation with timeScale 0. A clip that is already current just resumes from
    // there; "burst" is played only when none is set.
    if (pa->current().empty()) pa->play("burst");
    pa->timeScale = 1;
  }
  show(defaultCols, false);
  show(brokenCols, true);
  invoke("Damage", kDamageDelay, [this] { show(damageTrigger, true); });
}

// ---- Shot obstacles ----

void BlockPathTrigger::BulletColHit() {
  if (isRan) return;
  isRan = true;
  playOn(&gameObject(), animName);
  show(oldCol, false);
  show(newCol, true);
  if (!audioName.empty()) SoundManager::PlaySoundWithDelay(audioName, soundDelay, true);
}

bool BlockPathTrigger::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  // The message counts as handled even when the obstacle is already broken; BulletColHit then
  // returns at once.
  if (name == "BulletColHit") return BulletColHit(), true;
  return Behaviour::handleMessage(name, arg);
}

void RopeCutTrigger::BulletColHit() {
  if (isRan) return;
  isRan = true;
  playOn(&gameObject(), animName);
  show(oldCol, false);
  // The props dump looks for a RockFall under newCol, so what the rope drops is expected there.
  show(newCol, true);
  SoundManager::PlaySoundWithDelay("GameSounds/RockFall", kSoundDelay, true);
}

bool RopeCutTrigger::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "BulletColHit") return BulletColHit(), true;
  return Behaviour::handleMessage(name, arg);
}

bool ShotRelay::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name != "BulletColHit") return Behaviour::handleMessage(name, arg);
  if (auto* up = gameObject().parent()) up->sendMessage(name, arg);
  return true;
}

void ScaldArea::onTriggerEnter(eng::Collider2D& other) {
  if (!other.gameObject().compareTag("Player")) return;
  // Each entry hurts at once and restarts the one-second wait, so the first stay callback does not
  // hurt him again straight away.
  wait = kRepeat;
  if (auto* im = InterfaceManager::s.get(); im && !im->isPlayerDead) im->DamagePlayerFromEnemy(damage);
}

void ScaldArea::onTriggerStay(eng::Collider2D& other) {
  if (!other.gameObject().compareTag("Player")) return;
  wait -= eng::time().delta();
  if (wait > 0) return;
  // Restarts from the full interval, dropping any overshoot, so a long step causes one hit and not
  // several.
  wait = kRepeat;
  if (auto* im = InterfaceManager::s.get(); im && !im->isPlayerDead) im->DamagePlayerFromEnemy(damage);
}

}  // namespace holdout
