/*
 * Cycles a steam valve between ready and spent: a kick goes through Toggle, which opens the steam,
 * and two delayed calls then shut it and make the valve ready again.
 */
#include "game/bosses/arena_valve.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/particles.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/kick_sound.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

void ArenaSteamValve::start() {
  if (steam) steam->setEmission(false);
  Toggle();
}

void ArenaSteamValve::ToggleEmission() {
  emitting_ = state;
  if (steam) steam->setEmission(emitting_);
  if (steamTrigger) steamTrigger->setActive(emitting_);
  if (emitting_)
    SoundManager::PlaySound("GameSounds/Steam", false, 1);
  else
    SoundManager::StopSoundWithName("GameSounds/Steam");
}

void ArenaSteamValve::Toggle() {
  // This must run before state flips: a kick reads true and opens the steam, and the delayed call
  // reads the flipped false and shuts it. With the default timers the steam stops 2 seconds after
  // the kick and green returns at 10, so emmitTimer has to stay below cooldownTimer.
  ToggleEmission();
  if (state) invoke("ToggleEmission", emmitTimer, [this] { ToggleEmission(); });
  state = !state;
  if (redLight) redLight->setActive(!state);
  if (greenLight) greenLight->setActive(state);
}

void ArenaSteamValve::update() {
  if (emitting_ && wheel) wheel->transform().rotate({0, 0, -360 * eng::time().delta()});
}

void ArenaSteamValve::onTriggerStay(eng::Collider2D& other) {
  if (!state || !other.gameObject().root().compareTag("Player")) return;
  auto* pc = PlayerControl::s.get();
  if (!pc || !pc->CanJump) return;
  pc->KickAction();
  PlayPunch();
  ++kicks_;
  Toggle();
  invoke("Toggle", cooldownTimer, [this] { Toggle(); });
}

}  // namespace holdout
