#pragma once
// Dump section of the enemies: "enemies".
namespace eng {
class Engine;
class ScriptDriver;
}  // namespace eng

namespace holdout {

void registerEnemyDriver(eng::ScriptDriver& driver);

}  // namespace holdout
