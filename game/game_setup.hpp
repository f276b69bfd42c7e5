#pragma once
// What the executable needs from the game: its scenes, its part of the driver's dump and where
// it starts (the demo that runs when there is no screen is game/headless_demo.hpp).
namespace eng {
class Engine;
class ScriptDriver;
}  // namespace eng

namespace holdout {

void registerScenes(eng::Engine& engine);
void registerDriver(eng::ScriptDriver& driver);
const char* startScene();

}  // namespace holdout
