/*
 * Builds the survivor from map data and reports his state to scripts. The "Player" prefab turns a
 * map object's properties into a PlayerSetup and passes it to BuildPlayer. The "player" dump
 * section is gathered by playerJson from PlayerControl, the HUD's health and MainHeroManager.
 * Those sources may be absent, and their values are then null or left out.
 */
#include <nlohmann/json.hpp>

#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/player_builder.hpp"
#include "game/player/player_control.hpp"
#include "game/player/player_links.hpp"
#include "game/player/reload_pose.hpp"
#include "game/scenes/prefabs.hpp"
#include "game/player/player_registry.hpp"

namespace holdout {

void registerPlayerPrefabs() {
  // The map places the survivor's feet; the selected survivor decides the looks and the guns.
  registerPrefab("Player",
                 {
                     {"MaxSpeedX", PropType::Float, false},
                     {"JumpPower", PropType::Float, false},
                     {"attackMinimumDistance", PropType::Float, false},
                     {"faceLeft", PropType::Bool, false},
                 },
                 [](LevelBuild& build, const MapObject& o) -> eng::GameObject* {
                   // One survivor per world: when an object tagged Player already exists it is
                   // returned as it stands, and this map object's position and properties go
                   // unused.
                   if (auto* existing = build.world().findWithTag("Player")) return existing;
                   PlayerSetup setup;
                   // The setup's own defaults serve as the fallbacks, so a property the map leaves
                   // out keeps the value PlayerSetup was made with.
                   setup.maxSpeedX = o.floatProp("MaxSpeedX", setup.maxSpeedX);
                   setup.jumpPower = o.floatProp("JumpPower", setup.jumpPower);
                   setup.attackMinimumDistance = o.floatProp("attackMinimumDistance", setup.attackMinimumDistance);
                   setup.faceLeft = o.boolProp("faceLeft", false);
                   return &BuildPlayer(build.world(), o.position, setup);
                 });
}

namespace {

nlohmann::json playerJson() {
  auto* pc = PlayerControl::s.get();
  // The null pointer converts to a JSON null, so without a survivor the whole section reads null.
  if (!pc) return nullptr;
  const eng::Vec3 p = pc->transform().position();
  nlohmann::json j{{"x", p.x},
                   {"y", p.y},
                   {"state", pc->StateName()},
                   {"grounded", pc->CanJump},
                   {"facing", pc->MyFlip.IsFlipX ? "left" : "right"},
                   {"reloading", pc->IsReload},
                   {"canKick", pc->CanKick}};
  // The arms' reload as the figure plays it ("" when none), so a script sees what a player does.
  if (auto* rp = pc->gameObject().getInChildren<ReloadPose>()) j["reloadPose"] = rp->playing();
  float health = 0;
  // A null keeps a missing HUD apart from a health of 0. Both branches are wrapped in json because
  // the conditional needs one common type.
  j["health"] = playerlink::HudHealth(health) ? nlohmann::json(health) : nlohmann::json(nullptr);
  if (auto* mh = MainHeroManager::s.get()) {
    j["weaponInHand"] = mh->weaponInHand;
    // Without a record for the hand, weapon and magazine read null while weaponInHand still gives
    // the number.
    const Weapon* rec = mh->WeaponRecord(mh->weaponInHand);
    j["weapon"] = rec ? nlohmann::json(rec->WeaponName) : nlohmann::json(nullptr);
    nlohmann::json slots = nlohmann::json::array();
    for (int i = 0; i < MainHeroManager::kSlots; ++i) {
      const auto s = std::size_t(i);
      const Weapon* r = mh->WeaponRecord(i);
      // An empty slot is pushed as null, not skipped, so the array index stays the slot number:
      // with a gun only in slot 1, slots[0] is null and slots[1] holds it.
      slots.push_back(r ? nlohmann::json{{"weapon", r->WeaponName},
                                         {"magazine", mh->ammoMag[s]},
                                         {"reserve", mh->ammo[s]},
                                         {"volume", mh->ammoMagVol[s]}}
                        : nlohmann::json(nullptr));
    }
    j["slots"] = slots;
    // The hand's number is used as an index only when it has a record.
    j["magazine"] = rec ? nlohmann::json(mh->ammoMag[std::size_t(mh->weaponInHand)]) : nlohmann::json(nullptr);
  }
  return j;
}

}  // namespace

// The function itself is registered, not a result, so nothing is read from the survivor here.
void registerPlayerDriver(eng::ScriptDriver& driver) { driver.addDumpSection("player", playerJson); }

}  // namespace holdout
