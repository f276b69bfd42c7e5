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
// A level's HUD exists: nothing hurts a survivor once the level is torn down.
bool HudPresent();
// The HUD's death mark (set once health reaches 0).
bool PlayerDead();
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

// The controller's blood effect on the survivor.
void SetPlayerBlood();
// The controller's dying mark.
bool PlayerDieB();
// The survivor is walking left.
bool PlayerGoingLeft();
// Pushes the survivor away from that enemy by amount (the controller's step back).
void StepBack(eng::Transform& enemy, float amount);
// Blocks or frees the survivor's controls.
void BlockPlayer(bool on);
// Reports a place to the mission task panel, when the level has one.
void ReportPlace(int place);

void PlaySound(const char* name);

}  // namespace holdout::enemylink
