#include "game/scenes/persistent.hpp"

#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/core/content_data.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/scene_loader.hpp"

namespace holdout {

eng::GameObject& buildGameManager(eng::World& w) {
  auto& go = w.create("GM");
  // The account first: the game manager's first frame loads the save into it.
  go.add<AccountManager>();
  auto& loader = go.add<SceneLoader>();
  auto& overlay = w.create("Loader", &go);
  overlay.setActive(false);
  loader.oLoader = &overlay;

  auto& gm = go.add<GM>();
  gm.sLoadLevel = &loader;
  std::vector<std::string> errors;
  if (auto text = eng::resources().readText("data/weapons.json"))
    LoadWeaponDataBase(*text, gm.DBWeapon, errors);
  else
    eng::log::error("Weapon definitions missing: \"data/weapons.json\"");
  if (auto text = eng::resources().readText("data/heroes.json"))
    LoadHeroes(*text, gm.heroes, errors);
  else
    eng::log::error("Survivors missing: \"data/heroes.json\"");
  return go;
}

}  // namespace holdout
