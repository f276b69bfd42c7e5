#pragma once
// Plain level exits: areas at the end of a level that end it when the survivor walks in.
#include "engine/core/object.hpp"

#include <string>
#include <vector>

namespace holdout {

// The classes a level can end through: the plain exits, the missions that end it at their exit
// place, the bosses whose death ends it. The level check asks for one of them in every level.
void registerLevelExit(const std::string& cls);
bool isLevelExit(const std::string& cls);

struct TiledMap;
// The missions' links and places: a mission whose generator, container or numbered places are
// missing from the map is a problem naming the map and the object.
void checkMissionLinks(const TiledMap& map, std::vector<std::string>& problems);

class PlayerControl;
class InterfaceManager;

// Ends the level through the HUD found before the first frame (or at the entry, when the HUD
// came later), and says so in the log.
class EndLevelTrigger final : public eng::Behaviour {
  ENG_COMPONENT(EndLevelTrigger)
 public:
  eng::Ref<PlayerControl> PlayerC;
  eng::Ref<InterfaceManager> Interface;

  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;

 private:
  void findPlayerAndHud();
};

// Ends the level and stops the survivor where it stands.
class Mission00 final : public eng::Behaviour {
  ENG_COMPONENT(Mission00)
 public:
  void onTriggerEnter(eng::Collider2D& other) override;
};

// On a one-way platform: while the survivor stands in its area and its drop wait has run out,
// it asks the survivor to drop through; leaving the area restarts the wait.
class PlatformTriggers final : public eng::Behaviour {
  ENG_COMPONENT(PlatformTriggers)
 public:
  static constexpr float kWaitAfterLeaving = 2;
  eng::Ref<PlayerControl> PlayerC;

  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerStay(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
};

}  // namespace holdout
