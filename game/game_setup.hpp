#pragma once
// What the executable needs from the game: its scenes, its part of the driver's dump, where it
// starts, and the demo that runs when there is no screen.
namespace eng {
class Engine;
class ScriptDriver;
}  // namespace eng

namespace holdout {

void registerScenes(eng::Engine& engine);
void registerDriver(eng::ScriptDriver& driver);
const char* startScene();
const char* demoScript();

}  // namespace holdout
