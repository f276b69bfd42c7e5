#pragma once
// The camp: "Base" with every building window and the survivor selection.
namespace eng {
class Engine;
class ScriptDriver;
}  // namespace eng

namespace holdout {

void registerCampScenes(eng::Engine& engine);
void registerCampDriver(eng::ScriptDriver& driver);

}  // namespace holdout
