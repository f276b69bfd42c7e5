/*
 * Registers the animator's state hooks by name and implements them as small changes of bool
 * parameters when a state is entered or left. InstallCharacterAnimation runs the registration,
 * which stores a factory for each name. The hooks share no data: what they change lives in the
 * animator passed to them, and only OffBulletBehaviour has a setting of its own, filled by
 * configure.
 */
#include "game/player/player_anim_hooks.hpp"

#include <variant>

#include "engine/anim/anim_assets.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/render_system.hpp"

namespace holdout {

void RegisterAnimationHooks() {
  auto reg = [](const char* name, auto make) {
    // A name already registered is left alone, so the first factory stays in force.
    if (!eng::hasStateHook(name)) eng::registerStateHook(name, make);
  };
  reg("KickBehaviour", [] { return std::make_unique<KickBehaviour>(); });
  reg("TakeDamageBehaviour", [] { return std::make_unique<TakeDamageBehaviour>(); });
  reg("TakeDamagePlaceBehaviour", [] { return std::make_unique<TakeDamagePlaceBehaviour>(); });
  reg("BloodFrontBehaviour", [] { return std::make_unique<BloodFrontBehaviour>(); });
  reg("OffBulletBehaviour", [] { return std::make_unique<OffBulletBehaviour>(); });
  reg("DamegeFromKickBehaviour", [] { return std::make_unique<DamegeFromKickBehaviour>(); });
  reg("NonDeadDamageBehaviour", [] { return std::make_unique<NonDeadDamageBehaviour>(); });
  reg("RushAttackBehaviour", [] { return std::make_unique<RushAttackBehaviour>(); });
}

void KickBehaviour::onStateExit(eng::Animator& a) { a.setBool("KickB", false); }

// The request is dropped on entering, and idle is raised only once the pose is over.
// TakeDamagePlaceBehaviour does it the other way round.
void TakeDamageBehaviour::onStateEnter(eng::Animator& a) { a.setBool("TakeDamageB", false); }
void TakeDamageBehaviour::onStateExit(eng::Animator& a) { a.setBool("IdleB", true); }

void TakeDamagePlaceBehaviour::onStateEnter(eng::Animator& a) { a.setBool("IdleB", true); }
void TakeDamagePlaceBehaviour::onStateExit(eng::Animator& a) { a.setBool("TakeDamagePlaceB", false); }

void BloodFrontBehaviour::onStateEnter(eng::Animator& a) { a.setBool("Shoot", false); }

void OffBulletBehaviour::configure(const eng::HookFields& fields) {
  auto it = fields.find("AnimName");
  if (it == fields.end()) return;
  // A missing field or one that is not text leaves AnimName as it was; while it is empty, entering
  // the state changes nothing.
  if (auto* s = std::get_if<std::string>(&it->second)) AnimName = *s;
}

void OffBulletBehaviour::onStateEnter(eng::Animator& a) {
  if (!AnimName.empty()) a.setBool(AnimName, false);
}

void DamegeFromKickBehaviour::onStateExit(eng::Animator& a) { a.setBool("isKicked", false); }

void NonDeadDamageBehaviour::onStateEnter(eng::Animator& a) {
  if (!a.getBool("isDie")) a.setBool("isNonCritical", false);
}

// The jumping zombie's animator spells the bool "IsRushAttack"; clearing only "isRushAttack"
// would leave its rush on for good, so whichever spelling the animator has is cleared.
void RushAttackBehaviour::onStateEnter(eng::Animator& a) {
  for (const char* name : {"isRushAttack", "IsRushAttack"})
    if (a.hasParameter(name)) a.setBool(name, false);
}

}  // namespace holdout

namespace holdout {

void InstallCharacterAnimation() {
  RegisterAnimationHooks();
}

}  // namespace holdout
