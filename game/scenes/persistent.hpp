#pragma once
// The persistent object every menu scene brings: the game manager with the account, the
// loading overlay (a dark sheet with a bar and a percentage, drawn above every scene) and its
// driver, the sound manager with its four gunshot sources, and the survivors and weapon
// definitions from the content data. A second copy (a reloaded menu) removes itself, and the
// first keeps its state and the track that plays.
namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace holdout {

eng::GameObject& buildGameManager(eng::World& w);

}  // namespace holdout
