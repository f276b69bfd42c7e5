#pragma once
// The story levels "Level01".."Level11" and their streamed variants.
namespace eng {
class Engine;
class ScriptDriver;
}  // namespace eng

namespace holdout {

void registerLevelScenes(eng::Engine& engine);
void registerLevelDriver(eng::ScriptDriver& driver);

}  // namespace holdout
