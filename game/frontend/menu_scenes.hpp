#pragma once
// The start-up chain and the menu: "Boot", "GDPR", "BrevantDemo", "MainMenu".
namespace eng {
class Engine;
class ScriptDriver;
}  // namespace eng

namespace holdout {

void registerMenuScenes(eng::Engine& engine);
void registerMenuDriver(eng::ScriptDriver& driver);

}  // namespace holdout
