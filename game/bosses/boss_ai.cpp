/*
 * Runs a boss as a state machine: the follow, melee and scream states each decide their own way
 * out and switch with ChangeCurrentState. The boss creates and owns them in start(), so code that
 * may run earlier checks for null. The states share the scream state's timer and forced flag; a
 * gas hit or DirectScream fills both, so the next scream update fires at once. Triggers in the
 * arena feed in from outside: one fixes the walking direction before a jump, the other tells
 * whether the survivor is near the valves.
 */
#include "game/bosses/boss_ai.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "game/frontend/sound_manager.hpp"

namespace holdout {

using Dir = BossMovement::Direction;

namespace {

float Dt() { return eng::time().delta(); }

void Cancel(BossAI& b) {
  if (b.bossMovement) b.bossMovement->CancelMovement();
}

}  // namespace

// ---- Follow ----

Dir BossFollowPlayerState::ChooseDirection() const {
  // The jump trigger has fixed prevDir; it holds until JumpCorFinished or one of the To methods
  // below clears the flag.
  if (isReachPointOfNonReturn) return prevDir;
  const eng::Vec3 player = bossAI->PlayerPosition();
  const eng::Vec3 boss = bossAI->transform().position();
  const float centre = bossAI->roomCenterPoint ? bossAI->roomCenterPoint->transform().position().x : boss.x;
  const float dy = player.y - boss.y;
  if (dy >= 2.5f) {
    // Almost under him and near the centre, the chosen side would swap with each small step, so
    // the last fixed direction is kept.
    if (std::fabs(player.x - centre) < 4 && std::fabs(player.x - boss.x) < 3) return prevDir;
    // With the survivor high above, his side of the room decides, not the boss's place: centre 0,
    // survivor at 5 and boss at 8 still gives Right.
    return player.x > centre ? Dir::Right : Dir::Left;
  }
  // With him well below, the boss heads for the centre: at 6 with the centre at 0 it goes Left.
  if (dy <= -2.5f) return boss.x > centre ? Dir::Left : Dir::Right;
  return player.x > boss.x ? Dir::Right : Dir::Left;
}

void BossFollowPlayerState::UpdateState() {
  if (bossAI->SqrDistanceToPlayer() <= bossAI->SqrMeleeReach()) {
    ToMeleeAttackState();
    return;
  }
  if (bossAI->bossMovement) bossAI->bossMovement->AddHorizontalMovement(ChooseDirection(), false);
}

void BossFollowPlayerState::OnTriggerEnter(eng::Collider2D& col) {
  // Neither the timer nor the forced flag is set here, so away from the valves the scream state
  // can hand back on its first update.
  if (col.gameObject().compareTag("BossAgr")) ToRangeAttackState();
}

void BossFollowPlayerState::OnGettingEnvironmentDamage() {
  // A full timer makes the scream state fire on its next update; the forced flag lets it leave
  // even with the survivor by the valves.
  bossAI->bossScreamState->currentAttackTimer = bossAI->screamAttackCooldown;
  bossAI->bossScreamState->isForcedScream = true;
  ToRangeAttackState();
}

void BossFollowPlayerState::ToMeleeAttackState() {
  isReachPointOfNonReturn = false;
  Cancel(*bossAI);
  bossAI->ChangeCurrentState(bossAI->bossMeleeState.get());
}

void BossFollowPlayerState::ToRangeAttackState() {
  isReachPointOfNonReturn = false;
  Cancel(*bossAI);
  bossAI->ChangeCurrentState(bossAI->bossScreamState.get());
}

// ---- Melee ----

void BossMeleeAtackState::UpdateState() {
  bossAI->MeleeWhenReady();
  // Leaving takes more distance than entering, so the boss does not flicker between states at the
  // edge: with a squared reach of 4 it follows again beyond 6, about 2.45 m away.
  if (bossAI->SqrDistanceToPlayer() > 1.5f * bossAI->SqrMeleeReach()) ToFollowPlayerState();
}

void BossMeleeAtackState::OnGettingEnvironmentDamage() {
  bossAI->bossScreamState->currentAttackTimer = bossAI->screamAttackCooldown;
  bossAI->bossScreamState->isForcedScream = true;
  ToRangeAttackState();
}

void BossMeleeAtackState::ToFollowPlayerState() { bossAI->ChangeCurrentState(bossAI->bossFolowState.get()); }
void BossMeleeAtackState::ToRangeAttackState() { bossAI->ChangeCurrentState(bossAI->bossScreamState.get()); }

// ---- Scream ----

void BossScreamAttackState::UpdateState() {
  if (currentAttackTimer >= bossAI->screamAttackCooldown) {
    bossAI->SetTrigger(BossAIBase::AnimParams::Agr);
    currentAttackTimer = 0;
  }
  // The wait grows just while the survivor is near the valves and no scream plays; otherwise it
  // starts over.
  if (bossAI->isPlayerNearValve && !bossAI->AnimStateIs("agr"))
    currentAttackTimer += Dt();
  else
    currentAttackTimer = 0;
  // By the valves the boss stays in this state and screams again after each cooldown.
  if (bossAI->isPlayerNearValve && !isForcedScream) return;
  if (bossAI->AnimStateIs("agr") || bossAI->NextAnimStateIs("agr")) return;
  isForcedScream = false;
  if (bossAI->SqrDistanceToPlayer() <= bossAI->SqrMeleeReach())
    ToMeleeAttackState();
  else
    ToFollowPlayerState();
}

void BossScreamAttackState::OnGettingEnvironmentDamage() {
  currentAttackTimer = bossAI->screamAttackCooldown;
  isForcedScream = true;
}

void BossScreamAttackState::ToFollowPlayerState() { bossAI->ChangeCurrentState(bossAI->bossFolowState.get()); }
void BossScreamAttackState::ToMeleeAttackState() { bossAI->ChangeCurrentState(bossAI->bossMeleeState.get()); }

// ---- The boss ----

void BossAI::start() {
  Init();
  bossFolowState = std::make_unique<BossFollowPlayerState>(*this);
  bossMeleeState = std::make_unique<BossMeleeAtackState>(*this);
  bossScreamState = std::make_unique<BossScreamAttackState>(*this);
}

void BossAI::update() { CommonUpdate(); }

bool BossAI::ShouldJump() { return bossFolowState && currentState == bossFolowState.get(); }

void BossAI::JumpCorFinished() {
  if (bossFolowState) bossFolowState->isReachPointOfNonReturn = false;
}

void BossAI::DirectScream() {
  if (!bossScreamState || (health && health->GetDeadStatus())) return;
  bossScreamState->isForcedScream = true;
  bossScreamState->currentAttackTimer = screamAttackCooldown;
  if (bossMovement) bossMovement->CancelMovement();
  currentState = bossScreamState.get();
}

void BossAI::OnCameraChange(eng::GameObject*, float) {
  BeginFight("Bosses/LookAtBanshee", AnimParams::Agr, "agr", bossFolowState.get());
}

bool BossAI::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "OnCameraChange") return OnCameraChange(nullptr, 0), true;
  if (name == "DirectScream") return DirectScream(), true;
  return BossAIBase::handleMessage(name, arg);
}

// ---- Arena triggers ----

void BossReachJumpRoutineTrigger::start() {
  if (!bossAI && eng::Engine::exists()) bossAI = eng::world().findObjectOfType<BossAI>();
}

void BossReachJumpRoutineTrigger::onTriggerEnter(eng::Collider2D& other) {
  if (!other.gameObject().compareTag("Boss")) return;
  if (!bossAI) bossAI = other.gameObject().getInParent<BossAI>();
  // A boss crossing the other way is not taking this route and stays free to turn.
  if (!bossAI || !bossAI->bossFolowState || bossAI->GetCurrentDir() != dir) return;
  bossAI->bossFolowState->isReachPointOfNonReturn = true;
  bossAI->bossFolowState->prevDir = dir;
}

void BossScreamPlayerTrigger::start() {
  if (!bossAI && eng::Engine::exists()) bossAI = eng::world().findObjectOfType<BossAI>();
}

// The survivor brings several colliders; the area counts them so that one of them leaving
// does not say he left.
void BossScreamPlayerTrigger::onTriggerEnter(eng::Collider2D& other) {
  if (!other.gameObject().root().compareTag("Player")) return;
  ++inside_;
  if (bossAI) bossAI->isPlayerNearValve = true;
}

void BossScreamPlayerTrigger::onTriggerExit(eng::Collider2D& other) {
  if (!other.gameObject().root().compareTag("Player")) return;
  // Held at 0, so an exit without a counted entry cannot spoil the count.
  if (inside_ > 0) --inside_;
  if (inside_ == 0 && bossAI) bossAI->isPlayerNearValve = false;
}

}  // namespace holdout
