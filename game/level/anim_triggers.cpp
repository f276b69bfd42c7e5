/*
 * Turns collider contacts into animations, sounds and rides, and runs two decorations that need no
 * contact. The trigger handlers decide at once whether a contact counts, then leave waiting for
 * the ground, kicks and fades to a routine that goes on over later frames. A ride is spread over
 * several calls: an animation event starts it, contact keeps it up, and an exit, an Ended event or
 * the loss of the trigger ends it through one shared function. The survivor's former parent is
 * kept from start to end of the ride so that he can be handed back.
 */
#include "game/level/anim_triggers.hpp"

#include <algorithm>

#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/level/mission_props.hpp"
#include "game/level/props.hpp"
#include "game/level/ride.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

namespace {

// Climbs to the top of the hierarchy, because the collider that touches may sit on a child while
// the Player tag is on the root.
eng::GameObject& rootOf(eng::GameObject& go) {
  eng::GameObject* g = &go;
  while (g->parent()) g = g->parent();
  return *g;
}

}  // namespace

// ---- SimpleAnimationTrigger ----

void SimpleAnimationTrigger::start() {
  if (auto* go = gameObject().world().findWithTag("Player")) {
    playerTransf = go;
    plCntrl = go->get<PlayerControl>();
  }
}

void SimpleAnimationTrigger::onTriggerEnter(eng::Collider2D& other) {
  // isRan is set as soon as the survivor enters, before Act() has waited for anything, so coming
  // in again during the wait cannot start a one-time trigger twice.
  if (isOnetime && isRan) return;
  auto* pa = animator ? animator->get<PropAnim>() : nullptr;
  // This stands before the tag check, so whatever enters sets the prop's animation to normal
  // speed; the parameter itself is left to the survivor.
  if (pa) pa->timeScale = 1;
  eng::GameObject& root = rootOf(other.gameObject());
  if (!root.compareTag("Player")) return;
  isRan = true;
  startRoutine(Act(&root));
}

eng::Task SimpleAnimationTrigger::Act(eng::Ref<eng::GameObject> root) {
  // Covers a survivor who was not in the world yet when start() looked for him. Without a
  // PlayerControl the waits below end at once rather than hold the routine for good.
  if (!plCntrl && root) plCntrl = root->get<PlayerControl>();
  co_await eng::Until{[this] { return !plCntrl || plCntrl->CanJump; }};
  // A ride sets off only with him standing on it, not when his reach first touches its area.
  if (isRide) co_await eng::Until{[this] { return !plCntrl || (plCntrl->CanJump && deck().underHisFeet()); }};
  if (isKick) {
    PlayPunch();
    if (plCntrl) plCntrl->KickAction();
  }
  if (isSound && SoundManager::IsValid()) SoundManager::PlaySound(soundName, isLoop, soundPitch);
  if (auto* pa = animator ? animator->get<PropAnim>() : nullptr) {
    // A trigger parameter is fired once; a boolean stays true until onTriggerExit() clears it,
    // which it does not do for a one-time trigger.
    if (paramType == ParameterType::Trigger) pa->setTrigger(paramName);
    else pa->setBool(paramName, true);
  }
}

void SimpleAnimationTrigger::onTriggerStay(eng::Collider2D& other) {
  // Contact may begin well before the ride does, so nothing is done until ChangePlayerParent() has
  // set riding.
  if (riding) deck().keepAboard(other, plCntrl && plCntrl->CanJump);
}

void SimpleAnimationTrigger::onTriggerExit(eng::Collider2D& other) {
  // Only his stepping out of the area ends a ride early.
  if (deck().endedBy(rootOf(other.gameObject()).compareTag("Player"))) dropRider();
  if (paramType == ParameterType::Boolean && !isOnetime)
    if (auto* pa = animator ? animator->get<PropAnim>() : nullptr) pa->setBool(paramName, false);
  // A looped sound plays on after the exit; one that plays once is cut off here by its name.
  if (!isLoop) SoundManager::StopSoundWithName(soundName);
}

// Built anew for each call from the present references, so it also knows a survivor who was found
// only later by ChangePlayerParent().
RideDeck SimpleAnimationTrigger::deck() {
  return RideDeck(gameObject(), gameObject().get<eng::Collider2D>(), playerTransf ? &playerTransf->transform() : nullptr);
}

void SimpleAnimationTrigger::dropRider() {
  // Makes the call harmless when no ride is on. Exit, Ended, disable and destroy can follow one
  // another, and only the first of them sets him down.
  if (!riding) return;
  riding = false;
  if (!playerTransf) return;
  deck().setDown();
  // The old parent is restored after setDown(). If he had none, or it is gone by now, setDown()
  // alone decides where he is left.
  if (initPlayerParent) playerTransf->setParent(initPlayerParent.get(), true);
}

// A ride must never take the survivor with it when it goes away.
void SimpleAnimationTrigger::onDisable() { dropRider(); }
void SimpleAnimationTrigger::onDestroy() { dropRider(); }

void SimpleAnimationTrigger::ChangePlayerParent(AnimStateTypes animState) {
  if (!playerTransf)
    if (auto* go = gameObject().world().findWithTag("Player")) playerTransf = go;
  if (!playerTransf) return;
  if (animState == AnimStateTypes::Started) {
    if (isRide && !deck().underHisFeet()) return;  // never carried off through the air
    // Kept only on the first Started: a repeat during the ride would store the parent he has while
    // aboard, and dropRider() would then put him back there.
    if (!riding) initPlayerParent = playerTransf->parent();
    riding = true;
    // Through the ride's carrier, so his body goes with it rather than staying where it was.
    deck().board();
  } else {
    dropRider();
  }
}

// The way in for animation events, which call by name. Other names go on to the base class; true
// says that the message was handled.
bool SimpleAnimationTrigger::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name != "ChangePlayerParent") return Behaviour::handleMessage(name, arg);
  // Read as every ride reads it: an event sending "Ended" ends the ride rather than starting it again.
  ChangePlayerParent(AnimStateArgIsEnded(arg) ? AnimStateTypes::Ended : AnimStateTypes::Started);
  return true;
}

// ---- SkeletalAnimationTriggerComponent ----

void SkeletalAnimationTriggerComponent::onTriggerEnter(eng::Collider2D& other) {
  if (isRan || !other.gameObject().compareTag("Player")) return;
  // Set before the routine waits, so a second contact while he is still in the air does not queue
  // another run. This trigger works once, whatever its other settings.
  isRan = true;
  if (isDontWaitBeforeHitGround && !isKick) return startAnimation();
  startRoutine(Act());
}

eng::Task SkeletalAnimationTriggerComponent::Act() {
  if (!isDontWaitBeforeHitGround) co_await eng::Until{[] { return !PlayerControl::s || PlayerControl::s->CanJump; }};
  if (isKick) {
    if (PlayerControl::s) PlayerControl::s->KickAction();
    // The prop starts 0.2 s after the kick does, so that it seems to answer the blow.
    co_await eng::Seconds{0.2f};
  }
  startAnimation();
  if (slots.empty()) co_return;
  eng::GameObject* target = anim ? anim.get() : &gameObject();
  fade = 1;
  // With frames of 0.25 s the parts are drawn at 1, 0.75, 0.5 and 0.25 before fade reaches 0 and
  // the loop ends. The pass after the loop is what makes them fully invisible; without it they
  // would stay at the last value.
  while (fade > 0) {
    const float a = std::clamp(fade, 0.f, 1.f);
    for (const auto& name : slots)
      if (auto* t = target->transform().find(name))
        for (auto* sr : t->gameObject().getAllInChildren<eng::SpriteRenderer>(true)) sr->setAlpha(a);
    fade -= eng::time().delta();
    co_await eng::NextFrame{};
  }
  for (const auto& name : slots)
    if (auto* t = target->transform().find(name))
      for (auto* sr : t->gameObject().getAllInChildren<eng::SpriteRenderer>(true)) sr->setAlpha(0);
}

void SkeletalAnimationTriggerComponent::startAnimation() {
  if (!soundPath.empty()) SoundManager::PlaySound(soundPath, loop, soundPitch);
  eng::GameObject* target = anim ? anim.get() : &gameObject();
  // A prop drawn as a rig (a parked car) plays its figure's animation; a code-driven prop its motion.
  if (!target->get<PropAnim>())
    if (auto* rig = target->getInChildren<eng::SkeletonRenderer>()) {
      // Once a rig is found the function ends here, even if the animation is missing: that is
      // logged, and playOn() is not tried in its place.
      if (!rig->setAnimation(animationName, loop))
        eng::log::warn("SkeletalAnimationTriggerComponent \"" + gameObject().name() + "\": the figure of \"" +
                       target->name() + "\" has no animation \"" + animationName + "\"");
      return;
    }
  playOn(target, animationName, loop);
}

// ---- SoundTrigger ----

void SoundTrigger::onTriggerEnter(eng::Collider2D& other) {
  if (!other.gameObject().compareTag(activationTag)) return;
  if (isOneshot && isBeenActivated) return;
  sound = SoundManager::PlaySound(audioClipLocation, isLoop, 1);
  isBeenActivated = true;
}

void SoundTrigger::onTriggerExit(eng::Collider2D& other) {
  if (!other.gameObject().compareTag(activationTag) || !cutoutWhenExitTrigger) return;
  if (sound) SoundManager::StopSMSound(sound);
  sound.reset();
  // With the cutout set, leaving also re-arms a one-shot trigger, so it can sound again on the
  // next visit. Without the cutout it returns above and stays spent.
  isBeenActivated = false;
}

// ---- DustEffectControl ----

void DustEffectControl::draw(float xRange) {
  // One draw settles the next round: a wait of 1 to 3 s, a height of 0 to 1 above the floor and a
  // sideways shift of up to xRange either way.
  time = eng::random().range(1.f, 3.f);
  randomYCoef = eng::random().range(0.f, 1.f);
  randomXCoef = eng::random().range(-xRange, xRange);
}

void DustEffectControl::start() {
  // Without a floor object the puff's own starting height serves as the floor. It is stored
  // because the current height already holds the random offset, and adding to that each frame
  // would make the puff climb.
  FloorPos = FloorTrans ? FloorTrans->transform().position() : transform().position();
  draw(3);
  startRoutine("Drift", Drift());
}

void DustEffectControl::update() {
  // Read again each frame, so the puff follows a floor that moves; if the floor object goes away,
  // the height stored at the start takes over.
  const float floorY = FloorTrans ? FloorTrans->transform().position().y : FloorPos.y;
  auto p = transform().position();
  transform().setPosition({p.x, floorY + randomYCoef, p.z});
}

eng::Task DustEffectControl::Drift() {
  while (true) {
    co_await eng::Seconds{time};
    auto p = transform().position();
    const float floorY = FloorTrans ? FloorTrans->transform().position().y : FloorPos.y;
    // Shifts add up from where the puff is: from x = 10, draws of 2.5 and then -0.8 lead to 12.5
    // and 11.7.
    transform().setPosition({p.x + randomXCoef, floorY + randomYCoef, p.z});
    eng::GameObject* puff = skeletonAnimation ? skeletonAnimation.get() : &gameObject();
    playOn(puff, animation);
    if (auto* pe = puff->get<eng::ParticleEmitter>()) pe->burst(6);
    ++puffs;
    // Comes last because the values used above were drawn a round earlier. The first shift may be
    // up to 3, later ones up to 1, and update() takes up the new height at its next call.
    draw(1);
  }
}

// ---- PaperParticleEffect ----

void PaperParticleEffect::start() {
  const float at[] = {0.1f, 0.3f, 0.5f};
  // There are three delays, so entries past the third are not started; a shorter list starts
  // fewer.
  for (std::size_t i = 0; i < Particles.size() && i < 3; ++i) {
    eng::Ref<eng::GameObject> p = Particles[i];
    // The reference is copied into the callback and tested when it fires, as the object may be
    // gone by the time the delay is over.
    invoke("Paper" + std::to_string(i), at[i], [p] {
      if (auto* pe = p ? p->get<eng::ParticleEmitter>() : nullptr) pe->play();
    });
  }
}

}  // namespace holdout
