#pragma once
// Everything a zombie asks of the survivor's side of a level (the HUD, the hero manager, the
// controller) in one place, so the zombie code reads as the zombie's own rules and a scene
// without those parts (a test, a benchmark) still runs: no HUD reads as a living player in a
// level that goes on, no hero manager as no weapon in hand.
#include <optional>

#include "game/core/item_catalogue.hpp"

namespace eng {
class Collider2D;
class GameObject;
class Transform;
}  // namespace eng

namespace holdout::enemylink {

// ---- The HUD ----
bool PlayerAlive();
bool LevelEnded();
void DamagePlayer(float damage);
// The kill reward into the level's earnings, with the counter's count-up.
void PayReward(int cash);

// ---- The survivor ----
// PlayerControl's object, else the object tagged "Player"; null when there is none.
eng::GameObject* PlayerObject();
// The survivor's body collider, whose collisions with a zombie's are ignored.
eng::Collider2D* PlayerCollider();
// 0 main weapon, 1 secondary; -1 without a hero manager.
int WeaponInHand();
// The type of the weapon in that slot, nothing for an empty slot or no hero manager.
std::optional<Weapon::WeaponType> WeaponTypeIn(int slot);
// One bullet's damage of the weapon in hand (doubled when critical); 0 without a hero manager.
float BulletDamage(bool& crit);
// Hits the survivor has taken in this level, shared by every zombie.
int CountAttacks();
void SetCountAttacks(int n);
// The survivor's knock-back away from that zombie, unless one runs.
void KnockBackHero(eng::Transform& enemy);
void SetHeroAnimBool(const char* name, bool v);

void PlaySound(const char* name);

}  // namespace holdout::enemylink
