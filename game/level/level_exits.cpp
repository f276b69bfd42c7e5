/*
 * Reacts to the survivor entering trigger areas: the two exits end the level through the HUD, and
 * the platform area asks him to drop through. The list of exit class names starts with the two
 * exits defined here and grows through registerLevelExit. Colliders without the "Player" tag are
 * ignored.
 */
#include "game/level/level_exits.hpp"

#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

namespace {

bool isSurvivor(const eng::Collider2D& c) { return c.gameObject().compareTag("Player"); }

std::vector<std::string>& exitClasses() {
  // A local static is built on first use, so the list is ready however early a class registers.
  static std::vector<std::string> v{"EndLevelTrigger", "Mission00"};
  return v;
}

}  // namespace

void registerLevelExit(const std::string& cls) {
  // Registering a name twice leaves one entry.
  if (!isLevelExit(cls)) exitClasses().push_back(cls);
}

bool isLevelExit(const std::string& cls) {
  for (const auto& c : exitClasses())
    if (c == cls) return true;
  return false;
}

void EndLevelTrigger::findPlayerAndHud() {
  auto& w = gameObject().world();
  if (!PlayerC)
    if (auto* go = w.findWithTag("Player")) PlayerC = go->get<PlayerControl>();
  if (!Interface)
    if (auto* go = w.find("Managers")) Interface = go->get<InterfaceManager>();
}

void EndLevelTrigger::start() { findPlayerAndHud(); }

void EndLevelTrigger::onTriggerEnter(eng::Collider2D& other) {
  if (!isSurvivor(other)) return;
  eng::log::info("EndLevel");
  // The HUD may have appeared after start; references already found are kept.
  findPlayerAndHud();
  if (!Interface) {
    eng::log::warn("EndLevelTrigger: no \"Managers\" with the HUD in the level; the level cannot end");
    return;
  }
  Interface->EndLevelFromTrigger();
}

void Mission00::onTriggerEnter(eng::Collider2D& other) {
  if (!isSurvivor(other)) return;
  if (InterfaceManager::s) InterfaceManager::s->EndLevelFromTrigger();
  if (PlayerControl::s) PlayerControl::s->StopAtTheEndLevel();
}

void PlatformTriggers::onTriggerEnter(eng::Collider2D& other) {
  if (isSurvivor(other)) PlayerC = other.gameObject().getInParent<PlayerControl>();
}

void PlatformTriggers::onTriggerStay(eng::Collider2D& other) {
  if (!isSurvivor(other) || !PlayerC) return;
  // The wait is only read here, and the request is repeated on each stay call once it has reached
  // 0.
  if (PlayerC->timeWaitSkip <= 0) PlayerC->SkipPlatform = true;
}

void PlatformTriggers::onTriggerExit(eng::Collider2D& other) {
  if (!isSurvivor(other) || !PlayerC) return;
  PlayerC->timeWaitSkip = kWaitAfterLeaving;
}

}  // namespace holdout
