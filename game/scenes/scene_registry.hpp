#pragma once
// Each part of the game registers its own scenes and its own sections of the driver's dump;
// game_setup calls them all, so adding a scene never means editing someone else's file.
namespace eng {
class Engine;
class ScriptDriver;
}  // namespace eng

namespace holdout {

// The start-up chain and the menu: "Boot", "GDPR", "BrevantDemo", "MainMenu".
void registerMenuScenes(eng::Engine& engine);
void registerMenuDriver(eng::ScriptDriver& driver);

// The camp: "Base".
void registerCampScenes(eng::Engine& engine);
void registerCampDriver(eng::ScriptDriver& driver);

// The story levels "Level01".."Level11" and their streamed variants.
void registerLevelScenes(eng::Engine& engine);
void registerLevelDriver(eng::ScriptDriver& driver);

// Dump sections of the level's parts: "player", "level" (earnings, mission state), "enemies".
void registerPlayerDriver(eng::ScriptDriver& driver);
void registerHudDriver(eng::ScriptDriver& driver);
void registerEnemyDriver(eng::ScriptDriver& driver);

}  // namespace holdout
