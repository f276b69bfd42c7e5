#pragma once
// The story levels "Level01".."Level11" and their streamed variants.
namespace eng {
class Engine;
class ScriptDriver;
}  // namespace eng

namespace holdout {

void registerLevelScenes(eng::Engine& engine);
void registerLevelDriver(eng::ScriptDriver& driver);
// The "missions" dump section: the level's mission, its state and whether it paid.
void registerMissionDriver(eng::ScriptDriver& driver);
void registerPropsDriver(eng::ScriptDriver& driver);

}  // namespace holdout
