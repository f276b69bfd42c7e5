/*
 * Answers the zombies' questions about the survivor and passes their requests on to the HUD, the
 * hero manager, the controller and the task panel. Each of these is reached through its static s,
 * which is tested before use: when it is not there, a question gets a neutral answer and a request
 * does nothing. No state is kept here, so callers see the current values at every call.
 */
#include "game/enemies/enemy_links.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/player_control.hpp"
#include "game/player/task_panel.hpp"

namespace holdout::enemylink {

// Reads health, while PlayerDead reads a separate mark, so the two are not strict opposites.
bool PlayerAlive() { return !InterfaceManager::s || InterfaceManager::s->health > 0; }

bool LevelEnded() { return InterfaceManager::s && InterfaceManager::s->isLevelEnded; }

void DamagePlayer(float damage) {
  if (InterfaceManager::s) InterfaceManager::s->DamagePlayerFromEnemy(damage);
}

bool HudPresent() { return bool(InterfaceManager::s); }

bool PlayerDead() { return InterfaceManager::s && InterfaceManager::s->isPlayerDead; }

// The money is added at once, and the animation follows. Without a HUD the reward is dropped.
void PayReward(int cash) {
  auto* hud = InterfaceManager::s.get();
  if (!hud) return;
  hud->money += cash;
  hud->StartAnimationCash();
}

eng::GameObject* PlayerObject() {
  if (PlayerControl::s) return &PlayerControl::s->gameObject();
  return eng::world().findWithTag("Player");
}

// Takes the controller's own collider first, else the first solid one on the survivor's object.
// Triggers are passed over, because they don't block movement. Callers must expect null.
eng::Collider2D* PlayerCollider() {
  if (PlayerControl::s && PlayerControl::s->myCollider) return PlayerControl::s->myCollider.get();
  auto* player = PlayerObject();
  if (!player) return nullptr;
  for (auto* c : player->getAll<eng::Collider2D>())
    if (!c->isTrigger()) return c;
  return nullptr;
}

int WeaponInHand() { return MainHeroManager::s ? MainHeroManager::s->weaponInHand : -1; }

std::optional<Weapon::WeaponType> WeaponTypeIn(int slot) {
  if (!MainHeroManager::s) return std::nullopt;
  const Weapon* rec = MainHeroManager::s->WeaponRecord(slot);
  if (!rec) return std::nullopt;
  return rec->WeaponTypeE;
}

float BulletDamage(bool& crit) {
  // Cleared first, so the caller's flag has a value even without a hero manager.
  crit = false;
  return MainHeroManager::s ? MainHeroManager::s->GetBulletDamage(crit) : 0.f;
}

int CountAttacks() { return MainHeroManager::s ? MainHeroManager::s->CountAttacks : 0; }

void SetCountAttacks(int n) {
  if (MainHeroManager::s) MainHeroManager::s->CountAttacks = n;
}

void KnockBackHero(eng::Transform& enemy) {
  if (MainHeroManager::s) MainHeroManager::s->FlewFlipCheck(enemy);
}

void SetHeroAnimBool(const char* name, bool v) {
  // Without a hero manager nothing is set, even if the controller has an animator. The
  // controller's is used only when the manager exists but has none.
  if (!MainHeroManager::s) return;
  eng::Animator* anim = MainHeroManager::s->Anim.get();
  if (!anim && PlayerControl::s) anim = PlayerControl::s->anim.get();
  if (anim) anim->setBool(name, v);
}

void SetPlayerBlood() {
  if (PlayerControl::s) PlayerControl::s->SetBlood();
}

bool PlayerDieB() { return PlayerControl::s && PlayerControl::s->DieB; }

bool PlayerGoingLeft() { return PlayerControl::s && PlayerControl::s->GoLeft; }

void StepBack(eng::Transform& enemy, float amount) {
  if (PlayerControl::s) PlayerControl::s->DoStepback(enemy, amount);
}

void BlockPlayer(bool on) {
  if (PlayerControl::s) PlayerControl::s->BlockControl(on);
}

void ReportPlace(int place) {
  if (TaskPanel::s) TaskPanel::s->TriggerOn(place);
}

void PlaySound(const char* name) { SoundManager::PlaySound(name, false, 1); }

}  // namespace holdout::enemylink
