#pragma once
// What the HUD asks of the survivor's controller and weapon manager, in one place, so the
// HUD, its buttons and the keyboard and pad mapping all reach the survivor the same way and
// a level without a survivor (a test scene) still runs its HUD.
#include <functional>

namespace holdout {

struct HeroLink {
  // ---- PlayerControl::s ----
  static bool IsKickToEnemy();
  static void LeftDown();
  static void LeftUp();
  static void RightDown();
  static void RightUp();
  static void Jump();
  static void ShootDown();
  static void ShootUp();
  static void ChangeWeapon();
  static void Reload();
  // The kick button: the kick pose when the kick cycle is ready (the kick itself is automatic).
  static void Kick();
  // Down held: counts the wait before a platform lets the survivor drop through it.
  static void HoldDown(float dt);
  // ---- MainHeroManager::s ----
  static int SessionCash();
  static int CountAttacks();
  static void ReturnResorcesOnBase();
  // eventChangeWeapon and EShoot: the id to remove the listener with, 0 when there is none.
  static unsigned long long OnChangeWeapon(std::function<void(int)> fn);
  static void OffChangeWeapon(unsigned long long id);
  static unsigned long long OnShoot(std::function<void(int)> fn);
  static void OffShoot(unsigned long long id);
};

}  // namespace holdout
