#pragma once
// Dump sections of the survivor and the HUD: "player", "level" (earnings, mission state).
namespace eng {
class Engine;
class ScriptDriver;
}  // namespace eng

namespace holdout {

void registerPlayerDriver(eng::ScriptDriver& driver);
void registerHudDriver(eng::ScriptDriver& driver);

}  // namespace holdout
