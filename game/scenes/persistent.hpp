#pragma once
// The persistent object every menu scene brings: the game manager with the account, the
// loading overlay driver, and the survivors and weapon definitions from the content data. A
// second copy (a reloaded menu) removes itself, and the first keeps its state.
namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace holdout {

eng::GameObject& buildGameManager(eng::World& w);

}  // namespace holdout
