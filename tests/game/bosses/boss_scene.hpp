#pragma once
// A flat street for a boss fight: the survivor without a figure, the HUD's managers, and the
// survivor/boss pair meeting again before and after each test.
#include "game/bosses/boss_framework.hpp"
#include "game/player/hud_layout.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/player_test_scene.hpp"

namespace holdout::test {

class BossScene : public PlayerScene {
 protected:
  void SetUp() override {
    PlayerScene::SetUp();
    boss_layers::ResetPlayerPair();
  }
  void TearDown() override {
    boss_layers::ResetPlayerPair();
    PlayerScene::TearDown();
  }
  // A platform of solid ground whose top is at top.
  void ledge(eng::Vec2 centre, eng::Vec2 size) {
    auto& go = world().create("Ledge");
    go.setLayer(eng::layers().index("Ground"));
    go.setTag("Rock");
    go.add<eng::BoxCollider2D>(size, centre);
  }
  // The boss past its intro, following: its states exist once it has started.
  template <class AI, class State>
  AI& fighting(AI& ai, State AI::*follow) {
    frames(2);
    ai.isFightInitilized = true;
    ai.ChangeCurrentState((ai.*follow).get());
    return ai;
  }
  void survivor(float x = 0) {
    PlayerSetup bare;
    bare.skeleton = false;
    spawn(x, bare);
    buildManagers(world());
    frames(2);
  }
  InterfaceManager& hud() { return *InterfaceManager::s; }
};

}  // namespace holdout::test
