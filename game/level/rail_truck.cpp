/*
 * Runs the ride through trigger callbacks whose effect changes once isRan is set. Before that,
 * each stay step of the survivor's collider boards him and checks how far along he has walked;
 * when the kick is due, isRan latches and the animator takes over. After it, other colliders go
 * through onTriggerEnter to kill(). The animation's ChangePlayerParent messages, his leaving the
 * trigger and onDisable move him on or off through the shared ride helpers.
 */
#include "game/level/rail_truck.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/physics/collider.hpp"
#include "game/enemies/enemy.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/level/ride.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

void RailTruck::start() {
  if (auto* pc = Survivor()) playerTransf = &pc->gameObject();
  if (!anim) anim = gameObject().get<eng::Animator>();
}

void RailTruck::onTriggerStay(eng::Collider2D& other) {
  // One already standing in its way when it sets off is in its way as much as one it meets.
  if (isRan && !IsPlayerCollider(other)) onTriggerEnter(other);
  if (isRan || !IsPlayerCollider(other) || !playerTransf) return;
  eng::Transform& p = playerTransf->transform();
  BoardProp(gameObject(), &p);
  auto* pc = Survivor();
  // Boarding him first makes him a child of the truck, so this x is measured from the truck and
  // not the world: at 2.9 he is still walking, at 3.1 he kicks if CanJump holds.
  if (!pc || p.localPosition().x <= kStartReach || !pc->CanJump) return;
  pc->blockCick = true;
  isRan = true;
  SoundManager::PlaySound("GameSounds/TachankaLevel5/Start", false, 1);
  SoundManager::PlaySoundWithDelay("GameSounds/TachankaLevel5/PowerOff", kPowerOffDelay, true);
  PlayPunch();
  pc->KickAction();
  if (anim) anim->setTrigger("Activate");
}

void RailTruck::onTriggerEnter(eng::Collider2D& other) {
  if (!isRan) return;
  Enemy* zombie = nullptr;
  if (other.gameObject().compareTag("ZombyStack"))
    zombie = other.gameObject().get<Enemy>();
  else if (other.gameObject().compareTag("Enemy"))
    zombie = Enemy::Of(other.gameObject());
  if (zombie) kill(*zombie);
}

void RailTruck::kill(Enemy& zombie) {
  // Several colliders, or repeated stay steps, can lead to the same zombie; killed_ is searched by
  // address so it dies and counts in Kills() once.
  const bool seen = std::any_of(killed_.begin(), killed_.end(), [&](const eng::Ref<Enemy>& e) { return e.get() == &zombie; });
  if (seen || zombie.IsDie) return;
  killed_.emplace_back(&zombie);
  zombie.Health = 0;
  zombie.Die(true);
}

void RailTruck::onTriggerExit(eng::Collider2D& other) {
  if (!IsPlayerCollider(other)) return;
  if (auto* pc = Survivor()) pc->blockCick = false;
  if (playerTransf) LeaveProp(gameObject(), &playerTransf->transform());
}

void RailTruck::ChangePlayerParent(AnimStateTypes animState) {
  if (!playerTransf) return;
  if (animState == AnimStateTypes::Started)
    BoardProp(gameObject(), &playerTransf->transform());
  else
    LeaveProp(gameObject(), &playerTransf->transform());
}

bool RailTruck::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name != "ChangePlayerParent") return Behaviour::handleMessage(name, arg);
  ChangePlayerParent(AnimStateArgIsEnded(arg) ? AnimStateTypes::Ended : AnimStateTypes::Started);
  return true;
}

void RailTruck::onDisable() {
  // A ride that ends early never leaves him aboard nor without his kick.
  if (auto* pc = Survivor(); pc && isRan) pc->blockCick = false;
  if (playerTransf) LeaveProp(gameObject(), &playerTransf->transform());
}

}  // namespace holdout
