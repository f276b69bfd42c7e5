#pragma once
// A flat street for the survivor: ground on the "Ground" layer (tagged "Rock") with its top at
// y = 0, the stock and survivors from the game's data, and a survivor built as a level builds
// it. Definitions used below: 0 USP (pistol, 240 rpm, magazine 12), 5 UZI, 10 Mossberg 500
// (shotgun), 15 AK-47.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "engine/physics/physics.hpp"
#include "game/core/core_services.hpp"
#include "game/core/hero.hpp"
#include "game/core/item_stock.hpp"
#include "game/core/core_test_util.hpp"
#include "game/player/bullet_control.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/player_builder.hpp"
#include "game/player/player_control.hpp"
#include "support/engine_fixture.hpp"

namespace holdout::test {

inline constexpr int kUsp = 0, kUzi = 5, kMossberg = 10, kAk47 = 15;

class PlayerScene : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::installPhysics(engine(), {true});
    CoreServices::Reset();
    WHIDB::Clear();
    InterfaceManager::Paused = false;
    heroes = ContentHeroes();
    for (auto& h : heroes) h.weapon = {};
    CoreServices::weapons = &ContentWeapons();
    CoreServices::heroes = &heroes;
    CoreServices::saveProgress = [this] { ++saves; };
    Hero::selHero = &heroes[0];
    eng::layers().define("Ground");
    eng::layers().define("player");
    eng::layers().define("SepEnemy");
    auto& ground = world().create("Street");
    ground.setLayer(eng::layers().index("Ground"));
    ground.setTag("Rock");
    ground.add<eng::BoxCollider2D>(eng::Vec2{200, 2}, eng::Vec2{0, -1});
  }
  void TearDown() override {
    EngineTest::TearDown();
    CoreServices::Reset();
    WHIDB::Clear();
    Hero::selHero = nullptr;
    InterfaceManager::Paused = false;
  }

  // Puts a weapon of that definition into slot (0 main, 1 pistol) with that many rounds of
  // its ammunition in the stock; a negative definition leaves the slot empty.
  void equip(int slot, int definition, int rounds) {
    if (definition < 0) return;
    auto item = WHIDB::Add(itemid::WeaponID(definition, 0, 1));
    ASSERT_TRUE(item);
    Hero::selHero->weapon[std::size_t(slot)] = item;
    if (rounds > 0) WHIDB::Add(item->ammoType, rounds);
  }

  // The survivor with its feet at (x, 0), started and standing.
  PlayerControl& spawn(float x = 0, PlayerSetup setup = {}) {
    player = &BuildPlayer(world(), {x, 0.02f}, setup);
    frames(3);
    return *PlayerControl::s;
  }
  MainHeroManager& mh() { return *MainHeroManager::s; }
  PlayerControl& pc() { return *PlayerControl::s; }

  // A target for the kick line, standing on the street at x.
  eng::GameObject& zombieAt(float x) {
    auto& z = world().create("Zombie");
    z.setLayer(eng::layers().index("SepEnemy"));
    z.transform().setPosition({x, 0.9f, 0});
    z.add<eng::BoxCollider2D>(eng::Vec2{0.5f, 1.8f}).setTrigger(true);
    return z;
  }

  void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }

  int activeGroups(const std::vector<BulletType>& pool) const {
    int n = 0;
    for (auto& g : pool) n += g.IsActive ? 1 : 0;
    return n;
  }

  std::vector<Hero> heroes;
  int saves = 0;
  eng::GameObject* player = nullptr;
};

}  // namespace holdout::test
