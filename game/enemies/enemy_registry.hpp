#pragma once
// Dump section of the enemies ("enemies"), the driver's zombie command, and the proving ground
// scene of developer builds.
namespace eng {
class Engine;
class ScriptDriver;
}  // namespace eng

namespace holdout {

void registerEnemyDriver(eng::ScriptDriver& driver);
void registerEnemyScenes(eng::Engine& engine);

}  // namespace holdout
