/*
 * Turns the survivor's entry into an area into an immediate hit followed by a named repeating
 * call, and his exit into its cancellation.
 */
#include "game/enemies/deal_damage_trigger.hpp"

#include "engine/physics/collider.hpp"
#include "game/enemies/enemy_links.hpp"

namespace holdout {

namespace {
constexpr const char* kTick = "DealDamage";
bool isPlayer(const eng::Collider2D& c) { return c.gameObject().tag() == "Player"; }
}  // namespace

void DealDamageTrigger::onTriggerEnter(eng::Collider2D& other) {
  if (!isPlayer(other)) return;
  // Another of the survivor's shapes arriving must not start a second train of ticks.
  cancelInvoke(kTick);
  DealDamage();
  // The first hit has just landed, so the repeat starts one full delay later: with repeatDelay 1
  // the hits fall at 0, 1 and 2 seconds.
  invokeRepeating(kTick, repeatDelay, repeatDelay, [this] { DealDamage(); });
}

void DealDamageTrigger::onTriggerExit(eng::Collider2D& other) {
  if (isPlayer(other)) cancelInvoke();
}

void DealDamageTrigger::DealDamage() {
  // Tested before anything else, so a refused tick makes no sound and is not counted.
  if (!enemylink::PlayerAlive() || enemylink::LevelEnded() || !enemylink::HudPresent()) return;
  if (!audioClipName.empty()) enemylink::PlaySound(audioClipName.c_str());
  enemylink::DamagePlayer(damageAmountEachRepeat);
  enemylink::SetCountAttacks(enemylink::CountAttacks() + 1);
  ++ticks_;
}

}  // namespace holdout
